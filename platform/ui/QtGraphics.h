#pragma once
// Conversions between the framework's graphic values and Qt's.
#include <QRect>

#include "Geometry.h"
#include "Graphics.h"

class QColor;
class QFont;

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
// A pixel-sized font at `pixelsPerInch` with the name mapped to an installed font, hinting
// and antialiasing off so text renders the same on every machine.
QFont ToQFont(const TFont& font, int pixelsPerInch = 96);
// The framework font of a Qt font (pixel size taken as the character height).
TFont FromQFont(const QFont& font, int pixelsPerInch = 96);
// A rectangle with exclusive right and bottom as a QRect covering the same pixels.
inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
