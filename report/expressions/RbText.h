#pragma once
// Text helpers of the expression library. Names are upper-cased in ASCII (as identifiers);
// the UPPER, LOWER and PRETTY functions use the Unicode case rules on UTF-8 text.
#include <string>
#include <string_view>

inline char RbAsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string RbAsciiUpper(std::string_view text);
bool RbSameText(std::string_view a, std::string_view b);  // ASCII case-insensitive

std::string RbUpperCase(std::string_view text);
std::string RbLowerCase(std::string_view text);
// The first character upper-cased, the rest lower-cased; empty stays empty.
std::string RbPrettyCase(std::string_view text);
// Length in bytes of the UTF-8 character that starts with byte c (1 for a stray byte).
std::size_t RbCharLength(unsigned char c);
inline bool RbIsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
