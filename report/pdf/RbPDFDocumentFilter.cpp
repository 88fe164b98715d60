#include "RbPDFDocumentFilter.h"

#include <QString>

#include <algorithm>
#include <cmath>

#include "CodePage.h"
#include "DateUtils.h"
#include "FileUtils.h"
#include "layout/RbBandReport.h"
#include "PrintDevice.h"
#include "RbPDFFilter.h"
#include "RbPdfCodePage.h"
#include "RbPdfGraphics.h"
#include "common/RbError.h"
#include "RbPdfText.h"
#include "output/RbPrinter.h"
#include "Screen.h"
#include "TextMeasurer.h"
#include "common/RbRounding.h"

namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;


}  // namespace

TRbPDFDocumentFilter::TRbPDFDocumentFilter(std::string fileName) : TRbPAbstractExportFilter(std::move(fileName)) {}

TRbPDFDocumentFilter::~TRbPDFDocumentFilter() = default;

void TRbPDFDocumentFilter::BeginExport(int paperWidth, int paperLength, const TFont& font) {
  TRbPAbstractExportFilter::BeginExport(paperWidth, paperLength, font);
  paperWidth_ = paperWidth;
  paperLength_ = paperLength;
  if (TComponent* form = OwnerReport ? OwnerReport->Owner() : nullptr)
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (const auto* component = dynamic_cast<const TRbPDFFilter*>(form->Components(i)))
        CompressionOn = component->CompressionOn;
  // A report's run reads its page and printer at every page start.
  if (!PageSetupSource && OwnerReport)
    PageSetupSource = [this] {
      TRbPdfPageSetup setup;
      const TRbPage& page = OwnerReport->Page();
      setup.Width = page.Stored(TRbPage::WidthIx);
      setup.Length = page.Stored(TRbPage::LengthIx);
      if (const TRbPrinter* printer = PagePrinter()) {
        // The paper the printer lays the pages out on, as the preview shows them (a named
        // paper size from its table, a custom one from the page; landscape exchanged).
        setup.Width = printer->PaperWidth();
        setup.Length = printer->PaperLength();
        setup.HorzFactor = printer->ScaleX();
        setup.VertFactor = printer->ScaleY();
      }
      return setup;
    };
  OpenTarget(TargetFileName());
}

// The document is collected in memory either way. A named target is written to its file in
// one step when the document is complete, so a failed export leaves an existing file of that
// name as it was and no partial file behind.
void TRbPDFDocumentFilter::OpenTarget(const std::string& fileName) {
  target_ = std::make_unique<TMemoryStream>();
  ownsTarget_ = !fileName.empty();
  targetName_ = fileName;
  complete_ = false;
}

void TRbPDFDocumentFilter::CloseTarget() {
  if (!ownsTarget_ || !target_) return;
  std::unique_ptr<TStream> target = std::move(target_);
  if (complete_) WriteFileAtomic(targetName_, static_cast<TMemoryStream&>(*target).Bytes());
}

TRbPdfPageSetup TRbPDFDocumentFilter::CurrentSetup() const {
  if (PageSetupSource) return PageSetupSource();
  TRbPdfPageSetup setup;
  setup.Width = paperWidth_;
  setup.Length = paperLength_;
  if (const TRbPrinter* printer = PagePrinter()) {
    setup.HorzFactor = printer->ScaleX();
    setup.VertFactor = printer->ScaleY();
  }
  return setup;
}

int TRbPDFDocumentFilter::DevicePosX(double x) const {
  const TRbPrinter* printer = PagePrinter();
  return printer ? printer->HorzPos(x) : RbRoundEven(x * CurrentSetup().HorzFactor);
}

int TRbPDFDocumentFilter::DevicePosY(double y) const {
  const TRbPrinter* printer = PagePrinter();
  return printer ? printer->VertPos(y) : RbRoundEven(y * CurrentSetup().VertFactor);
}

void TRbPDFDocumentFilter::OpenPage() {
  const TRbPdfPageSetup setup = CurrentSetup();
  horzScale_ = setup.HorzFactor > 0 ? kPointsPerMillimetre / (10 * setup.HorzFactor) : 0;
  vertScale_ = setup.VertFactor > 0 ? kPointsPerMillimetre / (10 * setup.VertFactor) : 0;
  TRbPdfPage page;
  page.Width = std::nearbyint(setup.Width) * 0.1 * kPointsPerMillimetre;
  page.Height = std::nearbyint(setup.Length) * 0.1 * kPointsPerMillimetre;
  document_.Pages.push_back(std::move(page));
  pageOpen_ = true;
}

void TRbPDFDocumentFilter::EndPage() {
  Page().AddText("ET");
  pageOpen_ = false;
}

void TRbPDFDocumentFilter::StartPage() {
  if (firstPage_) {
    firstPage_ = false;
    return;
  }
  TPDFItemRec item;
  item.Kind = pikPageBreak;
  WriteItem(item);
}

