/*
 * Converts between hexadecimal text and bytes, words, singles and character strings, and sums text
 * for the protocol's checksums. The parsers share ParseHex, whose -1 marks unreadable text, and
 * each public function passes that on or replaces it with its own fallback. The encoders build on
 * ByteToHex, which gives them upper-case digits and a fixed width.
 */
#include "HexCodec.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Value of up to `maxDigits` leading characters; -1 when empty or not hexadecimal.
std::int64_t ParseHex(std::string_view text, std::size_t maxDigits) {
  // Shorter text is accepted as it stands, so "7" parses as 7. Callers ask for at most 8 digits,
  // which keeps the value non-negative and distinct from -1.
  text = text.substr(0, maxDigits);
  if (text.empty()) return -1;
  std::int64_t v = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

constexpr std::uint32_t kQuietNaNBits = 0xFFC00000u;

}  // namespace

std::string ByteToHex(std::uint8_t value) {
  return {kDigits[value >> 4], kDigits[value & 0xF]};
}

std::string WordToHex(std::uint16_t value) {
  return ByteToHex(static_cast<std::uint8_t>(value >> 8)) + ByteToHex(static_cast<std::uint8_t>(value & 0xFF));
}

std::uint8_t HexToByte(std::string_view text) {
  const std::int64_t v = ParseHex(text, 2);
  // "FF" and unreadable text both give 255; a caller that must tell them apart has to check with
  // IsHexText first.
  return v < 0 ? 255 : static_cast<std::uint8_t>(v);
}

std::uint16_t HexToWord(std::string_view text) {
  const std::int64_t v = ParseHex(text, 4);
  return v < 0 ? 65535 : static_cast<std::uint16_t>(v);
}

std::int64_t HexToInt(std::string_view text) { return ParseHex(text, 8); }

float HexToSingle(std::string_view text) {
  std::uint32_t bits = 0;
  for (std::size_t pair = 0; pair < 4; ++pair) {
    // The length test demands a complete pair, since ParseHex alone would accept a single trailing
    // digit.
    const std::int64_t b = pair * 2 + 2 <= text.size() ? ParseHex(text.substr(pair * 2, 2), 2) : -1;
    if (b < 0 || (pair * 2 + 2 > text.size())) return std::bit_cast<float>(kQuietNaNBits);
    // Earlier pairs move up by a byte each time, so "3F800000" builds the bits of 1.0.
    bits = (bits << 8) | static_cast<std::uint32_t>(b);
  }
  const float f = std::bit_cast<float>(bits);
  if (f == std::numeric_limits<float>::infinity() || f == -std::numeric_limits<float>::infinity())
    return std::bit_cast<float>(kQuietNaNBits);
  return f;
}

std::string SingleToHex(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out += ByteToHex(static_cast<std::uint8_t>(bits >> shift));
  return out;
}

std::string HexToText(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 2);
  // An odd last digit is ignored: "41424" gives "AB".
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const std::int64_t b = ParseHex(text.substr(i, 2), 2);
    out.push_back(b < 0 ? '?' : static_cast<char>(static_cast<unsigned char>(b)));
  }
  return out;
}

std::string TextToHex(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  // The cast keeps characters above 7F from being sign-extended, so the byte 84 becomes "84".
  for (char c : text) out += ByteToHex(static_cast<std::uint8_t>(c));
  return out;
}

std::uint8_t TextChecksum(std::string_view text, bool negate) {
  std::uint64_t sum = 0;
  for (char c : text) sum += static_cast<unsigned char>(c);
  // Negating makes text sum and checksum cancel: a sum of 1FE gives 02, and FE + 02 has low byte
  // 0, as ChecksumOK expects.
  if (negate) sum = ~sum + 1;
  return static_cast<std::uint8_t>(sum & 0xFF);
}

bool IsHexText(std::string_view text) {
  for (char c : text)
    if (HexDigit(c) < 0) return false;
  return true;
}
