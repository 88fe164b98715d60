#pragma once
// The canvas on a QPainter: on a widget during its paint event, on an image, or on a printer.
#include <QPainter>
#include <memory>

#include "Canvas.h"

class QPaintDevice;

class SolidRuns;
struct ThinLinePen;

class TQtCanvas : public TCanvas {
public:
  // Draws through a painter the caller has begun (a paint event); the canvas does not end it.
  explicit TQtCanvas(QPainter& painter);
  // Opens its own painter on `device` at the first drawing call.
  explicit TQtCanvas(QPaintDevice* device);
  ~TQtCanvas() override;

  // Ends the canvas's own painter (before the device is resized, read or saved); the next
  // drawing call opens it again with the clip rectangle restored.
  void EndPaint();
  QPainter& Painter();
  // Resolution used to size fonts (the device's vertical logical resolution).
  int PixelsPerInch() const;

  const QImage* BackingImage() const override;
  // Pixels of the device drawn on to each logical pixel: the screen's ratio (150 %, 200 %) for
  // a widget's paint and a grab, an image's own ratio, 1 for a printer.
  double DevicePixelRatio() const;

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
  void DoFocusRect(const TRect& rect) override;
  std::optional<TRect> DeviceRect() const override;
  const TTextMeasurer& DefaultMeasurer() const override;

private:
  // Selects pen, brush, background and raster operation; false when the pen mode draws nothing.
  bool PrepareShape(bool withPen, bool withBrush);
  void ApplyBackground(QPainter& p, bool withPen, bool withBrush) const;
  void PrepareText();
  // The outline of Ellipse in the pen (wide pens as a filled ring).
  void StrokeEllipse(QPainter& p, const QRect& q) const;
  // A one-pixel line without its end point; `phase` carries the dash pattern across segments.
  // With `runs`, the line's pixel runs go there to be filled later, joined with their neighbours.
  void ThinLine(TPoint from, TPoint to, int& phase, SolidRuns* runs = nullptr);
  // The same with the pen's colours and dashes worked out once for a whole polyline.
  void ThinLine(TPoint from, TPoint to, int& phase, const ThinLinePen& pen, SolidRuns* runs);
  ThinLinePen MakeThinLinePen() const;
  QPen MakePen() const;

  QPainter* external_ = nullptr;
  QPaintDevice* device_ = nullptr;
  std::unique_ptr<QPainter> own_;
  mutable std::unique_ptr<TTextMeasurer> measurer_;
};
