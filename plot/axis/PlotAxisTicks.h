#pragma once
// Where an axis puts its ticks: how many label-wide intervals fit along the scale, a tidy
// step (1-2-5 decimals, halving fractions for prices in 32nds, calendar steps for date-time
// labels, decades for log scales), then the major and minor ticks with their label texts.
// Ticks are regenerated at every paint from the range, the scale length and the label size.
#include <cstdint>
#include <string>
#include <vector>

#include "PlotAxisScale.h"
#include "PlotTextMeasure.h"
#include "PlotTypes.h"
#include "PlotValueFormat.h"

enum TxPlotTickKind : std::uint8_t { xptkMajor = 0, xptkMinor = 1 };

struct TxPlotTickObject {
  TxPlotTickKind Kind = xptkMajor;
  double Value = 0;
  int Pixel = 0;      // along the axis
  std::string Text;   // major ticks only
  bool OnScale = false;
};

// The axis properties tick generation reads besides the range and the label format.
struct TxAxisTickSettings {
  TxRotationAngle LabelsRotation = ira000;
  double LabelSeparation = 2;  // minimum gap between neighbouring labels, in widths of "0"
  bool LabelsVisible = true;
  int MinorCount = 1;
  double DesiredIncrement = 0;  // 0: automatic
  double DesiredStart = 0;      // 0: automatic
};

// What the last tick generation left: the ticks in generation order, the steps and whether
// they are calendar months or years (the increment then counts months or years).
struct TxAxisTicks {
  std::vector<TxPlotTickObject> Ticks;
  double MajorIncrement = 0;
  double MinorIncrement = 0;
  bool MonthSteps = false;
  bool YearSteps = false;
};

// The most ticks one generation may make before it gives up for a single middle tick.
constexpr std::size_t kMaxAxisTicks = 5000;

// Tick generation for one axis. The scale's extent must be laid out (CalcGeometry); the
// measure uses the labels font. Calendar steps may clamp Min and Span of the scale.
class TxPlotAxisTicker {
public:
  TxPlotAxisTicker(TxPlotAxisScale& scale, const TxAxisTickSettings& settings, TxAxisTextFormat& format,
                   TxAxisTicks& ticks)
      : scale_(scale), settings_(settings), format_(format), ticks_(ticks) {}

  // Recomputes the ticks; the pixels are updated at the end also when generation fails.
  void GenerateAxisTicks(const TxTextMeasure& measure);
  // Appends a tick when the value lies on the scale (and above 0 on a log10 axis); a major
  // tick gets its label text.
  void AddTick(TxPlotTickKind kind, double value);
  void ClearTicks() { ticks_.Ticks.clear(); }
  void UpdateTickPixels();
  // The widest label: "0" times LabelsMinLength, a sample label and every tick's text.
  int MaxLabelWidth(const TxTextMeasure& measure);
  // Each answers the interval count for at most n intervals and sets the major increment.
  int NiceIncrement(int n);
  int DateTimeIncrement(int n);
  int Price32ndsIncrement(int n);
  void GenerateLogTicks(int n);

private:
  TxPlotValueFormatter Formatter() { return TxPlotValueFormatter(scale_, format_); }
  // Min for tick positions: a log10 scale treats a Min of 0 or below as 1, as its mapping does.
  double TickMin() const;
  // The first major tick; a linear one also as origin + index * increment (index whole).
  double FirstTick(double& increment, double& origin, double& index);
  void PlaceTicks(const TxTextMeasure& measure);

  TxPlotAxisScale& scale_;
  const TxAxisTickSettings& settings_;
  TxAxisTextFormat& format_;
  TxAxisTicks& ticks_;
};
