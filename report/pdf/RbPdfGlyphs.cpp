/*
 * Looks a glyph name up by linear scan; the table is ordered by name, not value.
 */
#include "RbPdfGlyphs.h"

const char* GlyphNameOf(std::uint16_t unicodeValue) {
  for (const UniGlyph& row : GlyphNameTable)
    if (row.UnicodeValue == unicodeValue) return row.GlyphName;
  return nullptr;
}
