// The run of a report: the steps around its data loop, and what the page flow asks of the
// report (bands by kind, the numbering constants, printer and filter pages, events, the page
// background and decorations).
#include <algorithm>

#include "Canvas.h"
#include "MathUtils.h"
#include "RbBandReport.h"
#include "common/RbError.h"
#include "export/RbExportFilter.h"
#include "expressions/RbExprLibrary.h"
#include "controls/RbPrintable.h"
#include "output/RbPrinter.h"
#include "common/RbResStrings.h"
#include "common/RbRounding.h"

namespace {
}  // namespace

// --- the run

void TCustomBandReport::SetReportPrinter(TRbPrinter* printer) {
  // The printer cannot change while a run is under way, because the run's open document and its
  // finish steps depend on it.
  if (!idle_) return;
  printer_ = printer;
  // A caller's printer takes the place of the report's own, which is freed. After a null, printer_
  // is empty and the next RunReport makes a new one.
  if (printer) ownPrinter_.reset();
}

// Only asks for the stop; the run winds down by itself. RunSteps tests the flag after the body, to
// leave the last page unended, and again in its finish step, where the document is aborted.
// RunReport clears the flag at its start, so a stop does not carry over to the next run.
void TCustomBandReport::StopRun() {
  if (idle_) return;
  StopRequested = true;
  if (printer_) printer_->CancelRun();
}

// Reaches the printables placed directly on the report and those one level down, on its bands.
// RunSteps uses the same walk to prepare them and to end their printing, so both steps cover the
// same controls as long as the tree is unchanged.
void TCustomBandReport::ForEachPrintable(const std::function<void(TRbPrintable&)>& action) const {
  for (TRbControl* child : Children()) {
    if (auto* printable = dynamic_cast<TRbPrintable*>(child)) action(*printable);
    if (auto* band = dynamic_cast<TRbCustomBand*>(child))
      for (TRbControl* control : band->Children())
        if (auto* printable = dynamic_cast<TRbPrintable*>(control)) action(*printable);
  }
}

// The values are copied, so RunSteps has to put the job's paper into page_ before it builds the
// flow from this.
TRbFlowPage TCustomBandReport::FlowPage() const {
  TRbFlowPage p;
  p.Length = page_.Stored(TRbPage::LengthIx);
  p.Width = page_.Stored(TRbPage::WidthIx);
  p.TopMargin = page_.Stored(TRbPage::TopMarginIx);
  p.BottomMargin = page_.Stored(TRbPage::BottomMarginIx);
  p.LeftMargin = page_.Stored(TRbPage::LeftMarginIx);
  p.RightMargin = page_.Stored(TRbPage::RightMarginIx);
  p.ColumnSpace = page_.Stored(TRbPage::ColumnSpaceIx);
  p.Columns = page_.Columns();
  return p;
}

// Each page footer band gives one chain: its own height first, then those of the child bands that
// hang on it. A footer of 50 with a child of 20 gives {50, 20}. The enabled state is taken from
// the footer alone.
std::vector<TRbPageFlow::TFooterChain> TCustomBandReport::FooterChains() const {
  std::vector<TRbPageFlow::TFooterChain> chains;
  for (TRbControl* child : Children()) {
    auto* band = dynamic_cast<TRbCustomBand*>(child);
    if (!band || band->BandType() != rbPageFooter) continue;
    TRbPageFlow::TFooterChain chain{band->Enabled(), {band->Size().StoredHeight()}};
    int steps = 0;
    // The cap of 1000 steps ends the walk even if child bands lead back to one another.
    for (TRbCustomBand* c = band->FindChildBand(); c && steps++ < 1000; c = c->FindChildBand())
      chain.Heights.push_back(c->Size().StoredHeight());
    chains.push_back(chain);
  }
  return chains;
}

