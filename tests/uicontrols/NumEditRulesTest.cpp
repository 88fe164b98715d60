// The exit and mask rules of the numeric and time edits, with pinned separators.
#include "NumEditRules.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks the rules behind the numeric and time edits without a widget, partly from tables of
// cases. A numeric rules object carries state: ValidMask settles the mask and with it the number
// of decimals, which FormatValue and Exit then use, so the mask is set before them. Exit judges a
// typed text against the default and the bounds and says whether it had to be replaced. The time
// rules are static and take the format settings with each call.
TFormatSettings Settings(char decimal, char time = ':') {
  TFormatSettings s = DefaultFormatSettings();
  s.DecimalSeparator = decimal;
  // The two marks must differ to be told apart: a decimal comma gets a thousands point, and
  // otherwise the thousands mark is a comma.
  s.ThousandSeparator = decimal == ',' ? '.' : ',';
  s.TimeSeparator = time;
  return s;
}

TEST(NumEditRulesTest, MasksAndDecimals) {
  const TFormatSettings point = Settings('.'), comma = Settings(',');
  struct Case {
    const TFormatSettings* settings;
    const char* mask;
    const char* editMask;
    int decimals;
    const char* formattedDefault;  // DefVal 0
  } cases[] = {
      {&point, "9999999;1; ", "9999999;1; ", 0, "0"},
      {&point, "9.99;1; ", "9.99;1; ", 2, "0.00"},
      {&comma, "9999.99;1; ", "9999,99;1; ", 2, "0,00"},  // the mask follows the locale
      {&point, "9999,9;1; ", "9999.9;1; ", 1, "0.0"},
      {&point, "99A9.9;1; ", "9999999;1; ", 0, "0"},      // a letter: the default mask
      {&point, "99-9;1; ", "9999999;1; ", 0, "0"},
  };
  for (const Case& c : cases) {
    TNumEditRules rules(*c.settings);
    EXPECT_EQ(c.editMask, rules.ValidMask(c.mask)) << c.mask;
    EXPECT_EQ(c.decimals, rules.Decimals()) << c.mask;
    EXPECT_EQ(c.formattedDefault, rules.FormatValue(0)) << c.mask;
  }
  // A later mask replaces the earlier one's decimals: none for 54000, two for 0.33. The whole
  // number is written without a thousands mark.
  TNumEditRules rules(point);
  rules.ValidMask("99999;1; ");
  EXPECT_EQ("54000", rules.FormatValue(54000));
  rules.ValidMask("9.99;1; ");
  EXPECT_EQ("0.33", rules.FormatValue(0.33));
}

TEST(NumEditRulesTest, BoundsAreClamped) {
  TNumEditRules rules(DefaultFormatSettings());
  // 1e7 is 10000000, one above the limit of 9999999, so it is cut back; a bound inside the limits,
  // such as 5, is kept as given.
  rules.SetMaximum(1e7);
  rules.SetMinimum(-1e7);
  EXPECT_EQ(9999999.0, rules.Maximum());
  EXPECT_EQ(-9999999.0, rules.Minimum());
  rules.SetMaximum(5);
  EXPECT_EQ(5.0, rules.Maximum());
}

// A number equal to the default passes even outside the range, as 0 does with bounds 1 to 10.
// Otherwise the bounds have a tolerance that fits half a unit of the last decimal: with two
// decimals 0.005, so 9999.994 passes a maximum of 9999.99 and 9999.996 does not. A number beyond
// that becomes the nearer bound, and a blank or unreadable entry the default, both written with
// the mask's decimals.
TEST(NumEditRulesTest, ExitTable) {
  const TFormatSettings point = Settings('.'), comma = Settings(',');
  struct Case {
    const char* what;
    const TFormatSettings* settings;
    const char* mask;
    double defVal, minimum, maximum;
    const char* typed;
    bool corrected;
    const char* text;  // the corrected text
  } cases[] = {
      {"default allowed outside the range", &point, "99.9;1; ", 0, 1, 10, "0  . ", false, ""},
      {"0.5 below 1 with one decimal", &point, "99.9;1; ", 0, 1, 10, "0 .5", true, "1.0"},
      {"0.5 within tolerance of 1, no decimals", &point, "9999999;1; ", 0, 1, 10, "0.5", false, ""},
      {"9999.994 within tolerance", &point, "9999.99;1; ", 0, 0, 9999.99, "9999.994", false, ""},
      {"9999.996 beyond it", &point, "9999.99;1; ", 0, 0, 9999.99, "9999.996", true, "9999.99"},
      {"above the maximum", &point, "9999999;1; ", 0, 0, 100, "250    ", true, "100"},
      {"comma locale", &comma, "9999.99;1; ", 1, 0, 50, "  60,5 ", true, "50,00"},
      {"comma locale within", &comma, "9999.99;1; ", 1, 0, 50, "  20,5 ", false, ""},
      {"blank entry", &point, "9999.99;1; ", 2.5, 0, 10, "    .  ", true, "2.50"},
      {"empty entry", &point, "9999999;1; ", 3, 0, 10, "       ", true, "3"},
      {"garbage", &point, "9999999;1; ", 3, 0, 10, "1-2", true, "3"},
  };
  for (const Case& c : cases) {
    TNumEditRules rules(*c.settings);
    rules.ValidMask(c.mask);
    rules.DefVal = c.defVal;
    rules.SetMinimum(c.minimum);
    rules.SetMaximum(c.maximum);
    const TNumEditRules::ExitResult r = rules.Exit(c.typed);
    EXPECT_EQ(c.corrected, r.corrected) << c.what;
    if (c.corrected) {
      EXPECT_EQ(c.text, r.text) << c.what;
    }
  }
}

