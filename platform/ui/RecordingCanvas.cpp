/*
 * Turns each drawing primitive into a TCanvasCall record and later answers questions from that
 * list instead of from pixels. The Do... drawing methods go through Add, which stamps the record
 * with the pen, brush and font in force, so a later change of state does not alter earlier
 * entries. Log, CallsNamed and DoGetPixel read the list in the order the calls came. DoGetPixel
 * replays it, following the clip calls, and uses Extent to find which drawings may have touched a
 * point. The names given to Add are therefore a contract: Extent and DoGetPixel choose their
 * branch by comparing them.
 */
#include "RecordingCanvas.h"

#include <algorithm>

std::string TCanvasCall::ToString() const {
  std::string s = Name + "(";
  // The comma goes before every argument but the first, so {0,0,10,5} under the name Line gives
  // "Line(0,0,10,5)". Colour, pen, brush and font are left out: two FillRect calls that differ
  // only in colour read the same here.
  for (std::size_t i = 0; i < Args.size(); ++i) s += (i ? "," : "") + std::to_string(Args[i]);
  if (Name == "TextOut") s += ",\"" + Text + "\"";
  return s + ")";
}

TRecordingCanvas::TRecordingCanvas() = default;

std::vector<std::string> TRecordingCanvas::Log() const {
  std::vector<std::string> out;
  for (const TCanvasCall& c : calls_) out.push_back(c.ToString());
  return out;
}

std::vector<TCanvasCall> TRecordingCanvas::CallsNamed(const std::string& name) const {
  std::vector<TCanvasCall> out;
  for (const TCanvasCall& c : calls_)
    if (c.Name == name) out.push_back(c);
  return out;
}

// The reference points into calls_, and the next Add may move the records. Callers use it at once
// to fill in fields that only their primitive has, such as Color or Clip.
TCanvasCall& TRecordingCanvas::Add(const std::string& name, std::vector<int> args) {
  TCanvasCall c;
  c.Name = name;
  c.Args = std::move(args);
  c.Pen = Pen;
  c.Brush = Brush;
  c.Font = Font;
  calls_.push_back(std::move(c));
  return calls_.back();
}

void TRecordingCanvas::DoLine(TPoint from, TPoint to) {
  Add("Line", {from.X, from.Y, to.X, to.Y});
}

void TRecordingCanvas::DoRectangle(const TRect& r) {
  Add("Rectangle", {r.Left, r.Top, r.Right, r.Bottom});
}

void TRecordingCanvas::DoFillRect(const TRect& r, TColor color) {
  Add("FillRect", {r.Left, r.Top, r.Right, r.Bottom}).Color = color;
}

void TRecordingCanvas::DoFrameRect(const TRect& r) {
  Add("FrameRect", {r.Left, r.Top, r.Right, r.Bottom});
}

void TRecordingCanvas::DoEllipse(const TRect& r) {
  Add("Ellipse", {r.Left, r.Top, r.Right, r.Bottom});
}

void TRecordingCanvas::DoArc(ArcKind kind, const TRect& b, TPoint s, TPoint e) {
  // The box takes arguments 0 to 3, which is all Extent reads; the start and end points follow it.
  Add(kind == ArcKind::Pie ? "Pie" : "Arc", {b.Left, b.Top, b.Right, b.Bottom, s.X, s.Y, e.X, e.Y});
}

void TRecordingCanvas::DoRoundRect(const TRect& r, int w, int h) {
  Add("RoundRect", {r.Left, r.Top, r.Right, r.Bottom, w, h});
}

void TRecordingCanvas::DoPolygon(const std::vector<TPoint>& points) {
  std::vector<int> args;
  for (const TPoint& p : points) args.insert(args.end(), {p.X, p.Y});
  Add("Polygon", std::move(args));
}

void TRecordingCanvas::DoPolyline(const std::vector<TPoint>& points) {
  std::vector<int> args;
  for (const TPoint& p : points) args.insert(args.end(), {p.X, p.Y});
  Add("Polyline", std::move(args));
}

void TRecordingCanvas::DoTextOut(int x, int y, const std::string& text, const TRect* opaqueRect) {
  TCanvasCall& c = Add("TextOut", {x, y});
  c.Text = text;
  c.Opaque = opaqueRect != nullptr;
  if (opaqueRect) c.OpaqueRect = *opaqueRect;
}

// The bitmap's contents are not recorded, so points under it read CLR_INVALID afterwards.
void TRecordingCanvas::DoDrawBitmap(const TRect& d, const TBitmap&) {
  Add("DrawBitmap", {d.Left, d.Top, d.Right, d.Bottom});
}

void TRecordingCanvas::DoCopyRect(const TRect& d, TCanvas&, const TRect& s) {
  Add("CopyRect", {d.Left, d.Top, d.Right, d.Bottom, s.Left, s.Top, s.Right, s.Bottom});
}

void TRecordingCanvas::DoSetPixel(int x, int y, TColor color) {
  Add("SetPixel", {x, y}).Color = color;
}

void TRecordingCanvas::DoSetClip(const TClipRegion& clip) {
  // Lifting the clip gets a name of its own, so that the replay in DoGetPixel knows to drop the
  // region it holds.
  if (!clip.Active()) {
    Add("ResetClip", {});
    return;
  }
  std::vector<int> args;
  if (clip.Rect) args = {clip.Rect->Left, clip.Rect->Top, clip.Rect->Right, clip.Rect->Bottom};
  for (const TRect& e : clip.Ellipses) args.insert(args.end(), {e.Left, e.Top, e.Right, e.Bottom});
  // The numbers in Args are for the log. The region itself is kept as well, because DoGetPixel
  // tests points against it.
  Add("SetClip", std::move(args)).Clip = clip;
}