void TCustomBandReport::RunReport(bool continued) {
  if (!idle_) return;
  const bool wasVisible = Visible();
  designPicture_.reset();
  // Margins that together exceed the paper are both dropped. A width of 2100 with margins of 1200
  // and 1000 leaves -100, so both become 0; a remainder of exactly 0 keeps them.
  if (page_.Stored(TRbPage::WidthIx) - page_.Stored(TRbPage::LeftMarginIx) - page_.Stored(TRbPage::RightMarginIx) < 0) {
    page_.SetLength(TRbPage::LeftMarginIx, 0);
    page_.SetLength(TRbPage::RightMarginIx, 0);
  }
  if (page_.Stored(TRbPage::LengthIx) - page_.Stored(TRbPage::TopMarginIx) - page_.Stored(TRbPage::BottomMarginIx) < 0) {
    page_.SetLength(TRbPage::TopMarginIx, 0);
    page_.SetLength(TRbPage::BottomMarginIx, 0);
  }
  // From here until Finish runs, another RunReport or SetReportPrinter returns at once.
  idle_ = false;
  StopRequested = false;
  DataSetList.clear();
  // Looked up anew for every run, among the report's direct children only; if several match, the
  // last one is taken.
  backImage_ = nullptr;
  for (TRbControl* child : Children())
    if (auto* image = dynamic_cast<TRbPrintable*>(child); image && image->DrawsBackground() && image->Name() == BackImageControl)
      backImage_ = image;
  // Whatever happens, the report can run again afterwards.
  struct Finish {
    // Declared before the first step that can return early or throw, so a refusal by BeforePrint
    // and an error in RunSteps both pass through it.
    TCustomBandReport& r;
    ~Finish() {
      r.flow_.reset();
      r.DataSetList.clear();
      r.idle_ = true;
    }
  } finish{*this};
  // A printer made here stays after the run, so the next run finds printer_ set and reuses it.
  if (!printer_) {
    ownPrinter_ = std::make_unique<TRbPrinter>(this, &PrinterSettings);
    printer_ = ownPrinter_.get();
  }
  // A printer kept from an earlier run starts afresh; a continued run prints into the job a
  // report before it in the chain has begun.
  if (continued && printer_->State() != 1) continued = false;
  // Continuing needs a printer in state 1; in any other state the run has just been turned into
  // one of its own, and only such a run may clear the printer.
  if (!continued && printer_->State() != 0) printer_->ClearRun();
  bool printReport = true;
  // The handler refuses the run by setting printReport to false; no document has been begun by
  // then.
  if (BeforePrint && !IsDesigning()) BeforePrint(*this, printReport);
  if (!printReport) return;
  RunSteps(continued);
  SetVisible(wasVisible);
}

