#pragma once
// How an axis writes values as text: the tick labels, the data cursor's and the legend's
// values. Six styles (plain, exponent, SI prefix, date-time, price in 32nds, thousands);
// separators, month and day names follow the program-wide FormatSettings.
#include <functional>
#include <string>

#include "PlotAxisScale.h"
#include "PlotTextMeasure.h"
#include "PlotTypes.h"

enum TxPlotTextFormat { xptfValue, xptfExponent, xptfPrefix, xptfDateTime, xptfPrice32nds, xptfThousands };

// The axis properties the formatter reads (their defaults are the axis constructor's), the
// measuring flag, and the plot's customize-label event for this axis.
struct TxAxisTextFormat {
  TxPlotTextFormat LabelsFormatStyle = xptfValue;
  std::string DateTimeFormat = "hh:nn:ss";
  int LabelsPrecision = 3;
  TxPrecisionStyle LabelsPrecisionStyle = xpsSignificantDigits;
  double LabelsMinLength = 5;
  bool LabelsMinLengthAutoAdjust = false;

  bool CursorUseDefaultFormat = true;
  TxPlotTextFormat CursorFormatStyle = xptfValue;
  std::string CursorDateTimeFormat = "hh:nn:ss";
  int CursorPrecision = 3;
  TxPrecisionStyle CursorPrecisionStyle = xpsSignificantDigits;
  double CursorMinLength = 5;
  bool CursorMinLengthAutoAdjust = false;

  bool LegendUseDefaultFormat = true;
  TxPlotTextFormat LegendFormatStyle = xptfValue;
  std::string LegendDateTimeFormat = "hh:nn:ss";
  int LegendPrecision = 3;
  TxPrecisionStyle LegendPrecisionStyle = xpsSignificantDigits;
  double LegendMinLength = 5;
  bool LegendMinLengthAutoAdjust = false;

  // Set while the widest label is measured; only then may a label widen a minimum length.
  bool Measuring = false;
  // Set while the major ticks of a linear axis are labelled: the decimals their values need at
  // the tick step, and the largest value they name. When the precision would give the largest
  // label more significant digits than a double holds (15), a plain or thousands label shows
  // only the step's decimals (a precision of 15 at 0.2 steps reads "1000.2", not
  // "1000.20000000000005"); -1 for no limit.
  int LabelDecimalsLimit = -1;
  double LabelMagnitude = 0;
  // OnXAxisCustomizeLabel / OnYAxisCustomizeLabel (Index, Value, var ALabel) of the plot, with
  // the axis' index bound by the axis; may replace the text.
  std::function<void(double value, std::string& label)> OnCustomizeLabel;
};

// The formatter of one axis: its range and scale type, and its format properties (a
// measured label may widen LabelsMinLength).
class TxPlotValueFormatter {
public:
  TxPlotValueFormatter(const TxPlotAxisScale& scale, TxAxisTextFormat& format) : scale_(scale), format_(format) {}

  // The value in `style`. A formatting fault of the run-time's Exception kind gives "Error";
  // then the customize event may replace the text; while measuring with autoAdjust a longer
  // text (in characters) raises minLength to its length. On a log10 axis xptfValue of a value
  // of 0 or below is "Unknown" without the event.
  std::string FormatAxisValue(double value, TxPlotTextFormat style, const std::string& pattern, int precision,
                              TxPrecisionStyle precisionStyle, double& minLength, bool autoAdjust);
  std::string FormatLabelValue(double value);
  // FormatLabelValue with the measuring flag set (cleared again also on a failure).
  std::string FormatMeasuredLabel(double value);
  // With the cursor (legend) settings, or the label ones when CursorUseDefaultFormat
  // (LegendUseDefaultFormat) is set; every CR LF and then every other CR becomes one blank.
  std::string FormatCursorValue(double value);
  std::string FormatLegendValue(double value);
  // xptfValue without a pattern with the cursor precision (or the label one), line breaks as
  // blanks.
  std::string FormatCursorNumber(double value);

  // Width of "0" times the legend's (cursor's) minimum length, or the labels' one when the
  // default format is used; measured in the font the caller selected.
  int LegendValueWidth(const TxTextMeasure& measure) const;
  int CursorValueWidth(const TxTextMeasure& measure) const;

private:
  std::string FormatStyle(double value, TxPlotTextFormat style, const std::string& pattern, int precision,
                          TxPrecisionStyle precisionStyle, bool& stop) const;
  // `decimals`, or LabelDecimalsLimit where that is fewer and `decimals` would pass the digits a
  // double holds.
  int LimitedDecimals(int decimals) const;

  const TxPlotAxisScale& scale_;
  TxAxisTextFormat& format_;
};

// The prefix of a power of ten that is a multiple of 3 from -24 to 24 ("µ" in UTF-8, "" for
// 0); false for any other power.
bool SIPrefix(int power, std::string& prefix);
// Spaces and control characters (codes up to 32) removed from both ends.
std::string TrimText(const std::string& text);
