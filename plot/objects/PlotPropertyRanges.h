#pragma once
// The values the plot's numeric properties may take where a wrong one would freeze or break
// the drawing: counts, tick counts, sizes, widths, lengths, margins, spans and percents. The
// editor's fields accept these ranges and a configuration file is refused outside them.
#include <string>
#include <vector>

struct TxPlotPropertyRange {
  double Lowest = 0;
  double Highest = 0;
};

// The range of the property named `name` (its own name, without the objects it lies in;
// case-insensitive). False for a property without one.
bool PlotPropertyRange(const std::string& name, TxPlotPropertyRange& range);

// A font's Height in pixels (negative: the character height, positive: the cell height) lies
// within this bound, its Size in points within the points of the same pixels at 96 pixels per
// inch: larger fonts draw nothing a plot can show. The editor's font dialog keeps to it too.
constexpr int kPlotFontHeightLimit = 1000;
constexpr int kPlotFontSizeLimit = kPlotFontHeightLimit * 72 / 96;
// The font height bounded by kPlotFontHeightLimit.
int BoundedPlotFontHeight(int height);

// Every property the table gives a range, in table order.
std::vector<std::string> PlotPropertyRangeNames();
