#pragma once
// The glyph names a PDF font encoding uses for the characters of a code page: Unicode value to
// PostScript glyph name, from the Adobe Glyph List. The table is generated source
// (tools/glyphgen), ordered by glyph name in byte order; a few names stand for two values.
#include <array>
#include <cstdint>

struct UniGlyph {
  std::uint16_t UnicodeValue;
  const char* GlyphName;
};

extern const std::array<UniGlyph, 1904> GlyphNameTable;

// The glyph name of the first row with this value, or nullptr when the table has none.
const char* GlyphNameOf(std::uint16_t unicodeValue);