void TRbPDFDocumentFilter::PutGraphic(TRbPrintable* control, double x, double y) {
  if (!pageOpen_) OpenPage();
  if (!control) return;
  TRbPdfGraphicScale scale;
  scale.Horz = horzScale_;
  scale.Vert = vertScale_;
  scale.Printer = PagePrinter();
  scale.ScreenPpi = Screen->PixelsPerInch();
  if (PrinterDpi == 0) PrinterDpi = DefaultPrinterResolution();
  scale.PrinterDpi = PrinterDpi;
  if (OwnerReport) scale.PageBackground = OwnerReport->BackImage();
  for (const TPDFItemRec& item : PdfGraphicItems(*control, x, y, scale)) WriteItem(item);
}

// The printer whose device units the report hands over: the report's printer of this run, or
// the original one when the filter is driven without a running report.
const TRbPrinter* TRbPDFDocumentFilter::PagePrinter() const {
  if (OwnerReport && OwnerReport->ReportPrinter()) return OwnerReport->ReportPrinter();
  return OriginalPrinter;
}

// Read from the device's information; no print job is started for it.
int TRbPDFDocumentFilter::DefaultPrinterResolution() const {
  const TPrintDevice* device = OwnerReport ? OwnerReport->PlatformPrinterInUse() : ProcessPrinter();
  const int dpi = device ? device->DpiX() : 0;
  return dpi > 0 ? dpi : -1;
}

void TRbPDFDocumentFilter::PutText(const TFont& font, TColor, double x, double y, TAlignment alignment,
                                   const std::string& text) {
  if (!pageOpen_) OpenPage();
  int devX = DevicePosX(x);
  const int devY = DevicePosY(y);
  const bool underlined = (font.Style & fsUnderline) != 0;
  // Measured at the device's resolution, so widths and the ascent are in the same units as
  // the position.
  if (!Measurer && !ownMeasurer_)
    ownMeasurer_ = std::make_unique<TQtTextMeasurer>(std::max(1, RbRoundEven(CurrentSetup().HorzFactor * 254)));
  const TTextMeasurer& measurer = Measurer ? *Measurer : *ownMeasurer_;
  int width = 0;
  if (alignment != taLeftJustify || underlined) {
    width = measurer.TextWidth(font, text);
    if (alignment != taLeftJustify) devX -= alignment == taRightJustify ? width : width / 2;
  }
  TPDFItemRec item;
  item.Kind = pikText;
  item.X = devX * horzScale_;
  item.FontSize = font.Size();
  // The preview writes the text with its cell's top at the position, so the baseline lies the
  // font's ascent (as the preview measures it) below it.
  // Asked once per font: a report writes many lines in few fonts.
  const std::string fontKey = font.Name + '\t' + std::to_string(font.Size()) + '\t' + std::to_string(font.Style) +
                              '\t' + std::to_string(font.Charset);
  auto ascent = ascentOfFont_.find(fontKey);
  if (ascent == ascentOfFont_.end()) ascent = ascentOfFont_.emplace(fontKey, measurer.Ascent(font)).first;
  item.Y = (devY + ascent->second) * vertScale_;
  item.FontName = font.Name;
  item.Charset = font.Charset;
  item.Bold = (font.Style & fsBold) != 0;
  item.Italic = (font.Style & fsItalic) != 0;
  item.TextColor = font.Color;
  double points = 0;
  if (!WriteGlyphText(font, item, text, points)) {
    // Without any installed TrueType font the text can only be named in a font of its code
    // page, for the reader to find.
    item.Text = Utf8ToPdfCodePage(text, PdfCodePageOfCharset(font.Charset));
    WriteItem(item);
  }
  if (underlined && width == 0) width = static_cast<int>(std::lround(points / horzScale_));
  if (underlined && width > 0) {
    // The underline as a line in the text's colour below the baseline, where the preview's
    // font draws it (about a tenth of the size below, a fourteenth of it thick).
    const double baseline = PdfTrunc(Page().Height) - item.Y;
    const double size = std::abs(item.FontSize);
    const double lineY = baseline - 0.106 * size;
    Page().AddGraphics(PdfFormat("q %.2f w 0 J %s RG %.2f %.2f m %.2f %.2f l S Q",
                                 {std::max(0.5, 0.073 * size), PdfColorText(font.Color), item.X, lineY,
                                  item.X + width * horzScale_, lineY}));
  }
}

int TRbPDFDocumentFilter::CidFontOf(const std::string& file) {
  const auto found = cidFontOfFile_.find(file);
  if (found != cidFontOfFile_.end()) return found->second;
  const int number = static_cast<int>(document_.CidFonts.size());
  document_.CidFonts.push_back(std::make_shared<TRbPdfEmbeddedFont>(file));
  cidFontOfFile_.emplace(file, number);
  return number;
}

