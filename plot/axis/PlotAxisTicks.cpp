#include "PlotAxisTicks.h"

#include <algorithm>
#include <cmath>

#include "DateUtils.h"
#include "MathUtils.h"
#include "PlotDateHelpers.h"
#include "PlotMath.h"
#include "PlotNumbers.h"

namespace {

// Calendar arithmetic starts between these days and covers at most this many days.
constexpr double kMonthStepsMinDay = 0;         // 30 December 1899
constexpr double kYearStepsMinDay = -182625;    // 26 December 1399
constexpr double kCalendarMaxDay = 2593224;     // 1 January 9000
constexpr double kCalendarMaxSpan = 36525;      // 100 years
// The longest year step. Calendar arithmetic covers at most 100 years from 1400 on, so a
// longer step shows no more ticks; from 1400 a step back of at most 500 years stays in year
// 1 or later, where a longer one would reach year 0 and fail.
constexpr double kMaxYearStep = 500;

int CountOf(double quotient) {
  return static_cast<int>(std::min(quotient, 2147483647.0));
}

// The fewest decimals that write `value` to within a millionth of `step` (at most kMostDecimals).
constexpr int kMostDecimals = 18;
int DecimalsAtStep(double value, double step) {
  const double tolerance = std::fabs(step) * 1e-6;
  double scale = 1;
  for (int d = 0; d < kMostDecimals; ++d, scale *= 10)
    if (std::fabs(value - std::round(value * scale) / scale) <= tolerance) return d;
  return kMostDecimals;
}

// Sets the decimals a linear axis' major tick labels need, and the largest value they name,
// while they are made.
class LabelDecimalsHold {
public:
  LabelDecimalsHold(TxAxisTextFormat& format, int decimals, double magnitude) : format_(format) {
    format_.LabelDecimalsLimit = decimals;
    format_.LabelMagnitude = magnitude;
  }
  ~LabelDecimalsHold() { format_.LabelDecimalsLimit = -1; }
  LabelDecimalsHold(const LabelDecimalsHold&) = delete;
  LabelDecimalsHold& operator=(const LabelDecimalsHold&) = delete;

private:
  TxAxisTextFormat& format_;
};

}  // namespace

double TxPlotAxisTicker::TickMin() const {
  if (scale_.ScaleType() == TxPlotScaleType::xpstLog10 && scale_.Min() <= 0) return 1;
  return scale_.Min();
}

void TxPlotAxisTicker::AddTick(TxPlotTickKind kind, double value) {
  if (!scale_.IsOnScale(value)) return;
  if (scale_.ScaleType() == TxPlotScaleType::xpstLog10 && value <= 0) return;
  TxPlotTickObject tick;
  tick.Kind = kind;
  tick.Value = value;
  if (kind == xptkMajor) tick.Text = Formatter().FormatLabelValue(value);
  ticks_.Ticks.push_back(std::move(tick));
}

void TxPlotAxisTicker::UpdateTickPixels() {
  for (TxPlotTickObject& tick : ticks_.Ticks) {
    tick.OnScale = scale_.IsOnScale(tick.Value);
    if (tick.OnScale) tick.Pixel = scale_.ValueToPixel(tick.Value);
  }
}

int TxPlotAxisTicker::MaxLabelWidth(const TxTextMeasure& measure) {
  // A stored minimum of any size gives a width no screen reaches, never a failed rounding.
  const double least = measure.Width("0") * format_.LabelsMinLength;
  std::int64_t widest = least > 0 ? Round(std::min(least, 1e6)) : 0;
  const double sample = (std::trunc(scale_.Min() / scale_.Span()) + 1) * scale_.Span();
  widest = std::max<std::int64_t>(widest, measure.Width(Formatter().FormatMeasuredLabel(sample)));
  for (const TxPlotTickObject& tick : ticks_.Ticks) widest = std::max<std::int64_t>(widest, measure.Width(tick.Text));
  return static_cast<int>(widest);
}

void TxPlotAxisTicker::GenerateAxisTicks(const TxTextMeasure& measure) {
  ticks_.MonthSteps = false;
  ticks_.YearSteps = false;
  ClearTicks();
  try {
    PlaceTicks(measure);
  } catch (...) {
    UpdateTickPixels();
    throw;
  }
  UpdateTickPixels();
}

