#pragma once
// The PDF export filter: a report run into it becomes a PDF 1.3 file, one PDF page per report
// page. While the report runs, every text and graphic is turned into operator lines of its
// page (in points, with the page's origin at the bottom left); when the run ends the document
// writer writes the whole file from them and an owned target is closed, also when the writing
// fails. Numbers are written with a point whatever the program's format settings say.
//
// Texts are shown with the installed TrueType fonts the report's fonts map to, embedded as
// subsets (CID fonts with a map to Unicode, one per font file used), a character the report
// font has no glyph for taken from an installed font that has one. The page thus shows every
// character the preview shows, searchable, whatever fonts the reader has.
//
// With an empty file name the target is an in-memory stream that stays readable through
// TargetStream after the export. A named target is written to its file in one step when the
// document is complete: a failed export leaves an existing file of that name untouched.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "RbDictionary.h"
#include "RbPAbstractExportFilter.h"
#include "RbPdfDocumentWriter.h"
#include "RbPdfFontList.h"
#include "RbPdfItems.h"

class TRbPrinter;
class TTextMeasurer;

// What a page start reads from the report and its printer: the paper's width and length in
// tenths of a millimetre (the report printer's paper, the one the preview's pages have), and
// the printer's device units per tenth of a millimetre. The top margin is not needed: the
// positions handed to the filter are places on the paper already.
struct TRbPdfPageSetup {
  double Width = 2100;
  double Length = 2970;
  double HorzFactor = 96.0 / 254.0;
  double VertFactor = 96.0 / 254.0;
};

class TRbPDFDocumentFilter : public TRbPAbstractExportFilter {
public:
  explicit TRbPDFDocumentFilter(std::string fileName);
  ~TRbPDFDocumentFilter() override;

  std::string GetDescription() const override { return "PDF document filter"; }
  std::string GetExtension() const override { return "PDF"; }
  std::string GetFilterName() const override { return "PDF document"; }
  bool GetUnpaged() const override { return false; }

  void BeginExport(int paperWidth, int paperLength, const TFont& font) override;
  void FinishPage() override {}
  void EndExport() override;
  void StartPage() override;
  // Shapes, rules, PDF shapes, text backgrounds and pictures become shape and image items
  // (RbPdfGraphics.h); other controls write nothing.
  void PutGraphic(TRbPrintable* control, double x, double y) override;
  void PutText(const TFont& font, TColor color, double x, double y, TAlignment alignment,
               const std::string& text) override;

  void OpenTarget(const std::string& fileName) override;
  void CloseTarget() override;

  // Places a shape or image item (X, Y in points from the page's top left) on the open page,
  // opening one when none is open; a page-break item ends the page and opens the next.
  void WriteItem(const TPDFItemRec& item);

  // Device units to points with the scale of the current page.
  double HorzScale() const { return horzScale_; }
  double VertScale() const { return vertScale_; }

  const TRbPdfDocument& Document() const { return document_; }
  TRbPdfDocument& Document() { return document_; }
  const TRbPdfFontList& FontList() const { return fonts_; }
  bool OwnsTarget() const { return ownsTarget_; }
  bool PageOpen() const { return pageOpen_; }

  // The page settings in force at a page start; by default the paper of BeginExport and the
  // factors of the printer the report runs on (the 96-dpi reference device without one).
  std::function<TRbPdfPageSetup()> PageSetupSource;
  // Measures text for right and centred alignment (device units); by default the installed
  // fonts at the device's resolution.
  const TTextMeasurer* Measurer = nullptr;
  TRbPdfDocumentWriter::FontMeasurer FontMeasurer = MeasurePdfFont;

  // Per-font overrides of widths and encodings; nothing fills them, so every font takes its
  // widths and encoding from the font itself.
  TDictionary WidthOverrides, EncodingOverrides;

  // Deflates the pages' content streams. BeginExport takes it from the TRbPDFFilter component
  // of the form that owns the report, when there is one.
  bool CompressionOn = false;

  // The default printer's horizontal resolution, for pictures whose pixels are printer
  // pixels; read from the owner report's platform printer (else the process-wide printer) when
  // first needed (-1: none).
  int PrinterDpi = 0;

private:
  void OpenPage();
  void EndPage();
  // Writes a text with embedded fonts, by glyph number, its baseline item.Y below the page's
  // top, and gives its width in points; false (nothing written) when no installed TrueType
  // font can be found for it.
  bool WriteGlyphText(const TFont& font, const TPDFItemRec& item, const std::string& text, double& width);
  // The embedded font of a file, made on first use; its number among the CID fonts.
  int CidFontOf(const std::string& file);
  TRbPdfPageSetup CurrentSetup() const;
  const TRbPrinter* PagePrinter() const;
  int DefaultPrinterResolution() const;
  int DevicePosX(double x) const;
  int DevicePosY(double y) const;
  TRbPdfPage& Page() { return document_.Pages.back(); }

  bool ownsTarget_ = false;
  bool complete_ = false;
  std::string targetName_;
  bool firstPage_ = true;
  bool pageOpen_ = false;
  TRbPdfDocument document_;
  TRbPdfFontList fonts_;
  double horzScale_ = 0.75, vertScale_ = 0.75;
  int paperWidth_ = 2100, paperLength_ = 2970;
  std::unique_ptr<TTextMeasurer> ownMeasurer_;
  std::map<std::string, int> cidFontOfFile_;
  std::map<std::string, std::string> fileOfFace_;
  std::map<std::string, int> ascentOfFont_;
};