bool TRbPDFDocumentFilter::WriteGlyphText(const TFont& font, const TPDFItemRec& item, const std::string& text,
                                          double& width) {
  if (!pageOpen_) OpenPage();
  width = 0;
  const bool bold = item.Bold, italic = item.Italic;
  // Looked up once per face: a report writes many lines in few fonts.
  const std::string key = font.Name + (bold ? "\tB" : "\t") + (italic ? "I" : "");
  auto file = fileOfFace_.find(key);
  if (file == fileOfFace_.end())
    file = fileOfFace_.emplace(key, TRbPdfEmbeddedFont::FileFor(font.Name, bold, italic)).first;
  if (file->second.empty()) return false;
  const int primary = CidFontOf(file->second);
  // Runs of characters that one font shows, each written at the end of the one before. A
  // character no installed font holds is shown by the font's missing-glyph box (glyph 0) in a
  // run of its own that names the characters it stands for, so that the text layer keeps them.
  struct Run {
    int Font = 0;
    std::string Glyphs;
    int Advance = 0;  // 1000 units per em
    std::string Missing;  // UTF-16BE (hex) of characters shown by the missing-glyph box
  };
  std::vector<Run> runs;
  for (const char32_t c : QString::fromStdString(text).toUcs4()) {
    int number = primary;
    std::uint32_t glyph = 0;
    bool held = document_.CidFonts[static_cast<std::size_t>(primary)]->Glyph(c, glyph);
    if (!held) {
      const std::string other = TRbPdfEmbeddedFont::FileWith(c, bold, italic);
      if (!other.empty()) {
        number = CidFontOf(other);
        held = document_.CidFonts[static_cast<std::size_t>(number)]->Glyph(c, glyph);
      }
    }
    if (!held) {
      number = primary;
      glyph = 0;
    }
    TRbPdfEmbeddedFont& embedded = *document_.CidFonts[static_cast<std::size_t>(number)];
    // The missing-glyph box stands for no character of its own (character 0: none).
    embedded.Use(glyph, held ? c : U'\0');
    if (runs.empty() || runs.back().Font != number || runs.back().Missing.empty() == !held)
      runs.push_back({number, {}, 0, {}});
    runs.back().Glyphs += RbPdfHex4(glyph);
    runs.back().Advance += embedded.Advance(glyph);
    if (!held) runs.back().Missing += RbPdfUtf16Hex(c);
  }
  const double baseline = PdfTrunc(Page().Height) - item.Y;
  const double size = std::abs(item.FontSize);
  double x = item.X;
  Page().AddText(PdfColorText(item.TextColor) + " rg");
  for (const Run& run : runs) {
    if (!run.Missing.empty()) {
      // Readers draw no glyph 0 of their own accord: its outline is drawn, and the text,
      // invisible, keeps the characters for searching and copying.
      TRbPdfEmbeddedFont& embedded = *document_.CidFonts[static_cast<std::size_t>(run.Font)];
      const double step = embedded.Advance(0) * size / 1000.0;
      std::string boxes;
      for (std::size_t k = 0; k < run.Glyphs.size() / 4; ++k)
        boxes += embedded.OutlinePath(0, x + k * step, baseline, size);
      if (!boxes.empty()) Page().AddGraphics("q " + PdfColorText(item.TextColor) + " rg " + boxes + "f Q");
      Page().AddText("/Span << /ActualText <FEFF" + run.Missing + "> >> BDC 3 Tr");
    }
    Page().AddText(PdfFormat("/C%-2.2d", {run.Font}) + PdfFormat(" %d Tf", {item.FontSize}));
    Page().AddText(PdfFormat(" 1 0 0 1 %.2f %.2f Tm <", {x, baseline}) + run.Glyphs + "> Tj");
    if (!run.Missing.empty()) Page().AddText("0 Tr EMC");
    x += run.Advance * size / 1000.0;
  }
  width = x - item.X;
  return true;
}

void TRbPDFDocumentFilter::WriteItem(const TPDFItemRec& item) {
  if (!pageOpen_) OpenPage();
  // Positions arrive as places on the paper (the page flow starts at the top margin), so they
  // are turned upward from the paper's top edge without a further shift. The top edge is the
  // page height as the file states it (whole points), so that nothing moves up by the
  // fraction the media box leaves out.
  const double top = PdfTrunc(Page().Height);
  switch (item.Kind) {
    case pikPageBreak:
      EndPage();
      OpenPage();
      break;
    case pikShape:
      WritePdfShapeItem(Page(), item, top - item.Y);
      break;
    case pikImage:
      WritePdfImageItem(Page(), item, top - item.Y);
      break;
    case pikText: {
      TFont font;
      font.Name = item.FontName;
      font.Charset = item.Charset;
      font.Style = (item.Bold ? fsBold : 0u) | (item.Italic ? fsItalic : 0u);
      WritePdfTextItem(Page(), item, fonts_.FontNumber(font), top - item.Y);
      break;
    }
  }
}

void TRbPDFDocumentFilter::EndExport() {
  try {
    if (!pageOpen_ && document_.Pages.empty()) OpenPage();
    if (pageOpen_) EndPage();
    document_.Fonts = fonts_.Fonts();
    document_.Compress = CompressionOn;
    if (document_.CreationDate == 0) document_.CreationDate = Now();
    if (!target_) OpenTarget(TargetFileName());
    TRbPdfDocumentWriter(*target_, FontMeasurer).Write(document_);
    complete_ = true;
    CloseTarget();
  } catch (...) {
    CloseTarget();
    TRbPAbstractExportFilter::EndExport();
    throw;
  }
  TRbPAbstractExportFilter::EndExport();
}
