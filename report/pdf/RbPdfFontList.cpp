/*
 * Turns report fonts into PDF font records and numbers them. FontNumber compares the key built by
 * Describe and appends unknown fonts at the end, so numbers already given out stay valid.
 */
#include "RbPdfFontList.h"

TRbPdfFont TRbPdfFontList::Describe(const TFont& font) {
  TRbPdfFont f;
  const auto first = font.Name.find_first_not_of(' ');
  const auto last = font.Name.find_last_not_of(' ');
  f.Name = first == std::string::npos ? std::string() : font.Name.substr(first, last - first + 1);
  f.Bold = (font.Style & fsBold) != 0;
  f.Italic = (font.Style & fsItalic) != 0;
  f.Charset = font.Charset;
  for (char c : font.Name)
    if (c != ' ') f.BaseName.push_back(c);
  if (f.Bold || f.Italic) {
    f.BaseName += ",";
    if (f.Bold) f.BaseName += "Bold";
    if (f.Italic) f.BaseName += "Italic";
  }
  // Bold "Arial Narrow" with charset 0 gives "Arial Narrow", "B", "0" and "ArialNarrow,Bold",
  // joined by tabs.
  f.Key = f.Name + "\t" + (f.Bold ? "B" : "") + (f.Italic ? "I" : "") + "\t" + std::to_string(f.Charset) + "\t" +
          f.BaseName;
  return f;
}

int TRbPdfFontList::FontNumber(const TFont& font) {
  TRbPdfFont f = Describe(font);
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].Key == f.Key) return static_cast<int>(i);
  fonts_.push_back(std::move(f));
  return static_cast<int>(fonts_.size()) - 1;
}
