/*
 * Prints one line of text at its band's offset and reports it on up to three routes: into the
 * trace on each call, onto the page canvas when the report draws to one, and to the export filter
 * while the report exports. The same offset position serves all three, and the base class's
 * PrintAt runs last.
 */
#include "DemoText.h"

#include <cstdio>

#include "Canvas.h"
#include "layout/RbBandReport.h"
#include "export/RbExportFilter.h"
#include "output/RbPrinter.h"

TDemoText::TDemoText(TComponent* owner, std::vector<std::string>& trace, std::string label)
    : TRbPrintable(owner), trace_(trace), label_(std::move(label)) {}

void TDemoText::PrintAt(int offsetX, int offsetY) {
  // Calling an unset std::function throws, so a control without Text prints as empty.
  const std::string text = Text ? Text() : std::string();
  const int x = offsetX + static_cast<int>(Size().Stored(TRbPrintableSize::LeftIx));
  const int y = offsetY + static_cast<int>(Size().Stored(TRbPrintableSize::TopIx));
  char line[160];
  // snprintf cuts the trace line to 159 characters; the canvas and the filter still get the full
  // text.
  std::snprintf(line, sizeof line, "  %-12s x %4d  y %4d  %s", label_.c_str(), x, y, text.c_str());
  trace_.push_back(line);
  TRbPrinter* printer = ParentReport() ? ParentReport()->ReportPrinter() : nullptr;
  if (printer && printer->PageCanvas() && ParentReport()->DrawToCanvas) {
    TCanvas& canvas = *printer->PageCanvas();
    canvas.Font.Name = "Arial";
    canvas.Font.SetSize(FontSize);
    canvas.Font.Style = Bold ? TFontStyles{fsBold} : TFontStyles{0};
    canvas.Font.Color = clBlack;
    canvas.BkMode = bkTransparent;
    canvas.TextOut(printer->HorzPos(x), printer->VertPos(y), text);
  }
  // While the report exports, the line goes to the filter at its place in tenths of a millimetre.
  if (TCustomBandReport* report = ParentReport(); report && report->Exporting && report->ExportFilter && !text.empty()) {
    TFont font;
    font.Name = "Arial";
    font.SetSize(FontSize);
    font.Style = Bold ? TFontStyles{fsBold} : TFontStyles{0};
    report->ExportFilter->PutText(font, clBlack, x, y, taLeftJustify, text);
  }
  TRbPrintable::PrintAt(offsetX, offsetY);
}
