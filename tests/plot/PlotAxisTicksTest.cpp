// Tick generation: label pitch to interval count, tidy steps, desired increment and start,
// calendar and log steps, the runaway guard, and the widest label.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DateUtils.h"
#include "FixedTextMetrics.h"
#include "FormatSettings.h"
#include "PlotAxisTicks.h"
#include "PlotDateHelpers.h"
#include "RecordingCanvas.h"

namespace {

// Characters 8 pixels wide and 16 high: labels of up to 5 characters are 40 pixels wide (the
// default LabelsMinLength), so the default pitch is 40 + 8 * (2 + 1) = 64 pixels.
TxTextMeasure Fixed(int charWidth = 8, int lineHeight = 16) {
  FixedTextMetrics metrics{charWidth, lineHeight};
  return {[metrics](const std::string& t) { return metrics.Width(t); },
          [metrics](const std::string& t) { return metrics.Height(t); }};
}

struct Axis {
  TxPlotAxisScale scale;
  TxAxisTickSettings settings;
  TxAxisTextFormat format;
  TxAxisTicks ticks;

  Axis(double min, double span, int length, bool log = false) {
    if (log) scale.SetScaleType(TxPlotScaleType::xpstLog10);
    scale.SetMin(min);
    scale.SetSpan(span);
    scale.SetScaleExtent({0, 0, length, 30}, true);
  }
  TxPlotAxisTicker Ticker() { return TxPlotAxisTicker(scale, settings, format, ticks); }
  void Generate(const TxTextMeasure& measure = Fixed()) { Ticker().GenerateAxisTicks(measure); }
  std::vector<double> Values(TxPlotTickKind kind) const {
    std::vector<double> out;
    for (const TxPlotTickObject& t : ticks.Ticks)
      if (t.Kind == kind) out.push_back(t.Value);
    return out;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const TxPlotTickObject& t : ticks.Ticks)
      if (t.Kind == xptkMajor) out.push_back(t.Text);
    return out;
  }
};

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-9 * std::max(1.0, std::fabs(expected[i]))) << "tick " << i;
}

