// A PDF written through the filter with the installed fonts, read back by independent readers
// (qpdf, poppler-utils) when they are installed: structure, pages, fonts, text and its place,
// inline images decoded to the same pixels, filled shapes in the rendering.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "PdfTestSupport.h"
#include "pdf/RbPDFDocumentFilter.h"
#include "pdf/RbPdfEmbeddedFont.h"
#include "TextMeasurer.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

using pdftest::Exec;
using pdftest::Require;
using pdftest::Output;

// The value after "key:" on its line, without surrounding blanks.
std::string Field(const std::string& text, const std::string& key) {
  const auto at = text.find(key + ":");
  if (at == std::string::npos) return {};
  const auto end = text.find('\n', at);
  std::string value = text.substr(at + key.size() + 1, end - at - key.size() - 1);
  value.erase(0, value.find_first_not_of(' '));
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

TFont ReaderFont(const std::string& name, int size, TFontStyles style = 0, int charset = 1, TColor color = clBlack) {
  TFont f;
  f.Name = name;
  f.SetSize(size);
  f.Style = style;
  f.Charset = charset;
  f.Color = color;
  return f;
}

QImage NoiseImage() {
  QImage image(120, 90, QImage::Format_RGB32);
  std::mt19937 random(3);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, x < 60 ? qRgb(x * 4, y * 2, 200) : qRgb(random() & 0xFF, random() & 0xFF, random() & 0xFF));
  return image;
}

class PdfReaders : public testing::Test {
protected:
  static void SetUpTestSuite() {
    dir_ = testsupport::MakePrivateTempFolder("sarnix-pdfreaders");
    fs::create_directories(dir_);
    file_ = (dir_ / "report.pdf").string();
    TRbPDFDocumentFilter filter(file_);
    filter.BeginExport(2100, 2970, ReaderFont("Arial", 10));
    filter.StartPage();
    filter.PutText(ReaderFont("Arial", 14, fsBold), clBlack, 200, 200, taLeftJustify, "Flow function report");
    filter.PutText(ReaderFont("Arial", 10), clBlack, 200, 400, taLeftJustify, "Temperature 20 \xC2\xB0" "C");
    filter.PutText(ReaderFont("Arial", 10, 0, 204), clBlack, 200, 500, taLeftJustify,
                   "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80");
    filter.PutText(ReaderFont("Times New Roman", 12, fsItalic, 1, clRed), clBlack, 1900, 600, taRightJustify,
                   "(right) \\ end");
    TPDFItemRec box;
    box.Kind = pikShape;
    box.ShapeCode = pscRectangle;
    box.Fill = true;
    box.FillColor = clBlue;
    box.X = 100;
    box.Y = 300;
    box.Width = 100;
    box.Height = 50;
    filter.WriteItem(box);
    TPDFItemRec ring = box;
    ring.ShapeCode = pscEllipse;
    ring.Fill = false;
    ring.LineColor = clRed;
    ring.LineWidth = 2;
    ring.X = 300;
    filter.WriteItem(ring);
    TPDFItemRec picture;
    picture.Kind = pikImage;
    EncodePdfImage(NoiseImage(), picture);
    picture.X = 100;
    picture.Width = 120;
    picture.Height = 90;
    picture.Y = 500;  // lower edge
    filter.WriteItem(picture);
    filter.FinishPage();
    filter.StartPage();
    filter.PutText(ReaderFont("Arial", 10), clBlack, 200, 200, taLeftJustify, "Second page");
    filter.FinishPage();
    filter.EndExport();
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static inline fs::path dir_;
  static inline std::string file_;
};

}  // namespace

