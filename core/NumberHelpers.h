#pragma once
// Number and text helpers: the rounding every stored and displayed value passes through,
// number parsing that accepts either decimal mark, and small text utilities. Texts use the
// program-wide FormatSettings() separators.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "StringHelpers.h"  // RemoveChar, ReplaceFirst, DecimalMarkOf, DecimalPlacesOf

// Base to the power Exponent as e^(Exponent x ln Base); cut to its integer part when truncate
// is set. Base 0 raises EZeroDivide, a negative base EInvalidOp, an infinite result EOverflow.
double PowerEx(bool truncate, double base, double exponent);

// Value rounded to `decimals` places through its 15-digit decimal text: only the first
// dropped digit decides, except that a negative value whose dropped part is exactly one half
// rounds toward zero (2.5 -> 3, -2.5 -> -2, -2.59 -> -3). Places are limited so that 15
// significant digits are not exceeded; negative places count as 0. NaN, infinities and values
// of 1e15 or more in magnitude come back unchanged.
double RoundToDecimals(int decimals, double value);
// The places come first: a floating-point first argument is a mistake, not a conversion.
template <std::floating_point D, typename V>
double RoundToDecimals(D decimals, V value) = delete;

int SignOf(double value);  // -1, 0 or 1
double LimitValue(double value, double low, double high);

// Puts ch in front of s until it has at least width characters.
void PadLeft(char ch, std::string& s, int width);
std::string RemoveChars(std::string_view chars, std::string_view s);
// The number in s with blanks removed, whichever decimal mark it uses. A text with both a
// point and a comma takes the point as the mark and fails. Raises EConvertError.
double TolerantStrToFloat(std::string_view s);
// "[hh:]mm:ss" with at least extraDigits + 2 digits for hours and minutes; minutes are not
// limited to 59 without hours; "--:--" for negative values. Raises ERangeError when the
// whole seconds do not fit 32 bits.
std::string SecondsToTimeText(std::uint8_t extraDigits, bool showHours, double seconds);
