/*
 * Repeats a print loop over a band's controls, advancing the flow between rounds and measuring the
 * growth of each round, until every control reports that it is complete.
 */
#include "RbBandPrintPass.h"

#include <algorithm>

void RbPrintBandPasses(TRbPageFlow& flow, const std::vector<TRbPassControl*>& controls,
                       TRbBandExpansion& band, const std::function<void()>& afterPass) {
  bool firstPass = true;
  bool freshPage = false;
  for (;;) {
    // With no controls this stays true, so afterPass still runs once and the loop ends.
    bool allDone = true;
    double largest = 0;
    for (TRbPassControl* control : controls) {
      // Each control measures its growth from zero and the largest one counts: growths of 30 and
      // 50 make the band 50 taller, not 80.
      band.Expansion = 0;
      if (firstPass || !control->PrintComplete()) {
        const long before = control->Progress();
        control->PrintAt(flow.PenX, flow.PenY);
        // An unchanged mark on a fresh page means the next piece fits nowhere; without the clipped
        // print the loop would open pages without end.
        if (freshPage && !control->PrintComplete() && control->Progress() == before)
          control->PrintClipped(flow.PenX, flow.PenY);
      }
      allDone = allDone && control->PrintComplete();
      largest = std::max(largest, band.Expansion);
    }
    band.Expansion = largest;
    if (afterPass) afterPass();
    if (allDone) return;
    const int page = flow.PageNo;
    flow.OverflowBreak = true;
    flow.AdvanceColumn();
    flow.OverflowBreak = false;
    // A page opened for the rest gives the most room any page gives.
    freshPage = flow.PageNo != page && flow.ColumnNo == 1;
    band.Expansion = 0;
    firstPass = false;
  }
}
