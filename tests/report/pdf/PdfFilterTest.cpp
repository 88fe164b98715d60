// The PDF filter driven as a report run drives it: pages from StartPage, text items with their
// colour, font and position lines, shape and image items, the in-memory and owned targets.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>

#include "FormatSettings.h"
#include "PdfTestSupport.h"
#include "common/RbError.h"
#include "export/RbExportFilterLibrary.h"
#include "pdf/RbPDFDocumentFilter.h"
#include "pdf/RbPDFFilter.h"
#include "pdf/RbPdfEmbeddedFont.h"
#include "TextMeasurer.h"
#include "TypeInfo.h"
#include "PrivateTempFolder.h"

using namespace pdftest;

namespace {

TFont Font(const std::string& name, int size, TFontStyles style = 0, int charset = 1, TColor color = clBlack) {
  TFont f;
  f.Name = name;
  f.SetSize(size);
  f.Style = style;
  f.Charset = charset;
  f.Color = color;
  return f;
}

// The glyph numbers, as the page writes them, of the text in the installed font the report font
// maps to.
std::string Glyphs(const TFont& font, const std::string& text) {
  // Opens the same font file the filter would choose for this name and style, so the expected
  // numbers follow the fonts installed on the machine and are not fixed in the tests.
  TRbPdfEmbeddedFont embedded(TRbPdfEmbeddedFont::FileFor(font.Name, font.Style & fsBold, font.Style & fsItalic));
  std::string hex;
  // Goes by whole code points, so a character that takes two UTF-16 units still gives one glyph.
  for (const char32_t c : QString::fromStdString(text).toUcs4()) {
    std::uint32_t glyph = 0;
    EXPECT_TRUE(embedded.Glyph(c, glyph)) << static_cast<std::uint32_t>(c);
    hex += RbPdfHex4(glyph);
  }
  return hex;
}

// A filter with its first page already open; a test adds its items and then calls Finish. The
// empty file name makes the filter write to memory.
struct PdfRun {
  TRbPDFDocumentFilter filter{""};
  // Fixed sizes keep the expected positions independent of the real fonts: 8 pixels for each
  // character and an ascent of 13.
  TFixedTextMeasurer measurer{8, 16, 13};
  PdfRun() {
    filter.FontMeasurer = FixedFont;
    filter.Measurer = &measurer;
    filter.BeginExport(2100, 2970, Font("Arial", 10));
    filter.StartPage();
  }
  // The page must be closed before the export ends. The cast holds only for the memory target,
  // which stays readable after EndExport, while a target opened from a file name is gone by then.
  std::string Finish() {
    filter.FinishPage();
    filter.EndExport();
    return static_cast<TMemoryStream*>(filter.TargetStream())->Bytes();
  }
  // Counts pages from 0, and at() throws for a page that was never made.
  const TRbPdfPage& Page(int n) const { return filter.Document().Pages.at(static_cast<std::size_t>(n)); }
};

}  // namespace

TEST(PdfFilter, Names) {
  TRbPDFDocumentFilter filter("");
  EXPECT_EQ(filter.GetDescription(), "PDF document filter");
  EXPECT_EQ(filter.GetExtension(), "PDF");
  EXPECT_EQ(filter.GetFilterName(), "PDF document");
  EXPECT_FALSE(filter.GetUnpaged());
}

// StartPage alone is enough for a page. Its text part holds just the closing ET, which with the
// writer's BT gives the 8 bytes, and the filter does not own a memory target.
TEST(PdfFilter, AnEmptyRunGivesOnePageWithOnlyEt) {
  PdfRun run;
  const std::string pdf = run.Finish();
  ASSERT_EQ(run.filter.Document().Pages.size(), 1u);
  EXPECT_TRUE(run.Page(0).GraphicsLines.empty());
  EXPECT_EQ(run.Page(0).TextLines, std::vector<std::string>{"ET"});
  EXPECT_NE(pdf.find("/MediaBox [0 0 595 841]"), std::string::npos);
  EXPECT_NE(pdf.find("<< /Length 8 >>"), std::string::npos);
  EXPECT_FALSE(run.filter.OwnsTarget());
}

