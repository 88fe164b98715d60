#pragma once
// Hexadecimal helpers of the instrument protocol. Every number in a command or reply is
// upper-case hexadecimal text; input is read case-insensitively. None of them raises on bad
// text: each gives its fixed fallback value.
#include <cstdint>
#include <string>
#include <string_view>

std::string ByteToHex(std::uint8_t value);
std::string WordToHex(std::uint16_t value);

// Up to the first 2 characters; 255 when they are not hexadecimal (or there are none).
std::uint8_t HexToByte(std::string_view text);
// Up to the first 4 characters; 65535 when they are not hexadecimal.
std::uint16_t HexToWord(std::string_view text);
// Up to the first 8 characters as a non-negative number; -1 when they are not hexadecimal.
std::int64_t HexToInt(std::string_view text);
// The first 8 characters, first pair the most significant byte of an IEEE single. Text that is
// not hexadecimal, and an infinite result, give the quiet NaN (bits FFC00000).
float HexToSingle(std::string_view text);
// The four bytes of an IEEE single, most significant first (inverse of HexToSingle).
std::string SingleToHex(float value);
// One character per hex pair, in order; "?" for each pair that is not hexadecimal.
std::string HexToText(std::string_view text);
// One hex pair per character (inverse of HexToText).
std::string TextToHex(std::string_view text);

// The low byte of the sum of the character codes (bytes, not the values hex digits stand
// for); with `negate`, the low byte of the sum's two's complement. The sum is kept wide, so any
// length of text is accepted.
std::uint8_t TextChecksum(std::string_view text, bool negate = false);
// True when (a + b) mod 256 = 0.
inline bool ChecksumOK(std::uint8_t a, std::uint8_t b) { return ((a + b) & 0xFF) == 0; }

// True when every character is a hexadecimal digit (either case); true for empty text.
bool IsHexText(std::string_view text);
