#pragma once
// Text to number and integer to text with the original run-time's acceptance rules.
#include <cstdint>
#include <string>

#include "FormatSettings.h"

// Floats: optional leading and trailing blanks (spaces), optional sign, digits with the
// settings' decimal separator, optional exponent "E"/"e" with optional sign; no thousands
// separators, no hexadecimal, no "INF"/"NAN". Raises EConvertError
// "'<text>' is not a valid floating point value".
double StrToFloat(const std::string& text);
double StrToFloat(const std::string& text, const TFormatSettings& settings);
bool TryStrToFloat(const std::string& text, double& value);
bool TryStrToFloat(const std::string& text, double& value, const TFormatSettings& settings);
double StrToFloatDef(const std::string& text, double def);
double StrToFloatDef(const std::string& text, double def, const TFormatSettings& settings);

// Integers: optional leading blanks (spaces; trailing ones are refused, as the original's Val),
// optional sign, decimal digits, or hexadecimal after "$", "0x"/"0X" or "x"/"X". Decimal text
// outside the signed range fails; hexadecimal may use the whole unsigned range of the type and
// wraps ("$FFFFFFFF" is -1 for StrToInt). Raises EConvertError
// "'<text>' is not a valid integer value".
int StrToInt(const std::string& text);
std::int64_t StrToInt64(const std::string& text);
int StrToIntDef(const std::string& text, int def);
std::int64_t StrToInt64Def(const std::string& text, std::int64_t def);
bool TryStrToInt(const std::string& text, int& value);
bool TryStrToInt64(const std::string& text, std::int64_t& value);

std::string IntToStr(std::int64_t value);
// Upper-case hexadecimal, at least `digits` digits (zero-filled); negative values are written
// as their two's complement in 64 bits ("FFFFFFFFFFFFFFFF" for -1).
std::string IntToHex(std::int64_t value, int digits);
