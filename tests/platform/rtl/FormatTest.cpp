/*
 * Checks the exact text produced for floating-point values and by Format, mostly through tables of
 * inputs and expected strings. A row of the float table holds a value, a choice of separators and
 * a Call, which hands the value to one of three conversion functions. RunFloatTable walks those
 * rows, first under the rounding mode in force and then under four modes set in turn. The rows
 * pass their settings explicitly, while the tests of program-wide settings install them through a
 * scoped object and call without a settings argument. Format has two tables of its own, one of
 * results and one of inputs that must raise EConvertError.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "FloatFormat.h"
#include "Format.h"
#include "FormatSettings.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// The smallest positive subnormal double. Fixed layouts must round it to zero, while general and
// exponent layouts must still show its digits.
const double kDenormal = std::numeric_limits<double>::denorm_min();

// Both separators change together. With only the decimal mark replaced, 1234567.891 would read
// "1,234,567,89", with nothing to tell grouping from decimals.
TFormatSettings Comma() {
  TFormatSettings s = DefaultFormatSettings();
  s.DecimalSeparator = ',';
  s.ThousandSeparator = '.';
  return s;
}

// What to call: FloatToStr, FloatToStrF or FormatFloat.
struct Call {
  // Decides which fields below count: Str reads none of them, StrF reads format, precision and
  // digits, and Picture reads picture alone.
  enum Kind { Str, StrF, Picture } kind;
  TFloatFormat format = ffGeneral;
  // The precision is a number of significant digits. The meaning of digits depends on the format:
  // decimals for fixed, number and currency, but the least number of exponent digits for general
  // and exponent, so 1234.5 with 3 and 2 in general form gives "1.23E03".
  int precision = 0, digits = 0;
  std::string picture;

  // Settings go to all three functions as an argument, so one row can be run with either separator
  // without touching program-wide state.
  std::string Run(double v, const TFormatSettings& s) const {
    switch (kind) {
      case Str: return FloatToStr(v, s);
      case StrF: return FloatToStrF(v, format, precision, digits, s);
      default: return FormatFloat(picture, v, s);
    }
  }
  std::string Describe() const {
    switch (kind) {
      case Str: return "FloatToStr";
      // The format shows up as the number of its enumerator, since std::to_string converts it to
      // an integer.
      case StrF: return "FloatToStrF(" + std::to_string(format) + "," + std::to_string(precision) + "," +
                        std::to_string(digits) + ")";
      default: return "FormatFloat(\"" + picture + "\")";
    }
  }
};

// The initializers of G, F and P follow the order of Call's fields. The zeros and ffGeneral here
// only fill places that Run does not read for this kind.
Call G() { return {Call::Str, ffGeneral, 0, 0, {}}; }
Call F(TFloatFormat f, int p, int d) { return {Call::StrF, f, p, d, {}}; }
Call P(std::string picture) { return {Call::Picture, ffGeneral, 0, 0, std::move(picture)}; }

// The rows are brace-initialized in this field order, and expected is compared character by
// character, so padding, sign and exponent width all count.
struct Case {
  double value;
  bool comma;
  Call call;
  std::string expected;
};

// Built on the first call and then shared by all passes. Many fixed rows depend on rounding twice:
// 1.005 is stored just below its decimal value, becomes 1.00500000000000 at 15 digits, and then
// gives "1.01" at two decimals. Signs and picture sections follow the rounded value, so -0.001 at
// two decimals is "0.00" and 0.001 takes the 'zero' section. General form turns to an exponent
// when the integer part needs more digits than the precision, as 999999999999999.5 does once
// rounded up to 1E15.
const std::vector<Case>& FloatCases() {
  static const std::vector<Case> cases = {
      // General form, 15 significant digits.
      {0, false, G(), "0"},
      {-0.0, false, G(), "0"},
      {1, false, G(), "1"},
      {0.1, false, G(), "0.1"},
      {0.1 + 0.2, false, G(), "0.3"},
      {1.0 / 3, false, G(), "0.333333333333333"},
      {2.0 / 3, false, G(), "0.666666666666667"},
      {-1.25, false, G(), "-1.25"},
      {1.5, true, G(), "1,5"},
      {123456789012345.0, false, G(), "123456789012345"},
      {999999999999999.0, false, G(), "999999999999999"},
      {999999999999999.5, false, G(), "1E15"},
      {1e15, false, G(), "1E15"},
      {1234567890123456.0, false, G(), "1.23456789012346E15"},
      {1e100, false, G(), "1E100"},
      {1e-4, false, G(), "0.0001"},
      {1e-5, false, G(), "1E-5"},
      {-1.5e-5, false, G(), "-1.5E-5"},
      {100000000000000.5, false, G(), "100000000000001"},  // an exact half at digit 16
      {DBL_MAX, false, G(), "1.79769313486232E308"},
      {-DBL_MAX, false, G(), "-1.79769313486232E308"},
      {DBL_MIN, false, G(), "2.2250738585072E-308"},
      {kDenormal, false, G(), "4.94065645841247E-324"},
      {kNaN, false, G(), "NAN"},
      {kInf, false, G(), "INF"},
      {-kInf, false, G(), "-INF"},
      {1234.5, false, F(ffGeneral, 3, 0), "1.23E3"},
      {1234.5, false, F(ffGeneral, 3, 2), "1.23E03"},
      {0.00001234, false, F(ffGeneral, 15, 0), "1.234E-5"},

      // Fixed: the 15-digit text is rounded again, half away from zero.
      {2.675, false, F(ffFixed, 15, 2), "2.68"},
      {2.675, false, F(ffFixed, 18, 2), "2.67"},  // 18 digits show 2.67499999999999982
      {1.005, false, F(ffFixed, 15, 2), "1.01"},
      {0.285, false, F(ffFixed, 15, 2), "0.29"},
      {1.005, false, F(ffFixed, 15, 15), "1.005000000000000"},
      {12.3456789, false, F(ffFixed, 15, 3), "12.346"},
      {2.675, true, F(ffFixed, 15, 2), "2,68"},
      {-0.001, false, F(ffFixed, 15, 2), "0.00"},
      {-0.0, false, F(ffFixed, 15, 2), "0.00"},
      {0.0001, false, F(ffFixed, 15, 3), "0.000"},
      {0.0005, false, F(ffFixed, 15, 3), "0.001"},
      {1e15, false, F(ffFixed, 15, 2), "1E15"},
      {1e15, false, F(ffFixed, 16, 2), "1000000000000000.00"},
      {999999999999999.0, false, F(ffFixed, 15, 1), "999999999999999.0"},
      {DBL_MAX, false, F(ffFixed, 15, 2), "1.79769313486232E308"},
      {DBL_MIN, false, F(ffFixed, 15, 2), "0.00"},
      {kDenormal, false, F(ffFixed, 15, 2), "0.00"},
      {kNaN, false, F(ffFixed, 15, 2), "NAN"},
      {-kInf, false, F(ffFixed, 15, 2), "-INF"},

      // Number and currency.
      {1234567.891, false, F(ffNumber, 15, 2), "1,234,567.89"},
      {1234567.891, true, F(ffNumber, 15, 2), "1.234.567,89"},
      {-999.5, false, F(ffNumber, 15, 0), "-1,000"},
      {123.0, false, F(ffNumber, 15, 0), "123"},
      {kInf, false, F(ffNumber, 15, 2), "INF"},
      {1234.5, false, F(ffCurrency, 15, 2), "$1,234.50"},
      {-12.5, false, F(ffCurrency, 15, 2), "($12.50)"},

      // Exponent.
      {1234.5, false, F(ffExponent, 4, 2), "1.235E+03"},
      {1234.5, false, F(ffExponent, 15, 3), "1.23450000000000E+003"},
      {0, false, F(ffExponent, 4, 2), "0.000E+00"},
      {-0.000123, false, F(ffExponent, 3, 0), "-1.23E-4"},
      {DBL_MAX, false, F(ffExponent, 15, 3), "1.79769313486232E+308"},
      {kDenormal, false, F(ffExponent, 3, 0), "4.94E-324"},
      {1.5, true, F(ffExponent, 2, 1), "1,5E+0"},
      {kNaN, false, F(ffExponent, 4, 2), "NAN"},

      // Halves in every layout: away from zero.
      {0.5, false, F(ffFixed, 15, 0), "1"},
      {1.5, false, F(ffFixed, 15, 0), "2"},
      {2.5, false, F(ffFixed, 15, 0), "3"},
      {-2.5, false, F(ffFixed, 15, 0), "-3"},
      {0.125, false, F(ffFixed, 15, 2), "0.13"},
      {-0.125, false, F(ffFixed, 15, 2), "-0.13"},
      {2500.5, false, F(ffNumber, 15, 0), "2,501"},
      {0.125, false, F(ffCurrency, 15, 2), "$0.13"},
      {2.5, false, F(ffExponent, 1, 0), "3E+0"},
      {-2.5, false, F(ffExponent, 1, 0), "-3E+0"},
      {2.5, false, F(ffGeneral, 1, 0), "3"},
      {0.25, false, F(ffGeneral, 1, 0), "0.3"},
      {2.5, false, P("0"), "3"},
      {-2.5, false, P("0"), "-3"},
      {0.125, false, P("0.00"), "0.13"},
      {0.25, false, P("0E+0"), "3E-1"},

      // Pictures.
      {1234567.891, false, P("#,##0.00"), "1,234,567.89"},
      {1234567.891, true, P("#,##0.00"), "1.234.567,89"},
      {0, false, P("#,##0.00"), "0.00"},
      {-1234.5, false, P("#,##0.00"), "-1,234.50"},
      {999999.5, false, P("#,##0"), "1,000,000"},
      {3.14159, false, P("0.000;-0.000"), "3.142"},
      {-3.14159, false, P("0.000;-0.000"), "-3.142"},
      {-0.0001, false, P("0.000;-0.000"), "0.000"},  // rounds to zero: no sign
      {1234.5, false, P("0.00E+00"), "1.23E+03"},
      {0.000123, false, P("0.00E+00"), "1.23E-04"},
      {0, false, P("0.00E+00"), "0.00E+00"},
      {-1234.5, false, P("0.00E+00"), "-1.23E+03"},
      {1234.5, false, P("0.00e-00"), "1.23e03"},
      {0.000123, false, P("0.00E-0"), "1.23E-4"},
      {0, false, P("#"), ""},
      {7.5, false, P("#"), "8"},
      {1234, false, P("#"), "1234"},
      {0.5, false, P("#.##"), ".5"},
      {1, false, P("#.##"), "1"},
      {5, false, P("000"), "005"},
      {1234, false, P("0-00"), "12-34"},
      {0, false, P("0.00;(0.00);'zero'"), "zero"},
      {0.001, false, P("0.00;(0.00);'zero'"), "zero"},
      {-5, false, P("0.00;(0.00);'zero'"), "(5.00)"},
      {5, false, P("0.00;(0.00);'zero'"), "5.00"},
      {-5, false, P("0.00;;'nil'"), "-5.00"},  // empty negative section: the first, with "-"
      {0, false, P("0.00;(0.00)"), "0.00"},
      {0, false, P("0.00;(0.00);"), "0.00"},
      {5, false, P(";0.00"), "5"},  // empty first section: general form
      {1.5, false, P(""), "1.5"},
      {2.25, false, P("'Value: '0.0"), "Value: 2.3"},
      {2.25, false, P("0.0\" kPa\""), "2.3 kPa"},
      {1e20, false, P("0.00"), "1E20"},
      {kNaN, false, P("0.00"), "NAN"},
      {-kInf, false, P("#,##0"), "-INF"},
      {DBL_MAX, false, P("0.00E+000"), "1.80E+308"},
      {kDenormal, false, P("0.00"), "0.00"},
  };
  return cases;
}

// Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
void RunFloatTable() {
  for (const Case& c : FloatCases()) {
    const TFormatSettings s = c.comma ? Comma() : DefaultFormatSettings();
    // All rows fail at this same source line, so the message must name the call, the value and the
    // separators to identify the row.
    EXPECT_EQ(c.call.Run(c.value, s), c.expected)
        << c.call.Describe() << " of " << c.value << (c.comma ? " with comma" : "");
  }
}

}  // namespace

TEST(FloatFormat, Table) {
  RunFloatTable();
}

// The texts do not depend on the floating-point rounding mode in force.
TEST(FloatFormat, TableInEveryRoundingMode) {
  // The rounding mode is state of the thread and outlives the test, so it is kept here to be put
  // back for the tests that follow.
  const int saved = std::fegetround();
  // The directed modes are the hard ones: 2.0 / 3 must still end in 7, where plain cutting toward
  // zero would leave 0.666666666666666.
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    // A nonzero result means the mode was not set. Going on would repeat the table under the
    // previous mode and prove nothing.
    ASSERT_EQ(std::fesetround(mode), 0);
    RunFloatTable();
  }
  std::fesetround(saved);
}

// Covers the four entry points called without settings. "1.234,5" needs both separators to come
// from the installed settings, and 0.25 at one decimal also shows the half going away from zero.
TEST(FloatFormat, ProgramWideSettingsApply) {
  TFormatSettings s = Comma();
  ScopedFormatSettings scoped(s);
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 1), "1.234,5");
  EXPECT_EQ(FormatFloat("0.00", 0.5), "0,50");
  EXPECT_EQ(Format("%.1f", {0.25}), "0,3");
}

// The inner braces end the scoped object's life before the checks, which expect the point that was
// in force earlier.
TEST(FloatFormat, SettingsRestoredAfterScope) {
  {
    ScopedFormatSettings scoped(Comma());
  }
  EXPECT_EQ(FormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(FloatToStr(1.5), "1.5");
}

TEST(FloatFormat, DecimalRecord) {
  // With 9999 decimals allowed, only the 15-digit limit applies. Trailing zeros are dropped,
  // leaving "2675", and exponent 1 puts the point after the first digit: 0.2675 times 10.
  TFloatRec r = FloatToDecimal(-2.675, 15, 9999);
  EXPECT_EQ(r.Digits, "2675");
  EXPECT_EQ(r.Exponent, 1);
  EXPECT_TRUE(r.Negative);
  // At two decimals nothing of -0.004 remains, so zero is an empty digit string with exponent 0
  // and no sign.
  r = FloatToDecimal(-0.004, 15, 2);
  EXPECT_EQ(r.Digits, "");
  EXPECT_EQ(r.Exponent, 0);
  EXPECT_FALSE(r.Negative);
  // Rounding 99.96 to one decimal carries through every digit to 100.0. The exponent grows from 2
  // to 3 and the zeros are dropped, so "1" stands for 0.1 times 1000.
  r = FloatToDecimal(99.96, 15, 1);
  EXPECT_EQ(r.Digits, "1");
  EXPECT_EQ(r.Exponent, 3);
  EXPECT_EQ(FloatToDecimal(kNaN, 15, 0).Special, TFloatRec::NaN);
  EXPECT_EQ(FloatToDecimal(-kInf, 15, 0).Special, TFloatRec::NegInf);
}

// ---- Format ----

TEST(Format, Table) {
  struct FormatCase {
    std::string fmt;
    std::vector<FormatArg> args;
    std::string expected;
  };
  // The 64-bit type matters: "%u" of a plain int -1 gives 2^32 - 1, while this one gives 2^64 - 1.
  const std::int64_t minusOne64 = -1;
  // An index such as "%0:s" also moves the position for what follows, so "%1:s %0:s %s" ends with
  // argument 1 again. A star takes its number from the arguments before the value: "%0:*.*f" with
  // 8, 2 and 3.14159 uses width 8 and two decimals. Precision means least digits for "%d",
  // greatest length for "%s" and significant digits for "%e".
  const std::vector<FormatCase> cases = {
      {"%d", {42}, "42"},
      {"%5d|%-5d|", {42, 42}, "   42|42   |"},
      {"%.3d", {-5}, "-005"},
      {"%d", {minusOne64 << 40}, "-1099511627776"},
      {"%u", {-1}, "4294967295"},
      {"%u", {minusOne64}, "18446744073709551615"},
      {"%x", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%s", {"abc"}, "abc"},
      {"%s", {std::string("text")}, "text"},
      {"%s%s", {'a', std::string_view("b")}, "ab"},
      {"%.2s", {"abcdef"}, "ab"},
      {"[%6s|%-6s]", {"ab", "cd"}, "[    ab|cd    ]"},
      {"%0.2f", {2.5}, "2.50"},
      {"%0.2f", {2.675}, "2.67"},  // %f works on 18 digits: 2.67499999999999982
      {"%.1f", {0.25}, "0.3"},
      {"%f", {1.0}, "1.00"},
      {"%.0f", {-0.4}, "0"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {1234.5}, "1.23E+003"},
      {"%g", {0.1}, "0.1"},
      {"%g", {1e20}, "1E20"},
      {"%.3g", {1234.5}, "1.23E3"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {1234567.891}, "1,234,568"},
      {"%m", {-12.5}, "($12.50)"},
      {"%m", {1234.5}, "$1,234.50"},
      {"%f", {std::numeric_limits<double>::quiet_NaN()}, "NAN"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"%*d", {5, 42}, "   42"},
      {"%-*d|", {4, 7}, "7   |"},
      {"%.*f", {1, 2.25}, "2.3"},
      {"%0:*.*f", {8, 2, 3.14159}, "    3.14"},
      {"100%%", {}, "100%"},
      {"%p", {static_cast<const void*>(reinterpret_cast<void*>(0x1234))}, "00001234"},
      {"%D %S %X", {1, "x", 10}, "1 x A"},
      {"Shear under %0.2f %s to %s", {12.345, "kPa", "peak"}, "Shear under 12.35 kPa to peak"},
      {"DSN=VTQ_Sarnix;DBQ=%0:s;UID=admin;PWD=%1:s", {"/d/Sarnix.MDB", "pw"},
       "DSN=VTQ_Sarnix;DBQ=/d/Sarnix.MDB;UID=admin;PWD=pw"},
      {"def~plt%d.cfg", {3}, "def~plt3.cfg"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(Format(c.fmt, c.args), c.expected) << c.fmt;
  // Settings given as a third argument must reach both the decimal mark and the grouping.
  EXPECT_EQ(Format("%.2f|%n", {1.5, 1234.5}, Comma()), "1,50|1.234,50");
}

// The rows cover arguments of the wrong type, too few arguments, an unknown letter, a lone percent
// sign, a point without digits and a star fed with text. Integers and floats do not stand in for
// each other: "%d" refuses 1.5 and "%f" refuses 1.
TEST(Format, InvalidOrIncompatibleRaises) {
  struct Bad {
    std::string fmt;
    std::vector<FormatArg> args;
  };
  const std::vector<Bad> cases = {
      {"%d", {1.5}}, {"%s", {1}},    {"%f", {1}},     {"%d %d", {1}}, {"%k", {1}},
      {"%", {}},     {"%.s", {"a"}}, {"%*d", {"x", 1}}, {"%p", {1}},   {"%x", {"a"}},
  };
  for (const Bad& c : cases) {
    try {
      Format(c.fmt, c.args);
      // Reached only when Format returned normally. It records the failure and lets the loop go on
      // to the next row.
      ADD_FAILURE() << "no error for " << c.fmt;
    } catch (const EConvertError& e) {
      // The message quotes the format string unchanged, which is why the rows need no expected
      // text.
      EXPECT_EQ(e.Message(), "Format '" + c.fmt + "' invalid or incompatible with argument");
    }
  }
}
