#pragma once
// The passes in which a band prints its controls: all of them on the first pass, then, after
// each column or page break, only those that did not finish. A control that places nothing on
// a page opened for it would never finish; it prints clipped and counts as complete instead.
#include <functional>
#include <vector>

#include "RbBandExpansion.h"
#include "RbPageFlow.h"

class TRbPassControl {
public:
  virtual ~TRbPassControl() = default;
  // Prints (the rest of) the content at the band's position; may grow the band.
  virtual void PrintAt(int x, int y) = 0;
  virtual bool PrintComplete() const = 0;
  // A mark that changes whenever a print placed some content (a line, a character).
  virtual long Progress() const = 0;
  // Prints the next piece of content clipped to the room left and completes the control.
  virtual void PrintClipped(int x, int y) = 0;
};

// Runs the passes; afterPass draws the band's frame and lines once per pass. The band's
// Expansion ends as the largest growth of the last pass.
void RbPrintBandPasses(TRbPageFlow& flow, const std::vector<TRbPassControl*>& controls,
                       TRbBandExpansion& band, const std::function<void()>& afterPass);
