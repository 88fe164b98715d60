#pragma once
// The format settings of the user's locale: the program-wide FormatSettings() start from them,
// as the number and date texts of the program follow the locale's separators and patterns.
// Under the C or POSIX locale (no locale chosen) the en-US defaults stay.
#include <array>
#include <string>

#include "FormatSettings.h"

// What the C library tells of a locale, in its own terms (strftime patterns, UTF-8 texts).
struct TLocaleInfo {
  bool NumericChosen = false;  // false under the C/POSIX locale: numbers keep the defaults
  bool TimeChosen = false;     // the same for dates and times
  bool Utf8 = false;           // names are taken only from a UTF-8 locale
  std::string DecimalPoint, ThousandsSeparator;
  std::string DateFormat;      // D_FMT, e.g. "%d.%m.%Y"
  std::string TimeFormat;      // T_FMT, e.g. "%H:%M:%S"
  std::string TimeFormatAmPm;  // T_FMT_AMPM, e.g. "%I:%M:%S %p"
  std::string AmText, PmText;
  std::array<std::string, 12> ShortMonths, LongMonths;
  std::array<std::string, 7> ShortDays, LongDays;  // Sunday first
};

// The settings for that locale: separators, short date format, short and long time formats,
// AM/PM texts and names; whatever the locale leaves out or gives as more than one byte where
// one is needed keeps its en-US default.
TFormatSettings FormatSettingsFromLocale(const TLocaleInfo& info);

// The locale named by the environment (LC_ALL, LC_NUMERIC / LC_TIME, LANG), read through the
// C library without changing the process locale.
TLocaleInfo SystemLocaleInfo();
TFormatSettings SystemFormatSettings();

// A strftime date or time pattern in the picture form of the format settings ("%d.%m.%Y" is
// "dd/MM/yyyy" with "." as date separator); empty when it holds a conversion with no picture.
// `separator` receives the first separator character between fields (0 when none).
std::string PictureFromStrftime(const std::string& pattern, bool date, char& separator);
