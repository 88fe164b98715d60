#pragma once
// Types shared by a channel and its point store: the store classes a channel can choose, the
// line and marker styles, one point as read back, and the drawing attributes a store keeps
// for the whole channel (and the full-feature store per point).
#include <cstdint>

#include "Color.h"

enum TxPlotDataStyle : std::uint8_t { xpdsStandard, xpdsCompact, xpdsCompactInterval, xpdsFullFeature };

enum TxPlotLineStyle : std::uint8_t { xplsSolid, xplsDash, xplsDot, xplsDashDot, xplsDashDotDot };

// Any byte is a valid value: a store may hand back a style it was given unchecked.
enum TxPlotMarkerStyle : std::uint8_t {
  xpmsCircle,
  xpmsSquare,
  xpmsDiamond,
  xpmsCross,
  xpmsPlus,
  xpmsTriangleUp,
  xpmsTriangleDown,
  xpmsTriangleLeft,
  xpmsTriangleRight,
  xpmsVerticalLine,
  xpmsHorizontalLine,
  xpmsCharacter
};

// One point as a store reads it back.
struct TxPlotDataPoint {
  double X = 0;
  double Y = 0;
  bool Empty = false;
  bool Null = false;
};

// The drawing attributes of a channel's points, in this order. Pen and brush styles are the
// ordinals of TPenStyle and TBrushStyle, one byte each.
struct TxPlotDataAttributes {
  TColor Color = 0;
  int TraceLineWidth = 0;
  TxPlotLineStyle TraceLineStyle = xplsSolid;
  bool MarkersVisible = false;
  int MarkersSize = 0;
  TxPlotMarkerStyle MarkersStyle = xpmsCircle;
  TColor MarkersPenColor = 0;
  int MarkersPenWidth = 0;
  std::uint8_t MarkersPenStyle = 0;
  TColor MarkersBrushColor = 0;
  std::uint8_t MarkersBrushStyle = 0;
  char MarkersCharacter = 0;  // 0: none
  bool BarVisible = true;
  double BarReference = 0;
  double BarWidth = 0;
  TColor BarPenColor = 0;
  int BarPenWidth = 0;
  std::uint8_t BarPenStyle = 0;
  TColor BarBrushColor = 0;
  std::uint8_t BarBrushStyle = 0;
};

// X(type, name) for each attribute, in block order.
#define XPLOT_POINT_ATTRIBUTES(X)                                                                     \
  X(TColor, Color)                                                                                    \
  X(int, TraceLineWidth)                                                                              \
  X(TxPlotLineStyle, TraceLineStyle)                                                                  \
  X(bool, MarkersVisible)                                                                             \
  X(int, MarkersSize)                                                                                 \
  X(TxPlotMarkerStyle, MarkersStyle)                                                                  \
  X(TColor, MarkersPenColor)                                                                          \
  X(int, MarkersPenWidth)                                                                             \
  X(std::uint8_t, MarkersPenStyle)                                                                    \
  X(TColor, MarkersBrushColor)                                                                        \
  X(std::uint8_t, MarkersBrushStyle)                                                                  \
  X(char, MarkersCharacter)                                                                           \
  X(bool, BarVisible)                                                                                 \
  X(double, BarReference)                                                                             \
  X(double, BarWidth)                                                                                 \
  X(TColor, BarPenColor)                                                                              \
  X(int, BarPenWidth)                                                                                 \
  X(std::uint8_t, BarPenStyle)                                                                        \
  X(TColor, BarBrushColor)                                                                            \
  X(std::uint8_t, BarBrushStyle)
