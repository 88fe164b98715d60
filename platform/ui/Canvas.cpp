/*
 * Turns the public drawing calls into a smaller set of primitives that a backend implements, and
 * keeps the state they share: pen, brush, font, pen position and clip region. Text layout is done
 * here: DrawText strips prefixes, splits and wraps lines, shortens them, measures, and then sends
 * positioned pieces to DoTextOut. The clip region is held here and handed to the backend through
 * DoSetClip after each change, so code that assigns clip_ must make that call too. SaveDC and
 * RestoreDC keep copies of the state on a stack.
 */
#include "Canvas.h"

#include <algorithm>

#include "Bitmap.h"

namespace {

// One laid-out line: its text and the byte offset of the character to underline (-1: none).
struct TextLine {
  std::string text;
  int underline = -1;
};

// Takes the length from the lead byte; a stray continuation byte counts as one, and a character
// cut off by the end of the string gives just the bytes that are there.
std::size_t Utf8CharLength(const std::string& s, std::size_t pos) {
  const unsigned char c = static_cast<unsigned char>(s[pos]);
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return std::min(n, s.size() - pos);
}

// Removes the '&' prefixes: "&&" gives one '&', "&x" marks x for underlining.
std::string StripPrefix(const std::string& text, int& prefixPos) {
  std::string out;
  prefixPos = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    if (i + 1 >= text.size()) break;
    if (text[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (prefixPos < 0) {
      // The position is an offset in the stripped text, and the first mark wins: "A&&B&C" becomes
      // "A&BC" with position 3. Later single '&' are removed without marking, and one at the very
      // end is dropped.
      prefixPos = static_cast<int>(out.size());
    }
  }
  return out;
}

// Splits at line breaks (CR LF, LF or CR); keeps each line's start offset.
std::vector<std::pair<std::string, std::size_t>> SplitLines(const std::string& text) {
  std::vector<std::pair<std::string, std::size_t>> lines;
  std::size_t start = 0;
  // Running one past the last character closes the final line, so empty text gives one empty line
  // and a trailing break adds another.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start), start);
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

// The pieces of a line between tabs with their offsets from the line's start; with tabWidth > 0
// each tab moves to the next multiple of tabWidth. `width` receives the line's advance.
std::vector<std::pair<int, std::string>> TabSegments(const TTextMeasurer& m, const TFont& font,
                                                     const std::string& text, int tabWidth, int& width) {
  std::vector<std::pair<int, std::string>> segments;
  if (tabWidth <= 0 || text.find('\t') == std::string::npos) {
    width = m.TextWidth(font, text);
    segments.emplace_back(0, text);
    return segments;
  }
  int x = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\t') continue;
    std::string piece = text.substr(start, i - start);
    const int w = piece.empty() ? 0 : m.TextWidth(font, piece);
    if (!piece.empty()) segments.emplace_back(x, std::move(piece));
    x += w;
    // With stops every 40 pixels, 25 moves to 40, while 40 itself moves on to 80.
    if (i < text.size()) x = (x / tabWidth + 1) * tabWidth;
    start = i + 1;
  }
  width = x;
  return segments;
}

}  // namespace

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

const TTextMeasurer& TCanvas::Measurer() const {
  return measurer_ ? *measurer_ : DefaultMeasurer();
}

bool TCanvas::OpaqueBackground() const {
  if (BkMode != bkOpaque || Brush.Style == bsClear) return false;
  // A brush that is neither solid nor clear counts as opaque only when BkColor is set.
  return Brush.Style == bsSolid || BkColor != clNone;
}

TColor TCanvas::BackgroundColor() const {
  return BkColor != clNone ? BkColor : Brush.Color;
}

void TCanvas::MoveTo(int x, int y) {
  PenPos = {x, y};
}

void TCanvas::LineTo(int x, int y) {
  DoLine(PenPos, {x, y});
  PenPos = {x, y};
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  DoRectangle({x1, y1, x2, y2});
}

void TCanvas::FillRect(const TRect& r) {
  if (Brush.Style == bsClear) return;
  DoFillRect(r, Brush.Color);
}

void TCanvas::FrameRect(const TRect& r) {
  if (Brush.Style == bsClear) return;
  DoFrameRect(r);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  DoEllipse({x1, y1, x2, y2});
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  DoArc(ArcKind::Arc, {x1, y1, x2, y2}, {x3, y3}, {x4, y4});
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  DoArc(ArcKind::Pie, {x1, y1, x2, y2}, {x3, y3}, {x4, y4});
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  DoRoundRect({x1, y1, x2, y2}, cornerWidth, cornerHeight);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.size() >= 2) DoPolygon(points);
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.size() >= 2) DoPolyline(points);
}

