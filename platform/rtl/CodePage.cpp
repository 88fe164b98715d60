/*
 * Translates text between Windows-1252 bytes and UTF-8. Both directions share one table, built
 * with iconv on first use and only read afterwards; the UTF-8 side is encoded and decoded by hand,
 * so iconv is not called per conversion.
 */
#include "CodePage.h"

#include <iconv.h>

#include <array>
#include <unordered_map>

namespace {

// U+20AC, for example, takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 character at text[pos]; returns its length, 0 for an invalid sequence.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t len;
  char32_t min;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    len = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (pos + len > text.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  // The minimum for each length rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
  // Surrogates and values past U+10FFFF are refused too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// The code point of every byte of the code page, read once from iconv.
struct Cp1252Table {
  std::array<char32_t, 256> toUnicode{};
  std::unordered_map<char32_t, char> fromUnicode;

  Cp1252Table() {
    // Each byte starts as its own number and keeps it where iconv refuses the byte or cannot be
    // opened.
    for (int b = 0; b < 256; ++b) toUnicode[b] = static_cast<char32_t>(b);
    iconv_t cd = iconv_open("UTF-32LE", "CP1252");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      for (int b = 0x80; b < 0x100; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0)
          toUnicode[b] = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
        // Puts the converter back in its initial state, so a refused byte cannot affect the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
      }
      iconv_close(cd);
    }
    // Only the upper half is needed here, as Utf8ToCp1252 copies ASCII without a lookup.
    for (int b = 0x80; b < 0x100; ++b) fromUnicode.emplace(toUnicode[b], static_cast<char>(b));
  }
};

const Cp1252Table& Table() {
  static const Cp1252Table table;
  return table;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  const Cp1252Table& table = Table();
  std::string out;
  out.reserve(text.size());
  // Without the cast, bytes from 0x80 up could become negative indexes where char is signed.
  for (char c : text) AppendUtf8(out, table.toUnicode[static_cast<unsigned char>(c)]);
  return out;
}

std::string Utf8ToCp1252(std::string_view text, char replacement) {
  const Cp1252Table& table = Table();
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(text, pos, cp);
    if (len == 0) {
      out += replacement;
      // Moves on by a single byte so decoding can pick up at the next valid character: E2 82 41
      // gives two replacements and then "A".
      ++pos;
      continue;
    }
    pos += len;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto it = table.fromUnicode.find(cp);
    out += it == table.fromUnicode.end() ? replacement : it->second;
  }
  return out;
}
