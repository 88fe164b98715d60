/*
 * Holds plain declarations without behaviour: the choices that the drawing code switches on, and a
 * pair of doubles.
 */
#pragma once
// Enumerations and small value types the plot's drawing and number helpers take.

enum TxRotationAngle { ira000, ira090, ira180, ira270 };

enum TxAlignmentHorizontal { xahCenter, xahLeft, xahRight };

enum TxFillDirection {
  xfdTopBottom,
  xfdBottomTop,
  xfdLeftRight,
  xfdRightLeft,
  xfdTopLeftBottomRight,
  xfdBottomRightTopLeft,
  xfdBottomLeftTopRight,
  xfdTopRightBottomLeft,
  xfdRectangleOut,
  xfdRectangleIn,
  xfdCircleOut,
  xfdCircleIn
};

enum TxPrecisionStyle { xpsSignificantDigits, xpsFixedDecimalPoints };

struct TxDoublePoint {
  double X = 0;
  double Y = 0;
  // Compares exactly, without a tolerance, so a point holding a NaN does not even equal itself.
  friend bool operator==(const TxDoublePoint&, const TxDoublePoint&) = default;
};

enum TxAlignmentVertical { xavCenter, xavTop, xavBottom };