// What a reader of the edit gets while the entry still holds the mask's blanks (the exit has
// not tidied it yet): the same number the exit would read, or none.
TEST(NumEditRulesTest, ValueTable) {
  const TFormatSettings point = Settings('.'), comma = Settings(',');
  struct Case {
    const TFormatSettings* settings;
    const char* text;
    const char* entry;
    std::optional<double> value;
  } cases[] = {
      {&point, "250  .  ", "250.", 250},
      {&point, "  2 .5 ", "2.5", 2.5},
      {&point, "0.125", "0.125", 0.125},
      {&point, "-3.5", "-3.5", -3.5},
      {&point, "  60 ", "60", 60},
      {&comma, "  20,5 ", "20,5", 20.5},
      {&comma, "20.5", "20.5", std::nullopt},   // not the locale's mark
      {&point, "    .  ", "", std::nullopt},     // blanks and the mark only: nothing typed
      {&comma, "    ,  ", "", std::nullopt},
      {&point, "", "", std::nullopt},
      {&point, "       ", "", std::nullopt},
      {&point, "1-2", "1-2", std::nullopt},
      {&point, "1.2.3", "1.2.3", std::nullopt},
      {&point, "1e999", "1e999", std::nullopt},  // no infinite weights or stresses
  };
  for (const Case& c : cases) {
    // Unlike Exit, Value puts no default in place of a blank entry, so a caller can tell nothing
    // typed from a typed 0. No mask has to be set before these two calls.
    const TNumEditRules rules(*c.settings);
    EXPECT_EQ(c.entry, rules.Entry(c.text)) << '"' << c.text << '"';
    EXPECT_EQ(c.value, rules.Value(c.text)) << '"' << c.text << '"';
  }
}

TEST(NumEditRulesTest, SwappedBoundsAreExchangedForGood) {
  TNumEditRules rules(DefaultFormatSettings());
  rules.SetMaximum(1);
  rules.SetMinimum(5);
  // The bounds were given as 5 to 1. After Exit they stand as 1 to 5, so 7 is above the maximum
  // and becomes 5.
  const TNumEditRules::ExitResult r = rules.Exit("7");
  EXPECT_EQ(5.0, rules.Maximum());
  EXPECT_EQ(1.0, rules.Minimum());
  EXPECT_TRUE(r.corrected);
  EXPECT_EQ("5", r.text);
}

TEST(NumEditRulesTest, WarningCutsTheBoundsToWholeNumbers) {
  TNumEditRules rules(DefaultFormatSettings());
  rules.SetMinimum(0.1);
  rules.SetMaximum(1.0);
  // Bounds are cut towards zero, not rounded: -2.7 gives -2 and 1234.9 gives 1234. Each is padded
  // on the left to three characters, and a longer one is shown whole.
  EXPECT_EQ("Invalid entry. Entry must be between   0 and   1.", rules.WarningText());
  rules.SetMinimum(-2.7);
  rules.SetMaximum(1234.9);
  EXPECT_EQ("Invalid entry. Entry must be between  -2 and 1234.", rules.WarningText());
}

TEST(TimeEditRulesTest, MasksAndBlanks) {
  const TFormatSettings colon = Settings('.'), dot = Settings(',', '.');
  EXPECT_EQ("99:99;1; ", TTimeEditRules::ValidMask("99:99;1; ", colon));
  EXPECT_EQ("00:00;0; ", TTimeEditRules::ValidMask("00:00;0; ", colon));
  // A mask without the locale's time separator is replaced by the default, which keeps its colon
  // even where the locale uses a dot.
  EXPECT_EQ("99:99;1; ", TTimeEditRules::ValidMask("99.99;1; ", colon));  // a point
  EXPECT_EQ("99:99;1; ", TTimeEditRules::ValidMask("9999;1; ", colon));   // no separator
  EXPECT_EQ("99:99;1; ", TTimeEditRules::ValidMask("99:99;1; ", dot));    // not this locale's
  // Blank means that nothing is left beside spaces and the separator, so a single digit already
  // counts as an entry.
  EXPECT_TRUE(TTimeEditRules::IsBlank("  :  ", colon));
  EXPECT_TRUE(TTimeEditRules::IsBlank("", colon));
  EXPECT_FALSE(TTimeEditRules::IsBlank("25:99", colon));  // hours and minutes are not tested
  EXPECT_FALSE(TTimeEditRules::IsBlank(" 1:  ", colon));
}

}  // namespace
