#pragma once
// Measures text for layout. Layout code takes a measurer so its tests can use fixed metrics
// that do not depend on the installed fonts.
#include <memory>
#include <string>

#include "Geometry.h"
#include "Graphics.h"

class TTextMeasurer {
public:
  virtual ~TTextMeasurer();
  // Width and cell height of a single line of text.
  virtual TSize TextExtent(const TFont& font, const std::string& text) const = 0;
  // Distance from the top of the cell to the baseline.
  virtual int Ascent(const TFont& font) const = 0;
  // The font's average character width (tab stops are counted in it); by default the width
  // of "x".
  virtual int AverageCharWidth(const TFont& font) const { return TextExtent(font, "x").cx; }
  int TextWidth(const TFont& font, const std::string& text) const { return TextExtent(font, text).cx; }
  int TextHeight(const TFont& font) const { return TextExtent(font, "Wg").cy; }
};

// Every character (UTF-8 code point) is CharWidth pixels wide and every line LineHeight
// pixels high, whatever the font.
class TFixedTextMeasurer : public TTextMeasurer {
public:
  explicit TFixedTextMeasurer(int charWidth = 8, int lineHeight = 16, int ascent = 13)
      : CharWidth(charWidth), LineHeight(lineHeight), AscentPixels(ascent) {}
  TSize TextExtent(const TFont& font, const std::string& text) const override;
  int Ascent(const TFont& font) const override;
  int AverageCharWidth(const TFont&) const override { return CharWidth; }

  int CharWidth;
  int LineHeight;
  int AscentPixels;
};

// The metrics of the installed fonts at a resolution (96 pixels per inch for the screen).
class TQtTextMeasurer : public TTextMeasurer {
public:
  explicit TQtTextMeasurer(int pixelsPerInch = 96) : pixelsPerInch_(pixelsPerInch) {}
  TSize TextExtent(const TFont& font, const std::string& text) const override;
  int Ascent(const TFont& font) const override;
  int AverageCharWidth(const TFont& font) const override;

private:
  int pixelsPerInch_;
};

// Number of UTF-8 code points in `text`.
int Utf8Length(const std::string& text);