TEST(PdfFontMetrics, InstalledStandInsGiveTheMetricsAt1000UnitsPerEm) {
  TRbPdfFont arial;
  arial.Name = "Arial";
  const TTFontrec rec = MeasurePdfFont(arial);
  // Liberation Sans has the advances of the font it stands in for.
  EXPECT_EQ(rec.Widths[' '], 278);
  EXPECT_EQ(rec.Widths['A'], 667);
  EXPECT_EQ(rec.Widths['W'], 944);
  EXPECT_EQ(rec.Widths[0xB0], 400);  // degree sign in Windows-1252
  EXPECT_GT(rec.Ascent, 700);
  EXPECT_LT(rec.Descent, -150);
  EXPECT_GT(rec.CapHeight, 600);
  EXPECT_LT(rec.FontBBox[0], 0);
  EXPECT_GT(rec.FontBBox[2], 1000);
  EXPECT_EQ(rec.ItalicAngle, 0);
  arial.Charset = 204;
  EXPECT_EQ(MeasurePdfFont(arial).Widths[0xC0], 667);  // Cyrillic A in Windows-1251
  TRbPdfFont times;
  times.Name = "Times New Roman";
  times.Bold = true;
  times.Italic = true;
  const TTFontrec serif = MeasurePdfFont(times);
  EXPECT_EQ(serif.Widths['A'], 667);
  EXPECT_LT(serif.ItalicAngle, -10);
  EXPECT_GT(serif.StemV, MeasurePdfFont(arial).StemV);
}

TEST_F(PdfReaders, QpdfFindsNoErrors) {
  if (!Require("qpdf")) return;
  const Output out = Exec("qpdf --check '" + file_ + "'");
  EXPECT_EQ(out.Status, 0) << out.Text;
  EXPECT_NE(out.Text.find("No syntax or stream encoding errors found"), std::string::npos) << out.Text;
}

TEST_F(PdfReaders, PdfinfoCountsPagesAndSizes) {
  if (!Require("pdfinfo")) return;
  const Output out = Exec("pdfinfo '" + file_ + "'");
  EXPECT_EQ(out.Status, 0) << out.Text;
  EXPECT_EQ(Field(out.Text, "Pages"), "2");
  EXPECT_EQ(Field(out.Text, "Page size").substr(0, 13), "595 x 841 pts");
  EXPECT_EQ(Field(out.Text, "Producer"), "BandReports PDF Export");
  EXPECT_EQ(Field(out.Text, "Creator"), "BandReports");
  EXPECT_EQ(out.Text.find("Syntax Error"), std::string::npos) << out.Text;
}

TEST_F(PdfReaders, PdffontsListsEveryFontEmbeddedOncePerFace) {
  if (!Require("pdffonts")) return;
  const Output out = Exec("pdffonts '" + file_ + "'");
  EXPECT_EQ(out.Status, 0) << out.Text;
  std::istringstream lines(out.Text);
  std::string line;
  std::vector<std::string> names;
  for (int n = 0; std::getline(lines, line); ++n) {
    if (n < 2) continue;  // the heading and its rule
    std::istringstream fields(line);
    std::string name, type, subtype, encoding, emb, sub, uni;
    fields >> name >> type >> subtype >> encoding >> emb >> sub >> uni;
    // A subset's name: six capitals and "+" before the font's own name.
    names.push_back(name.size() > 7 && name[6] == '+' ? name.substr(7) : name);
    EXPECT_EQ(type + " " + subtype, "CID TrueType") << line;
    EXPECT_EQ(emb + sub + uni, "yesyesyes") << line;
  }
  // Arial in two character sets is one face.
  auto face = [](const char* family, bool bold, bool italic) {
    return TRbPdfEmbeddedFont(TRbPdfEmbeddedFont::FileFor(family, bold, italic)).PostScriptName();
  };
  EXPECT_EQ(names, (std::vector<std::string>{face("Arial", true, false), face("Arial", false, false),
                                             face("Times New Roman", false, true)}))
      << out.Text;
}

