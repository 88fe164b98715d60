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

// Every property the table gives a range, in table order.
std::vector<std::string> PlotPropertyRangeNames();
