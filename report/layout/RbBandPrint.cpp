// How a band prints itself at the report's layout position during a run.
#include <algorithm>
#include <vector>

#include "Canvas.h"
#include "MathUtils.h"
#include "controls/RbBackgroundShape.h"
#include "RbBand.h"
#include "RbBandReport.h"
#include "RbController.h"
#include "controls/RbPrintable.h"
#include "output/RbPrinter.h"
#include "common/RbRounding.h"

namespace {
// Design pixels per tenth of a millimetre on the 96-dpi reference device.
constexpr double kPixelsPerTenthMM = 0.37795;

// PrintSelf skips ForceNewPage and ForceNewColumn for these types; such a band gets its place
// through MakeRoom. A column header is not among them, so its forced breaks do apply.
bool IsPageBand(TRbBandType type) {
  return type == rbTitle || type == rbPageHeader || type == rbPageFooter || type == rbOverlay;
}
}  // namespace

// The height in tenths of a millimetre the band takes once its enabled growing controls have their
// full content. With a stored height of 100 and a control at top 20 that grows to 60 pixels, the
// control ends at 80 / 0.37795 = 212.
double TRbCustomBand::NeededHeight() {
  double best = size_.StoredHeight();
  double below = 0;
  for (TRbControl* child : Children()) {
    auto* control = dynamic_cast<TRbPrintable*>(child);
    if (!control || !control->GrowsWithContent() || !control->Enabled()) continue;
    double grown = 0;
    control->GetExpandedHeight(grown);
    const double bottom = (control->Top() + grown) / kPixelsPerTenthMM;
    if (bottom > best) {
      best = bottom;
      // The gap the design leaves under the control that reaches lowest, kept below it after
      // growth. In a band 38 pixels high, a control at top 20 and 17 high leaves 2 pixels, about 5
      // tenths, so the example above needs 217.
      below = (Height() - control->Top() - control->Height() + 1) / kPixelsPerTenthMM;
    }
  }
  // A control hanging over the band's lower edge has a negative gap, which must not shorten the
  // result.
  return best + std::max(0.0, below);
}

double TRbCustomBand::LinkedHeight() const {
  // The band and every band linked to it stay on one page: their heights add up, all in tenths
  // of a millimetre. A chain is never circular; the count only bounds a damaged one.
  double height = size_.StoredHeight();
  int steps = 0;
  // Heights of 100, 50 and 30 give 180. Growth is not counted, as these are stored heights.
  for (const TRbCustomBand* b = linkBand_; b && b != this && steps < 1000; b = b->linkBand_, ++steps)
    height += b->size_.StoredHeight();
  return height;
}

// Outside a run there is no flow, so the answer is false and ExpandBy changes nothing.
bool TRbCustomBand::CanExpand(double amount) const {
  const TRbPageFlow* flow = parentReport_ ? parentReport_->Flow() : nullptr;
  return flow && flow->CanExpand(size_.StoredHeight(), expansion_.Expansion, amount);
}

// The room is asked for the whole amount even when the growth turns out to be shared. With
// Expansion at 30, a control's first claim of 20 is told 30 and returns true; its next claim of 20
// raises Expansion to 50 and returns false.
bool TRbCustomBand::ExpandBy(double& newExpansion, bool& controlHasGrown, double amount) {
  return expansion_.ExpandBy(CanExpand(amount), newExpansion, controlHasGrown, amount);
}

