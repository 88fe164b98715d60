/*
 * Keeps one table of lowest and highest values by property name and answers from it.
 * PlotPropertyRange looks up a single name and PlotPropertyRangeNames lists the names in the same
 * order, so an entry added to the table reaches both. Font heights are bounded apart from the
 * table, by a symmetric clamp.
 */
#include "PlotPropertyRanges.h"

#include <strings.h>

#include <algorithm>

namespace {

struct Entry {
  const char* name;
  double lowest, highest;
};

// Pixels unless said otherwise; "characters" are widths of the font's "0".
constexpr double kValueLimit = 1e300;  // axis values and spans: room left for their sums
// The key is the bare property name, so an entry such as MarginLeft covers that property in
// whatever object has it. The value limit leaves room for sums: Min and Span both at 1e300 give
// 2e300, still far below the largest double of about 1.8e308.
const Entry kRanges[] = {
    // counts and tick counts
    {"MinorCount", 0, 100},
    {"WrapColDesiredCount", 0, 256},
    {"WrapRowDesiredCount", 0, 256},
    {"WrapColAutoCountMax", 0, 256},
    {"WrapRowAutoCountMax", 0, 256},
    {"RowsMax", 0, 1000},
    {"CursorPrecision", 0, 15},
    {"LabelsPrecision", 0, 15},
    {"LegendPrecision", 0, 15},
    // sizes and widths
    {"TraceLineWidth", 0, 50},
    {"MarkersPenWidth", 0, 50},
    {"BarPenWidth", 0, 50},
    {"PenWidth", 0, 50},
    {"LineWidth", 0, 50},
    {"PointerPenWidth", 0, 50},
    {"AnnotationDefaultPenWidth", 0, 50},
    {"GridLineXMajorWidth", 0, 50},
    {"GridLineXMinorWidth", 0, 50},
    {"GridLineYMajorWidth", 0, 50},
    {"GridLineYMinorWidth", 0, 50},
    {"MarkersSize", 0, 100},
    {"LineColumnWidth", 0, 500},
    {"LineColumnHeight", 0, 500},
    // lengths (tick marks in pixels, labels and names in characters)
    {"MajorLength", 0, 100},
    {"MinorLength", 0, 100},
    {"LabelsMinLength", 0, 100},
    {"CursorMinLength", 0, 100},
    {"LegendMinLength", 0, 100},
    {"ChannelNameMaxWidth", 0, 1000},
    // margins and spacings (pixels for the integer ones, characters for the others)
    {"OuterMargin", 0, 500},
    {"OuterMarginLeft", 0, 500},
    {"OuterMarginTop", 0, 500},
    {"OuterMarginRight", 0, 500},
    {"OuterMarginBottom", 0, 500},
    {"InnerMargin", 0, 500},
    {"LabelsMargin", 0, 100},
    {"TitleMargin", 0, 100},
    {"StackingEndsMargin", 0, 100},
    {"LabelSeparation", 0, 100},
    {"MarginLeft", 0, 100},
    {"MarginTop", 0, 100},
    {"MarginRight", 0, 100},
    {"MarginBottom", 0, 100},
    {"TextHorzMargin", 0, 100},
    {"TextVertMargin", 0, 100},
    {"ColumnSpacing", 0, 100},
    {"RowSpacing", 0, 100},
    {"WrapColSpacingMin", 0, 100},
    {"WrapRowSpacingMin", 0, 100},
    // axis values and spans
    {"Min", -kValueLimit, kValueLimit},
    {"Span", 0, kValueLimit},
    {"DesiredStart", -kValueLimit, kValueLimit},
    {"DesiredIncrement", 0, kValueLimit},
    {"ScrollMin", -kValueLimit, kValueLimit},
    {"ScrollMax", -kValueLimit, kValueLimit},
    {"TrackingSpanMinimum", 0, kValueLimit},
    {"CartesianChildRefValue", -kValueLimit, kValueLimit},
    // percents
    {"StartPercent", 0, 100},
    {"StopPercent", 0, 100},
    {"TrackingMinMargin", 0, 100},
    {"TrackingMaxMargin", 0, 100},
};

}  // namespace

bool PlotPropertyRange(const std::string& name, TxPlotPropertyRange& range) {
  // The first match wins, so a second entry with the same name would be listed but never used.
  // Without a match, range keeps what the caller had in it.
  for (const Entry& e : kRanges)
    if (strcasecmp(e.name, name.c_str()) == 0) {
      range.Lowest = e.lowest;
      range.Highest = e.highest;
      return true;
    }
  return false;
}

std::vector<std::string> PlotPropertyRangeNames() {
  std::vector<std::string> names;
  for (const Entry& e : kRanges) names.emplace_back(e.name);
  return names;
}

// The sign carries meaning and survives the clamp: -1500 becomes -1000, 1500 becomes 1000, and 0
// stays 0.
int BoundedPlotFontHeight(int height) { return std::clamp(height, -kPlotFontHeightLimit, kPlotFontHeightLimit); }
