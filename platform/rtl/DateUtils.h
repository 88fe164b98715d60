#pragma once
// Dates and times as TDateTime (days since 1899-12-30; the fraction is the time of day).
// Dates before 1899-12-30 are negative with the original convention: the whole part is the
// day and the fraction's absolute value the time of day (-1.25 is 1899-12-29 06:00).
#include <cstdint>
#include <string>

#include "DateTimeType.h"
#include "FormatSettings.h"

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12
int DaysInMonth(TDateTime value);

// Year 1..9999, month 1..12, day 1..days of the month; EncodeDate raises EConvertError
// "Invalid argument to date encode" otherwise.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
TDateTime EncodeDate(int year, int month, int day);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
// Hour < 24, minute < 60, second < 60, msec < 1000; EncodeTime raises EConvertError
// "Invalid argument to time encode" otherwise.
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& msec);

// Through DefaultClock().Now().
TDateTime Now();
TDateTime Date();
TDateTime Time();

TDateTime DateOf(TDateTime value);  // the whole days
TDateTime TimeOf(TDateTime value);  // the time of day (0 <= t < 1)
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);
// Adds months keeping the day, limited to the target month's length; the time is kept.
TDateTime IncMonth(TDateTime value, int months = 1);

// Pattern language (letters case-insensitive): c (ShortDateFormat + " " + LongTimeFormat,
// time left out at midnight), d dd ddd dddd ddddd (short date) dddddd (long date), m mm mmm
// mmmm (m right after h/hh means minutes), yy yyyy, h hh, n nn, s ss, z zzz, t (short time)
// tt (long time), am/pm a/p (case kept) ampm (AM/PM strings), / (date separator), : (time
// separator), '...' and "..." literals. An empty pattern means "c".
std::string FormatDateTime(const std::string& pattern, TDateTime value);
std::string FormatDateTime(const std::string& pattern, TDateTime value, const TFormatSettings& settings);
std::string DateToStr(TDateTime value);
std::string DateToStr(TDateTime value, const TFormatSettings& settings);
std::string TimeToStr(TDateTime value);
std::string TimeToStr(TDateTime value, const TFormatSettings& settings);
std::string DateTimeToStr(TDateTime value);
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings);

// Dates: up to three numbers separated by the date separator, in the order of the letters d, m
// and y in ShortDateFormat; two numbers mean the current year. A year of one or two digits is
// 2000 + year; otherwise the year as written (four digits). Times: h[:n[:s[.z]]] with an
// optional AM/PM before or after it (the settings' strings or "AM"/"PM", any case). StrToDate* raise EConvertError
// "'<text>' is not a valid date" (time: "... valid time", both: "... valid date and time").
bool TryStrToDate(const std::string& text, TDateTime& value);
bool TryStrToDate(const std::string& text, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToDate(const std::string& text);
TDateTime StrToDate(const std::string& text, const TFormatSettings& settings);
bool TryStrToTime(const std::string& text, TDateTime& value);
bool TryStrToTime(const std::string& text, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToTime(const std::string& text);
TDateTime StrToTime(const std::string& text, const TFormatSettings& settings);
bool TryStrToDateTime(const std::string& text, TDateTime& value);
bool TryStrToDateTime(const std::string& text, TDateTime& value, const TFormatSettings& settings);
TDateTime StrToDateTime(const std::string& text);
TDateTime StrToDateTime(const std::string& text, const TFormatSettings& settings);
