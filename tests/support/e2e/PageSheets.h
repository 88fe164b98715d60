#pragma once
// The results and data sheets of the Analysis and Comparison pages and the Display panels' boxes
// that show their panes, with what the checks of their tables share: every box ticked, and
// whether a table shows on its sheet.
#include <string>
#include <vector>

class QTableView;
class QWidget;

namespace e2e {

class WindowDriver;

// The Analysis page's sheets of results and data, and its Display panel's boxes.
extern const std::vector<std::string> kAnalysisTableSheets;
extern const std::vector<std::string> kAnalysisDisplayBoxes;
// The Comparison page's sheets of results and data, and its Display panel's boxes of graphs,
// results and data.
extern const std::vector<std::string> kComparisonTableSheets;
extern const std::vector<std::string> kComparisonDisplayBoxes;

// Ticks each of `boxes` the operator can tick (shown and enabled) that is not ticked yet.
void TickAll(WindowDriver& w, const std::vector<std::string>& boxes);

// Whether `grid` shows on `sheet`: shown, and neither it nor a panel it lies in collapsed to
// nothing (a part of a pane the open data set has no use for).
bool TableShown(const QTableView& grid, const QWidget& sheet);

}  // namespace e2e
