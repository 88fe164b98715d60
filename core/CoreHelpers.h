#pragma once
// Small helpers every subsystem calls: delays, tolerance and range tests, bit tests, display
// masks, date texts and folder choice.
#include <string>
#include <string_view>

#include "DateTimeType.h"

// Waits ms / 55 whole ticks of the 55 ms tick clock (DefaultClock()) without handling window
// messages: below 55 ms it returns at once, 100 ms waits one tick.
void DelayMs(int ms);

// True when target - tolerance <= value <= target + tolerance, both ends included.
bool IsWithinTolerance(float value, float target, float tolerance);

// False when value lies below low or above high by more than half a unit of the last of
// `decimals` places; values equal within that margin count as inside.
bool InRangeAtDecimals(int decimals, float value, float low, float high);

// True when bit `bit` (0..30) of value is set. Raises ERangeError for any other bit number.
bool IsBitSet(int bit, int value);

// "0" for decimals <= 0, else "0." followed by `decimals` zeros.
std::string DecimalsMask(int decimals);

// The date as a database literal "#month-day-year#" without leading zeros and with the full
// year: 5 March 2009 gives #3-5-2009#.
std::string DateToSqlLiteral(TDateTime date);

// "yyyymmdd" to a date. Raises EConvertError when a part is no number or no valid date.
TDateTime YyyymmddToDate(std::string_view text);

// Shortest general number text with a point as decimal separator, whatever the settings.
std::string FloatToStrUS(double value);

// The folder part of path (up to and including the last delimiter) when that folder exists,
// else DocumentsFolder. The result also becomes the process's current folder.
std::string ExistingFolderOrDefault(std::string_view path);