// With a hundred minor ticks between majors and labels of 15 significant digits, every major
// tick is the value the axis names and its label reads it: no major tick carries the rounding
// of the minor steps before it. Past the 15 digits a double holds, a label shows the decimals
// its step needs.
TEST(PlotAxisTicks, LabelsAtAHundredMinorTicksReadTheExactValues) {
  struct Case {
    const char* what;
    double min, span, desiredStart;
    std::vector<double> values;
    std::vector<std::string> texts;
  } cases[] = {
      {"thousands", 0, 10000, 0, {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000},
       {"0.0000000000", "1000.0000000000", "2000.0000000000", "3000.0000000000", "4000.0000000000",
        "5000.0000000000", "6000.0000000000", "7000.0000000000", "8000.0000000000", "9000.0000000000",
        "10000.0000000000"}},
      {"tenths below zero", -1, 0.5, 0, {-1, -0.9, -0.8, -0.7, -0.6, -0.5},
       {"-1.0", "-0.9", "-0.8", "-0.7", "-0.6", "-0.5"}},
      {"from a desired start", 0, 100, 7, {7, 17, 27, 37, 47, 57, 67, 77, 87, 97},
       {"7.000000000000", "17.000000000000", "27.000000000000", "37.000000000000", "47.000000000000",
        "57.000000000000", "67.000000000000", "77.000000000000", "87.000000000000", "97.000000000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Axis axis(c.min, c.span, 400);
    axis.settings.MinorCount = 100;
    axis.settings.DesiredStart = c.desiredStart;
    axis.format.LabelsPrecision = 15;
    axis.Generate(Fixed(2, 16));
    ExpectValues(axis.Values(xptkMajor), c.values);
    EXPECT_EQ(axis.Texts(), c.texts);
    EXPECT_GE(axis.Values(xptkMinor).size(), 100 * (c.values.size() - 1));
  }
}

// Where the precision asks for more digits than a double holds, a label shows the decimals its
// step (and the first tick) needs: far from zero at a precision of 15 the digits past them would
// show the binary value's rounding ("1000.20000000000005"). Within 15 digits the precision holds
// as it is set, and fewer decimals than it gives are never added; the cursor's value, which has
// no step, keeps the precision.
TEST(PlotAxisTicks, LabelsShowTheDecimalsTheirStepNeeds) {
  struct Case {
    const char* what;
    double min, span, desiredIncrement, desiredStart;
    int precision;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"0.2 steps far from zero, precision 15", 1000, 1, 0.2, 0, 15,
       {"1000.0", "1000.2", "1000.4", "1000.6", "1000.8", "1001.0"}},
      {"0.25 steps, precision 15", 1e6, 1, 0.25, 0, 15, {"1000000.00", "1000000.25", "1000000.50", "1000000.75", "1000001.00"}},
      {"a desired start with more decimals than the step", 1000, 10, 2, 1000.5, 15,
       {"1000.5", "1002.5", "1004.5", "1006.5", "1008.5"}},
      {"precision 15 within the digits a double holds", 0, 10, 2, 0.5, 15,
       {"0.5000000000000", "2.5000000000000", "4.5000000000000", "6.5000000000000", "8.5000000000000"}},
      {"precision 3 at 0.2 steps", 1000, 1, 0.2, 0, 3,
       {"1000.00", "1000.20", "1000.40", "1000.60", "1000.80", "1001.00"}},
      {"precision 1 gives fewer decimals than the step", 1000, 1, 0.2, 0, 1,
       {"1000", "1000", "1000", "1001", "1001", "1001"}},
      {"precision 3 on a span of 5 at whole steps", 0, 5, 1, 0, 3, {"0.00", "1.00", "2.00", "3.00", "4.00", "5.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Axis axis(c.min, c.span, 2000);
    axis.settings.DesiredIncrement = c.desiredIncrement;
    axis.settings.DesiredStart = c.desiredStart;
    axis.format.LabelsPrecision = c.precision;
    axis.Generate(Fixed(2, 16));
    EXPECT_EQ(axis.Texts(), c.texts);
    EXPECT_EQ(axis.format.LabelDecimalsLimit, -1);
  }
  Axis axis(1000, 1, 2000);
  axis.format.LabelsPrecision = 15;
  EXPECT_EQ(TxPlotValueFormatter(axis.scale, axis.format).FormatCursorValue(1000.25), "1000.25000000000000");
}

TEST(PlotAxisTicks, LinearStepsFromTheLabelPitch) {
  struct Case {
    const char* what;
    double min, span;
    int length;
    double desiredIncrement, desiredStart;
    int minorCount;
    std::vector<double> majors;
    std::vector<double> minors;
  };
  const Case cases[] = {
      {"pitch 64 on 400 pixels: six intervals fit, step 20", 0, 100, 400, 0, 0, 1,
       {0, 20, 40, 60, 80, 100}, {10, 30, 50, 70, 90}},
      {"step 2 from 3: the candidates 0 and 2 are off the scale", 3, 10, 320, 0, 0, 0, {4, 6, 8, 10, 12}, {}},
      {"two intervals fit, one 50-step: halved to 25", 0, 60, 150, 0, 0, 0, {0, 25, 50}, {}},
      {"desired increment 25 with room for six labels", 0, 100, 400, 25, 0, 0, {0, 25, 50, 75, 100}, {}},
      {"desired increment 15 needs more intervals than fit", 0, 100, 400, 15, 0, 0,
       {0, 20, 40, 60, 80, 100}, {}},
      {"desired start 7", 0, 100, 400, 0, 7, 0, {7, 27, 47, 67, 87}, {}},
      {"desired start outside the range is not used", 0, 100, 400, 0, 150, 0, {0, 20, 40, 60, 80, 100}, {}},
      {"negative range", -1, 0.5, 400, 0, 0, 1, {-1, -0.9, -0.8, -0.7, -0.6, -0.5},
       {-0.95, -0.85, -0.75, -0.65, -0.55}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Axis axis(c.min, c.span, c.length);
    axis.settings.DesiredIncrement = c.desiredIncrement;
    axis.settings.DesiredStart = c.desiredStart;
    axis.settings.MinorCount = c.minorCount;
    axis.Generate();
    ExpectValues(axis.Values(xptkMajor), c.majors);
    ExpectValues(axis.Values(xptkMinor), c.minors);
  }
}

TEST(PlotAxisTicks, CanvasMeasureUsesTheCanvasFont) {
  TRecordingCanvas canvas;  // 8 x 16 pixels a character
  const TxTextMeasure measure = CanvasTextMeasure(canvas);
  EXPECT_EQ(measure.Width("ab\r\nc"), 16);
  EXPECT_EQ(measure.Height("ab\r\nc"), 32);
  EXPECT_EQ(measure.Width("0.500\xC2\xB5"), 48);
  Axis axis(0, 100, 400);
  axis.Generate(measure);
  EXPECT_EQ(axis.ticks.MajorIncrement, 20);
}

TEST(PlotAxisTicks, MajorTicksCarryTextAndPixels) {
  Axis axis(0, 100, 400);
  axis.Generate();
  EXPECT_EQ(axis.ticks.MajorIncrement, 20);
  EXPECT_EQ(axis.ticks.MinorIncrement, 10);
  EXPECT_EQ(axis.Texts(), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
  for (const TxPlotTickObject& tick : axis.ticks.Ticks) {
    EXPECT_TRUE(tick.OnScale);
    EXPECT_EQ(tick.Pixel, axis.scale.ValueToPixel(tick.Value));
    if (tick.Kind == xptkMinor) {
      EXPECT_EQ(tick.Text, "");
    }
  }
  EXPECT_EQ(axis.ticks.Ticks[1].Pixel, 40);
  // A vertical axis counts label heights: 16 * 3 = 48 pixels per label, so 400 pixels hold 8.
  TxPlotAxisScale vertical;
  vertical.SetScaleExtent({0, 0, 30, 400}, false);
  TxAxisTickSettings settings;
  TxAxisTextFormat format;
  TxAxisTicks ticks;
  TxPlotAxisTicker(vertical, settings, format, ticks).GenerateAxisTicks(Fixed());
  EXPECT_EQ(ticks.MajorIncrement, 20);  // 100 / 8 = 12.5: 1-2-5 gives 20
  EXPECT_EQ(ticks.Ticks.front().Pixel, 400);  // Min at the bottom
}

TEST(PlotAxisTicks, LogDecades) {
  struct Case {
    const char* what;
    double min, span;
    int length;
    std::vector<double> majors;
    std::vector<double> minors;
  };
  std::vector<double> allMinors;
  for (double decade : {1.0, 10.0, 100.0})
    for (int i = 2; i <= 9; ++i) allMinors.push_back(i * decade);
  const Case cases[] = {
      {"room for ten labels: every decade with minors", 1, 999, 640, {1, 10, 100, 1000}, allMinors},
      {"room for one label: steps of five decades", 1, 999, 64, {1}, {}},
      // The mapping treats a Min of 0 as 1; so do the ticks, instead of the logarithm of 0.
      {"Min 0 ticks from 1", 0, 1000, 640, {1, 10, 100, 1000}, allMinors},
      {"Min below 0 ticks from 1", -5, 1000, 640, {1, 10, 100, 1000}, allMinors},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Axis axis(c.min, c.span, c.length, true);
    EXPECT_EQ(axis.scale.Min(), c.min);
    axis.Generate();
    ExpectValues(axis.Values(xptkMajor), c.majors);
    ExpectValues(axis.Values(xptkMinor), c.minors);
  }
  // Within one decade a log axis is ticked like a linear one; nothing at or below 0.
  Axis narrow(0, 5, 400, true);
  narrow.Generate();
  for (double v : narrow.Values(xptkMajor)) EXPECT_GT(v, 0);
  EXPECT_FALSE(narrow.ticks.Ticks.empty());
}

TEST(PlotAxisTicks, DateTimeSteps) {
  ScopedFormatSettings settings;
  // "hh:nn:ss" is 8 characters: pitch 64 + 24 = 88 pixels.
  Axis twoHours(EncodeDate(2024, 3, 15), 2.0 / 24, 8 * 88);
  twoHours.format.LabelsFormatStyle = xptfDateTime;
  twoHours.settings.MinorCount = 0;
  twoHours.Generate();
  EXPECT_NEAR(twoHours.ticks.MajorIncrement, 20.0 / 1440, 1e-12);  // 120 div 15 = 8 > 7, 120 div 20 = 6
  EXPECT_EQ(twoHours.Texts(), (std::vector<std::string>{"00:00:00", "00:20:00", "00:40:00", "01:00:00", "01:20:00",
                                                       "01:40:00", "02:00:00"}));

  // 40 days: beyond the 32-bit millisecond count, which saturates; weeks.
  Axis fortyDays(EncodeDate(2024, 3, 15), 40, 8 * 88);
  fortyDays.format.LabelsFormatStyle = xptfDateTime;
  fortyDays.Generate();
  EXPECT_EQ(fortyDays.ticks.MajorIncrement, 7);
  EXPECT_FALSE(fortyDays.ticks.MonthSteps);
  EXPECT_EQ(fortyDays.Values(xptkMajor).size(), 6u);

  // With room for 20000 labels a wrapped 32-bit count of 49.8 days (7752704 ms) would pick
  // half-second steps; the saturated one goes on to five minutes.
  Axis wide(0, 49.8, 20000);
  EXPECT_EQ(wide.Ticker().DateTimeIncrement(20000), 14342);
  EXPECT_NEAR(wide.ticks.MajorIncrement, 5.0 / 1440, 1e-12);
}

TEST(PlotAxisTicks, CalendarMonthAndYearSteps) {
  ScopedFormatSettings settings;
  // "dd mmm yyyy": 11 characters, pitch 88 + 24 = 112; room for 8 labels over a year: 365 div
  // 31 = 11 > 7, 365 div 61 = 5: two-month steps starting on the first of a month.
  Axis months(EncodeDate(2024, 1, 15), 365, 8 * 112);
  months.format.LabelsFormatStyle = xptfDateTime;
  months.format.DateTimeFormat = "dd mmm yyyy";
  months.Generate();
  EXPECT_TRUE(months.ticks.MonthSteps);
  EXPECT_EQ(months.ticks.MajorIncrement, 2);
  EXPECT_TRUE(months.Values(xptkMinor).empty());
  EXPECT_EQ(months.Texts(), (std::vector<std::string>{"01 Mar 2024", "01 May 2024", "01 Jul 2024", "01 Sep 2024",
                                                     "01 Nov 2024", "01 Jan 2025"}));

  // Twenty years from 29 February 2016 with room for 5 labels: five-year steps. The first
  // step year 2015 has no 29 February; the ticks start on 1 January.
  Axis years(EncodeDate(2016, 2, 29), 7305, 5 * 64);
  years.format.LabelsFormatStyle = xptfDateTime;
  years.format.DateTimeFormat = "yyyy";
  years.Generate();
  EXPECT_TRUE(years.ticks.YearSteps);
  EXPECT_EQ(years.ticks.MajorIncrement, 5);
  EXPECT_EQ(years.Texts(), (std::vector<std::string>{"2020", "2025", "2030", "2035"}));
  EXPECT_EQ(years.Values(xptkMajor).front(), EncodeDate(2020, 1, 1));
}

TEST(PlotAxisTicks, CalendarStepsClampTheRange) {
  // A date-time axis before 1400 with years-long span: Min and Span are clamped in place.
  Axis axis(-300000, 60000, 320);
  axis.format.LabelsFormatStyle = xptfDateTime;
  axis.format.DateTimeFormat = "yyyy";
  axis.Generate();
  EXPECT_TRUE(axis.ticks.YearSteps);
  EXPECT_EQ(axis.scale.Min(), -182625);
  EXPECT_EQ(axis.scale.Span(), 36525);

  // Zoomed out to 27000 years: a 5000-year step would start in year 0; at most 500 years.
  Axis wide(EncodeDate(2023, 6, 1), 1e7, 320);
  wide.format.LabelsFormatStyle = xptfDateTime;
  wide.format.DateTimeFormat = "yyyy";
  wide.Generate();
  EXPECT_TRUE(wide.ticks.YearSteps);
  EXPECT_EQ(wide.ticks.MajorIncrement, 500);
  EXPECT_EQ(wide.scale.Span(), 36525);
  EXPECT_TRUE(wide.Texts().empty());  // 2023 to 2123 holds no multiple of 500
}

TEST(PlotAxisTicks, PriceStepsHalve) {
  struct Case {
    double span;
    int n;
    double increment;
    int count;
  };
  for (const Case& c : {Case{1, 8, 1.0 / 8, 8}, Case{0.6, 2, 0.5, 1}, Case{0.01, 8, 1.0 / 256, 2},
                        Case{30, 4, 10, 3}, Case{300, 2, 200, 1}}) {
    SCOPED_TRACE(c.span);
    Axis axis(100, c.span, 400);
    EXPECT_EQ(axis.Ticker().Price32ndsIncrement(c.n), c.count);
    EXPECT_EQ(axis.ticks.MajorIncrement, c.increment);
  }
  // In a generation the single 1/2 step is halved into two quarters.
  Axis axis(100, 0.6, 2 * 112);
  axis.format.LabelsFormatStyle = xptfPrice32nds;  // "100.000": 7 characters, pitch 56 + 24
  axis.settings.MinorCount = 0;
  axis.Generate();
  EXPECT_EQ(axis.ticks.MajorIncrement, 0.25);
  EXPECT_EQ(axis.Texts(), (std::vector<std::string>{"100.000", "100.080", "100.160"}));
}

TEST(PlotAxisTicks, RunawayLeavesOneMiddleTick) {
  struct Case {
    const char* what;
    double min, span;
    int length;
    int charWidth;
    double desiredStart;
  };
  for (const Case& c : {Case{"20000 intervals of 0.005: over 5000 ticks", 0, 100, 20000, 0, 0},
                        Case{"a step too small to move a value of 1e20", 1e20, 1, 400, 8, 0},
                        Case{"a desired start the step cannot move back", 1e20, 65536, 20000, 0, 1e20 + 65536}}) {
    SCOPED_TRACE(c.what);
    Axis axis(c.min, c.span, c.length);
    axis.settings.DesiredStart = c.desiredStart;
    axis.Generate(Fixed(c.charWidth, c.charWidth == 0 ? 0 : 16));
    ASSERT_EQ(axis.ticks.Ticks.size(), 1u);
    EXPECT_EQ(axis.ticks.Ticks[0].Kind, xptkMajor);
    EXPECT_EQ(axis.ticks.Ticks[0].Value, c.min + c.span / 2);
    EXPECT_EQ(axis.ticks.Ticks[0].Pixel, axis.scale.ValueToPixel(c.min + c.span / 2));
  }
}

TEST(PlotAxisTicks, MaxLabelWidthWidensTheMinimumLength) {
  Axis axis(0, 100000, 400);
  axis.format.LabelsMinLength = 2;
  // "100000" (the sample value one span above Min's span multiple) is wider than 2 characters.
  EXPECT_EQ(axis.Ticker().MaxLabelWidth(Fixed()), 48);
  EXPECT_EQ(axis.format.LabelsMinLength, 2);  // no auto-adjust
  axis.format.LabelsMinLengthAutoAdjust = true;
  EXPECT_EQ(axis.Ticker().MaxLabelWidth(Fixed()), 48);
  EXPECT_EQ(axis.format.LabelsMinLength, 6);
  EXPECT_FALSE(axis.format.Measuring);
  // Ordinary labels never widen it, and existing tick texts count for the width.
  TxPlotValueFormatter(axis.scale, axis.format).FormatLabelValue(123456789);
  EXPECT_EQ(axis.format.LabelsMinLength, 6);
  axis.ticks.Ticks.push_back({xptkMajor, 1, 0, "1234567890", true});
  EXPECT_EQ(axis.Ticker().MaxLabelWidth(Fixed()), 80);
}

// A minimum length or label separation of any size gives ticks (one, far apart), never a
// failed rounding that would stop the plot's paint.
TEST(PlotAxisTicks, AnyMinimumLengthOrSeparationGivesTicks) {
  for (const double length : {1e20, 1e300}) {
    Axis axis(0, 100, 400);
    axis.format.LabelsMinLength = length;
    EXPECT_EQ(axis.Ticker().MaxLabelWidth(Fixed()), 1000000) << length;
    ASSERT_NO_THROW(axis.Generate()) << length;
    EXPECT_FALSE(axis.Values(xptkMajor).empty()) << length;
  }
  Axis apart(0, 100, 400);
  apart.settings.LabelSeparation = 1e300;
  ASSERT_NO_THROW(apart.Generate());
  EXPECT_FALSE(apart.Values(xptkMajor).empty());
}

TEST(PlotAxisTicks, PixelsAreUpdatedWhenGenerationFails) {
  Axis axis(0, 100, 400);
  axis.format.OnCustomizeLabel = [](double value, std::string&) {
    if (value == 60) throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(axis.Generate(), std::runtime_error);
  ASSERT_EQ(axis.ticks.Ticks.size(), 6u);  // 0 to 50: three majors, three minors
  for (const TxPlotTickObject& tick : axis.ticks.Ticks) {
    EXPECT_TRUE(tick.OnScale);
    EXPECT_EQ(tick.Pixel, axis.scale.ValueToPixel(tick.Value));
  }
}

}  // namespace
