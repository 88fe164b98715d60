/*
 * Draws and measures text through the canvas's DrawText, after turning the plot's flags into its
 * options. Level text and both height helpers share DrawFlaggedText, while turned text goes to the
 * canvas directly with a turned font. NextLine is the line splitter under MaxLineWidth and keeps
 * its place in two positions the caller owns. The canvas font is the one thing changed on the way,
 * and it is restored.
 */
#include "PlotText.h"

#include <algorithm>

#include "PlotColors.h"

unsigned DrawTextOptions(std::uint16_t flags) {
  struct Map {
    std::uint16_t flag;
    unsigned option;
  };
  static constexpr Map kMap[] = {
      {xtfLeft, DT_LEFT},           {xtfCenter, DT_CENTER},           {xtfRight, DT_RIGHT},
      {xtfTop, DT_TOP},             {xtfVCenter, DT_VCENTER},         {xtfBottom, DT_BOTTOM},
      {xtfWordBreak, DT_WORDBREAK}, {xtfSingleLine, DT_SINGLELINE},   {xtfExpandTabs, DT_EXPANDTABS},
      {xtfNoClip, DT_NOCLIP},       {xtfCalcRect, DT_CALCRECT},       {xtfEndEllipsis, DT_END_ELLIPSIS},
      {xtfPathEllipsis, DT_PATH_ELLIPSIS}, {xtfWordEllipsis, DT_WORD_ELLIPSIS}, {xtfModifyString, DT_MODIFYSTRING},
  };
  unsigned options = 0;
  for (const Map& m : kMap)
    if (flags & m.flag) options |= m.option;
  // This flag works the other way round: DrawText treats "&" as a prefix unless told not to, so
  // its absence has to set an option.
  if (!(flags & xtfPrefix)) options |= DT_NOPREFIX;
  return options;
}

int DrawFlaggedText(TCanvas& canvas, const std::string& text, TRect rect, std::uint16_t flags, bool enabled,
                    TColor color) {
  const unsigned options = DrawTextOptions(flags);
  // The colour passed in only decides whether to emboss; plain text is painted in the font colour
  // the canvas already has.
  if (enabled || (flags & xtfCalcRect) || ColorToRGB(color) == clBlack) return canvas.DrawText(text, rect, options);
  const TColor saved = canvas.Font.Color;
  // The light copy goes first, so that the darker text lies over it.
  TRect shifted{rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1};
  canvas.Font.Color = ShiftColor(clBtnFace, 64, true);
  canvas.DrawText(text, shifted, options);
  canvas.Font.Color = ShiftColor(clBtnFace, 32, false);
  const int height = canvas.DrawText(text, rect, options);
  canvas.Font.Color = saved;
  return height;
}

void DrawRotatedText(TCanvas& canvas, const std::string& text, const TRect& rect, TxRotationAngle rotation,
                     TxAlignmentHorizontal alignment, bool enabled, TColor color, TRect& textRect) {
  const int x = (rect.Left + rect.Right) / 2;
  const int y = (rect.Top + rect.Bottom) / 2;
  const int w = canvas.TextWidth(text);
  const int h = canvas.TextHeight(text);
  if (rotation == ira000) {
    std::uint16_t flags = xtfVCenter | xtfNoClip;
    flags |= alignment == xahLeft ? xtfLeft : alignment == xahRight ? xtfRight : xtfCenter;
    // A single-line draw ignores line breaks, so text with a carriage return must not get this
    // flag.
    if (text.find('\r') == std::string::npos) flags |= xtfSingleLine;
    DrawFlaggedText(canvas, text, rect, flags, enabled, color);
    textRect = {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
    return;
  }
  TPoint start;
  int orientation = 0;
  switch (rotation) {
    case ira090:
      // Turned text starts at the bottom and runs up. Around (100, 100) with w = 40 and h = 10 it
      // starts at (95, 120) and covers 95..105 by 80..120.
      start = {x - h / 2, y + w / 2};
      orientation = 900;
      break;
    case ira180:
      start = {x + w / 2, y + h / 2};
      orientation = 1800;
      break;
    default:
      // Here the text runs down from its top right corner; h - h / 2 keeps an odd height whole, 11
      // giving 6 to the right and 5 to the left.
      start = {x + h - h / 2, y - w / 2};
      orientation = 2700;
      break;
  }
  const TFont saved = canvas.Font;
  // Font orientation counts tenths of a degree.
  canvas.Font.Orientation = orientation;
  TRect at{start.X, start.Y, start.X, start.Y};
  canvas.DrawText(text, at, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOCLIP | DT_NOPREFIX);
  canvas.Font = saved;
  if (rotation == ira180)
    textRect = {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
  else
    textRect = {x - h / 2, y - w / 2, x + h / 2, y + w / 2};
}

// Both positions must start equal, normally at 0. "a\n\nb" gives "a", "" and "b", while a break at
// the very end adds no empty line.
bool NextLine(const std::string& text, std::size_t& start, std::size_t& cursor, std::string& line) {
  if (cursor >= text.size()) {
    line.clear();
    return false;
  }
  while (cursor < text.size() && text[cursor] != '\r' && text[cursor] != '\n') ++cursor;
  line = text.substr(start, cursor - start);
  if (cursor < text.size() && text[cursor] == '\r') ++cursor;
  if (cursor < text.size() && text[cursor] == '\n') ++cursor;
  start = cursor;
  return true;
}

int MaxLineWidth(const TCanvas& canvas, const std::string& text) {
  int width = 0;
  std::size_t start = 0, cursor = 0;
  std::string line;
  while (NextLine(text, start, cursor, line)) width = std::max(width, canvas.TextWidth(line));
  return width;
}

int TextBlockHeight(TCanvas& canvas, const std::string& text) {
  return DrawFlaggedText(canvas, text, TRect{}, xtfCalcRect | xtfNoClip, true, clBlack);
}

int WrappedTextHeight(TCanvas& canvas, const std::string& text, int width) {
  // When only measuring, DrawText wraps to the rectangle's width and works out the height itself,
  // so the top and bottom given here set no limit.
  return DrawFlaggedText(canvas, text, TRect{0, -800, width, -100}, xtfLeft | xtfTop | xtfWordBreak | xtfCalcRect,
                         true, clBlack);
}