TEST_F(PdfReaders, PdftotextReadsTheTexts) {
  if (!Require("pdftotext")) return;
  const Output out = Exec("pdftotext -layout '" + file_ + "' -");
  EXPECT_EQ(out.Status, 0) << out.Text;
  for (const char* text : {"Flow function report", "Temperature 20 \xC2\xB0" "C",
                           "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80",
                           "(right) \\ end", "Second page"})
    EXPECT_NE(out.Text.find(text), std::string::npos) << text << "\n" << out.Text;
  EXPECT_LT(out.Text.find("Flow function report"), out.Text.find("Second page"));
}

TEST_F(PdfReaders, TextSitsWhereThePageLayoutPutsIt) {
  if (!Require("pdftotext")) return;
  const Output out = Exec("pdftotext -bbox '" + file_ + "' -");
  // "Flow" was put at 20 mm from the left and 20 mm from the top of the paper (56.7 points);
  // its box starts there: positions are places on the paper, which a shift by the page's top
  // margin or by a fixed 20 points would move by 20 points or more. The baseline lies the
  // font size below the top and the reader's box the font's ascent above the baseline, so the
  // box starts a little lower.
  const auto at = out.Text.find(">Flow<");
  ASSERT_NE(at, std::string::npos) << out.Text;
  const auto tag = out.Text.rfind("<word", at);
  double xMin = 0, yMin = 0;
  ASSERT_EQ(std::sscanf(out.Text.c_str() + tag, "<word xMin=\"%lf\" yMin=\"%lf\"", &xMin, &yMin), 2);
  EXPECT_NEAR(xMin, 56.7, 1.5);
  EXPECT_NEAR(yMin, 56.7 + 2.5, 3.0);
  // The right-aligned text ends at 190 mm (538.6 points).
  const auto end = out.Text.find(">end<");
  ASSERT_NE(end, std::string::npos);
  double xMax = 0;
  ASSERT_EQ(std::sscanf(out.Text.c_str() + out.Text.rfind("<word", end), "<word xMin=\"%*f\" yMin=\"%*f\" xMax=\"%lf\"",
                        &xMax),
            1);
  EXPECT_NEAR(xMax, 538.6, 2.5);
}

TEST_F(PdfReaders, InlineImageDecodesToTheSamePixels) {
  if (!Require("pdfimages")) return;
  const std::string prefix = (dir_ / "img").string();
  const Output out = Exec("pdfimages -png '" + file_ + "' '" + prefix + "'");
  ASSERT_EQ(out.Status, 0) << out.Text;
  const QImage decoded(QString::fromStdString(prefix + "-000.png"));
  ASSERT_FALSE(decoded.isNull());
  const QImage source = NoiseImage();
  ASSERT_EQ(decoded.size(), source.size());
  int differences = 0;
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x)
      if ((decoded.pixel(x, y) & 0xFFFFFF) != (source.pixel(x, y) & 0xFFFFFF)) ++differences;
  EXPECT_EQ(differences, 0);
}

TEST_F(PdfReaders, RenderingShowsFilledShapesAndTheImage) {
  if (!Require("pdftoppm")) return;
  const std::string prefix = (dir_ / "page").string();
  const Output out = Exec("pdftoppm -r 72 -f 1 -l 1 -png '" + file_ + "' '" + prefix + "'");
  ASSERT_EQ(out.Status, 0) << out.Text;
  QImage page(QString::fromStdString(prefix + "-1.png"));
  ASSERT_FALSE(page.isNull());
  ASSERT_EQ(page.width(), 595);
  // The blue box: 100..200 across, 300..350 down (points are pixels at 72 dpi).
  EXPECT_EQ(page.pixelColor(150, 325), QColor(0, 0, 255));
  EXPECT_EQ(page.pixelColor(90, 325), QColor(255, 255, 255));
  // The ring's outline is red at its left end, its middle stays white.
  EXPECT_EQ(page.pixelColor(350, 325), QColor(255, 255, 255));
  const QColor left = page.pixelColor(300, 325);
  EXPECT_GT(left.red(), 200);
  EXPECT_LT(left.green(), 120);
  // The image's left half: blue 200 throughout; 120 x 90 points, lower edge at 500.
  EXPECT_NEAR(page.pixelColor(120, 450).blue(), 200, 3);
}

