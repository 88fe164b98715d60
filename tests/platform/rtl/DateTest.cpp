/*
 * Encodes, decodes, formats and parses dates and times held as a TDateTime, a number whose whole
 * part counts days from 1899-12-30 and whose fraction is the time of day. Most tests walk a table
 * of cases and print the failing input. Those that depend on the present moment install a
 * VirtualClock as the default clock first. Regional forms come from the settings built by the
 * German and Iso helpers, which are passed to the call under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clock.h"
#include "DateUtils.h"
#include "Exceptions.h"

namespace {

struct Ymd {
  int y, m, d;
};

// Builds the expected values of the later tests; parts left out are zero, which means midnight.
// The minute is n because m is the month, as in the format patterns.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return EncodeDateTime(y, m, d, h, n, s, ms);
}

// The slash in a date pattern stands for DateSeparator, so this pattern gives 05.03.2009 and not
// 05/03/2009.
TFormatSettings German() {
  TFormatSettings s = DefaultFormatSettings();
  s.DateSeparator = '.';
  s.ShortDateFormat = "dd/mm/yyyy";
  s.LongTimeFormat = "hh:nn:ss";
  s.DecimalSeparator = ',';
  return s;
}

// The order of the fields in ShortDateFormat is also the order in which a date is read, here year
// first, with dashes between.
TFormatSettings Iso() {
  TFormatSettings s = DefaultFormatSettings();
  s.DateSeparator = '-';
  s.ShortDateFormat = "yyyy/mm/dd";
  return s;
}

}  // namespace

TEST(DateEncode, SerialNumbers) {
  struct Case {
    Ymd date;
    double serial;
  };
  // Day 0 is 1899-12-30, so 1900-01-01 is 2 and the day before the start is -1. The last two rows
  // are the first and last dates that can be encoded.
  const std::vector<Case> cases = {
      {{1899, 12, 30}, 0},     {{1899, 12, 29}, -1},     {{1900, 1, 1}, 2},
      {{2000, 1, 1}, 36526},   {{2009, 3, 5}, 39877},    {{2024, 2, 29}, 45351},
      {{1, 1, 1}, -693593},    {{9999, 12, 31}, 2958465},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.date.y, c.date.m, c.date.d), c.serial) << c.date.y << "-" << c.date.m << "-" << c.date.d;
    int y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.date.y);
    EXPECT_EQ(m, c.date.m);
    EXPECT_EQ(d, c.date.d);
  }
}

TEST(DateEncode, InvalidPartsRaise) {
  for (const Ymd& bad : std::vector<Ymd>{{2023, 2, 29}, {0, 1, 1}, {2020, 13, 1}, {2020, 0, 1}, {10000, 1, 1},
                                         {2020, 4, 31}, {2020, 1, 0}}) {
    // The odd starting value shows that a failed attempt leaves the output as it was.
    TDateTime v = 123;
    EXPECT_FALSE(TryEncodeDate(bad.y, bad.m, bad.d, v));
    EXPECT_EQ(v, 123);
    try {
      EncodeDate(bad.y, bad.m, bad.d);
      // Reached only when EncodeDate did not throw, which is the failure being looked for.
      ADD_FAILURE() << bad.y << "-" << bad.m << "-" << bad.d;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
  }
  // Each of these calls has one part just past the end of its range: hours stop at 23, minutes at
  // 59, milliseconds at 999.
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(DateEncode, TimeOfDayAndNegativeDates) {
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  int h, n, s, ms;
  // A third of a day has no exact binary form, so decoding must round to the millisecond; cutting
  // off could give 7:59:59.999.
  DecodeTime(1.0 / 3, h, n, s, ms);
  EXPECT_EQ((std::vector<int>{h, n, s, ms}), (std::vector<int>{8, 0, 0, 0}));
  DecodeTime(At(2009, 3, 5, 14, 7, 9, 45), h, n, s, ms);
  EXPECT_EQ((std::vector<int>{h, n, s, ms}), (std::vector<int>{14, 7, 9, 45}));
  // Before 1899-12-30 the whole part is the day and the fraction's magnitude the time.
  EXPECT_EQ(At(1899, 12, 29, 6), -1.25);
  int y, m, d;
  // The day is found by truncating toward zero: -1.25 gives day -1, where rounding down would give
  // -2, a day too early.
  DecodeDate(-1.25, y, m, d);
  EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{1899, 12, 29}));
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(DateOf(-1.25), -1);
  // The time is the size of the fraction, so it stays positive for a negative date.
  EXPECT_EQ(TimeOf(-1.25), 0.25);
  // A time a hair before midnight rounds to the next day.
  DecodeDate(0.9999999999, y, m, d);
  // The value is about 0.009 ms short of midnight, so it rounds up to day 1, which is 1899-12-31.
  EXPECT_EQ(d, 31);
}

TEST(DateCalendar, LeapYearsMonthsAndWeekdays) {
  // Years divisible by 100 are leap years only when 400 divides them too, which separates 1900
  // from 2000.
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  // A month out of range yields 0 days and does not raise.
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
  EXPECT_EQ(DaysInMonth(EncodeDate(2024, 2, 10)), 29);
  // Weekdays run from 1 for Sunday to 7 for Saturday.
  EXPECT_EQ(DayOfWeek(EncodeDate(2009, 3, 5)), 5);  // Thursday
  EXPECT_EQ(DayOfWeek(0), 7);                       // 1899-12-30 was a Saturday
  // The fraction is dropped toward zero here as well: -1.5 is day -1, a Friday.
  EXPECT_EQ(DayOfWeek(-1.5), 6);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 9, 1)), 1);  // Sunday
}

TEST(DateCalendar, IncMonthClampsTheDayAndKeepsTheTime) {
  struct Case {
    TDateTime from;
    int months;
    TDateTime to;
  };
  // A day the target month lacks becomes its last day, so January 31 plus one month is February 29
  // or 28. Thirteen months back from January 2024 crosses two year ends and lands in December
  // 2022. The added 0.25 is 6:00, which must survive the move.
  const std::vector<Case> cases = {
      {EncodeDate(2024, 1, 31), 1, EncodeDate(2024, 2, 29)},
      {EncodeDate(2023, 1, 31), 1, EncodeDate(2023, 2, 28)},
      {EncodeDate(2024, 3, 31), -1, EncodeDate(2024, 2, 29)},
      {EncodeDate(2024, 12, 15), 1, EncodeDate(2025, 1, 15)},
      {EncodeDate(2024, 2, 29), 12, EncodeDate(2025, 2, 28)},
      {EncodeDate(2024, 1, 15), -13, EncodeDate(2022, 12, 15)},
      {EncodeDate(2024, 1, 31) + 0.25, 1, EncodeDate(2024, 2, 29) + 0.25},
  };
  for (const Case& c : cases) EXPECT_EQ(IncMonth(c.from, c.months), c.to) << c.from << " + " << c.months;
}

TEST(DateClock, NowDateAndTimeComeFromTheDefaultClock) {
  VirtualClock clock(45000.75);
  // Declared after the clock so that it is destroyed first and the default is restored while the
  // clock still exists.
  ScopedDefaultClock scoped(clock);
  EXPECT_EQ(Now(), 45000.75);
  EXPECT_EQ(Date(), 45000);
  EXPECT_EQ(Time(), 0.75);
  // Six hours are 0.25 of a day, which takes 45000.75 exactly to 45001. These fractions are exact
  // in binary, so plain equality works.
  clock.Advance(6 * 3600 * 1000);
  EXPECT_EQ(Date(), 45001);
}

TEST(FormatDateTime, PatternTable) {
  struct Case {
    std::string pattern;
    TDateTime value;
    bool german;
    std::string expected;
  };
  // The single-digit month, day, minute and second make zero padding visible: d gives 5 and dd
  // gives 05, while 45 ms appears as 045 under zzz.
  const TDateTime t = At(2009, 3, 5, 14, 7, 9, 45);
  const TDateTime midnight = EncodeDate(2020, 1, 1);
  // An empty pattern acts as c, and c leaves out the time at midnight. An am/pm mark anywhere in
  // the pattern switches the hours to the 12-hour clock, so midnight is 12 am, and its letter case
  // is copied to the output. Quoted text passes through unchanged.
  const std::vector<Case> cases = {
      {"", t, false, "3/5/2009 2:07:09 PM"},
      {"c", t, false, "3/5/2009 2:07:09 PM"},
      {"c", midnight, false, "1/1/2020"},
      {"d/m/yy", t, false, "5/3/09"},
      {"dd/mm/yyyy", t, false, "05/03/2009"},
      {"y yyy", t, false, "09 2009"},
      {"ddd dddd mmm mmmm", t, false, "Thu Thursday Mar March"},
      {"ddddd", t, false, "3/5/2009"},
      {"dddddd", t, false, "Thursday, March 5, 2009"},
      {"hh:nn:ss.zzz", t, false, "14:07:09.045"},
      {"h:n:s.z", At(2009, 3, 5, 4, 5, 6, 7), false, "4:5:6.7"},
      {"h:mm", t, false, "14:07"},    // m after h is minutes
      {"hh mm", t, false, "14 07"},
      {"mm", t, false, "03"},         // m alone is the month
      {"h:mm am/pm", t, false, "2:07 pm"},
      {"h:mm AM/PM", At(2009, 3, 5, 9, 30), false, "9:30 AM"},
      {"h am/pm", midnight, false, "12 am"},
      {"h am/pm", midnight + 0.5, false, "12 pm"},
      {"hh:mm a/p", t, false, "02:07 p"},
      {"h:mm AMPM", t, false, "2:07 PM"},
      {"t", t, false, "2:07 PM"},
      {"tt", t, false, "2:07:09 PM"},
      {"'h' h \"m\" m", t, false, "h 14 m 7"},
      {"yyyy-mm-dd\"T\"hh:nn:ss", t, false, "2009-03-05T14:07:09"},
      {"dd/mm/yyyy hh:nn", t, true, "05.03.2009 14:07"},
      {"c", t, true, "05.03.2009 14:07:09"},
      {"c", -1.25, false, "12/29/1899 6:00:00 AM"},
      {"hh:nn:ss", 0.5, false, "12:00:00"},
  };
  for (const Case& c : cases) {
    const TFormatSettings s = c.german ? German() : DefaultFormatSettings();
    EXPECT_EQ(FormatDateTime(c.pattern, c.value, s), c.expected) << "'" << c.pattern << "'";
  }
  EXPECT_EQ(DateToStr(t), "3/5/2009");
  EXPECT_EQ(TimeToStr(t), "2:07:09 PM");
  EXPECT_EQ(DateTimeToStr(t), "3/5/2009 2:07:09 PM");
  EXPECT_EQ(DateTimeToStr(t, German()), "05.03.2009 14:07:09");
}

TEST(StrToDate, AcceptRejectTable) {
  // A date typed without a year takes the clock's year, so the clock is fixed in 2024 to keep
  // those rows stable.
  VirtualClock clock(EncodeDate(2024, 6, 1));
  ScopedDefaultClock scoped(clock);
  struct Case {
    std::string text;
    int settings;  // 0 en-US, 1 German, 2 ISO
    bool ok;
    Ymd expected;
  };
  // The separator must be the one in the settings, so 3-5-2009 fails under the default ones. Text
  // left over after the date, even a valid time, also makes the whole input fail.
  const std::vector<Case> cases = {
      {"3/5/2009", 0, true, {2009, 3, 5}},
      {" 3 / 5 / 2009 ", 0, true, {2009, 3, 5}},
      {"03/05/2009", 0, true, {2009, 3, 5}},
      {"3/5/09", 0, true, {2009, 3, 5}},    // two-digit years are 2000 + yy
      {"3/5/9", 0, true, {2009, 3, 5}},
      {"3/5/99", 0, true, {2099, 3, 5}},
      {"12/31/1999", 0, true, {1999, 12, 31}},
      {"3/5", 0, true, {2024, 3, 5}},       // the current year
      {"05.03.2009", 1, true, {2009, 3, 5}},
      {"5.3", 1, true, {2024, 3, 5}},
      {"2009-03-05", 2, true, {2009, 3, 5}},
      {"2/29/2023", 0, false, {}},
      {"13/1/2009", 0, false, {}},
      {"3-5-2009", 0, false, {}},
      {"3/5/2009x", 0, false, {}},
      {"3/5/2009 14:07", 0, false, {}},
      {"3/", 0, false, {}},
      {"abc", 0, false, {}},
      {"", 0, false, {}},
  };
  for (const Case& c : cases) {
    const TFormatSettings s = c.settings == 1 ? German() : c.settings == 2 ? Iso() : DefaultFormatSettings();
    // No row expects this value, so a success that never set v would be noticed.
    TDateTime v = -99;
    EXPECT_EQ(TryStrToDate(c.text, v, s), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(v, EncodeDate(c.expected.y, c.expected.m, c.expected.d)) << "'" << c.text << "'";
    }
  }
  try {
    StrToDate("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid date");
  }
}

TEST(StrToTime, AcceptRejectTable) {
  struct Case {
    std::string text;
    bool ok;
    TDateTime expected;
  };
  // A lone number is the hour. With an AM or PM mark, before or after the time, the hour must lie
  // between 1 and 12, so 13:00 PM and 0:00 AM fail, while 12:00 AM is 0 and 12:00 PM is 0.5.
  const std::vector<Case> cases = {
      {"14:07:09", true, EncodeTime(14, 7, 9, 0)},
      {"14:07", true, EncodeTime(14, 7, 0, 0)},
      {"9", true, EncodeTime(9, 0, 0, 0)},
      {"2:07 PM", true, EncodeTime(14, 7, 0, 0)},
      {"2:07 pm", true, EncodeTime(14, 7, 0, 0)},
      {"12:00 AM", true, 0},
      {"12:00 PM", true, 0.5},
      {"AM 9:30", true, EncodeTime(9, 30, 0, 0)},
      {"14:07:09.045", true, EncodeTime(14, 7, 9, 45)},
      {"25:00", false, 0},
      {"13:00 PM", false, 0},
      {"0:00 AM", false, 0},
      {"14:", false, 0},
      {"x", false, 0},
  };
  for (const Case& c : cases) {
    TDateTime v = -99;
    EXPECT_EQ(TryStrToTime(c.text, v), c.ok) << "'" << c.text << "'";
    if (c.ok) {
      EXPECT_EQ(v, c.expected) << "'" << c.text << "'";
    }
  }
  EXPECT_THROW(StrToTime("x"), EConvertError);
}

TEST(StrToDateTime, DateTimeDateOrTime) {
  // The text may hold a date and a time, a date alone, which means midnight, or a time alone,
  // which leaves the day at 0.
  EXPECT_EQ(StrToDateTime("3/5/2009 2:07:09 PM"), At(2009, 3, 5, 14, 7, 9));
  EXPECT_EQ(StrToDateTime("3/5/2009"), EncodeDate(2009, 3, 5));
  EXPECT_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0));
  // Before day 0 the time is taken away from the day number: day -1 at 6:00 is -1.25, not -0.75.
  EXPECT_EQ(StrToDateTime("12/29/1899 6:00 AM"), -1.25);
  EXPECT_EQ(StrToDateTime("05.03.2009 14:07:09", German()), At(2009, 3, 5, 14, 7, 9));
  try {
    StrToDateTime("3/5/2009 x");
    FAIL();
  } catch (const EConvertError& e) {
    // The message quotes the whole input, not just the part that failed.
    EXPECT_EQ(e.Message(), "'3/5/2009 x' is not a valid date and time");
  }
  // Whole seconds survive the round trip through the default texts.
  for (TDateTime v : {At(2009, 3, 5, 14, 7, 9), At(1999, 12, 31, 23, 59, 59), At(2024, 2, 29, 0, 0, 1)})
    EXPECT_EQ(StrToDateTime(DateTimeToStr(v)), v);
}
