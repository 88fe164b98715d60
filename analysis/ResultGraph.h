#pragma once
// The quantity choices of the result graphs: the flow function graphs plot the unconfined
// failure strength or the potential arching diameter, the hopper design pages switch between
// mass and core flow. The handlers guard themselves with one flag, FGraphChanging.
#include <optional>
#include <string>

#include "StressPoint.h"

// Sets the flag for the life of the scope unless it is set already; Entered() is false then
// and the handler returns at once.
class GraphChangeGuard {
public:
  explicit GraphChangeGuard(bool& flag) : flag_(flag), entered_(!flag) {
    if (entered_) flag_ = true;
  }
  ~GraphChangeGuard() {
    if (entered_) flag_ = false;
  }
  GraphChangeGuard(const GraphChangeGuard&) = delete;
  GraphChangeGuard& operator=(const GraphChangeGuard&) = delete;
  bool Entered() const { return entered_; }

private:
  bool& flag_;
  bool entered_;
};

// The fitted line of flow function points in grid order: (0, b) to (X of the last point,
// m X + b); a fit that raises or a slope not above 0 gives the horizontal line at the mean Y.
// nullopt for fewer than two points.
std::optional<StressPoints> ZuriFunctionLinePoints(const StressPoints& points);

// Titles and slot column of the comparison flow function graph for choice j (0 unconfined
// failure strength, 1 potential arching diameter).
struct ZuriGraphTitles {
  std::string Label;   // label 0
  std::string YTitle;  // Y axis 0
  std::string SlotSectionText;
  int SlotSectionIcon = 25;
};
ZuriGraphTitles ComparisonZuriTitles(int choice, const std::string& stressUnit, const std::string& distanceUnit);
// The field of a slot grid's column 2; empty when the test type keeps its field.
std::string ComparisonZuriField(int choice, int testType);

// The hopper design page in front after the flow mode changes: the same kind of page
// (graph or results) of the other mode.
int HopperPageAfterFlowSwitch(bool massFlow, int activePage);
