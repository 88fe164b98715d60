#pragma once
// The editable looks of one XY plot: title and subtitle, legend and other labels with their
// fonts, background, print orientation, grid, auto-scale flag, the range, scale and font of
// each axis and the colour, width, visibility and markers of each listed data line.
//
// TGraphOptions is the working copy the "Graph Options" dialog edits and the plot
// configuration file stores (PlotConfigFile): LoadFromPlot fills it from a plot, ApplyToPlot
// puts it back. Its editing rules (axis-limit corrections, colour refusals, the line/marker
// rule) live here too, so the dialog only shows and forwards.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Color.h"
#include "Graphics.h"

class TxXYPlot;

// A font as the plot configuration file holds it: the canvas font and the pitch (0 default,
// 1 variable, 2 fixed), which the plot's fonts do not carry and which is only kept.
struct TGraphFont {
  TFont Font;
  int Pitch = 0;
  bool operator==(const TGraphFont&) const = default;
};

struct AxisRec {
  std::string Name;
  TGraphFont Font;
  double Min = 0;
  double Max = 0;
  std::uint8_t ScaleType = 0;  // 0 linear, 1 log10
  bool operator==(const AxisRec&) const = default;
};

struct LineRec {
  std::string Name;
  TColor Color = 0;
  bool LineVisible = true;
  bool MarkersVisible = true;
  bool MarkersHollow = false;
  std::uint8_t LineWidth = 2;
  std::uint8_t MarkersSize = 3;
  std::uint8_t MarkersStyle = 0;  // TxPlotMarkerStyle, circle 0 .. character 11
  bool operator==(const LineRec&) const = default;
};

// The error texts of a refused colour ("\n" stands where the message breaks its line).
inline constexpr const char* kBackgroundColorRefused =
    "The background cannot be the same \ncolor as any of the data lines.";
inline constexpr const char* kLineColorRefused =
    "This data line cannot be the same color as \nthe background or any other data line.";

class TGraphOptions {
public:
  // Fills the working copy from the plot. `lines` lists the channels shown as data lines
  // (empty: every channel in channel order).
  void LoadFromPlot(const TxXYPlot& plot, const std::vector<int>& lines, bool autoScale);
  // Puts the working copy into the plot and returns the auto-scale flag in `autoScale`.
  void ApplyToPlot(TxXYPlot& plot, const std::vector<int>& lines, bool& autoScale) const;

  // ---- editing rules of the dialog ----
  // The minimum (maximum) of an axis typed as text: text that is not a number counts as 0; a
  // log axis takes at least 1 as minimum, a minimum not below the maximum becomes maximum - 1,
  // a maximum not above the minimum becomes minimum + 1. Returns the value taken.
  double SetAxisMinText(int axis, const std::string& text);
  double SetAxisMaxText(int axis, const std::string& text);
  // Linear (0) or log10 (1); switching to log10 applies the limit rules to both limits again.
  void SetAxisScale(int axis, std::uint8_t scaleType);
  // False (and nothing changes) when the colour is refused; `message` then holds the reason.
  bool SetBackgroundColor(TColor color, std::string& message);
  bool SetLineColor(int line, TColor color, std::string& message);
  // Line and marker visibility: a line always shows its line, its markers or both, so taking
  // the last one away checks the line again.
  void SetLineVisible(int line, bool visible);
  void SetMarkersVisible(int line, bool visible);

  // Limits in the dialog's text: fixed notation with 4 decimals.
  static std::string LimitText(double value);

  // ---- the working copy ----
  std::string TitleCaption = "Vantorq Engineering Labs";
  std::string SubtitleCaption;
  bool TitleVisible = true, SubtitleVisible = true, LegendVisible = true, OtherLabelsVisible = true;
  // Whether the plot has labels beyond "Title" and "Subtitle" (a third label): without them
  // "Labels" and its font cannot be edited.
  bool HasOtherLabels = true;
  TGraphFont TitleLabelFont, SubtitleLabelFont, LegendFont, OtherLabelsFont;
  TColor PlotBackColor = 12615680;
  int PlotOrientation = 1;  // 0 portrait, 1 landscape
  bool GridVisible = true;
  TColor GridColor = 0;
  bool AutoScale = true;
  std::vector<AxisRec> Axes;      // every X axis, then every Y axis
  std::vector<LineRec> LineRecs;  // one per listed line

  bool operator==(const TGraphOptions&) const = default;

private:
  static double LimitValue(const std::string& text);
};

// The font every font group of the file starts from: Arial, 10 points, colour 0, no style.
TGraphFont DefaultGraphFont();

// The range of each axis of a plot as LoadFromPlot reads it into Axes (every X axis, then every
// Y axis): its minimum and its minimum plus its span.
using TAxisLimits = std::vector<std::pair<double, double>>;
TAxisLimits AxisLimitsOf(const TxXYPlot& plot);
