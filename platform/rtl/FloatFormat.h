#pragma once
// Float to text with the original run-time's rules (FloatToStr, FloatToStrF, FormatFloat).
//
// Digits: a double is first written with `precision` significant decimal digits (15 for
// FloatToStr and pictures, at most 18), rounded from its exact binary value with halves away
// from zero. Any further shortening (to the decimals of ffFixed/ffNumber/ffCurrency or of a
// picture) rounds that digit text, again half away from zero. So 2.675 (binary
// 2.67499999999999982...) is "2.67500000000000" and gives "2.68" at two decimals, and 0.125
// gives "0.13". NaN, +Inf and -Inf are "NAN", "INF", "-INF" everywhere; nothing that rounds to
// zero carries a minus sign. See FloatFormat.cpp for every rule.
#include <string>

#include "FormatSettings.h"

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Decimal digits of a value, as the original's TFloatRec: value = 0.Digits x 10^Exponent.
// Digits holds only '0'..'9' without trailing zeros; empty for zero (Exponent 0, not
// Negative). NaN and infinities set Special (Digits empty).
struct TFloatRec {
  int Exponent = 0;
  bool Negative = false;
  enum Kind { Finite, NaN, PosInf, NegInf } Special = Finite;
  std::string Digits;
};

// Precision: significant digits (1..18, clamped). Decimals: the most digits kept after the
// decimal point (9999 = no limit). A value that rounds to zero becomes zero (empty digits, not
// negative).
TFloatRec FloatToDecimal(double value, int precision, int decimals);

// General form, 15 significant digits: "0.1", "1E15", "1.5E-5", "NAN", "INF", "-INF".
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& settings);

// ffGeneral: precision significant digits, exponent form when the decimal exponent exceeds
//   precision or the value is below 0.0001; digits = minimum exponent digits (0..4).
// ffExponent: "-d.dddE+ddd", precision digits, digits = minimum exponent digits (0..4).
// ffFixed: "-ddd.ddd" with digits decimals (0..18); when the integer part has more than
//   precision digits, the ffGeneral form with digits as its exponent digits ("1E15").
// ffNumber: as ffFixed with thousands separators.
// ffCurrency: as ffNumber with the currency string placed by CurrencyFormat / NegCurrFormat.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& settings);

// Picture formatting: "0" digit, "#" optional digit, "." decimal point (first one), ","
// thousands separators, "E+" "E-" "e+" "e-" exponent, '...' and "..." literal text, up to
// three ";" sections (positive; negative; zero). An empty picture gives FloatToStr. The
// section rules are in FloatFormat.cpp.
std::string FormatFloat(const std::string& picture, double value);
std::string FormatFloat(const std::string& picture, double value, const TFormatSettings& settings);