TSize TCanvas::TextExtent(const std::string& text) const {
  return Measurer().TextExtent(Font, text);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (OpaqueBackground()) {
    const TSize size = TextExtent(text);
    const TRect cell{x, y, x + size.cx, y + size.cy};
    DoTextOut(x, y, text, &cell);
  } else {
    DoTextOut(x, y, text, nullptr);
  }
  // The pen moves to the right end of the text and stays at the top of the cell.
  PenPos = {x + TextWidth(text), y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  const TClipRegion saved = clip_;
  IntersectClipRect(r);
  DoTextOut(x, y, text, OpaqueBackground() ? &r : nullptr);
  // The saved region is assigned back whole, since an intersection cannot be widened again; the
  // backend must then be told.
  clip_ = saved;
  DoSetClip(clip_);
}

int TCanvas::DrawText(const std::string& text, TRect& rect, unsigned flags) {
  int prefixPos = -1;
  std::string plain = text;
  if (!(flags & DT_NOPREFIX)) plain = StripPrefix(text, prefixPos);
  if (flags & DT_HIDEPREFIX) prefixPos = -1;

  const TTextMeasurer& m = Measurer();
  const int width = rect.Width();
  // A tab width of 0 makes TabSegments treat tabs as ordinary text. With an average width of 6 the
  // stops are 48 apart.
  const int tabWidth = (flags & DT_EXPANDTABS) ? kTabStopChars * m.AverageCharWidth(Font) : 0;
  auto widthOf = [&](const std::string& s) {
    int w = 0;
    TabSegments(m, Font, s, tabWidth, w);
    return w;
  };
  std::vector<TextLine> lines;
  auto addLine = [&](std::string s, std::size_t start) {
    TextLine line;
    const int end = static_cast<int>(start + s.size());
    // The mark is an offset in the whole text and becomes one in this line: mark 7 in a line
    // starting at 5 gives 2. A line that does not contain it keeps -1.
    if (prefixPos >= static_cast<int>(start) && prefixPos < end) line.underline = prefixPos - static_cast<int>(start);
    line.text = std::move(s);
    lines.push_back(std::move(line));
  };

  if (flags & DT_SINGLELINE) {
    std::string s = plain;
    // Each break character becomes one space, so the length and the underline offset stay right.
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    addLine(s, 0);
  } else {
    for (auto& [para, start] : SplitLines(plain)) {
      if (!(flags & DT_WORDBREAK) || widthOf(para) <= width) {
        addLine(para, start);
        continue;
      }
      // Greedy word wrap; a word wider than the rectangle stays whole on its own line.
      std::size_t lineStart = 0;
      std::size_t pos = 0;
      // End of the last word accepted on the current line. If five characters fit, "aa bb cc" sets
      // it to 2 and then 5; "aa bb cc" is too wide, so "aa bb" is added and the next line starts
      // at 6, past the space.
      std::size_t lastFit = std::string::npos;
      while (pos <= para.size()) {
        const std::size_t space = para.find(' ', pos);
        const std::size_t wordEnd = space == std::string::npos ? para.size() : space;
        const std::string candidate = para.substr(lineStart, wordEnd - lineStart);
        // With no word accepted yet, the first is taken whatever its width, which keeps the loop
        // moving forward.
        if (widthOf(candidate) > width && lastFit != std::string::npos) {
          addLine(para.substr(lineStart, lastFit - lineStart), start + lineStart);
          lineStart = lastFit;
          while (lineStart < para.size() && para[lineStart] == ' ') ++lineStart;
          lastFit = std::string::npos;
          pos = lineStart;
          continue;
        }
        lastFit = wordEnd;
        if (space == std::string::npos) break;
        pos = space + 1;
      }
      addLine(para.substr(lineStart), start + lineStart);
    }
  }

  if (flags & DT_END_ELLIPSIS) {
    for (TextLine& line : lines) {
      if (widthOf(line.text) <= width) continue;
      std::string s = line.text;
      // Whole characters are cut, stepping back over UTF-8 continuation bytes, until text and dots
      // fit. If nothing fits, the dots alone remain, even when they are too wide.
      while (!s.empty() && widthOf(s + "...") > width) {
        std::size_t last = s.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(s[last]) & 0xC0) == 0x80) --last;
        s.erase(last);
      }
      line.text = s + "...";
      // The underline goes when its character has been cut away, so it never falls under the dots.
      if (line.underline >= static_cast<int>(s.size())) line.underline = -1;
    }
  }

  const int lineHeight = m.TextHeight(Font);
  const int total = lineHeight * static_cast<int>(lines.size());
  int maxWidth = 0;
  for (const TextLine& line : lines) maxWidth = std::max(maxWidth, widthOf(line.text));

  // Measured after wrapping and shortening, so the incoming width still sets where lines break.
  if (flags & DT_CALCRECT) {
    rect.Right = rect.Left + maxWidth;
    rect.Bottom = rect.Top + total;
    return total;
  }
  if (flags & DT_PREFIXONLY) return total;

  int y = rect.Top;
  if (flags & DT_SINGLELINE) {
    // Vertical placement applies to single lines; for a rectangle from 10 to 40 and a line height
    // of 16, centring gives 17.
    if (flags & DT_VCENTER)
      y = rect.Top + (rect.Height() - lineHeight) / 2;
    else if (flags & DT_BOTTOM)
      y = rect.Bottom - lineHeight;
  }
  const int firstY = y;

  const TClipRegion saved = clip_;
  if (!(flags & DT_NOCLIP)) IntersectClipRect(rect);
  const int ascent = m.Ascent(Font);
  for (const TextLine& line : lines) {
    int w = 0;
    const auto segments = TabSegments(m, Font, line.text, tabWidth, w);
    int x = rect.Left;
    if (flags & DT_CENTER)
      x = rect.Left + (width - w) / 2;
    else if (flags & DT_RIGHT)
      x = rect.Right - w;
    // An opaque background is one cell for the whole line, tab gaps included, filled with the
    // first piece.
    const TRect cell{x, y, x + w, y + lineHeight};
    const bool opaque = OpaqueBackground();
    for (std::size_t i = 0; i < segments.size(); ++i)
      DoTextOut(x + segments[i].first, y, segments[i].second, opaque && i == 0 ? &cell : nullptr);
    if (line.underline >= 0) {
      const std::size_t at = static_cast<std::size_t>(line.underline);
      // Measured with tabs expanded, so the underline lands below its character even after a tab
      // gap.
      const int ux = x + widthOf(line.text.substr(0, at));
      const int uw = m.TextWidth(Font, line.text.substr(at, Utf8CharLength(line.text, at)));
      const TBrush savedBrush = Brush;
      // The underline is one solid row in the text colour, whatever brush the caller chose; that
      // brush is put back afterwards.
      Brush = TBrush{Font.Color, bsSolid};
      DoFillRect({ux, y + ascent + 1, ux + uw, y + ascent + 2}, Font.Color);
      Brush = savedBrush;
    }
    y += lineHeight;
  }
  if (!(flags & DT_NOCLIP)) {
    clip_ = saved;
    DoSetClip(clip_);
  }
  // In the centring example above this returns 17 + 16 - 10 = 23.
  if (flags & (DT_VCENTER | DT_BOTTOM)) return firstY + total - rect.Top;
  return total;
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  DoDrawBitmap({x, y, x + bitmap.Width(), y + bitmap.Height()}, bitmap);
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& bitmap) {
  if (r.IsEmpty()) return;
  DoDrawBitmap(r, bitmap);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  DoCopyRect(dest, source, sourceRect);
}

