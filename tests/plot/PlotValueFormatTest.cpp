// The axis value formatter in its six styles, the cursor and legend variants, and the plot's
// date helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DateUtils.h"
#include "Exceptions.h"
#include "FixedTextMetrics.h"
#include "FormatSettings.h"
#include "PlotDateHelpers.h"
#include "PlotValueFormat.h"

namespace {

// Turns axis values into label, cursor and legend texts and checks them exactly, then checks the
// building, splitting and replacing of date parts. The fixture keeps an axis scale and a text
// format, and a formatter is made over both for each call, so a setting changed between calls
// shows in the next text. Its label helper writes the style settings into the shared format, where
// they stay for later direct calls. Separators and month names come from the format settings in
// force, so a test that depends on them puts its own in place before it formats.
struct Formatter {
  TxPlotAxisScale scale;
  TxAxisTextFormat format;
  int events = 0;

  // A log axis starts at 1 because 0 has no logarithm. The event handler holds this object's
  // address, so a copied Formatter would still count its events in the one it was copied from.
  explicit Formatter(double span = 100, bool log = false) {
    if (log) scale.SetScaleType(TxPlotScaleType::xpstLog10);
    scale.SetMin(log ? 1 : 0);
    scale.SetSpan(span);
    format.OnCustomizeLabel = [this](double, std::string&) { ++events; };
  }
  // The formatter works on this object's own format, not on a copy: a measured label writes its
  // length back to format.LabelsMinLength, where the tests read it.
  TxPlotValueFormatter Get() { return TxPlotValueFormatter(scale, format); }
  // Each call overwrites all four settings, with the defaults for arguments left out. A test that
  // sets format.LabelsPrecision itself must therefore call Get() directly, or the precision falls
  // back to 3.
  std::string Label(double value, TxPlotTextFormat style, int precision = 3,
                    TxPrecisionStyle precisionStyle = xpsSignificantDigits, const std::string& pattern = "") {
    format.LabelsFormatStyle = style;
    format.LabelsPrecision = precision;
    format.LabelsPrecisionStyle = precisionStyle;
    format.DateTimeFormat = pattern;
    return Get().FormatLabelValue(value);
  }
};

TEST(PlotValueFormat, StylesTable) {
  ScopedFormatSettings settings;
  struct Case {
    const char* what;
    // The span decides the decimals of a plain label. With 3 significant digits, 12.3456 reads
    // "12" over 100, whose whole part uses up the three digits, and "12.35" over 1, which leaves
    // two.
    double span;
    TxPlotTextFormat style;
    double value;
    int precision;
    TxPrecisionStyle precisionStyle;
    const char* pattern;
    const char* expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In the 32nds style the digits after the point are two for the 32nds and one for the eighths of
  // a 32nd: 100.515625 is 100 and 16.5/32, so 16 and 4/8, "100.164". For 7.9990 the fraction is
  // 31.968/32; its eighths round up to 8, which carries through to "8.000". Dates count in days,
  // so the .75 of 45366.75 is 18:00.
  const Case cases[] = {
      {"plain over 100", 100, xptfValue, 12.3456, 3, xpsSignificantDigits, "", "12"},
      {"plain over 1", 1, xptfValue, 12.3456, 3, xpsSignificantDigits, "", "12.35"},
      {"plain fixed decimals", 100, xptfValue, -2.5, 2, xpsFixedDecimalPoints, "", "-2.50"},
      // No more digits than a double holds (15): a longer whole part reads in the exponent form.
      {"1e30 over 1e30", 1e30, xptfValue, 1e30, 3, xpsSignificantDigits, "", "1E30"},
      {"the double below 1e30", 1e30, xptfValue, std::nextafter(1e30, 0.0), 3, xpsSignificantDigits, "", "1E30"},
      {"18 digits over 1e17", 1e17, xptfValue, 123456789012345678.0, 3, xpsSignificantDigits, "",
       "1.23456789012346E17"},
      {"15 digits stay whole", 1e14, xptfValue, 123456789012345.0, 3, xpsSignificantDigits, "", "123456789012345"},
      {"0.1 at 18 decimals", 1e-15, xptfValue, 0.1, 3, xpsSignificantDigits, "", "0.100000000000000000"},
      {"pico", 1e-12, xptfPrefix, 5e-13, 3, xpsSignificantDigits, "", "0.500p"},
      {"below 1e-12 on a wider range: zero", 100, xptfPrefix, 5e-13, 3, xpsSignificantDigits, "", "0.000"},
      {"nano", 100, xptfPrefix, 5e-10, 3, xpsSignificantDigits, "", "0.500n"},
      {"micro", 100, xptfPrefix, 5e-7, 3, xpsSignificantDigits, "", "0.500\xC2\xB5"},
      {"milli", 100, xptfPrefix, 0.0005, 3, xpsSignificantDigits, "", "0.500m"},
      {"no prefix", 100, xptfPrefix, 5, 3, xpsSignificantDigits, "", "5.00"},
      {"kilo", 100, xptfPrefix, 1500, 3, xpsSignificantDigits, "", "1.50K"},
      {"negative kilo", 100, xptfPrefix, -1500, 3, xpsSignificantDigits, "", "-1.50K"},
      {"mega", 100, xptfPrefix, 2.5e6, 3, xpsSignificantDigits, "", "2.50M"},
      {"giga", 100, xptfPrefix, 4.2e9, 3, xpsSignificantDigits, "", "4.20G"},
      {"tera", 100, xptfPrefix, 1.5e12, 3, xpsSignificantDigits, "", "1.50T"},
      {"0.002: the quotient truncates toward zero", 100, xptfPrefix, 0.002, 3, xpsSignificantDigits, "",
       "0.00200"},
      {"0: one decimal for a zero range", 100, xptfPrefix, 0, 3, xpsSignificantDigits, "", "0.0"},
      {"1e30 has no prefix", 100, xptfPrefix, 1e30, 3, xpsSignificantDigits, "", "Unknown"},
      {"prefix of NaN", 100, xptfPrefix, nan, 3, xpsSignificantDigits, "", "Error"},
      {"exponent, significant digits", 100, xptfExponent, 1234.56, 3, xpsSignificantDigits, "", "1.23E+003"},
      {"exponent, fixed decimals", 100, xptfExponent, 1234.56, 3, xpsFixedDecimalPoints, "", "1.235E+003"},
      {"exponent, one digit", 100, xptfExponent, -0.00765, 1, xpsSignificantDigits, "", "-8E-003"},
      {"price 100 16/32", 100, xptfPrice32nds, 100.5, 3, xpsSignificantDigits, "", "100.160"},
      {"price 100 16/32 and 4/8", 100, xptfPrice32nds, 100.515625, 3, xpsSignificantDigits, "", "100.164"},
      {"price 3/32", 100, xptfPrice32nds, 7.09375, 3, xpsSignificantDigits, "", "7.030"},
      {"price 31/32 and 7/8 rounds up", 100, xptfPrice32nds, 7.9990, 3, xpsSignificantDigits, "", "8.000"},
      {"negative price", 100, xptfPrice32nds, -4.96875, 3, xpsSignificantDigits, "", "-4.310"},
      {"thousands over 10000", 10000, xptfThousands, 1234567, 3, xpsSignificantDigits, "", "1,234,567"},
      {"thousands over 1", 1, xptfThousands, 1234567.891, 3, xpsSignificantDigits, "", "1,234,567.89"},
      {"thousands below 1000", 1, xptfThousands, 12.5, 3, xpsSignificantDigits, "", "12.50"},
      {"days prefix", 100, xptfDateTime, 1.25, 3, xpsSignificantDigits, "Jhh:nn:ss", "1 06:00:00"},
      {"days prefix, lower case", 100, xptfDateTime, 3.5, 3, xpsSignificantDigits, "jhh:nn", "3 12:00"},
      {"date pattern", 100, xptfDateTime, 45366.75, 3, xpsSignificantDigits, "dd/mm/yyyy hh:nn",
       "15/03/2024 18:00"},
      {"month name", 100, xptfDateTime, 45366.75, 3, xpsSignificantDigits, "d mmm yy", "15 Mar 24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Formatter for each case sets the span and starts the event count at 0. The count of 1
    // then holds for the prefix style's "Unknown" and "Error" too.
    Formatter f(c.span);
    EXPECT_EQ(f.Label(c.value, c.style, c.precision, c.precisionStyle, c.pattern), c.expected);
    EXPECT_EQ(f.events, 1);
  }
}

TEST(PlotValueFormat, SeparatorsAndNamesFollowTheFormatSettings) {
  TFormatSettings german = DefaultFormatSettings();
  german.DecimalSeparator = ',';
  german.ThousandSeparator = '.';
  german.DateSeparator = '.';
  // The month names are indexed from 0, so 2 is March, the month of 45366.75 below.
  german.ShortMonthNames[2] = "M\xC3\xA4r";
  ScopedFormatSettings scoped(german);
  Formatter f(1);
  EXPECT_EQ(f.Label(12.3456, xptfValue), "12,35");
  EXPECT_EQ(f.Label(1234567.891, xptfThousands), "1.234.567,89");
  EXPECT_EQ(f.Label(1234.56, xptfExponent), "1,23E+003");
  EXPECT_EQ(f.Label(0.0005, xptfPrefix), "0,500m");
  // A slash in the pattern stands for the date separator wherever it occurs, so the one between
  // blanks turns into a dot as well.
  EXPECT_EQ(f.Label(45366.75, xptfDateTime, 3, xpsSignificantDigits, "d mmm yyyy / dd/mm"), "15 M\xC3\xA4r 2024 . 15.03");
}

TEST(PlotValueFormat, LogAxisPlainValues) {
  // From 1 to 1000. The span plays no part in the digits here: 0.5 reads "0.50" because its single
  // whole digit leaves two of the three for decimals.
  Formatter f(999, true);
  // The log branch counts digits from the value and takes the label precision.
  EXPECT_EQ(f.Label(100, xptfValue), "100");
  EXPECT_EQ(f.Label(0.5, xptfValue), "0.50");
  EXPECT_EQ(f.Label(2.5, xptfValue, 1, xpsFixedDecimalPoints), "2.5");
  EXPECT_EQ(f.events, 3);
  // 0 and below: "Unknown" and no customize event.
  EXPECT_EQ(f.Label(0, xptfValue), "Unknown");
  EXPECT_EQ(f.Label(-3, xptfValue), "Unknown");
  EXPECT_EQ(f.events, 3);
  // Other styles on a log axis format as usual.
  EXPECT_EQ(f.Label(0, xptfPrefix), "0.0");
}

TEST(PlotValueFormat, CustomizeEventAndMinimumLength) {
  Formatter f;
  // Replaces the counting handler, so f.events stays at 0 in this test.
  f.format.OnCustomizeLabel = [](double value, std::string& label) {
    if (value == 7) label = "seven days";
  };
  // With the adjustment on, a measured label sets the minimum length and a plain one does not:
  // "seven days" has 10 characters, yet the length is still 5 after Label.
  f.format.LabelsMinLengthAutoAdjust = true;
  EXPECT_EQ(f.Label(7, xptfValue), "seven days");
  EXPECT_EQ(f.format.LabelsMinLength, 5);  // not measuring
  EXPECT_EQ(f.Get().FormatMeasuredLabel(7), "seven days");
  EXPECT_EQ(f.format.LabelsMinLength, 10);
  EXPECT_FALSE(f.format.Measuring);
  // Characters, not bytes: "0.500µ" is 6 long.
  f.format.LabelsMinLength = 4;
  // This call is here to leave the prefix style in the format for the measured call that follows.
  // The length was lowered to 4 first so that the change to 6 can be seen.
  f.Label(5e-7, xptfPrefix);
  f.Get().FormatMeasuredLabel(5e-7);
  EXPECT_EQ(f.format.LabelsMinLength, 6);
  // The measuring flag is cleared also when the event fails.
  f.format.OnCustomizeLabel = [](double, std::string&) { throw std::runtime_error("handler"); };
  // The handler's exception reaches the caller unchanged.
  EXPECT_THROW(f.Get().FormatMeasuredLabel(1), std::runtime_error);
  EXPECT_FALSE(f.format.Measuring);
}

TEST(PlotValueFormat, CursorAndLegendTexts) {
  ScopedFormatSettings settings;
  Formatter f(1);
  // Set directly and read through Get(), since Label would put 3 back. Four significant digits
  // over a span of 1 leave three decimals, hence "1.235".
  f.format.LabelsPrecision = 4;
  // Default formats: the label settings.
  EXPECT_EQ(f.Get().FormatCursorValue(1.23456), "1.235");
  EXPECT_EQ(f.Get().FormatLegendValue(1.23456), "1.235");
  f.format.CursorUseDefaultFormat = false;
  f.format.CursorFormatStyle = xptfDateTime;
  f.format.CursorDateTimeFormat = "hh:nn\r\nss\rzzz";
  f.format.LegendUseDefaultFormat = false;
  f.format.LegendFormatStyle = xptfDateTime;
  f.format.LegendDateTimeFormat = "hh\rnn";
  // Line breaks read as blanks.
  EXPECT_EQ(f.Get().FormatCursorValue(1.25), "06:00 00 000");
  EXPECT_EQ(f.Get().FormatLegendValue(1.25), "06 00");
  // The date styles given to cursor and legend leave the axis label a plain number.
  EXPECT_EQ(f.Get().FormatLabelValue(1.25), "1.250");
  // The plain number: xptfValue with the cursor precision, whatever the cursor style.
  f.format.CursorPrecision = 2;
  f.format.CursorPrecisionStyle = xpsFixedDecimalPoints;
  EXPECT_EQ(f.Get().FormatCursorNumber(1.25), "1.25");
  f.format.CursorUseDefaultFormat = true;
  // Back on the default format, the labels' four significant digits replace the cursor's two fixed
  // decimals.
  EXPECT_EQ(f.Get().FormatCursorNumber(1.25), "1.250");
  f.format.OnCustomizeLabel = [](double, std::string& label) { label = "a\r\nb"; };
  // The handler also runs for cursor texts, and its line break is blanked there, while the axis
  // label keeps it.
  EXPECT_EQ(f.Get().FormatCursorNumber(1.25), "a b");
  EXPECT_EQ(f.Get().FormatLabelValue(1.25), "a\r\nb");
}

TEST(PlotValueFormat, ValueWidthsRoundHalvesToEven) {
  FixedTextMetrics metrics{8, 16};
  const TxTextMeasure measure{[metrics](const std::string& t) { return metrics.Width(t); },
                              [metrics](const std::string& t) { return metrics.Height(t); }};
  Formatter f;
  EXPECT_EQ(f.Get().LegendValueWidth(measure), 40);  // the labels' 5 characters
  EXPECT_EQ(f.Get().CursorValueWidth(measure), 40);
  f.format.LegendUseDefaultFormat = false;
  // Width is the minimum length times 8 pixels a character. Both halves are needed to pin the
  // rounding: rounding up would turn 20.5 into 21, and cutting off would turn 21.5 into 21. The
  // two lengths are exact in binary, so the products are true halves.
  f.format.LegendMinLength = 2.5625;  // 20.5
  f.format.CursorUseDefaultFormat = false;
  f.format.CursorMinLength = 2.6875;  // 21.5
  EXPECT_EQ(f.Get().LegendValueWidth(measure), 20);
  EXPECT_EQ(f.Get().CursorValueWidth(measure), 22);
}

TEST(PlotDateHelpers, BuildAndSplit) {
  struct Case {
    int year, month, day;
    bool valid;
    double value;
  };
  // Day 0 is 1899-12-30 and earlier dates are negative. Years run from 1 to 9999, and a century
  // year is a leap year when 400 divides it: 2000 has a 29 February, 1900 has none.
  for (const Case& c : {Case{1899, 12, 30, true, 0}, Case{2024, 2, 29, true, 45351}, Case{2023, 2, 29, false, 0},
                        Case{1900, 2, 29, false, 0}, Case{2000, 2, 29, true, 36585}, Case{1, 1, 1, true, -693593},
                        Case{9999, 12, 31, true, 2958465}, Case{0, 1, 1, false, 0}, Case{10000, 1, 1, false, 0},
                        Case{2024, 13, 1, false, 0}, Case{2024, 4, 31, false, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << "-" << c.day);
    // Starts at -1 so that the expected 0 of 1899-12-30 must have been written by the call.
    TDateTime value = -1;
    EXPECT_EQ(TryBuildDate(c.year, c.month, c.day, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
  }
  TDateTime time = 0;
  EXPECT_TRUE(TryBuildTime(23, 59, 59, 999, time));
  // Each of these three is one past the largest value its part may have.
  EXPECT_FALSE(TryBuildTime(24, 0, 0, 0, time));
  EXPECT_FALSE(TryBuildTime(0, 60, 0, 0, time));
  EXPECT_FALSE(TryBuildTime(0, 0, 0, 1000, time));
  TDateTime value = 0;
  ASSERT_TRUE(TryBuildDateTime({2024, 3, 15, 18, 30, 15, 250}, value));
  // The parts must come back exactly although the time is held as a fraction of a day, in which a
  // millisecond is 1/86,400,000.
  const TxDateTimeParts parts = SplitDateTime(value);
  EXPECT_EQ(parts.Year, 2024);
  EXPECT_EQ(parts.Month, 3);
  EXPECT_EQ(parts.Day, 15);
  EXPECT_EQ(parts.Hour, 18);
  EXPECT_EQ(parts.Minute, 30);
  EXPECT_EQ(parts.Second, 15);
  EXPECT_EQ(parts.Millisecond, 250);
  EXPECT_EQ(DateYear(value), 2024);
  EXPECT_EQ(TimeMillisecond(value), 250);
  EXPECT_TRUE(IsLeap(2000));
  EXPECT_FALSE(IsLeap(2100));
}

TEST(PlotDateHelpers, ReplaceParts) {
  ScopedFormatSettings settings;
  const TDateTime leapDay = EncodeDateTime(2024, 2, 29, 6, 0, 0, 0);
  // 2028 is a leap year too, so the 29th stands.
  EXPECT_EQ(ReplaceYear(leapDay, 2028), EncodeDateTime(2028, 2, 29, 6, 0, 0, 0));
  EXPECT_EQ(ReplaceMonth(leapDay, 3), EncodeDateTime(2024, 3, 29, 6, 0, 0, 0));
  EXPECT_EQ(ReplaceDay(leapDay, 1), EncodeDateTime(2024, 2, 1, 6, 0, 0, 0));
  // AddYears moves to the 28th when the target year has no 29 February; ReplaceYear throws in that
  // case, as shown below.
  EXPECT_EQ(AddYears(leapDay, 1), EncodeDateTime(2025, 2, 28, 6, 0, 0, 0));
  TDateTime result = 0;
  // The Try form reports the impossible date by returning false. kKeepDatePart takes a part from
  // the given value, here 29 February 06:00.
  EXPECT_FALSE(TryReplaceDateTimeParts(leapDay, {2023, kKeepDatePart, kKeepDatePart, kKeepDatePart, kKeepDatePart,
                                                 kKeepDatePart, kKeepDatePart},
                                       result));
  try {
    ReplaceYear(leapDay, 2023);
    FAIL() << "no conversion error";
  } catch (const EConvertError& e) {
    // Kept parts are filled in from the value, and numbers are written without leading zeros.
    EXPECT_EQ(e.Message(), "'2023/2/29 6:0:0.0' is not a valid date and time");
  }
  // Parts of the value 0 that are not given read as "?"; separators follow the settings.
  TFormatSettings dotted = DefaultFormatSettings();
  dotted.DateSeparator = '.';
  dotted.TimeSeparator = '-';
  dotted.DecimalSeparator = ',';
  ScopedFormatSettings scoped(dotted);
  try {
    // 30 February makes this fail. The 5 milliseconds are given, so they show after the decimal
    // separator.
    ReplaceDateTimeParts(0, {2023, 2, 30, kKeepDatePart, kKeepDatePart, kKeepDatePart, 5});
    FAIL() << "no conversion error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'2023.2.30 ?-?-?,5' is not a valid date and time");
  }
}

}  // namespace