void TxPlotAxisTicker::PlaceTicks(const TxTextMeasure& measure) {
  // The pitch: pixels along the axis one label needs with its gap.
  const int w0 = measure.Width("0");
  const int h0 = measure.Height("0");
  const int widest = MaxLabelWidth(measure);
  const double separation = settings_.LabelSeparation;
  const bool turned = settings_.LabelsRotation == ira090 || settings_.LabelsRotation == ira270;
  const bool along = scale_.Horizontal() != turned;  // the label's width lies along the axis
  const double pitchValue = along ? widest + w0 * (separation + 1) : h0 * (separation + 1);
  const std::int64_t pitch = std::max<std::int64_t>(Round(std::min(pitchValue, 1e9)), 1);
  const int length = scale_.ScaleLength();
  int n = std::max(static_cast<int>(length / pitch), 1);

  const double span = scale_.Span();
  if (scale_.ScaleType() == TxPlotScaleType::xpstLog10) {
    const double lo = TickMin();
    if (Log10(lo + span) - Log10(lo) > 1) {
      GenerateLogTicks(n);
      return;
    }
  }

  ticks_.MajorIncrement = 0;
  int count = 0;
  const double desired = settings_.DesiredIncrement;
  const int minorCount = settings_.MinorCount;
  if (span <= 1e-299) {
    count = 1;
    ticks_.MajorIncrement = span;
  } else if (desired != 0 && ((!settings_.LabelsVisible && span / desired < length / (minorCount + 1.0)) ||
                              n > span / desired)) {
    // Labels take the desired step when it needs no more intervals than fit; without labels
    // it must leave at least one pixel per minor interval.
    count = static_cast<int>(Round(span / desired));
    ticks_.MajorIncrement = desired;
    n = count;
  }
  n = std::max(n, 1);
  if (count == 0) {
    if (format_.LabelsFormatStyle == xptfDateTime)
      count = DateTimeIncrement(n);
    else if (format_.LabelsFormatStyle == xptfPrice32nds)
      count = Price32ndsIncrement(n);
    else
      count = NiceIncrement(n);
  }
  if (count < 2 && n > 1) {
    ticks_.MajorIncrement /= 2;
    count = 2;
  }
  if (n < count) {
    count = n;
    ticks_.MajorIncrement = span / n;
  }
  ticks_.MinorIncrement = ticks_.MajorIncrement / (minorCount + 1.0);

  double increment = ticks_.MajorIncrement;
  double origin = 0, index = 0;
  double s = FirstTick(increment, origin, index);
  const double minor = ticks_.MinorIncrement;
  const double min = TickMin();
  const double max = min + scale_.Span();
  const auto runaway = [&] {
    // Too many ticks or a step too small to move on: the middle tick with its own decimals.
    ClearTicks();
    format_.LabelDecimalsLimit = -1;
    AddTick(xptkMajor, min + scale_.Span() / 2);
  };
  if (ticks_.MonthSteps || ticks_.YearSteps) {
    const int calendarStep = static_cast<int>(Round(increment));
    while (s <= max + increment) {
      AddTick(xptkMajor, s);
      s = ticks_.MonthSteps ? IncMonth(s, calendarStep) : AddYears(s, calendarStep);
      if (ticks_.Ticks.size() > kMaxAxisTicks) return runaway();
    }
    return;
  }
  // Each tick is computed from its index, never by adding steps, so a label reads the value
  // the axis names however many minor steps lie before it. Where the precision asks for more
  // digits than a double holds, the labels show the decimals the step and the first tick need
  // (the digits past them would only show the rounding of the binary value).
  const LabelDecimalsHold decimals(format_,
                                   increment > 0 ? std::max(DecimalsAtStep(origin, increment),
                                                            DecimalsAtStep(increment, increment))
                                                 : -1,
                                   std::max(std::fabs(min), std::fabs(max)));
  const bool minors = minorCount >= 1 && minor != 0;
  for (;; index += 1) {
    const double major = origin + index * increment;
    if (!(major <= max + increment)) return;
    AddTick(xptkMajor, major);
    if (minors) {
      if (major + minor == major) return runaway();
      for (int i = 1; i <= minorCount && ticks_.Ticks.size() <= kMaxAxisTicks; ++i)
        AddTick(xptkMinor, major + i * minor);
    }
    const double next = origin + (index + 1) * increment;
    if (ticks_.Ticks.size() > kMaxAxisTicks || (minors && next == major)) return runaway();
    if (next == major) return;
  }
}

double TxPlotAxisTicker::FirstTick(double& increment, double& origin, double& index) {
  const double min = TickMin();
  const double desiredStart = settings_.DesiredStart;
  if (desiredStart != 0 && min <= desiredStart && desiredStart <= min + scale_.Span()) {
    // The last whole step back from the desired start that reaches Min.
    origin = desiredStart;
    index = 0;
    if (increment > 0 && desiredStart > min && desiredStart - increment != desiredStart) {
      index = -std::ceil((desiredStart - min) / increment);
      if (origin + (index + 1) * increment <= min) index += 1;
      if (origin + index * increment > min) index -= 1;
    }
    return origin + index * increment;
  }
  if (ticks_.MonthSteps || ticks_.YearSteps) {
    const double lowest = ticks_.MonthSteps ? kMonthStepsMinDay : kYearStepsMinDay;
    // Written into the fields without notification.
    if (scale_.Min() < lowest) scale_.SetMin(lowest);
    if (scale_.Min() > kCalendarMaxDay) scale_.SetMin(kCalendarMaxDay);
    if (scale_.Span() > kCalendarMaxSpan) scale_.SetSpan(kCalendarMaxSpan);
    if (increment < 1) increment = 1;
    if (ticks_.YearSteps) increment = std::min(increment, kMaxYearStep);
    ticks_.MajorIncrement = increment;
  }
  if (ticks_.MonthSteps) {
    const int k = static_cast<int>(Round(increment));
    const int v = std::max(DateMonth(scale_.Min()) / k * k, 1);
    return IncMonth(ReplaceMonth(ReplaceDay(scale_.Min(), 1), v), -k);
  }
  if (ticks_.YearSteps) {
    const int k = static_cast<int>(Round(increment));
    int v = DateYear(scale_.Min());
    if (k != 0) v = v / k * k;
    // Month and day become 1 before the year is replaced, so a Min on 29 February moves into
    // any year.
    TxDateTimeParts firstOfYear{kKeepDatePart, 1, 1, kKeepDatePart, kKeepDatePart, kKeepDatePart, kKeepDatePart};
    return AddYears(ReplaceYear(ReplaceDateTimeParts(scale_.Min(), firstOfYear), v), -k);
  }
  origin = 0;
  index = std::trunc(min / increment) - 1;
  return index * increment;
}

