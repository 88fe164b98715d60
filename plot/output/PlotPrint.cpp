// Printing a plot: the job's pages step X axis 0 through the range it showed when printing
// began, each page scaled to fit the margins and kept at the top-left margin corner; the
// plot's state is given back afterwards, also on failure.
#include <cmath>

#include "Dialogs.h"
#include "Exceptions.h"
#include "PaperSize.h"
#include "PlotComponent.h"
#include "PlotOutputState.h"
#include "PrintDevice.h"
#include "PrintDeviceInformation.h"

namespace {

// Nearest integer, halves to the even neighbour.
int NearestEven(double value) { return static_cast<int>(std::nearbyint(value)); }

TPrintDevice& RequirePrinter(const TxPlotComponent& plot) {
  TPrintDevice* printer = plot.PlatformPrinter ? plot.PlatformPrinter : ProcessPrinter();
  if (!printer) throw EInvalidOperation("There is no default printer currently selected");
  return *printer;
}

// The plot's orientation and, when a preview chose one, the paper, into the printer.
void ApplyPrintSettings(TxPlotComponent& plot, TPrintDevice& printer) {
  TPrintDeviceMode mode;
  printer.GetDeviceMode(mode);
  mode.Fields = DM_ORIENTATION;
  mode.Orientation = plot.PrintOrientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  if (const std::optional<int> paper = plot.OutputState().PaperCode) {
    mode.Fields |= DM_PAPERSIZE;
    mode.PaperSize = static_cast<std::int16_t>(*paper);
  }
  printer.SetDeviceMode(mode);
}

// What a print job changes and gives back.
struct SavedPrintState {
  std::vector<bool> toolBars;
  bool hasAxis = false;
  double min = 0, span = 0;
  int width = 0, height = 0;
  int outerLeft = 0, outerRight = 0, outerTop = 0, outerBottom = 0;
};

void SetOuterMargin(TxPlotComponent& plot, int TxPlotComponent::*field, int value) {
  if (plot.*field == value) return;
  plot.*field = value;
  plot.RequestRepaint();
}

void RestorePrintState(TxPlotComponent& plot, const SavedPrintState& saved) {
  RestoreToolBars(plot, saved.toolBars);
  if (saved.hasAxis && plot.XAxisCount() > 0) {
    plot.XAxis(0)->SetMin(saved.min);
    plot.XAxis(0)->SetSpan(saved.span);
  }
  plot.SetBounds(plot.x(), plot.y(), saved.width, plot.height());
  plot.SetBounds(plot.x(), plot.y(), plot.width(), saved.height);
  SetOuterMargin(plot, &TxPlotComponent::OuterMarginLeft, saved.outerLeft);
  SetOuterMargin(plot, &TxPlotComponent::OuterMarginRight, saved.outerRight);
  SetOuterMargin(plot, &TxPlotComponent::OuterMarginTop, saved.outerTop);
  SetOuterMargin(plot, &TxPlotComponent::OuterMarginBottom, saved.outerBottom);
}

}  // namespace