// Works in a fixed order: the event, the break or room check, the background, the control passes,
// the pen's move, the export record, then the child band. Each step relies on the pen position the
// earlier ones left.
void TRbCustomBand::PrintSelf() {
  TCustomBandReport* report = parentReport_;
  TRbPageFlow* flow = report ? report->Flow() : nullptr;
  if (!flow) return;
  int startX = flow->PenX, startY = flow->PenY;
  // BeforePrint may clear this to drop the band for this one print. AfterPrint receives the final
  // value, and it fires for a disabled band too, although BeforePrint does not.
  bool printBand = Enabled();
  if (Enabled() && BeforePrint && !IsDesigning()) BeforePrint(*this, printBand);
  if (!printBand) {
    // A disabled band still counts for the expressions that depend on it; a band that stays
    // enabled and is cancelled by BeforePrint does not.
    if (NotifyController && !Enabled()) NotifyController->NotifyExpressions(0);
  } else {
    const bool pageBand = IsPageBand(bandType_);
    // During an overflow break the forced page is skipped, since a new page has just been opened.
    // Before page 1 there is nothing to break from, so the first band goes through MakeRoom.
    if (ForceNewPage && !flow->OverflowBreak && !pageBand && flow->PageNo > 0) {
      flow->ForcePageBreak();
      flow->OverflowBreak = false;
    } else if (ForceNewColumn && !pageBand && flow->PageNo > 0) {
      flow->ForceColumnBreak();
    } else {
      flow->MakeRoom(LinkedHeight(), bandType_ == rbPageFooter, bandType_ == rbDetail);
    }
    // Comes after the break, so whatever the break prints is done before this band's notification.
    if (NotifyController) NotifyController->NotifyExpressions(0);
    // Moves on once at most. A band too tall for the new column as well starts there and continues
    // over further columns in its passes.
    if (KeepOnOnePage && NeededHeight() > flow->SpaceLeft()) flow->AdvanceColumn();
    // A summary under several columns starts again at the left margin, below the longest column,
    // so that it does not print over any of them.
    if (bandType_ == rbSummary && report->Page().Columns() > 1) {
      flow->PenX = RbRound(report->Page().Stored(TRbPage::LeftMarginIx));
      flow->PenY = flow->LowestY;
    }
    // The export filter places the band where it starts printing, after any break above (the
    // position before the room check may lie on the previous page, or be -1 before page 1).
    startX = flow->PenX;
    startY = flow->PenY;
    TRbPrinter* printer = report->ReportPrinter();
    auto canvasRect = [printer](double left, double top, double right, double bottom) {
      return TRect{printer->HorzPos(left), printer->VertPos(top), printer->HorzPos(right), printer->VertPos(bottom)};
    };
    if (!TransparentBand && Enabled() && printer) {
      // The background is painted before the controls print, when their growth is not known yet.
      // Without PreCaluculateBandHeight it covers the stored height alone.
      const double h = PreCaluculateBandHeight ? NeededHeight() : size_.StoredHeight();
      BandRect = canvasRect(flow->PenX, flow->PenY, flow->PenX + size_.StoredWidth(), flow->PenY + h);
    }
    // A band of height zero prints no controls and leaves the pen where it is, but its export
    // record, AfterPrint and child band still follow.
    if (Height() != 0 && Enabled()) {
      if (report->DrawToCanvas && !TransparentBand && printer && printer->PageCanvas()) {
        TCanvas& canvas = *printer->PageCanvas();
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = Color();
        canvas.FillRect(BandRect);
      }
      // The band's background goes to an export filter as a filled rectangle; a white one only
      // matters over the page's background picture.
      if (report->Exporting && report->ExportFilter && !TransparentBand && printer &&
          (Color() != clWhite || report->BackImage())) {
        // The shape lives on the stack, so the pointer given to the filter is valid during the
        // call only.
        TRbBackgroundShape shape;
        shape.Brush.Style = bsSolid;
        shape.Brush.Color = Color();
        shape.Pen.Style = psClear;
        shape.TRbControl::SetBounds(BandRect.Left, BandRect.Top, BandRect.Right - BandRect.Left,
                                    BandRect.Bottom - BandRect.Top);
        report->ExportFilter->PutGraphic(&shape, BandRect.Left, BandRect.Top);
      }
      // Put back after the passes, so that a size changed while printing neither carries over to
      // the next print of the band nor enters the pen's move below.
      const std::vector<double> savedValues = size_.StoredValues();
      std::vector<TRbPassControl*> controls;
      std::vector<TRbPrintable*> lines;
      for (TRbControl* child : Children())
        if (auto* printable = dynamic_cast<TRbPrintable*>(child)) {
          if (printable->Enabled()) controls.push_back(printable);
          if (printable->SpansBandHeight()) lines.push_back(printable);
        }
      // Runs at the end of each pass, when the pass's largest growth is known and the pen still
      // stands on the page just printed, so each part of a split band gets its own frame and
      // lines.
      auto afterPass = [&] {
        if (!(report->DrawToCanvas || report->Exporting) || !printer || !printer->PageCanvas()) return;
        TCanvas& canvas = *printer->PageCanvas();
        BandRect = canvasRect(flow->PenX, flow->PenY, flow->PenX + size_.StoredWidth(),
                              flow->PenY + size_.StoredHeight() + expansion_.Expansion + 1);
        frame_.DrawFrame(canvas, BandRect, printer->ScaleX(), printer->ScaleY());
        if (report->Exporting && report->ExportFilter)
          frame_.ExportFrame(*report->ExportFilter, BandRect, printer->ScaleX(), printer->ScaleY());
        for (TRbPrintable* line : lines) {
          const int width = BandRect.Right - BandRect.Left;
          // Scales the line's centre from design width to printed width. In a band 400 wide
          // printed 800 wide, a line at left 100 and 10 wide has its centre at 105 and is drawn
          // 210 from the band's left edge.
          const int x = BandRect.Left + RbRound(static_cast<double>(width) * (line->Left() + line->Width() / 2) /
                                          std::max(1, Width()));
          canvas.Pen.Style = psSolid;
          canvas.Pen.Width = line->SpanPenWidth();
          canvas.Pen.Color = line->Frame().Color();
          canvas.MoveTo(x, BandRect.Top);
          canvas.LineTo(x, BandRect.Bottom);
          if (report->Exporting && report->ExportFilter) {
            // The line as the page shows it: over the band's whole height at x, a filled bar of
            // the pen's width, not the control's own box.
            const int pen = std::max(1, line->SpanPenWidth());
            TRbBackgroundShape bar;
            bar.Brush.Style = bsSolid;
            bar.Brush.Color = line->Frame().Color();
            bar.Pen.Style = psClear;
            bar.TRbControl::SetBounds(x - pen / 2, BandRect.Top, pen, BandRect.Bottom - BandRect.Top);
            report->ExportFilter->PutGraphic(&bar, bar.Left(), bar.Top());
          }
        }
      };
      RbPrintBandPasses(*flow, controls, expansion_, afterPass);
      size_.SetStoredValues(savedValues);
      // The passes may have moved the pen to another page, so this counts from where the last pass
      // printed. A pen at 500, a height of 100 and a growth of 40 give 640.
      flow->PenY += RbRound(size_.StoredHeight() + expansion_.Expansion);
      flow->LowestY = std::max(flow->LowestY, flow->PenY);
    }
    if (report->Exporting && report->ExportFilter)
      report->ExportFilter->PutBand(this, startX, startY, expansion_.Expansion);
  }
  if (AfterPrint && !IsDesigning()) AfterPrint(*this, printBand);
  // Reached even when this band did not print, so a child band does not depend on its parent being
  // enabled.
  if (TRbCustomBand* child = FindChildBand()) {
    auto* childBand = static_cast<TRbChildBand*>(child);
    const bool asFooter = bandType_ == rbPageFooter;
    // The child's type decides how its own PrintSelf makes room, so under a page footer it is
    // switched for this one call and set back to rbChild right after.
    if (asFooter) childBand->PrintAsType(rbPageFooter);
    report->OutputBand(childBand);
    if (asFooter) childBand->PrintAsType(rbChild);
  }
  // A flag left set would make the next band ignore its ForceNewPage.
  flow->OverflowBreak = false;
}