void TRecordingCanvas::DoDrawEdge(const TRect& r, unsigned edge, unsigned flags) {
  Add("DrawEdge", {r.Left, r.Top, r.Right, r.Bottom, static_cast<int>(edge), static_cast<int>(flags)});
}

void TRecordingCanvas::DoFocusRect(const TRect& r) {
  Add("DrawFocusRect", {r.Left, r.Top, r.Right, r.Bottom});
}

// Errs on the large side: a rectangle too big only makes a pixel unknown, while one too small
// would let DoGetPixel report a colour that has been drawn over.
TRect TRecordingCanvas::Extent(const TCanvasCall& c) const {
  const std::vector<int>& a = c.Args;
  if (c.Name == "TextOut") {
    const TSize size = Measurer().TextExtent(c.Font, c.Text);
    // Turned text may reach its cell's size in any direction from the start point.
    const int reach = std::max(size.cx, size.cy);
    TRect r{a[0], a[1], a[0] + size.cx, a[1] + size.cy};
    // Orientation 3600 counts as unturned, like 0. Text of 30 by 12 at (100,50) with orientation
    // 900 has a reach of 30 and gives {70,20,131,81}.
    if (c.Font.Orientation % 3600 != 0) r = {a[0] - reach, a[1] - reach, a[0] + reach + 1, a[1] + reach + 1};
    if (c.Opaque)
      r = {std::min(r.Left, c.OpaqueRect.Left), std::min(r.Top, c.OpaqueRect.Top),
           std::max(r.Right, c.OpaqueRect.Right), std::max(r.Bottom, c.OpaqueRect.Bottom)};
    return r;
  }
  if (c.Name == "Line" || c.Name == "Polygon" || c.Name == "Polyline") {
    // A polygon or polyline without points has no arguments, and a[0] must not be read then.
    if (a.size() < 2) return {};
    TRect r{a[0], a[1], a[0], a[1]};
    for (std::size_t i = 0; i + 1 < a.size(); i += 2) {
      r.Left = std::min(r.Left, a[i]);
      r.Top = std::min(r.Top, a[i + 1]);
      r.Right = std::max(r.Right, a[i]);
      r.Bottom = std::max(r.Bottom, a[i + 1]);
    }
    // Even a pen of width 0 or 1 gets a margin of one. A line from (10,10) to (20,10) with width 3
    // gives {7,7,24,14}; the extra 1 is there because the right and bottom edges lie outside a
    // rectangle.
    const int grow = std::max(c.Pen.Width, 1);
    return {r.Left - grow, r.Top - grow, r.Right + grow + 1, r.Bottom + grow + 1};
  }
  if (c.Name == "Rectangle" || c.Name == "FrameRect" || c.Name == "Ellipse" || c.Name == "Arc" || c.Name == "Pie" ||
      c.Name == "RoundRect" || c.Name == "DrawBitmap" || c.Name == "CopyRect") {
    // A wide pen may paint outside the box: width 4 on {10,10,50,40} gives {6,6,54,44}. Width 1 or
    // less adds nothing.
    const int grow = c.Pen.Width > 1 ? c.Pen.Width : 0;
    return {a[0] - grow, a[1] - grow, a[2] + grow, a[3] + grow};
  }
  return {};
}

// Replays the log from the oldest call to the newest, so the last call that touches the point
// decides. The result starts as CLR_INVALID and can become unknown again.
TColor TRecordingCanvas::DoGetPixel(int x, int y) const {
  const TPoint p{x, y};
  TColor color = CLR_INVALID;
  TClipRegion clip;
  for (const TCanvasCall& c : calls_) {
    const std::vector<int>& a = c.Args;
    if (c.Name == "SetClip") {
      clip = c.Clip;
    } else if (c.Name == "ResetClip") {
      clip = TClipRegion{};
    } else if (!clip.Contains(p)) {
      continue;
    } else if (c.Name == "FillRect") {
      // With any other brush style the colour at a single point depends on the pattern, so the
      // point becomes unknown.
      const bool solid = c.Brush.Style == bsSolid || c.Brush.Style == bsClear;
      if (TRect{a[0], a[1], a[2], a[3]}.Contains(p)) color = solid ? ColorToRGB(c.Color) : CLR_INVALID;
    } else if (c.Name == "SetPixel") {
      if (a[0] == x && a[1] == y) color = ColorToRGB(c.Color);
    } else if (c.Name == "DrawEdge") {
      for (const TEdgeStrip& s : EdgeStrips({a[0], a[1], a[2], a[3]}, static_cast<unsigned>(a[4]),
                                            static_cast<unsigned>(a[5])))
        if (s.Rect.Contains(p)) color = ColorToRGB(s.Color);
    } else if (c.Name == "DrawFocusRect") {
      // The focus rectangle inverts what is below it: 0x0000FF becomes 0xFFFF00, and drawing the
      // same rectangle again brings 0x0000FF back. An unknown colour stays unknown, since
      // inverting CLR_INVALID would yield a value that looks like a real colour.
      for (const TPoint& q : FocusRectPixels({a[0], a[1], a[2], a[3]}))
        if (q == p && color != CLR_INVALID) color ^= 0xFFFFFF;
    } else if (Extent(c).Contains(p)) {
      color = CLR_INVALID;
    }
  }
  return color;
}