TEST_F(PdfReaders, AnEmptyReportIsAValidOnePageFile) {
  if (!Require("qpdf") || !Require("pdfinfo")) return;
  TRbPDFDocumentFilter filter("");
  filter.BeginExport(2159, 2794, ReaderFont("Arial", 10));  // US letter
  filter.StartPage();
  filter.FinishPage();
  filter.EndExport();
  const std::string name = (dir_ / "empty.pdf").string();
  static_cast<TMemoryStream*>(filter.TargetStream())->SaveToFile(name);
  const Output check = Exec("qpdf --check '" + name + "'");
  EXPECT_EQ(check.Status, 0) << check.Text;
  const Output info = Exec("pdfinfo '" + name + "'");
  EXPECT_EQ(Field(info.Text, "Pages"), "1");
  EXPECT_EQ(Field(info.Text, "Page size").substr(0, 13), "612 x 792 pts");
}

// Characters no installed font holds (Ethiopic here) keep their own code points in the text
// layer, each its own, while the page shows the font's missing-glyph box for each of them; the
// characters around them read as ever.
TEST(PdfMissingGlyphs, KeepTheirCharactersInTheTextAndShowTheBox) {
  const auto dir = testsupport::MakePrivateTempFolder("sarnix-pdfmissing");
  fs::create_directories(dir);
  const std::string file = (dir / "missing.pdf").string();
  const std::string ethiopic = "\xE1\x88\x80\xE1\x88\x81\xE1\x88\x82";  // U+1200..U+1202
  if (!TRbPdfEmbeddedFont::FileWith(U'\x1200', false, false).empty())
    GTEST_SKIP() << "an installed font holds Ethiopic";
  {
    TRbPDFDocumentFilter filter(file);
    filter.BeginExport(2100, 2970, ReaderFont("Arial", 10));
    filter.StartPage();
    filter.PutText(ReaderFont("Arial", 20), clBlack, 200, 200, taLeftJustify, "ab " + ethiopic + " cd \xCF\x83");
    filter.PutText(ReaderFont("Arial", 20), clBlack, 200, 600, taLeftJustify, ethiopic);
    filter.EndExport();
  }
  if (!Require("pdftotext") || !Require("pdftoppm")) return;
  const Output text = Exec("pdftotext '" + file + "' -");
  ASSERT_EQ(text.Status, 0) << text.Text;
  EXPECT_NE(text.Text.find("ab " + ethiopic + " cd \xCF\x83"), std::string::npos) << text.Text;
  EXPECT_EQ(text.Text.find("\xE1\x88\x80\xE1\x88\x80"), std::string::npos) << text.Text;
  // The second line holds only the three boxes: ink where they stand (20 mm from the left,
  // 60 mm from the top, about 7 mm high at 20 points), white paper beside them.
  const std::string prefix = (dir / "page").string();
  const Output render = Exec("pdftoppm -r 72 -f 1 -l 1 -png '" + file + "' '" + prefix + "'");
  ASSERT_EQ(render.Status, 0) << render.Text;
  QImage page(QString::fromStdString(prefix + "-1.png"));
  ASSERT_FALSE(page.isNull());
  auto ink = [&page](int left, int top, int right, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) dark += page.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    return dark;
  };
  const int top = static_cast<int>(60 / 25.4 * 72);
  EXPECT_GT(ink(50, top, 120, top + 25), 20) << "no box drawn for the missing characters";
  EXPECT_EQ(ink(200, top, 400, top + 25), 0);
  if (!std::getenv("SARNIX_KEEP_PDF")) fs::remove_all(dir);
}
