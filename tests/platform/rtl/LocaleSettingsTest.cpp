#include "LocaleSettings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "DateUtils.h"
#include "FloatFormat.h"

namespace {

TLocaleInfo Locale(const char* point, const char* thousands, const char* date, const char* time,
                   const char* timeAmPm = "%I:%M:%S %p") {
  TLocaleInfo info;
  info.NumericChosen = info.TimeChosen = info.Utf8 = true;
  info.DecimalPoint = point;
  info.ThousandsSeparator = thousands;
  info.DateFormat = date;
  info.TimeFormat = time;
  info.TimeFormatAmPm = timeAmPm;
  info.AmText = "AM";
  info.PmText = "PM";
  return info;
}

// What the C library gives for some locales, and the texts the program then writes.
TEST(LocaleSettings, SeparatorsAndPatternsOfTheLocale) {
  struct Case {
    const char* name;
    TLocaleInfo info;
    char decimal, thousands, dateSeparator, timeSeparator;
    const char* shortDate;
    const char* number;    // FloatToStr(1234.5)
    const char* dateTime;  // 2024-02-29 14:05:09 as "ddddd tt"
  };
  const Case cases[] = {
      {"de_DE", Locale(",", ".", "%d.%m.%Y", "%H:%M:%S"), ',', '.', '.', ':', "dd/MM/yyyy", "1234,5",
       "29.02.2024 14:05:09"},
      {"en_US", Locale(".", ",", "%m/%d/%Y", "%r"), '.', ',', '/', ':', "MM/dd/yyyy", "1234.5",
       "02/29/2024 02:05:09 PM"},
      {"fr_FR", Locale(",", "\xe2\x80\xaf", "%d/%m/%Y", "%H:%M:%S"), ',', ' ', '/', ':', "dd/MM/yyyy", "1234,5",
       "29/02/2024 14:05:09"},
      {"sv_SE", Locale(",", "", "%Y-%m-%d", "%H:%M:%S"), ',', '.', '-', ':', "yyyy/MM/dd", "1234,5",
       "2024-02-29 14:05:09"},
      {"ja_JP",
       Locale(".", ",", "%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5",
              "%H\xe6\x99\x82%M\xe5\x88\x86%S\xe7\xa7\x92"),
       '.', ',', '/', ':', nullptr, "1234.5", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TFormatSettings s = FormatSettingsFromLocale(c.info);
    EXPECT_EQ(s.DecimalSeparator, c.decimal);
    EXPECT_EQ(s.ThousandSeparator, c.thousands);
    EXPECT_EQ(s.DateSeparator, c.dateSeparator);
    EXPECT_EQ(s.TimeSeparator, c.timeSeparator);
    if (c.shortDate) {
      EXPECT_EQ(s.ShortDateFormat, c.shortDate);
    }
    EXPECT_EQ(FloatToStr(1234.5, s), c.number);
    const TDateTime when = EncodeDateTime(2024, 2, 29, 14, 5, 9, 0);
    if (c.dateTime) {
      EXPECT_EQ(FormatDateTime("ddddd tt", when, s), c.dateTime);
    }
    // What the program writes it reads back.
    TDateTime back = 0;
    ASSERT_TRUE(TryStrToDate(DateToStr(when, s), back, s)) << DateToStr(when, s);
    EXPECT_EQ(back, EncodeDate(2024, 2, 29));
  }
}

// Letters and other characters between the fields are quoted, so they print as they are.
TEST(LocaleSettings, PicturesQuoteTheirLiterals) {
  char separator = 0;
  const std::string picture = PictureFromStrftime("%A, %e. %B %Y", true, separator);
  EXPECT_EQ(separator, ',');
  TFormatSettings s = DefaultFormatSettings();
  s.DateSeparator = separator;
  EXPECT_EQ(FormatDateTime(picture, EncodeDate(2024, 2, 29), s), "Thursday, 29. February 2024");
  EXPECT_EQ(PictureFromStrftime("%Y\xe5\xb9\xb4%m\xe6\x9c\x88", true, separator), "yyyy\"\xe5\xb9\xb4\"MM\"\xe6\x9c\x88\"");
  EXPECT_EQ(separator, 0);
  EXPECT_EQ(PictureFromStrftime("%H:%M:%S %Z", false, separator), "");  // no picture for the zone
}

// Under the C locale, and for what a locale leaves out, the en-US defaults stay.
TEST(LocaleSettings, TheCLocaleAndGapsKeepTheDefaults) {
  const TFormatSettings defaults = DefaultFormatSettings();
  TLocaleInfo c = Locale(".", "", "%m/%d/%y", "%H:%M:%S");
  c.NumericChosen = c.TimeChosen = false;
  const TFormatSettings s = FormatSettingsFromLocale(c);
  EXPECT_EQ(s.ShortDateFormat, defaults.ShortDateFormat);
  EXPECT_EQ(s.ThousandSeparator, defaults.ThousandSeparator);
  EXPECT_EQ(s.LongTimeFormat, defaults.LongTimeFormat);

  // A pattern with a conversion that has no picture, and a multi-byte decimal mark.
  const TFormatSettings odd = FormatSettingsFromLocale(Locale("\xd9\xab", "", "%j.%Y", "%H:%M:%S"));
  EXPECT_EQ(odd.DecimalSeparator, '.');
  EXPECT_EQ(odd.ShortDateFormat, defaults.ShortDateFormat);
  EXPECT_EQ(odd.DateSeparator, defaults.DateSeparator);
}

// A program started under the C locale (as the tests are) begins with the en-US settings; the
// settings are taken once, at start.
TEST(LocaleSettings, AProgramStartsWithItsLocaleSettings) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("LC_ALL", "C", 1);
    const TLocaleInfo info = SystemLocaleInfo();
    ::_exit(!info.NumericChosen && !info.TimeChosen && FloatToStr(0.5, SystemFormatSettings()) == "0.5" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
