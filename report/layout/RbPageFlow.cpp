/*
 * Moves a pen down columns and on to new pages, in tenths of a millimetre. MakeRoom compares a
 * band's height with SpaceLeft and calls AdvanceColumn when it does not fit; that steps to the
 * next column or, from the last one, goes through NewPage, which first closes the old page with
 * EndCurrentPage. FooterReserve is shared by the room check, the bottom alignment and the footer
 * position, so MeasurePageFooters has to come before the first band.
 */
#include "RbPageFlow.h"

#include "MathUtils.h"
#include "common/RbRounding.h"

namespace {
}  // namespace

TRbPageFlow::TRbPageFlow(TRbFlowHost& host, const TRbFlowPage& page) : host_(host), page_(page) {
  StartRun();
}

void TRbPageFlow::StartRun() {
  PenY = -1;
  PageNo = 0;
  ColumnNo = page_.Columns;
  PenX = RbRound(page_.LeftMargin);
  LowestY = 0;
  ColumnTop = 0;
  TitleJustPrinted = ColumnBreakPending = FinalPage = false;
}

int TRbPageFlow::SpaceLeft() const {
  if (Idle || PenY == -1) return 0;
  // An unpaged export gets the whole page length wherever the pen stands, so height already used
  // causes no break.
  if (Exporting && host_.FilterUnpaged()) return RbRound(page_.Length);
  return RbRound(page_.Length - page_.BottomMargin - FooterReserve - PenY);
}

void TRbPageFlow::OutputBand(TRbFlowBand* band) {
  if (!band) return;
  if (band->AlignToBottom()) {
    // Moving down before the first page exists would leave PenY off -1, and the band would
    // print with no page open: open page 1 first.
    if (PenY == -1 && !Idle) AdvanceColumn();
    if (band == host_.FindBand(TRbFlowBandKind::Summary) && !LastPageFooter) FooterReserve = 0;
    // Aligning only moves the pen down: with length 2970, height 200, bottom margin 100 and no
    // reserve PenY becomes 2670, but from 2700 the band prints where it is.
    const double length = page_.Length;
    if (length - PenY >= RbRound(band->Height() + page_.BottomMargin + FooterReserve))
      PenY = RbRound(length) - RbRound(band->Height()) - RbRound(page_.BottomMargin + FooterReserve);
  }
  band->PrintSelf();
}

void TRbPageFlow::AdvanceColumn() {
  if (ColumnNo == page_.Columns) {
    ColumnNo = 1;
    PenX = RbRound(page_.LeftMargin);
    NewPage();
  } else {
    // Without a detail band the columns share the printable width: 2100 wide, margins of 100, two
    // columns 100 apart give (1900 - 100) / 2 = 900, so PenX goes from 100 to 1100.
    int width;
    if (TRbFlowBand* detail = host_.FindBand(TRbFlowBandKind::Detail))
      width = RbRound(detail->Width());
    else
      width = (RbRound(page_.Width - (page_.LeftMargin + page_.RightMargin)) -
               (page_.Columns - 1) * RbRound(page_.ColumnSpace)) /
              page_.Columns;
    PenX += width + RbRound(page_.ColumnSpace);
    PenY = ColumnTop;
    ++ColumnNo;
  }
  host_.SetConstant("COLUMNNUMBER", ColumnNo);
  if (!(ColumnNo == 1 && PageNo == 1)) {
    OutputBand(host_.FindBand(TRbFlowBandKind::ColumnHeader));
    host_.ReprintGroupHeaders();
  }
}

void TRbPageFlow::NewPage() {
  EndCurrentPage();
  if (Exporting) host_.FilterStartPage();
  ++PageNo;
  host_.SetConstant("PAGENUMBER", PageNo);
  if (DrawToCanvas || PageNo == 1) host_.StartPrinterPage();
  PenY = RbRound(page_.TopMargin);
  LowestY = PenY;
  host_.StartPageEvent();
  host_.DrawBackImage();
  if (PageNo > 1 || FirstPageHeader) OutputBand(host_.FindBand(TRbFlowBandKind::PageHeader));
  // Later columns start below the page header. The pen has not passed the title yet, so page 1
  // adds its height.
  ColumnTop = PenY;
  ColumnNo = 1;
  if (PageNo == 1)
    if (TRbFlowBand* title = host_.FindBand(TRbFlowBandKind::Title)) ColumnTop += RbRound(title->Height());
}

void TRbPageFlow::EndCurrentPage() {
  if (PageNo > 0) {
    PenY = RbRound(page_.Length - page_.BottomMargin - FooterReserve);
    PenX = RbRound(page_.LeftMargin);
    if (!(FinalPage && !LastPageFooter)) OutputBand(host_.FindBand(TRbFlowBandKind::PageFooter));
    host_.PrintPageDecorations();
    host_.EndPageEvent();
  }
  if (Exporting) host_.FilterFinishPage();
}

void TRbPageFlow::ForceColumnBreak() {
  if (Idle) return;
  if (ColumnBreakPending || ColumnNo > 1)
    AdvanceColumn();
  else
    ColumnBreakPending = true;
}

void TRbPageFlow::ForcePageBreak() {
  if (Idle) return;
  if (TitleJustPrinted) {
    TitleJustPrinted = false;
    return;
  }
  // From column 1 of 3 this advances three times, through columns 2 and 3, before the new page
  // opens.
  do AdvanceColumn();
  while (ColumnNo != 1);
}

void TRbPageFlow::MakeRoom(double linkedHeight, bool isPageFooter, bool isDetail) {
  const int needed = RbRound(linkedHeight);
  // A band taller than the printable height would fit on no page, so breaking for it gains
  // nothing.
  const bool fits = PageNo != 0 && (isPageFooter || SpaceLeft() >= needed ||
                                    needed > page_.Length - (page_.TopMargin + page_.BottomMargin));
  if (!fits) {
    OverflowBreak = isDetail;
    AdvanceColumn();
  } else if (isDetail) {
    OverflowBreak = false;
  }
}

bool TRbPageFlow::CanExpand(double bandHeight, double expansion, double amount) const {
  return SpaceLeft() >= RbRound(bandHeight + expansion + amount);
}

// StartRun leaves the reserve alone and OutputBand may zero it for the summary, so each run needs
// it measured afresh.
void TRbPageFlow::MeasurePageFooters(const std::vector<TFooterChain>& footers) {
  FooterReserve = 0;
  for (const TFooterChain& footer : footers)
    if (footer.Enabled)
      for (double height : footer.Heights) FooterReserve += height;
}
