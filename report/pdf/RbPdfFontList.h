#pragma once
// The fonts of a PDF export, one per distinct name, style and character set, in the order of
// first use; a font's position is its number (/F00, /F01, ...).
#include <string>
#include <vector>

#include "Graphics.h"

struct TRbPdfFont {
  std::string Name;      // the report's font name without surrounding blanks
  bool Bold = false;
  bool Italic = false;
  int Charset = 1;
  std::string BaseName;  // the PDF name: blanks removed, ",Bold", ",Italic" or ",BoldItalic"
  // name, tab, style letters ("B", "I"), tab, character set, tab, base name
  std::string Key;
};

class TRbPdfFontList {
public:
  // The font's number, appending it when it is new.
  int FontNumber(const TFont& font);
  int Count() const { return static_cast<int>(fonts_.size()); }
  const TRbPdfFont& operator[](int index) const { return fonts_[static_cast<std::size_t>(index)]; }
  const std::vector<TRbPdfFont>& Fonts() const { return fonts_; }

  static TRbPdfFont Describe(const TFont& font);

private:
  std::vector<TRbPdfFont> fonts_;
};
