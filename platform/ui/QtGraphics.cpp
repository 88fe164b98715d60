/*
 * Converts colours and fonts between the framework's values and Qt's, with no state kept between
 * calls. Font sizes meet in pixels: a framework height is rescaled to the target resolution first,
 * then turned into a character height. The way back stores a Qt pixel size as a negative height.
 */
#include "QtGraphics.h"

#include <QColor>
#include <QFont>

#include <cmath>

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& color) {
  return RGB(color.red(), color.green(), color.blue());
}

// Height 16 given for 96 per inch becomes 32 at 192, then 28 pixels; height -16 becomes -32 and
// gives 32 pixels.
QFont ToQFont(const TFont& font, int pixelsPerInch) {
  QFont f(QString::fromStdString(MapFontName(font.Name)));
  int height = font.Height();
  // The font's height was given for its own resolution; scale it to the device's.
  if (font.PixelsPerInch > 0 && pixelsPerInch != font.PixelsPerInch)
    height = static_cast<int>(std::lround(static_cast<double>(height) * pixelsPerInch / font.PixelsPerInch));
  // A positive height is the cell height; the character height is about 7/8 of it.
  int pixels = height < 0 ? -height : static_cast<int>(std::lround(height * 0.875));
  // Qt accepts no pixel size below 1, and a height of 0 would produce one.
  if (pixels < 1) pixels = 1;
  f.setPixelSize(pixels);
  f.setBold((font.Style & fsBold) != 0);
  f.setItalic((font.Style & fsItalic) != 0);
  f.setUnderline((font.Style & fsUnderline) != 0);
  f.setStrikeOut((font.Style & fsStrikeOut) != 0);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  f.setKerning(false);
  return f;
}

TFont FromQFont(const QFont& font, int pixelsPerInch) {
  TFont f;
  f.Name = font.family().toStdString();
  f.PixelsPerInch = pixelsPerInch;
  // Qt reports -1 here for a font set in points.
  if (font.pixelSize() > 0)
    f.SetHeight(-font.pixelSize());
  else
    f.SetSize(static_cast<int>(std::lround(font.pointSizeF())));
  f.Style = (font.bold() ? fsBold : 0u) | (font.italic() ? fsItalic : 0u) |
            (font.underline() ? fsUnderline : 0u) | (font.strikeOut() ? fsStrikeOut : 0u);
  return f;
}
