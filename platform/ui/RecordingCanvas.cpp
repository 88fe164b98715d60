#include "RecordingCanvas.h"

std::string TCanvasCall::ToString() const {
  std::string s = Name + "(";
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
}

void TRecordingCanvas::DoDrawBitmap(const TRect& d, const TBitmap&) {
  Add("DrawBitmap", {d.Left, d.Top, d.Right, d.Bottom});
}

void TRecordingCanvas::DoCopyRect(const TRect& d, TCanvas&, const TRect& s) {
  Add("CopyRect", {d.Left, d.Top, d.Right, d.Bottom, s.Left, s.Top, s.Right, s.Bottom});
}

TColor TRecordingCanvas::DoGetPixel(int x, int y) const {
  auto it = pixels_.find({x, y});
  return it == pixels_.end() ? CLR_INVALID : it->second;
}

void TRecordingCanvas::DoSetPixel(int x, int y, TColor color) {
  pixels_[{x, y}] = color;
  Add("SetPixel", {x, y}).Color = color;
}

void TRecordingCanvas::DoSetClip(const std::optional<TRect>& clip) {
  if (clip)
    Add("SetClip", {clip->Left, clip->Top, clip->Right, clip->Bottom});
  else
    Add("ResetClip", {});
}
