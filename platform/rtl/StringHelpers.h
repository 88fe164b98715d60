#pragma once
// Small text routines shared by the number helpers of core and the edit controls: removing a
// character, replacing the first occurrence of a text, and reading the decimal mark and the
// number of decimal places of a number or mask text.
#include <string>
#include <string_view>

std::string RemoveChar(char ch, std::string_view s);
// s with the first occurrence of oldText replaced; unchanged when it does not occur (an
// empty oldText never occurs).
std::string ReplaceFirst(std::string_view s, std::string_view oldText, std::string_view newText);
// "." when s contains a point, else "," when it contains a comma, else empty.
std::string DecimalMarkOf(std::string_view s);
// Characters after the decimal separator in s (before a ";" when there is one); 0 when there
// is no separator there. The first form uses the program-wide FormatSettings() separator.
int DecimalPlacesOf(std::string_view s);
int DecimalPlacesOf(std::string_view s, char decimalSeparator);