void TxPlotComponent::PrintPlot() {
  try {
    TPrintDevice& printer = RequirePrinter(*this);
    if (printer.Printing()) printer.EndDoc();
    // A printer added or removed since the last job is seen; one chosen earlier and gone since
    // gives way to the default (said in the log).
    printer.Refresh();
    TPrintDeviceMode probe;
    if (printer.Printers().empty() && !printer.GetDeviceMode(probe))
      throw EPrinter("No printer is installed. Use Save to write the graph to a file.");
    ApplyPrintSettings(*this, printer);
    if (PrintShowDialog) {
      TPrintDialog dialog(this);
      dialog.Printer = &printer;
      // Named after the graph: the dialogs of several graphs printed one after another (those
      // that follow a report) say which graph each prints.
      const std::string name = !PrintDocumentName.empty() ? PrintDocumentName
                               : LabelCount() > 0        ? Label(0)->Caption()
                                                         : std::string();
      dialog.Title = name.empty() ? std::string() : "Print " + name;
      if (!dialog.Execute()) return;
    }
    BeginUpdate();
    try {
      TxPlotOutputState& state = OutputState();
      if (XAxisCount() > 0) {
        state.PrintRangeStart = XAxis(0)->Min();
        state.PrintRangeEnd = XAxis(0)->Min() + XAxis(0)->Span();
      }
      PrintJob();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } catch (const EAbort&) {
    throw;  // the user chose to print nothing
  } catch (const Exception& e) {
    throw Exception("Error Printing : " + e.Message());
  } catch (const std::exception& e) {
    throw Exception(std::string("Error Printing : ") + e.what());
  }
}

void TxPlotComponent::PrintJob() {
  TPrintDevice& printer = RequirePrinter(*this);
  // Another printer starts from its own defaults: the plot's settings go in again.
  const int before = printer.PrinterIndex();
  if (SelectPrinterByName(printer, PrinterName) && printer.PrinterIndex() != before)
    ApplyPrintSettings(*this, printer);

  TxPlotOutputState& state = OutputState();
  TPrintDeviceInformation information(printer);
  PrinterPaperSize(information, state.PaperWidth, state.PaperHeight);
  const int dpiX = printer.DpiX(), dpiY = printer.DpiY();
  const int offX = printer.PhysicalOffsetX(), offY = printer.PhysicalOffsetY();
  state.PageWidth = NearestEven(dpiX * state.PaperWidth);
  state.PageHeight = NearestEven(dpiY * state.PaperHeight);

  printer.BeginDoc(PrintDocumentName);
  SavedPrintState saved;
  saved.toolBars = ToolBarVisibility(*this);
  saved.hasAxis = XAxisCount() > 0;
  if (saved.hasAxis) {
    saved.min = XAxis(0)->Min();
    saved.span = XAxis(0)->Span();
  }
  saved.width = width();
  saved.height = height();
  saved.outerLeft = OuterMarginLeft;
  saved.outerRight = OuterMarginRight;
  saved.outerTop = OuterMarginTop;
  saved.outerBottom = OuterMarginBottom;
  // Once OnBeforePrint has run, OnAfterPrint runs too, also for a job that fails: handlers
  // that changed the plot for printing put it back.
  bool beforeRaised = false;
  try {
    MasterManager().ClearFocus();
    HideToolBars(*this);
    beforeRaised = true;
    if (OnBeforePrint) OnBeforePrint(this);

    int page = 1;
    TxPlotXAxis* axis = XAxisCount() > 0 ? XAxis(0) : nullptr;
    if (axis) axis->SetMin(state.PrintRangeStart);
    // Without an X axis there is no range to step through: one page.
    while (!axis || axis->Min() < state.PrintRangeEnd) {
      const bool lastPage = !axis || axis->Min() + axis->Span() >= state.PrintRangeEnd;
      if (OnBeforePrintPage) OnBeforePrintPage(page, lastPage);
      const double kx = (state.PageWidth - (PrintMarginLeft + PrintMarginRight) * dpiX) / width();
      const double ky = (state.PageHeight - (PrintMarginTop + PrintMarginBottom) * dpiY) / height();
      const double k = std::min(kx, ky);
      const double left = dpiX * PrintMarginLeft - offX;
      const double top = dpiY * PrintMarginTop - offY;
      const TRect target{NearestEven(left), NearestEven(top), NearestEven(left + width() * k), NearestEven(top + height() * k)};
      ForceLayout();
      DrawToPrinter(target);
      if (!axis || axis->Min() + axis->Span() <= axis->Min() || axis->Min() + axis->Span() >= state.PrintRangeEnd)
        break;
      printer.NewPage();
      ++page;
      axis->SetMin(axis->Min() + axis->Span());
    }
    beforeRaised = false;
    if (OnAfterPrint) OnAfterPrint(this);
  } catch (...) {
    if (beforeRaised && OnAfterPrint) {
      try {
        OnAfterPrint(this);
      } catch (...) {
      }
    }
    // Nothing of a failed job reaches the paper.
    try {
      RestorePrintState(*this, saved);
    } catch (...) {
    }
    printer.Abort();
    throw;
  }
  RestorePrintState(*this, saved);
  printer.EndDoc();
}

void TxPlotComponent::DrawToPrinter(const TRect& rect) {
  TMetafile metafile;
  RecordPlotMetafile(*this, metafile, "");
  metafile.Draw(RequirePrinter(*this).Canvas(), rect);
}
