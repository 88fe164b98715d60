#pragma once
// The program-wide format settings: separators, date and time patterns, names and currency
// rules that every number and date text of the run-time layer is written and read with. The
// original run-time kept these as global variables; here they are one program-wide value.
// Tests pin the settings through ScopedFormatSettings (or restore DefaultFormatSettings()).
#include <array>
#include <cstdint>
#include <string>

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char ListSeparator = ',';
  // Currency (the "%m" format and ffCurrency). CurrencyFormat: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  // NegCurrFormat 0..15 as the original: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$",
  // 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $",
  // 14 "($ 1)", 15 "(1 $)".
  std::string CurrencyString = "$";
  std::uint8_t CurrencyFormat = 0;
  std::uint8_t NegCurrFormat = 0;
  std::uint8_t CurrencyDecimals = 2;
  std::string ShortDateFormat = "M/d/yyyy";
  std::string LongDateFormat = "dddd, MMMM d, yyyy";
  std::string ShortTimeFormat = "h:mm AMPM";
  std::string LongTimeFormat = "h:mm:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  // Index 0 is January; day names start with Sunday (index 0), as DayOfWeek - 1.
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
};

// The one program-wide value, initially SystemFormatSettings() (the user's locale; the en-US
// defaults under the C locale). Only the UI thread changes it.
TFormatSettings& FormatSettings();

// The en-US settings (locale 1033), the values above.
TFormatSettings DefaultFormatSettings();

// Replaces the program-wide settings for its lifetime and restores the previous ones.
class ScopedFormatSettings {
public:
  explicit ScopedFormatSettings(const TFormatSettings& settings = DefaultFormatSettings());
  ~ScopedFormatSettings();
  ScopedFormatSettings(const ScopedFormatSettings&) = delete;
  ScopedFormatSettings& operator=(const ScopedFormatSettings&) = delete;

private:
  TFormatSettings previous_;
};