void TCanvas::SetClipRect(const TRect& r) {
  // Replaces the whole region, dropping any ellipses; IntersectClipRect keeps them.
  clip_ = TClipRegion{r, {}};
  DoSetClip(clip_);
}

void TCanvas::IntersectClipRect(const TRect& r) {
  clip_.Rect = clip_.Rect ? IntersectRect(*clip_.Rect, r) : r;
  DoSetClip(clip_);
}

void TCanvas::IntersectClipEllipse(const TRect& box) {
  clip_.Ellipses.push_back(box);
  DoSetClip(clip_);
}

void TCanvas::ResetClip() {
  clip_ = TClipRegion{};
  DoSetClip(clip_);
}

bool TCanvas::PtVisible(int x, int y) const {
  if (!clip_.Contains({x, y})) return false;
  // On an unbounded device the clip region alone decides.
  const std::optional<TRect> device = DeviceRect();
  return !device || device->Contains({x, y});
}

void TCanvas::DrawEdge(TRect& rect, unsigned edge, unsigned flags) {
  DoDrawEdge(rect, edge, flags);
  // Done after drawing, because this call overwrites rect with the inner rectangle.
  if (flags & BF_ADJUST) EdgeStrips(rect, edge, flags, &rect);
}

void TCanvas::DoDrawEdge(const TRect& rect, unsigned edge, unsigned flags) {
  const TBrush savedBrush = Brush;
  for (const TEdgeStrip& strip : EdgeStrips(rect, edge, flags)) {
    Brush = TBrush{ColorToRGB(strip.Color), bsSolid};
    DoFillRect(strip.Rect, Brush.Color);
  }
  Brush = savedBrush;
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  if (!rect.IsEmpty()) DoFocusRect(rect);
}

int TCanvas::SaveDC() {
  saved_.push_back({Pen, Brush, Font, BkMode, BkColor, PenPos, clip_});
  return static_cast<int>(saved_.size());
}

bool TCanvas::RestoreDC(int level) {
  const int count = static_cast<int>(saved_.size());
  // With three saves, -1 means level 3 and -3 level 1; -4 gives 0, which is refused like an
  // explicit 0.
  const int target = level < 0 ? count + level + 1 : level;
  if (target < 1 || target > count) return false;
  // Copied out, because the resize below destroys this entry along with the later ones.
  const SavedState state = saved_[static_cast<std::size_t>(target - 1)];
  saved_.resize(static_cast<std::size_t>(target - 1));
  Pen = state.Pen;
  Brush = state.Brush;
  Font = state.Font;
  BkMode = state.BkMode;
  BkColor = state.BkColor;
  PenPos = state.PenPos;
  if (!(clip_ == state.Clip)) {
    clip_ = state.Clip;
    DoSetClip(clip_);
  }
  return true;
}
