#include "NumberHelpers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Exceptions.h"
#include "FormatSettings.h"
#include "StrConvert.h"

namespace {

// Powers of ten that are exact doubles, so rounded results land on the intended decimal.
constexpr std::array<double, 16> kPow10{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

struct FixedText {
  std::string integer;   // digits before the decimal separator
  std::string decimals;  // exactly the requested count of digits after it
};

// A non-negative finite value written in fixed notation with at most `precision` significant
// digits and `decimals` decimals (rounded at whichever comes first), padded with zeros to
// `decimals` decimals. False when the integer part needs more than `precision` digits, where
// the fixed notation gives way to the exponent form.
bool ToFixedText(double value, int precision, int decimals, FixedText& out) {
  // std::to_chars with a precision writes what printf's "%.*e" and "%.*f" write (exactly
  // rounded), without printf's cost; unit conversions call this twice per value.
  char buffer[400];
  const auto sci = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
  if (sci.ec != std::errc()) return false;
  const char* e = std::find(buffer, sci.ptr, 'e');
  int exponent = 0;
  if (e != sci.ptr) std::from_chars(e + 1 + (e[1] == '+'), sci.ptr, exponent);
  if (value != 0 && exponent >= precision) return false;
  const int places = std::max(0, std::min(precision - 1 - exponent, decimals));
  const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
  if (fixed.ec != std::errc()) return false;
  const char* const end = fixed.ptr;
  const char* dot = std::find(static_cast<const char*>(buffer), end, '.');
  out.integer.assign(static_cast<const char*>(buffer), dot);
  if (static_cast<int>(out.integer.size()) > precision) return false;
  if (dot == end)
    out.decimals.clear();
  else
    out.decimals.assign(dot + 1, end);
  out.decimals.resize(static_cast<std::size_t>(std::max(decimals, 0)), '0');
  return true;
}

// The rounding of RoundToDecimals found with arithmetic where that gives the same double as
// the decimal text, without writing the text: false where the value lies too close to a
// rounding boundary (an integer or a half at the rounding place, or a power of ten that sets
// how many places are left) for the double's own error to be ruled out.
bool RoundQuickly(int decimals, bool negative, double magnitude, double& result) {
  // Beyond 1e13 few places are left; below 1e-9 the scaled value is nearly all error.
  if (!(magnitude >= 1e-9 && magnitude < 1e13)) return false;
  // A whole number (a load in whole grams, a count) is written exactly, with zeros at every
  // place: it rounds to itself. (Below 2^63 the conversion to an integer is the floor of a
  // positive value, exactly, without the library's rounding.)
  if (magnitude >= 1 && magnitude == static_cast<double>(static_cast<std::int64_t>(magnitude))) {
    result = negative ? -magnitude : magnitude;
    return true;
  }
  // Digits before the separator of the 15-digit text; a value within the text's rounding of
  // the next power of ten may be written with one digit more, so it takes the text.
  int digits = 1;
  while (digits < 14 && magnitude >= kPow10[static_cast<std::size_t>(digits)]) ++digits;
  if (digits < 14 && magnitude * (1 + 1e-13) >= kPow10[static_cast<std::size_t>(digits)]) return false;
  const int places = std::max(std::min(decimals, 13 - digits), 0);
  // The text holds 15 - digits decimals; its rounding moves the scaled value by at most half
  // a unit of its last decimal, and the product by at most a unit of its last bit. Twice both
  // is the margin kept from every boundary.
  const double scaled = magnitude * kPow10[static_cast<std::size_t>(places)];
  const double margin = kPow10[static_cast<std::size_t>(places)] / kPow10[static_cast<std::size_t>(15 - digits)] +
                        scaled * 0x1p-51;
  const double whole = static_cast<double>(static_cast<std::int64_t>(scaled));  // its floor: scaled < 2^52
  const double fraction = scaled - whole;                                         // exact: scaled < 2^52
  // A scaled value on a boundary (a whole number or a half), or off it by less than a
  // quarter unit of the last digit its 15-digit text has (a reading in binary steps shown at
  // as many places as it has, a whole load through a unit factor), gives texts that show the
  // boundary itself: the value differs from the boundary's decimal by that and the product's
  // rounding, together under half a unit of the last digit of either text. The text then
  // rounds a half as its 5 rounds: away from zero for a positive value, toward zero for a
  // negative one.
  const int textDigits = magnitude >= 1 ? digits : 0;  // below 1 the text has 15 decimals
  const double onBoundary =
      0.25 * kPow10[static_cast<std::size_t>(textDigits + places)] / kPow10[15];
  // The nearest of 0, 0.5 and 1, a quarter or three quarters going up (as rounding twice the
  // fraction to a whole number, halves away from zero, and halving it again gives).
  const double boundary = fraction < 0.25 ? 0 : (fraction < 0.75 ? 0.5 : 1);
  if (std::fabs(fraction - boundary) < onBoundary) {
    const bool up = boundary == 1 || (boundary == 0.5 && !negative);
    result = (whole + (up ? 1 : 0)) / kPow10[static_cast<std::size_t>(places)];
    if (negative) result = -result;
    return true;
  }
  if (fraction < margin || fraction > 1 - margin || std::fabs(fraction - 0.5) < margin) return false;
  result = (whole + (fraction > 0.5 ? 1 : 0)) / kPow10[static_cast<std::size_t>(places)];
  if (negative) result = -result;
  return true;
}

}  // namespace

double PowerEx(bool truncate, double base, double exponent) {
  if (base == 0) throw EZeroDivide("Floating point division by zero");
  if (base < 0 || std::isnan(base) || std::isnan(exponent)) throw EInvalidOp("Invalid floating point operation");
  long double result = std::exp(static_cast<long double>(exponent) * std::log(static_cast<long double>(base)));
  if (truncate) result = std::trunc(result);
  const double narrowed = static_cast<double>(result);
  if (std::isinf(narrowed)) throw EOverflow("Floating point overflow");
  return narrowed;
}

double RoundToDecimals(int decimals, double value) {
  if (!std::isfinite(value)) return value;
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  double quick = 0;
  if (RoundQuickly(decimals, negative, magnitude, quick)) return quick;

  FixedText t1;
  if (!ToFixedText(magnitude, 15, 15, t1)) return value;
  const int separatorPos = static_cast<int>(t1.integer.size()) + 1;  // 1-based, as in the text
  const int places = std::max(std::min(decimals, 14 - separatorPos), 0);
  const std::size_t first = static_cast<std::size_t>(places);
  const int dropped = first < t1.decimals.size() ? t1.decimals[first] - '0' : 0;
  const bool beyondHalf =
      first + 1 < t1.decimals.size() &&
      t1.decimals.find_first_not_of('0', first + 1) != std::string::npos;

  FixedText t2;
  if (!ToFixedText(magnitude * kPow10[first], 15, 15 - places, t2)) return value;
  std::int64_t kept = 0;
  if (!TryStrToInt64(t2.integer, kept)) return value;

  // A 5 rounds away from zero for positive values; for negative ones only when more follows.
  if (dropped > 5 || (dropped == 5 && (!negative || beyondHalf))) ++kept;
  const double result = static_cast<double>(kept) / kPow10[first];
  return negative ? -result : result;
}

int SignOf(double value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

double LimitValue(double value, double low, double high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

void PadLeft(char ch, std::string& s, int width) {
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ch);
}

std::string RemoveChars(std::string_view chars, std::string_view s) {
  std::string result;
  result.reserve(s.size());
  for (char c : s)
    if (chars.find(c) == std::string_view::npos) result += c;
  return result;
}

double TolerantStrToFloat(std::string_view s) {
  const std::string text = RemoveChar(' ', s);
  const std::string mark = DecimalMarkOf(text);
  return StrToFloat(ReplaceFirst(text, mark, std::string(1, FormatSettings().DecimalSeparator)));
}

std::string SecondsToTimeText(std::uint8_t extraDigits, bool showHours, double seconds) {
  if (seconds < 0) return "--:--";
  if (std::isnan(seconds)) throw EInvalidOp("Invalid floating point operation");
  const double whole = std::trunc(seconds);
  if (whole > 2147483647.0) throw ERangeError("Range check error");
  int t = static_cast<int>(whole);
  const int width = extraDigits + 2;
  const char separator = FormatSettings().TimeSeparator;
  auto padded = [](int value, int digits) {
    std::string text = std::to_string(value);
    PadLeft('0', text, digits);
    return text;
  };
  std::string result;
  if (showHours) {
    result = padded(t / 3600, width) + separator;
    t %= 3600;
  }
  result += padded(t / 60, width) + separator + padded(t % 60, 2);
  return result;
}