// Opens or joins the document, builds the flow, then activates the expression environments before
// the data and the printables are prepared, and only then runs the body. The finish step is called
// once on either path, after success or after an error.
void TCustomBandReport::RunSteps(bool continued) {
  const TRbUnit savedUnits = Units();
  SetUnits(TRbUnit::Native);
  // The last report of a chain ends the last page and the job.
  const bool endsJob = !continued || Tag == 999;
  // These two tell finish how far the run got. A continued run joins a document that is already
  // open, so began starts out true.
  bool began = continued, prepared = false;
  const TRbPaperSize savedPaper = page_.PaperSize();
  const double savedWidth = page_.Stored(TRbPage::WidthIx), savedLength = page_.Stored(TRbPage::LengthIx);
  // Units, printables, controllers and environments are put back, and the document ended (or
  // aborted when stopped or exported), also when a band event, the data or an expression
  // raised an error.
  auto finish = [&] {
    // A continued run has overwritten page_ with the job's paper. For a custom size the two
    // lengths must be put back as well, since the size value does not hold them.
    if (continued) {
      page_.SetPaperSize(savedPaper);
      if (savedPaper == TRbPaperSize::Custom) {
        page_.SetLength(TRbPage::WidthIx, savedWidth);
        page_.SetLength(TRbPage::LengthIx, savedLength);
      }
    }
    SetUnits(savedUnits);
    if (prepared) {
      ForEachPrintable([](TRbPrintable& p) { p.EndPrinting(); });
      mainController_->UnprepareRun();
      functions_.Deactivate();
      SharedEnvironment().Deactivate();
    }
    if (!began) return;
    // A print cancelled on its progress form is dropped whole: none of its pages reaches the
    // printer.
    if (StopRequested || (printer_->OutputTarget == 1 && printer_->CancelRequested()))
      printer_->AbortDocument();
    else if (endsJob && DrawToCanvas)
      printer_->EndDocument();
    else if (endsJob)
      printer_->AbortDocument();
  };
  try {
    if (!continued) {
      ApplyPrinterSettings();
      printer_->Title = ReportTitle;
      printer_->PageList().SetCompressPages((Options & Compression) != 0);
      printer_->ChainPosition = {};
      printer_->BeginDocument();
      // Set only once BeginDocument has returned, so an error inside it is not followed by ending
      // or aborting a document.
      began = true;
    } else {
      // The job's paper is the one the first report of the chain set up.
      page_.SetPaperSize(TRbPaperSize::Custom);
      page_.SetLength(TRbPage::WidthIx, printer_->PaperWidth());
      page_.SetLength(TRbPage::LengthIx, printer_->PaperLength());
    }
    flow_ = std::make_unique<TRbPageFlow>(*this, FlowPage());
    // Picks up where the report before it stopped. The column is limited to this report's own
    // count: stopping in column 3 and going on with 2 columns continues in column 2.
    if (continued && printer_->ChainPosition.Valid) {
      const TRbChainPosition& at = printer_->ChainPosition;
      flow_->PageNo = at.PageNo;
      flow_->PenY = at.PenY;
      flow_->ColumnNo = std::min(at.ColumnNo, page_.Columns());
      flow_->ColumnTop = at.ColumnTop;
      flow_->LowestY = at.LowestY;
    }
    flow_->Exporting = Exporting;
    flow_->DrawToCanvas = DrawToCanvas;
    flow_->FirstPageHeader = (Options & FirstPageHeader) != 0;
    flow_->LastPageFooter = (Options & LastPageFooter) != 0;
    // A filter that is already running is left alone, so the reports of a chain can share one
    // export; only the report that ends the job calls EndExport.
    if (Exporting && ExportFilter && !ExportFilter->Running())
      ExportFilter->BeginExport(RbRound(page_.Stored(TRbPage::WidthIx)), RbRound(page_.Stored(TRbPage::LengthIx)), Font);
    flow_->MeasurePageFooters(FooterChains());
    for (TRbControl* child : Children()) {
      if (auto* band = dynamic_cast<TRbCustomBand*>(child)) band->SetParentReport(this);
      if (auto* printable = dynamic_cast<TRbPrintable*>(child)) printable->AttachToReport(this);
    }
    mainController_->BuildLists();
    SharedEnvironment().Activate();
    functions_.SetDatasetList(&DataSetList);
    functions_.Activate();
    // Set before PrepareRun and PrepareToPrint, so an error in either still has the printables,
    // the controller and the environments put back.
    prepared = true;
    TRbEvEnvironment::StoreText(functions_.ConstantElement("REPORTTITLE"), ReportTitle);
    mainController_->PrepareRun();
    ForEachPrintable([](TRbPrintable& p) { p.PrepareToPrint(); });
    PrintBody();
    flow_->PenX = RbRound(page_.Stored(TRbPage::LeftMarginIx));
    if (endsJob) {
      // Must be set before the page is ended, so that the flow knows it is the last one. After a
      // stop the page is not ended, but a running export is still closed.
      flow_->FinalPage = true;
      if (!StopRequested) flow_->EndCurrentPage();
      if (Exporting && ExportFilter) ExportFilter->EndExport();
    } else {
      // The page stays open, and the next report of the chain reads this position back to go on
      // from it.
      printer_->ChainPosition = {true, flow_->PageNo, flow_->PenY, flow_->ColumnNo, flow_->ColumnTop, flow_->LowestY};
    }
  } catch (...) {
    try {
      finish();
    } catch (...) {
      // The first error is the one the caller hears of.
    }
    throw;
  }
  finish();
}

void TCustomBandReport::PrintBody() { mainController_->RunLoop(); }

// Without a flow, that is outside RunSteps, the call does nothing; AdvanceColumn behaves the same
// way.
void TCustomBandReport::OutputBand(TRbCustomBand* band) {
  if (flow_ && band) flow_->OutputBand(&band->Flow());
}

void TCustomBandReport::AdvanceColumn() {
  if (flow_) flow_->AdvanceColumn();
}

