#pragma once
// A canvas that draws nothing and logs every primitive with the state it was drawn with, for
// tests of drawing code. Text is measured with fixed metrics unless a measurer is set.
#include <string>
#include <vector>

#include "Canvas.h"

struct TCanvasCall {
  // "Line", "Rectangle", "FillRect", "FrameRect", "Ellipse", "Arc", "Pie", "RoundRect",
  // "Polygon", "Polyline", "TextOut", "DrawBitmap", "CopyRect", "SetPixel", "DrawEdge",
  // "DrawFocusRect", "SetClip", "ResetClip".
  std::string Name;
  // Coordinates in call order (x1, y1, x2, y2, ...); DrawEdge: the rectangle, the edge kind
  // and the flags; SetClip: the rectangle, then the bounding box of each clip ellipse.
  std::vector<int> Args;
  std::string Text;       // TextOut only
  bool Opaque = false;    // TextOut: background filled
  TRect OpaqueRect;       // TextOut: the rectangle filled when Opaque
  TColor Color = clNone;  // FillRect and SetPixel: the colour used
  TPen Pen;
  TBrush Brush;
  TFont Font;
  TClipRegion Clip;  // SetClip: the region

  // "Name(a,b,c)" or "TextOut(x,y,"text")".
  std::string ToString() const;
};

// Pixels answers from the log: the colour left by the FillRect, SetPixel, DrawEdge and
// DrawFocusRect calls (within the clip of their time); a point that no such call set, or that
// any other drawing call may have covered since, reads CLR_INVALID.
class TRecordingCanvas : public TCanvas {
public:
  TRecordingCanvas();

  const std::vector<TCanvasCall>& Calls() const { return calls_; }
  // The calls as strings, one per call.
  std::vector<std::string> Log() const;
  // The calls with this name.
  std::vector<TCanvasCall> CallsNamed(const std::string& name) const;
  void Clear() { calls_.clear(); }

protected:
  void DoLine(TPoint from, TPoint to) override;
  void DoRectangle(const TRect& r) override;
  void DoFillRect(const TRect& r, TColor color) override;
  void DoFrameRect(const TRect& r) override;
  void DoEllipse(const TRect& r) override;
  void DoArc(ArcKind kind, const TRect& box, TPoint start, TPoint end) override;
  void DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) override;
  void DoPolygon(const std::vector<TPoint>& points) override;
  void DoPolyline(const std::vector<TPoint>& points) override;
  void DoTextOut(int x, int y, const std::string& text, const TRect* opaqueRect) override;
  void DoDrawBitmap(const TRect& dest, const TBitmap& bitmap) override;
  void DoCopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) override;
  TColor DoGetPixel(int x, int y) const override;
  void DoSetPixel(int x, int y, TColor color) override;
  void DoSetClip(const TClipRegion& clip) override;
  void DoDrawEdge(const TRect& rect, unsigned edge, unsigned flags) override;
  void DoFocusRect(const TRect& rect) override;
  const TTextMeasurer& DefaultMeasurer() const override { return measurer_; }

private:
  TCanvasCall& Add(const std::string& name, std::vector<int> args);

  // The rectangle a drawing call may have painted (empty for calls that paint nothing).
  TRect Extent(const TCanvasCall& call) const;

  std::vector<TCanvasCall> calls_;
  TFixedTextMeasurer measurer_;
};
