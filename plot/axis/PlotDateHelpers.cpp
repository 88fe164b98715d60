/*
 * Builds, splits and changes date-time values held as a day number plus a fraction. TryBuildDate
 * and TryBuildTime check their ranges and compute the two halves, and TryBuildDateTime joins them.
 * To replace parts, the value is split, the requested parts are merged in and the result is built
 * again, so it passes the same checks as a new date. Only ReplaceDateTimeParts, with the three
 * wrappers around it, turns a failed build into an exception.
 */
#include "PlotDateHelpers.h"

#include "DateUtils.h"
#include "Exceptions.h"
#include "FormatSettings.h"

namespace {

constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Starting point for changing a single part: a default TxDateTimeParts holds zeros, which Merge
// would take as requested values.
TxDateTimeParts KeepAll() {
  return {kKeepDatePart, kKeepDatePart, kKeepDatePart, kKeepDatePart,
          kKeepDatePart, kKeepDatePart, kKeepDatePart};
}

TxDateTimeParts Merge(const TxDateTimeParts& split, const TxDateTimeParts& parts) {
  auto pick = [](int given, int own) { return given == kKeepDatePart ? own : given; };
  return {pick(parts.Year, split.Year),     pick(parts.Month, split.Month),   pick(parts.Day, split.Day),
          pick(parts.Hour, split.Hour),     pick(parts.Minute, split.Minute), pick(parts.Second, split.Second),
          pick(parts.Millisecond, split.Millisecond)};
}

}  // namespace

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool TryBuildTime(int hour, int minute, int second, int millisecond, TDateTime& value) {
  if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || millisecond < 0 ||
      millisecond >= 1000)
    return false;
  // 18:00 is 64,800,000 milliseconds, three quarters of a day, so value becomes 0.75.
  value = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / kMSecsPerDay;
  return true;
}

bool TryBuildDate(int year, int month, int day, TDateTime& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  const int days = kDaysInMonth[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
  if (day < 1 || day > days) return false;
  int dayOfYear = day;
  for (int m = 1; m < month; ++m) dayOfYear += kDaysInMonth[m - 1] + (m == 2 && IsLeap(year) ? 1 : 0);
  const int y = year - 1;
  // Days in the full years before this one, with their leap days, plus the day of the year;
  // subtracting 693594 makes 30 December 1899 day 0. For 1 March 2000: 729635 + 499 - 19 + 4 + 61
  // - 693594 = 36586.
  value = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + dayOfYear - 693594);
  return true;
}

bool TryBuildDateTime(const TxDateTimeParts& p, TDateTime& value) {
  TDateTime date = 0, time = 0;
  if (!TryBuildDate(p.Year, p.Month, p.Day, date) || !TryBuildTime(p.Hour, p.Minute, p.Second, p.Millisecond, time))
    return false;
  // Before day 0 the fraction points away from zero: day -1 at 18:00 is -1.75. Adding would give
  // -0.25, which reads as 06:00 on day 0.
  value = date >= 0 ? date + time : date - time;
  return true;
}

TxDateTimeParts SplitDateTime(TDateTime value) {
  TxDateTimeParts p;
  DecodeDateTime(value, p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond);
  return p;
}

int DateYear(TDateTime value) { return SplitDateTime(value).Year; }
int DateMonth(TDateTime value) { return SplitDateTime(value).Month; }
int DateDay(TDateTime value) { return SplitDateTime(value).Day; }
int TimeHour(TDateTime value) { return SplitDateTime(value).Hour; }
int TimeMinute(TDateTime value) { return SplitDateTime(value).Minute; }
int TimeSecond(TDateTime value) { return SplitDateTime(value).Second; }
int TimeMillisecond(TDateTime value) { return SplitDateTime(value).Millisecond; }

TDateTime AddYears(TDateTime value, int n) {
  return IncMonth(value, 12 * n);
}

bool TryReplaceDateTimeParts(TDateTime value, const TxDateTimeParts& parts, TDateTime& result) {
  return TryBuildDateTime(Merge(SplitDateTime(value), parts), result);
}

TDateTime ReplaceDateTimeParts(TDateTime value, const TxDateTimeParts& parts) {
  TDateTime result = 0;
  if (TryReplaceDateTimeParts(value, parts, result)) return result;
  // The value is split again just to fill the kept parts of the message. Month 13 requested for
  // day 36586 shows 2000, 13 and 1 as the date, without padding.
  const TxDateTimeParts split = SplitDateTime(value);
  auto part = [value](int given, int own) {
    if (given != kKeepDatePart) return std::to_string(given);
    return value != 0 ? std::to_string(own) : std::string("?");
  };
  const TFormatSettings& fs = FormatSettings();
  const std::string text = part(parts.Year, split.Year) + fs.DateSeparator + part(parts.Month, split.Month) +
                           fs.DateSeparator + part(parts.Day, split.Day) + " " + part(parts.Hour, split.Hour) +
                           fs.TimeSeparator + part(parts.Minute, split.Minute) + fs.TimeSeparator +
                           part(parts.Second, split.Second) + fs.DecimalSeparator +
                           part(parts.Millisecond, split.Millisecond);
  throw EConvertError("'" + text + "' is not a valid date and time");
}

// Throws when 29 February meets a common year, where AddYears would shorten the day instead.
TDateTime ReplaceYear(TDateTime value, int year) {
  TxDateTimeParts parts = KeepAll();
  parts.Year = year;
  return ReplaceDateTimeParts(value, parts);
}

TDateTime ReplaceMonth(TDateTime value, int month) {
  TxDateTimeParts parts = KeepAll();
  parts.Month = month;
  return ReplaceDateTimeParts(value, parts);
}

TDateTime ReplaceDay(TDateTime value, int day) {
  TxDateTimeParts parts = KeepAll();
  parts.Day = day;
  return ReplaceDateTimeParts(value, parts);
}
