/*
 * Builds the text fragments that PDF syntax needs from numbers, colours, strings, names and binary
 * data. Numbers go through PdfFormat with its own settings, because PDF does not accept a decimal
 * comma. Nothing is kept between calls apart from those settings, which are built once.
 */
#include "RbPdfText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const TFormatSettings& PointSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings s = DefaultFormatSettings();
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    return s;
  }();
  return settings;
}

std::string TrimLeft(std::string text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::string PdfFormat(const std::string& fmt, std::initializer_list<FormatArg> args) {
  return Format(fmt, args, PointSettings());
}

// Converting an out-of-range double to int is undefined in C++, so the ends are clamped first;
// infinities and NaN give 0, and -2.7 gives -2.
int PdfTrunc(double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

std::string PdfEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '(' || c == ')') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::string PdfColorText(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return TrimLeft(PdfFormat("%4.2f %4.2f %4.2f", {GetRValue(rgb) / 255.0, GetGValue(rgb) / 255.0,
                                                  GetBValue(rgb) / 255.0}));
}

std::string ASCII85Encode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 5 / 4 + bytes.size() / 160 * 2 + 8);
  int count = 0;
  for (std::size_t at = 0; at < bytes.size(); at += 4) {
    const std::size_t n = std::min<std::size_t>(4, bytes.size() - at);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = (value << 8) | (i < n ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    char digits[5];
    for (int i = 4; i >= 0; --i) {
      digits[i] = static_cast<char>(value % 85 + 33);
      value /= 85;
    }
    // A short zero group keeps its digits, as their number tells the decoder how many bytes
    // remain. The single byte 1 is filled up to 0x01000000 and gives "!<".
    if (n == 4 && std::string_view(digits, 5) == "!!!!!")
      out.push_back('z');
    else
      out.append(digits, n + 1);
    // A "z" counts as five too, so with full groups the line end comes after the 41st, at 205.
    count += static_cast<int>(n) + 1;
    if (count > 200) {
      count = 0;
      out += "\r\n";
    }
  }
  out += "~>";
  return out;
}

std::string PdfNameText(std::string_view name) {
  static constexpr std::string_view kDelimiters = "()<>[]{}/%#";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    // Unsigned, because a negative char would break the index into kHex; a blank becomes "#20".
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x21 || b > 0x7E || kDelimiters.find(c) != std::string_view::npos) {
      out.push_back('#');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}
