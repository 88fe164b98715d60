#pragma once
// The measurements a PDF font dictionary and its descriptor carry, taken from the installed
// font's own tables ("head", "OS/2", "post") and advances, all scaled to the 1000 units per
// em of PDF glyph space. The font program itself is not embedded.
#include <array>
#include <cstdint>
#include <string>

#include "RbPdfFontList.h"

struct TTFontrec {
  int FirstChar = 0;
  int LastChar = 255;
  int Ascent = 0;
  int Descent = 0;
  int CapHeight = 0;
  int StemV = 0;
  double ItalicAngle = 0;
  int Flags = 32;
  std::array<int, 4> FontBBox{};
  std::array<int, 256> Widths{};
};

// What is read from an installed font: its tables and, per code-page byte, the advance of the
// glyph that shows it, in font units.
struct TRbPdfFontData {
  std::string Head, Os2, Post;
  std::array<double, 256> Advances{};
};

// Raises ERbError "GetFontData error" when the "head" table is missing or short.
TTFontrec PdfFontRecFromData(const TRbPdfFontData& data);

// Measures the installed font standing in for the report font (name, bold, italic) with the
// characters of its character set's code page. Raises ERbError "GetFontData error" when the
// font's data cannot be read and ERangeError "Font widths for "<name>" not obtainable (...)"
// when its advances cannot.
TTFontrec MeasurePdfFont(const TRbPdfFont& font);
