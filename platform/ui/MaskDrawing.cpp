/*
 * Fills rectangles with a two-colour pattern, stamps one-colour shapes and builds the arrow shape
 * as an image. The opaque pixels of MenuArrowMask are the ones StampMask inks. Both painting loops
 * resolve their colours once and ask PtVisible before setting a pixel.
 */
#include "MaskDrawing.h"

#include "Canvas.h"

TPattern8 CheckerPattern() { return {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}; }

void FillPatternRect(TCanvas& canvas, const TRect& rect, const TPattern8& pattern, TColor setColor,
                     TColor clearColor, TPoint origin) {
  const TColor set = ColorToRGB(setColor);
  const TColor clear = ColorToRGB(clearColor);
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    // The & 7 wraps to the left of and above the origin too: an offset of -1 gives row 7, where %
    // would give -1.
    const std::uint8_t row = pattern[static_cast<std::size_t>((y - origin.Y) & 7)];
    for (int x = rect.Left; x < rect.Right; ++x) {
      if (!canvas.PtVisible(x, y)) continue;
      const bool bit = (row >> (7 - ((x - origin.X) & 7))) & 1;
      canvas.SetPixel(x, y, bit ? set : clear);
    }
  }
}

void FillDitherRect(TCanvas& canvas, const TRect& rect, TPoint origin) {
  FillPatternRect(canvas, rect, CheckerPattern(), clBtnHighlight, clBtnFace, origin);
}

void StampMask(TCanvas& canvas, int x, int y, const QImage& mask, TColor color) {
  const TColor ink = ColorToRGB(color);
  const QImage argb = mask.convertToFormat(QImage::Format_ARGB32);
  for (int my = 0; my < argb.height(); ++my)
    for (int mx = 0; mx < argb.width(); ++mx)
      if (qAlpha(argb.pixel(mx, my)) > 127 && canvas.PtVisible(x + mx, y + my)) canvas.SetPixel(x + mx, y + my, ink);
}

QImage MenuArrowMask(int width, int height) {
  // At least one pixel each way, since a QImage of zero size would be null.
  QImage mask(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
  mask.fill(Qt::transparent);
  const int left = (width - 4) / 2;
  const int cy = height / 2;
  // Each column loses a pixel at both ends. In 16 x 16, column 6 runs from y 5 to 11 and column 9
  // is the tip at y 8; parts outside a smaller mask are cut off.
  for (int c = 0; c < 4; ++c)
    for (int y = cy - 3 + c; y <= cy + 3 - c; ++y)
      if (left + c >= 0 && left + c < mask.width() && y >= 0 && y < mask.height())
        mask.setPixel(left + c, y, qRgba(0, 0, 0, 255));
  return mask;
}