// The run has already opened page 1, so the StartPage below is the second one and begins page 2.
// Each page closes its own text part with ET.
TEST(PdfFilter, EveryLaterStartPageBreaksThePage) {
  PdfRun run;
  run.filter.PutText(Font("Arial", 10), clBlack, 100, 200, taLeftJustify, "one");
  run.filter.FinishPage();
  run.filter.StartPage();
  run.filter.PutText(Font("Arial", 10), clBlack, 100, 200, taLeftJustify, "two");
  run.Finish();
  ASSERT_EQ(run.filter.Document().Pages.size(), 2u);
  EXPECT_EQ(run.Page(0).TextLines.back(), "ET");
  EXPECT_EQ(run.Page(1).TextLines.back(), "ET");
  // Index 2 because the colour and font lines come first: they are written again on the new page
  // although the font has not changed.
  EXPECT_EQ(run.Page(1).TextLines[2], " 1 0 0 1 28.50 774.25 Tm <" + Glyphs(Font("Arial", 10), "two") + "> Tj");
}

TEST(PdfFilter, TextItemLines) {
  PdfRun run;
  // 100 and 200 tenths of a millimetre are 38 and 76 pixels at 96 dpi, 28.5 and 57 points;
  // the baseline lies the ascent (13 pixels) below, from the page's top at 841 points:
  // 841 - (76 + 13) * 0.75 = 774.25. Each face is one embedded font, written by glyph number.
  run.filter.PutText(Font("Arial", 10, fsBold, 1, clRed), clBlue, 100, 200, taLeftJustify, "a(b)c\\d");
  run.filter.PutText(Font("Times New Roman", 12), clBlack, 100, 200, taLeftJustify, "x");
  run.filter.PutText(Font("Arial", 10, fsBold), clBlack, 100, 200, taLeftJustify, "y");
  run.Finish();
  const auto& lines = run.Page(0).TextLines;
  // Three items of three lines each and the closing ET.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "1.00 0.00 0.00 rg");  // the font's colour, not the argument's
  EXPECT_EQ(lines[1], "/C00 10 Tf");
  EXPECT_EQ(lines[2], " 1 0 0 1 28.50 774.25 Tm <" + Glyphs(Font("Arial", 10, fsBold), "a(b)c\\d") + "> Tj");
  EXPECT_EQ(lines[3], "0.00 0.00 0.00 rg");
  EXPECT_EQ(lines[4], "/C01 12 Tf");
  // The third item uses the same bold face as the first and gets its name back, so only two fonts
  // are embedded although the font changed twice.
  EXPECT_EQ(lines[7], "/C00 10 Tf");
  // The list for fonts of a code page stays empty, because every text here went to an embedded
  // font.
  EXPECT_EQ(run.filter.FontList().Count(), 0);
  const auto& fonts = run.filter.Document().CidFonts;
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0]->File(), TRbPdfEmbeddedFont::FileFor("Arial", true, false));
  EXPECT_EQ(fonts[1]->File(), TRbPdfEmbeddedFont::FileFor("Times New Roman", false, false));
  // Shows that the two names were not both mapped to one and the same font file.
  EXPECT_NE(fonts[0]->File(), fonts[1]->File());
}

TEST(PdfFilter, RightAndCentredTextShiftByItsWidth) {
  PdfRun run;  // "abc" is 24 pixels wide with the fixed measurer
  run.filter.PutText(Font("Arial", 10), clBlack, 100, 200, taRightJustify, "abc");
  run.filter.PutText(Font("Arial", 10), clBlack, 100, 200, taCenter, "abc");
  run.Finish();
  const std::string abc = Glyphs(Font("Arial", 10), "abc");
  // The x of 100 tenths is 37.8 pixels, rounded to 38. Right alignment takes off the full width of
  // 24 pixels and centring half of it, 12, before the change to points.
  EXPECT_EQ(run.Page(0).TextLines[2], " 1 0 0 1 10.50 774.25 Tm <" + abc + "> Tj");  // (38 - 24) * 0.75
  EXPECT_EQ(run.Page(0).TextLines[5], " 1 0 0 1 19.50 774.25 Tm <" + abc + "> Tj");  // (38 - 12) * 0.75
}

