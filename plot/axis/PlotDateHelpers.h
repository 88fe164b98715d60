#pragma once
// The plot's own calendar helpers, used by the date-time tick steps and date labels.
// Date-time values are days since 30 December 1899 with the time of day as the fraction;
// calendar years run from 1 to 9999 (proleptic Gregorian). Dates before day 0 follow the
// run-time's convention: the whole part is the day, the fraction's size the time of day.
#include <string>

#include "DateTimeType.h"

// A part given as this value is kept from the value being changed (the 16-bit -1).
constexpr int kKeepDatePart = 65535;

struct TxDateTimeParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

bool IsLeap(int year);
// Hour < 24, minute < 60, second < 60, millisecond < 1000 (none negative).
bool TryBuildTime(int hour, int minute, int second, int millisecond, TDateTime& value);
// 1 <= year <= 9999, 1 <= month <= 12, 1 <= day <= the days of that month.
bool TryBuildDate(int year, int month, int day, TDateTime& value);
// Date and time both valid; the time of day is added to the day.
bool TryBuildDateTime(const TxDateTimeParts& parts, TDateTime& value);
TxDateTimeParts SplitDateTime(TDateTime value);

int DateYear(TDateTime value);
int DateMonth(TDateTime value);
int DateDay(TDateTime value);
int TimeHour(TDateTime value);
int TimeMinute(TDateTime value);
int TimeSecond(TDateTime value);
int TimeMillisecond(TDateTime value);

// Adds 12 * n months: same day, limited to the target month's length; time of day kept.
TDateTime AddYears(TDateTime value, int n);

// Replaces the parts not given as kKeepDatePart; false when the result is no valid date and
// time.
bool TryReplaceDateTimeParts(TDateTime value, const TxDateTimeParts& parts, TDateTime& result);
// As TryReplaceDateTimeParts; an invalid result raises EConvertError
// "'<y>/<m>/<d> <h>:<n>:<s>.<z>' is not a valid date and time" with the format settings'
// separators, each part as requested, else as the value's own part (a "?" when the value is 0).
TDateTime ReplaceDateTimeParts(TDateTime value, const TxDateTimeParts& parts);
TDateTime ReplaceYear(TDateTime value, int year);
TDateTime ReplaceMonth(TDateTime value, int month);
TDateTime ReplaceDay(TDateTime value, int day);
