#include "Canvas.h"

#include <algorithm>

#include "Bitmap.h"

namespace {

// One laid-out line: its text and the byte offset of the character to underline (-1: none).
struct TextLine {
  std::string text;
  int underline = -1;
};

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
      prefixPos = static_cast<int>(out.size());
    }
  }
  return out;
}

// Splits at line breaks (CR LF, LF or CR); keeps each line's start offset.
std::vector<std::pair<std::string, std::size_t>> SplitLines(const std::string& text) {
  std::vector<std::pair<std::string, std::size_t>> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start), start);
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

}  // namespace

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

const TTextMeasurer& TCanvas::Measurer() const {
  return measurer_ ? *measurer_ : DefaultMeasurer();
}

bool TCanvas::OpaqueBackground() const {
  if (BkMode != bkOpaque || Brush.Style == bsClear) return false;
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
  PenPos = {x + TextWidth(text), y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  const std::optional<TRect> saved = clip_;
  IntersectClipRect(r);
  DoTextOut(x, y, text, OpaqueBackground() ? &r : nullptr);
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
  std::vector<TextLine> lines;
  auto addLine = [&](std::string s, std::size_t start) {
    TextLine line;
    const int end = static_cast<int>(start + s.size());
    if (prefixPos >= static_cast<int>(start) && prefixPos < end) line.underline = prefixPos - static_cast<int>(start);
    line.text = std::move(s);
    lines.push_back(std::move(line));
  };

  if (flags & DT_SINGLELINE) {
    std::string s = plain;
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    addLine(s, 0);
  } else {
    for (auto& [para, start] : SplitLines(plain)) {
      if (!(flags & DT_WORDBREAK) || m.TextWidth(Font, para) <= width) {
        addLine(para, start);
        continue;
      }
      // Greedy word wrap; a word wider than the rectangle stays whole on its own line.
      std::size_t lineStart = 0;
      std::size_t pos = 0;
      std::size_t lastFit = std::string::npos;
      while (pos <= para.size()) {
        const std::size_t space = para.find(' ', pos);
        const std::size_t wordEnd = space == std::string::npos ? para.size() : space;
        const std::string candidate = para.substr(lineStart, wordEnd - lineStart);
        if (m.TextWidth(Font, candidate) > width && lastFit != std::string::npos) {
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
      if (m.TextWidth(Font, line.text) <= width) continue;
      std::string s = line.text;
      while (!s.empty() && m.TextWidth(Font, s + "...") > width) {
        std::size_t last = s.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(s[last]) & 0xC0) == 0x80) --last;
        s.erase(last);
      }
      line.text = s + "...";
      if (line.underline >= static_cast<int>(s.size())) line.underline = -1;
    }
  }

  const int lineHeight = m.TextHeight(Font);
  const int total = lineHeight * static_cast<int>(lines.size());
  int maxWidth = 0;
  for (const TextLine& line : lines) maxWidth = std::max(maxWidth, m.TextWidth(Font, line.text));

  if (flags & DT_CALCRECT) {
    rect.Right = rect.Left + maxWidth;
    rect.Bottom = rect.Top + total;
    return total;
  }
  if (flags & DT_PREFIXONLY) return total;

  int y = rect.Top;
  if (flags & DT_SINGLELINE) {
    if (flags & DT_VCENTER)
      y = rect.Top + (rect.Height() - lineHeight) / 2;
    else if (flags & DT_BOTTOM)
      y = rect.Bottom - lineHeight;
  }
  const int firstY = y;

  const std::optional<TRect> saved = clip_;
  if (!(flags & DT_NOCLIP)) IntersectClipRect(rect);
  const int ascent = m.Ascent(Font);
  for (const TextLine& line : lines) {
    const int w = m.TextWidth(Font, line.text);
    int x = rect.Left;
    if (flags & DT_CENTER)
      x = rect.Left + (width - w) / 2;
    else if (flags & DT_RIGHT)
      x = rect.Right - w;
    if (OpaqueBackground()) {
      const TRect cell{x, y, x + w, y + lineHeight};
      DoTextOut(x, y, line.text, &cell);
    } else {
      DoTextOut(x, y, line.text, nullptr);
    }
    if (line.underline >= 0) {
      const std::size_t at = static_cast<std::size_t>(line.underline);
      const int ux = x + m.TextWidth(Font, line.text.substr(0, at));
      const int uw = m.TextWidth(Font, line.text.substr(at, Utf8CharLength(line.text, at)));
      const TBrush savedBrush = Brush;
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
  clip_ = r;
  DoSetClip(clip_);
}

void TCanvas::IntersectClipRect(const TRect& r) {
  clip_ = clip_ ? IntersectRect(*clip_, r) : r;
  DoSetClip(clip_);
}

void TCanvas::ResetClip() {
  clip_.reset();
  DoSetClip(clip_);
}