// For 10 points the line lies 1.06 below the baseline, 774.25 - 1.06 = 773.19, and is 0.73 thick.
// It runs 18 points from the start of the text, 28.50 to 46.50, or 10.50 to 28.50 when aligned
// right, in the font's colour. The third text has no underline and must add no line.
TEST(PdfFilter, UnderlinedTextGetsALineBelowItsBaselineAsWideAsTheText) {
  PdfRun run;  // "abc" is 24 pixels wide with the fixed measurer: 18 points
  run.filter.PutText(Font("Arial", 10, fsUnderline, 1, clRed), clBlack, 100, 200, taLeftJustify, "abc");
  run.filter.PutText(Font("Arial", 10, fsUnderline), clBlack, 100, 200, taRightJustify, "abc");
  run.filter.PutText(Font("Arial", 10), clBlack, 100, 300, taLeftJustify, "plain");
  run.Finish();
  // The baseline at 774.25 (the text line), the line 0.106 em below it, 0.073 em thick.
  EXPECT_EQ(run.Page(0).GraphicsLines,
            (std::vector<std::string>{"q 0.73 w 0 J 1.00 0.00 0.00 RG 28.50 773.19 m 46.50 773.19 l S Q",
                                      "q 0.73 w 0 J 0.00 0.00 0.00 RG 10.50 773.19 m 28.50 773.19 l S Q"}));
  // The text is written as without the underline.
  EXPECT_EQ(run.Page(0).TextLines[2], " 1 0 0 1 28.50 774.25 Tm <" + Glyphs(Font("Arial", 10), "abc") + "> Tj");
}

// The item carries character set 204 while the expected glyphs come from a font with the default
// set, so the set must make no difference to an embedded font.
TEST(PdfFilter, TextOfAnyCharacterSetIsWrittenByTheGlyphsOfItsCharacters) {
  PdfRun run;
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 20\xC2\xB0";
  run.filter.PutText(Font("Arial", 10, 0, 204), clBlack, 100, 200, taLeftJustify, privet);
  const std::string pdf = run.Finish();
  EXPECT_EQ(run.Page(0).TextLines[2], " 1 0 0 1 28.50 774.25 Tm <" + Glyphs(Font("Arial", 10), privet) + "> Tj");
  const Xref x = ReadXref(pdf);
  // Object 5 is the content of the first page.
  const std::string content = ObjectText(pdf, x, 5);
  const std::size_t length = std::stoul(content.substr(content.find("/Length ") + 8));
  EXPECT_EQ(content.find("endstream"), content.find("stream\r\n") + 8 + length);
}

TEST(PdfFilter, CommaLocaleLeavesPointsInTheFileAndTheSeparatorAlone) {
  TFormatSettings comma = DefaultFormatSettings();
  comma.DecimalSeparator = ',';
  // Has to be in place before the run starts, and puts the old settings back when the test ends.
  ScopedFormatSettings scoped(comma);
  PdfRun run;
  // 128 of 255 is 0.502, written as 0.50, so a decimal separator is sure to appear in the colour
  // line.
  run.filter.PutText(Font("Arial", 10, 0, 1, RGB(128, 0, 0)), clBlack, 100, 200, taLeftJustify, "x");
  TPDFItemRec shape;
  shape.Kind = pikShape;
  shape.ShapeCode = pscEllipse;
  shape.X = 10.25;
  shape.Y = 20.5;
  shape.Width = 101;
  shape.Height = 51;
  shape.LineWidth = 0.75;
  run.filter.WriteItem(shape);
  const std::string pdf = run.Finish();
  EXPECT_NE(pdf.find("0.50 0.00 0.00 rg"), std::string::npos);
  // The ellipse starts at the middle of its top edge: 10.25 + 101 / 2 = 60.75, written as 60.8.
  EXPECT_NE(pdf.find("  60.8  820.5 m"), std::string::npos);  // 841 - 20.5: from the media box's top
  EXPECT_EQ(pdf.find("0,"), std::string::npos);
  // The filter must write its points without switching the global separator, which the rest of the
  // program uses.
  EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
}

