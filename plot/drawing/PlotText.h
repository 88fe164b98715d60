#pragma once
// Text drawing of the plot: every piece of plot text goes through DrawFlaggedText, so the
// measuring helpers and the drawing lay text out the same way.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Canvas.h"
#include "PlotTypes.h"

// The plot's own text format flags (16 bits), mapped to the canvas's DrawText options.
constexpr std::uint16_t xtfLeft = 0x0001;
constexpr std::uint16_t xtfCenter = 0x0002;
constexpr std::uint16_t xtfRight = 0x0004;
constexpr std::uint16_t xtfTop = 0x0008;
constexpr std::uint16_t xtfVCenter = 0x0010;
constexpr std::uint16_t xtfBottom = 0x0020;
constexpr std::uint16_t xtfWordBreak = 0x0040;
constexpr std::uint16_t xtfSingleLine = 0x0080;
constexpr std::uint16_t xtfExpandTabs = 0x0100;
constexpr std::uint16_t xtfNoClip = 0x0200;
constexpr std::uint16_t xtfPrefix = 0x0400;  // "&x" underlines x; without it "&" is plain
constexpr std::uint16_t xtfCalcRect = 0x0800;
constexpr std::uint16_t xtfEndEllipsis = 0x1000;
constexpr std::uint16_t xtfPathEllipsis = 0x2000;
constexpr std::uint16_t xtfWordEllipsis = 0x4000;
constexpr std::uint16_t xtfModifyString = 0x8000;

// The DrawText options of a set of plot text flags.
unsigned DrawTextOptions(std::uint16_t flags);

// Draws `text` in `rect` with the canvas font by `flags` and returns the height DrawText
// reports. Disabled text (enabled false, no xtfCalcRect) on a colour that is not black is
// drawn embossed: first in ShiftColor(clBtnFace, 64, true) one pixel right and down, then in
// ShiftColor(clBtnFace, 32, false) in place; the font colour is restored and the second
// height returned.
int DrawFlaggedText(TCanvas& canvas, const std::string& text, TRect rect, std::uint16_t flags, bool enabled,
                    TColor color);

// Draws `text` centred on the centre of `rect`: level (ira000) through DrawFlaggedText,
// aligned by `alignment`, vertically centred, single-line unless it holds a carriage return;
// turned by a quarter, half or three-quarter turn counter-clockwise as one line in a turned
// copy of the canvas font. `textRect` receives the rectangle the text covers.
void DrawRotatedText(TCanvas& canvas, const std::string& text, const TRect& rect, TxRotationAngle rotation,
                     TxAlignmentHorizontal alignment, bool enabled, TColor color, TRect& textRect);

// Steps through the lines of `text`: false (and an empty line) at its end; otherwise `line`
// is the text from `start` up to the next carriage return, line feed or end, one carriage
// return and then one line feed are skipped, and `start` moves to `cursor`.
bool NextLine(const std::string& text, std::size_t& start, std::size_t& cursor, std::string& line);
// The largest TextWidth among the lines of `text` (0 for an empty text).
int MaxLineWidth(const TCanvas& canvas, const std::string& text);
// The height of all lines of `text` as DrawFlaggedText measures them (no clipping).
int TextBlockHeight(TCanvas& canvas, const std::string& text);
// The height of `text` word-wrapped to `width` (left, top, word break), measured without
// drawing.
int WrappedTextHeight(TCanvas& canvas, const std::string& text, int width);
