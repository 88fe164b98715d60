#include "TextMeasurer.h"

#include <QFontMetrics>

#include "QtGraphics.h"

TTextMeasurer::~TTextMeasurer() = default;

int Utf8Length(const std::string& text) {
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

TSize TFixedTextMeasurer::TextExtent(const TFont&, const std::string& text) const {
  return {Utf8Length(text) * CharWidth, LineHeight};
}

int TFixedTextMeasurer::Ascent(const TFont&) const {
  return AscentPixels;
}

TSize TQtTextMeasurer::TextExtent(const TFont& font, const std::string& text) const {
  const QFontMetrics fm(ToQFont(font, pixelsPerInch_));
  return {fm.horizontalAdvance(QString::fromStdString(text)), fm.height()};
}

int TQtTextMeasurer::Ascent(const TFont& font) const {
  return QFontMetrics(ToQFont(font, pixelsPerInch_)).ascent();
}

int TQtTextMeasurer::AverageCharWidth(const TFont& font) const {
  return QFontMetrics(ToQFont(font, pixelsPerInch_)).averageCharWidth();
}