TEST(PdfFilter, ShapeItemLines) {
  struct Case {
    int code;
    bool fill;
    std::vector<std::string> lines;
  };
  // X 10, top 100 (points, measured upward), 40 wide, 20 high, line width 1.5.
  const Case cases[] = {
      {pscRectangle, true, {"1.50 w", "0.00 0.00 1.00 rg", "10 80 40 20 re f"}},
      {pscRectangle, false, {"1.50 w", "1.00 0.00 0.00 RG", "10 80 40 20 re s"}},
      {pscHorzLine, false, {" 2 w", "1.00 0.00 0.00 RG", "10 90 m 50 90 l s"}},
      {pscVertLine, false, {" 2 w", "1.00 0.00 0.00 RG", "30 80 m 30 100 l s"}},
      {pscTopAndBottom, false, {" 2 w", "1.00 0.00 0.00 RG", "10 100 m 50 100 l s", "10 80 m 50 80 l s"}},
      {pscLeftAndRight, false, {" 2 w", "1.00 0.00 0.00 RG", "10 80 m 10 100 l s", "50 80 m 50 100 l s"}},
      {pscRoundRect, true, {}},
      {pscEllipse, true,
       {" 2 w", "0.00 0.00 1.00 rg", "  30.0  100.0 m", "41.0   100.0    50.0    95.5    50.0    90.0 c",
        "50.0    84.5    41.0    80.0    30.0    80.0 c", "19.0    80.0    10.0    84.5    10.0    90.0 c",
        "10.0    95.5    19.0   100.0    30.0   100.0 c f"}},
  };
  for (const Case& c : cases) {
    TRbPdfPage page;
    TPDFItemRec item;
    item.Kind = pikShape;
    item.ShapeCode = c.code;
    item.Fill = c.fill;
    item.X = 10;
    item.Width = 40;
    item.Height = 20;
    item.LineWidth = 1.5;
    // Different colours for line and fill show which one a shape uses: a filled shape sets blue
    // with rg, an outlined one red with RG.
    item.LineColor = clRed;
    item.FillColor = clBlue;
    // The top edge comes from the last argument, already measured upward from the page's foot; the
    // item's own Y is left unset here.
    WritePdfShapeItem(page, item, 100);
    EXPECT_EQ(page.GraphicsLines, c.lines) << c.code;
    // GraphicsLength must grow with each added line by its characters and the two bytes of the
    // line end.
    std::int64_t length = 0;
    for (const auto& line : page.GraphicsLines) length += static_cast<std::int64_t>(line.size()) + 2;
    EXPECT_EQ(page.GraphicsLength, length);
  }
}