int TxPlotAxisTicker::NiceIncrement(int n) {
  const double span = scale_.Span();
  std::int64_t p = Trunc(Log10(span) - 1 - Log10(n));
  for (;; ++p) {
    const double b = Power(10, static_cast<double>(p));
    for (int m : {1, 2, 5}) {
      if (n >= span / (b * m)) {
        ticks_.MajorIncrement = b * m;
        return static_cast<int>(Round(span / (b * m)));
      }
    }
  }
}

int TxPlotAxisTicker::Price32ndsIncrement(int n) {
  const double span = scale_.Span();
  for (double step : {1.0 / 256, 1.0 / 128, 1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2}) {
    if (n >= span / step) {
      ticks_.MajorIncrement = step;
      return static_cast<int>(Trunc(span / step));
    }
  }
  for (double m = 1;; m *= 10) {
    for (double step : {m, 2 * m, 5 * m}) {
      if (n >= span / step) {
        ticks_.MajorIncrement = step;
        return static_cast<int>(Trunc(span / step));
      }
    }
  }
}

int TxPlotAxisTicker::DateTimeIncrement(int n) {
  const double span = scale_.Span();
  const int k = n - 1;
  struct Level {
    int units;
    std::initializer_list<int> steps;
    double unitDays;
  };
  // The spans count saturated at the 32-bit limit, so a long span never wraps to a short one.
  const Level clockLevels[] = {
      {DateTimeToMilliseconds(span), {1, 2, 5, 10, 20, 50, 100, 200, 500}, 1 / kMSecsPerDay},
      {DateTimeToSeconds(span), {1, 2, 5, 10, 15, 20, 30}, 1 / kSecsPerDay},
      {DateTimeToMinutes(span), {1, 2, 5, 10, 15, 20, 30}, 1.0 / 1440},
      {DateTimeToHours(span), {1, 2, 4, 6, 12}, 1.0 / 24},
  };
  for (const Level& level : clockLevels) {
    for (int g : level.steps) {
      if (level.units / g <= k) {
        ticks_.MajorIncrement = g * level.unitDays;
        return std::max(level.units / g, 1);
      }
    }
  }
  // Whole days, counted in doubles so that no span is too long for them.
  const double days = std::trunc(span);
  for (int g : {1, 7, 14}) {
    if (std::floor(days / g) <= k) {
      ticks_.MajorIncrement = g;
      return std::max(CountOf(std::floor(days / g)), 1);
    }
  }
  const int months[] = {1, 2, 3, 6};
  const int monthDays[] = {31, 61, 92, 183};
  for (int i = 0; i < 4; ++i) {
    if (std::floor(days / monthDays[i]) <= k) {
      ticks_.MonthSteps = true;
      ticks_.MajorIncrement = months[i];
      return std::max(CountOf(std::floor(days / monthDays[i])), 1);
    }
  }
  for (double m = 1;; m *= 10) {
    for (double factor : {1.0, 2.0, 5.0}) {
      const double units = std::floor(days / (365 * factor * m));
      if (units <= k) {
        ticks_.YearSteps = true;
        ticks_.MajorIncrement = factor * m;
        return std::max(CountOf(units), 1);
      }
    }
  }
}

void TxPlotAxisTicker::GenerateLogTicks(int n) {
  const double lo = TickMin();
  const double top = lo + scale_.Span();
  const double decades = Log10(top) - Log10(lo);
  int step = 1;
  double e = 0;
  if (n >= decades) {
    e = std::trunc(Log10(lo)) - 1;
  } else {
    step = 200;
    for (int candidate : {2, 5, 10, 20, 50, 100}) {
      if (n >= decades / candidate) {
        step = candidate;
        break;
      }
    }
    e = std::trunc(Log10(lo));
  }
  for (double v = Power(10, e); v <= top; e += step, v = Power(10, e)) {
    AddTick(xptkMajor, v);
    if (step == 1)
      for (int i = 2; i <= 9; ++i) AddTick(xptkMinor, i * v);
  }
}