void TCustomBandReport::NewPage() {
  // Unlike OutputBand and AdvanceColumn, a page break outside a run is reported as an error.
  if (!flow_) throw ERbError(RbResString(rsRbIllegalNewPage));
  flow_->NewPage();
}

// --- what the page flow asks of the report

TRbFlowBand* TCustomBandReport::FindBand(TRbFlowBandKind kind) {
  // Indexed by the number of the kind, so the order must follow TRbFlowBandKind: kind 0 finds
  // rbTitle, kind 3 rbDetail. A new kind needs its entry here at the same place.
  static const TRbBandType types[] = {rbTitle, rbPageHeader, rbColumnHeader, rbDetail, rbPageFooter, rbSummary};
  TRbCustomBand* band = FindBand(types[static_cast<int>(kind)]);
  return band ? &band->Flow() : nullptr;
}

void TCustomBandReport::SetConstant(const char* name, int value) {
  TRbEvEnvironment::StoreInteger(functions_.ConstantElement(name), value);
}

void TCustomBandReport::StartPrinterPage() { printer_->StartNewPage(); }

void TCustomBandReport::FilterStartPage() {
  if (ExportFilter) ExportFilter->StartPage();
}

void TCustomBandReport::FilterFinishPage() {
  if (ExportFilter) ExportFilter->FinishPage();
}

bool TCustomBandReport::FilterUnpaged() const { return ExportFilter && ExportFilter->GetUnpaged(); }

void TCustomBandReport::StartPageEvent() {
  if (OnStartPage && !IsDesigning()) OnStartPage(*this);
}

void TCustomBandReport::EndPageEvent() {
  if (OnEndPage && !IsDesigning()) OnEndPage(*this);
}

// Does nothing when the run found no background image or the printer has no page canvas.
void TCustomBandReport::DrawBackImage() {
  if (!backImage_ || !printer_->PageCanvas()) return;
  const TRbPrintableSize& size = backImage_->Size();
  const int left = printer_->HorzPos(size.Stored(TRbPrintableSize::LeftIx));
  const int top = printer_->VertPos(size.Stored(TRbPrintableSize::TopIx));
  // The corner is a position and goes through HorzPos and VertPos; the extent is only scaled. A
  // width of 500 at a ScaleX of 0.8 puts the right edge at left + 400.
  const TRect r{left, top, left + RbRound(size.Stored(TRbPrintableSize::WidthIx) * printer_->ScaleX()),
                top + RbRound(size.Stored(TRbPrintableSize::HeightIx) * printer_->ScaleY())};
  backImage_->DrawBackground(*printer_->PageCanvas(), r);
  if (Exporting && ExportFilter) ExportFilter->PutGraphic(backImage_, left, top);
}

// Prints what sits directly on the report, not on a band. The background image is passed over
// because DrawBackImage draws it.
void TCustomBandReport::PrintPageDecorations() {
  for (TRbControl* child : Children())
    if (auto* printable = dynamic_cast<TRbPrintable*>(child); printable && printable != backImage_)
      printable->PrintAt(0, 0);
  if ((DrawToCanvas || Exporting) && printer_->PageCanvas()) {
    // The frame runs along the margins: a page 2100 wide with a right margin of 100 has its right
    // edge at HorzPos(2000).
    const TRect r{printer_->HorzPos(page_.Stored(TRbPage::LeftMarginIx)),
                  printer_->VertPos(page_.Stored(TRbPage::TopMarginIx)),
                  printer_->HorzPos(page_.Stored(TRbPage::WidthIx) - page_.Stored(TRbPage::RightMarginIx)),
                  printer_->VertPos(page_.Stored(TRbPage::LengthIx) - page_.Stored(TRbPage::BottomMarginIx))};
    frame_.DrawFrame(*printer_->PageCanvas(), r, printer_->ScaleX(), printer_->ScaleY());
    if (Exporting && ExportFilter) frame_.ExportFrame(*ExportFilter, r, printer_->ScaleX(), printer_->ScaleY());
  }
}

void TCustomBandReport::ReprintGroupHeaders() { mainController_->ReprintGroupHeaders(); }