TEST(PdfFilter, ImageItemLines) {
  QImage image(3, 2, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it is filled before it is encoded.
  image.fill(QColor(255, 0, 0));
  TPDFItemRec item;
  item.Kind = pikImage;
  EncodePdfImage(image, item);
  EXPECT_EQ(item.PixelWidth, 3);
  EXPECT_EQ(item.FilterNames, "/ASCII85Decode /LZWDecode");
  // "~>" is the end mark of ASCII85 data.
  EXPECT_EQ(item.ImageData.substr(item.ImageData.size() - 2), "~>");
  item.X = 50;
  item.Width = 30;
  item.Height = 20;
  item.ScaleX = 2;
  TRbPdfPage page;
  WritePdfImageItem(page, item, 700);
  ASSERT_EQ(page.GraphicsLines.size(), 11u);
  // The width is multiplied by ScaleX, 30 * 2 = 60. Unlike the top edge passed for a shape, 700
  // goes into the matrix unchanged, as the image's lower edge.
  EXPECT_EQ(page.GraphicsLines[0], "q 60 0 0 20 50 700 cm");
  EXPECT_EQ(page.GraphicsLines[2], "/Width 3");
  // The pixel height of the image, not the 20 points it covers on the page.
  EXPECT_EQ(page.GraphicsLines[3], "/Height 2");
  EXPECT_EQ(page.GraphicsLines[6], "/Filter [/ASCII85Decode /LZWDecode]");
  EXPECT_EQ(page.GraphicsLines[8], item.ImageData);
  EXPECT_EQ(page.GraphicsLines[10], "Q");
}

TEST(PdfFilter, AFailedExportLeavesTheExistingFileAndTheTargetClosed) {
  const auto dir = testsupport::MakePrivateTempFolder("sarnix-pdf");
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "report.pdf").string();
  // The temporary stream closes at the end of the statement, so the old contents are on disk
  // before the export begins.
  std::ofstream(name, std::ios::binary) << "old";
  // Reads the file anew at each call, so the same lambda serves after the failed and after the
  // successful export.
  auto contents = [&name] {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  {
    TRbPDFDocumentFilter filter(name);
    // Stands in for a font whose data cannot be read. The error comes out only at EndExport, after
    // the page and its text have been accepted.
    filter.FontMeasurer = [](const TRbPdfFont&) -> TTFontrec { throw ERbError("GetFontData error"); };
    filter.BeginExport(2100, 2970, Font("Arial", 10));
    EXPECT_TRUE(filter.OwnsTarget());
    filter.StartPage();
    // A text in a font of its code page, as written when no TrueType font is installed: its
    // widths cannot be read.
    TPDFItemRec text;
    text.Kind = pikText;
    text.Text = "x";
    text.FontName = "Arial";
    text.FontSize = 10;
    filter.WriteItem(text);
    EXPECT_THROW(filter.EndExport(), ERbError);
    // Even though EndExport threw, the target must be released and the run ended.
    EXPECT_EQ(filter.TargetStream(), nullptr);
    EXPECT_FALSE(filter.Running());
  }
  EXPECT_EQ(contents(), "old");
  {
    TRbPDFDocumentFilter filter(name);
    filter.FontMeasurer = FixedFont;
    filter.BeginExport(2100, 2970, Font("Arial", 10));
    // No page was started, yet the export must complete and replace the old file.
    filter.EndExport();
    EXPECT_EQ(filter.TargetStream(), nullptr);
  }
  const std::string pdf = contents();
  EXPECT_EQ(pdf.substr(0, 8), "%PDF-1.3");
  EXPECT_EQ(pdf.substr(pdf.size() - 7), "%%EOF\r\n");
  // Just the report itself may be in the folder: neither the failed nor the successful export
  // leaves a second file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(dir);
}

// The library's entry appears with the first component and goes with the last, so destroying one
// of two must not remove it.
TEST(PdfFilterComponent, ListsThePdfFilterWhileAnyFormCarriesOne) {
  auto listed = [] {
    for (const auto& entry : ExportFilterLibrary().Filters())
      if (entry.DisplayName == "PDF document" && entry.FileExt == "PDF") return true;
    return false;
  };
  // Holds only while no other TRbPDFFilter is alive in the process; otherwise the later checks
  // would prove nothing, so the test stops here.
  ASSERT_FALSE(listed());
  auto analysis = std::make_unique<TRbPDFFilter>();
  EXPECT_TRUE(listed());
  EXPECT_NE(ExportFilterLibrary().SaveDialogFilter().find("|PDF document (*.PDF)|*.PDF"), std::string::npos);
  auto comparison = std::make_unique<TRbPDFFilter>();
  analysis.reset();
  EXPECT_TRUE(listed());
  comparison.reset();
  EXPECT_FALSE(listed());
  // CompressionOn is published, stored False by default.
  const TPropInfo* property = TRbPDFFilter::StaticClassInfo().FindProperty("CompressionOn");
  ASSERT_NE(property, nullptr);
  TRbPDFFilter filter;
  // IsDefault compares the object's current value with the stored default, so the same property
  // answers differently once CompressionOn has been changed.
  EXPECT_TRUE(property->IsDefault(filter));
  filter.CompressionOn = true;
  EXPECT_FALSE(property->IsDefault(filter));
}

TEST(PdfFilter, AFilledBarThinnerThanAPointKeepsOnePoint) {
  TRbPdfPage page;
  TPDFItemRec bar;
  bar.Kind = pikShape;
  bar.Fill = true;
  bar.X = 10;
  bar.Width = 40;
  bar.Height = 0.75;  // one pixel at 96 dpi: truncated it would vanish
  WritePdfShapeItem(page, bar, 100);
  ASSERT_EQ(page.GraphicsLines.size(), 3u);
  // Rectangles are written in whole points, so 0.75 would become a height of 0. It is raised to 1,
  // and the bar reaches from 99 up to the top edge at 100.
  EXPECT_EQ(page.GraphicsLines[2], "10 99 40 1 re f");
}
