/*
 * Converts between UTF-8 and Windows code pages through iconv, except for 1252 text, which has its
 * own routine. A character set is first mapped to a code page number; that number selects the
 * iconv converter for turning text into bytes, or for the reverse table of what each byte means.
 * Both directions convert one character at a time, so a failure stays limited to that character.
 */
#include "RbPdfCodePage.h"

#include <iconv.h>

#include <cerrno>
#include <string>

#include "CodePage.h"

namespace {

std::string IconvName(int codePage) { return "CP" + std::to_string(codePage); }

// One iconv conversion descriptor for the lifetime of a call.
class Converter {
public:
  Converter(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (Valid()) iconv_close(cd_);
  }
  // A copy would close the same descriptor twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts `in` completely; false when any of it does not convert.
  bool Convert(std::string_view in, std::string& out) {
    // The converter is reused for many characters, so any shift state left by an earlier, possibly
    // failed, conversion is cleared first.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Room for a single character only; longer output makes iconv fail and Convert return false.
    char buffer[16];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
    // Writes out whatever a stateful encoding still holds back; `out` is replaced only after this
    // has succeeded too.
    if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
    out.assign(buffer, static_cast<std::size_t>(dst - buffer));
    return true;
  }

private:
  iconv_t cd_;
};

// Length of the UTF-8 sequence starting with this byte, 0 when it cannot start one.
std::size_t SequenceLength(unsigned char lead) {
  // 80 to BF are continuation bytes, C0 and C1 could only start overlong forms, and F5 upwards
  // would lie beyond U+10FFFF. The bytes after the lead are left for iconv to check.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

int PdfCodePageOfCharset(int charset) {
  switch (charset) {
    case 128: return 932;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 1252;
  }
}

std::string Utf8ToPdfCodePage(std::string_view text, int codePage) {
  if (codePage == 1252) return Utf8ToCp1252(text);
  Converter converter(IconvName(codePage), "UTF-8");
  if (!converter.Valid()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::string piece;
  // Character by character, so that one character the page lacks costs only that character.
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++at;
      continue;
    }
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || at + length > text.size() || !converter.Convert(text.substr(at, length), piece)) {
      out.push_back('?');
      // A stray or cut-off lead costs one byte, an unconvertible sequence its full length. For
      // page 1250, E4 B8 AD gives one "?", while a text ending in E4 B8 gives two.
      at += length == 0 || at + length > text.size() ? 1 : length;
      continue;
    }
    out += piece;
    at += length;
  }
  return out;
}

bool PdfCodePageTable(int codePage, std::array<std::int32_t, 256>& table) {
  // Naming the byte order keeps iconv from putting a byte order mark in front, so one character is
  // exactly four bytes.
  Converter converter("UTF-32BE", IconvName(codePage));
  if (!converter.Valid()) return false;
  std::string unit;
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    table[static_cast<std::size_t>(b)] = -1;
    // A lead byte alone is an incomplete sequence and fails here, which leaves its entry at -1.
    if (!converter.Convert(std::string_view(&byte, 1), unit) || unit.size() != 4) continue;
    std::int32_t value = 0;
    // Most significant byte first: A5 in page 1250 arrives as 00 00 01 04 and becomes 0x104.
    for (char c : unit) value = (value << 8) | static_cast<unsigned char>(c);
    table[static_cast<std::size_t>(b)] = value;
  }
  return true;
}
