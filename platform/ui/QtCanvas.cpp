#include "QtCanvas.h"

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTransform>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygon>
#include <QRectF>
#include <QSizeF>
#include <cmath>

#include "Bitmap.h"
#include "QtGraphics.h"

// The pixel runs of consecutive one-pixel solid lines, gathered while they continue one
// another in one column or one row and filled as one: where every pixel a run touches takes
// the pen's opaque colour whatever was there, a pixel filled twice looks as filled once, so
// the joined run paints the same pixels (a trace of many readings a pixel column then fills
// each column once instead of once a reading).
class SolidRuns {
public:
  SolidRuns(QPainter& painter, const QColor& color) : painter_(painter), color_(color) {}

  // True where joining gives the same pixels: plain copying of an opaque colour onto a raster
  // device, in whole device pixels.
  static bool Apply(const QPainter& p, const QColor& color) {
    if (color.alpha() != 255 || p.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
    const QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !p.device() || p.device()->devicePixelRatio() != 1)
      return false;
    const QTransform t = p.deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
  }

  void Add(const QRect& r) {
    if (pending_.isValid()) {
      const bool column = pending_.width() == 1 && r.width() == 1 && pending_.left() == r.left() &&
                          r.top() <= pending_.bottom() + 1 && r.bottom() >= pending_.top() - 1;
      const bool row = pending_.height() == 1 && r.height() == 1 && pending_.top() == r.top() &&
                       r.left() <= pending_.right() + 1 && r.right() >= pending_.left() - 1;
      if (column || row) {
        pending_ = pending_.united(r);
        return;
      }
      Flush();
    }
    pending_ = r;
  }

  void Flush() {
    if (pending_.isValid()) painter_.fillRect(pending_, color_);
    pending_ = QRect();
  }

private:
  QPainter& painter_;
  QColor color_;
  QRect pending_;
};

namespace {

// Dash patterns of one-pixel styled pens, in pixels (on, off, ...).
QList<qreal> DashPattern(TPenStyle style) {
  switch (style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

QPainter::CompositionMode CompositionOf(TPenMode mode) {
  switch (mode) {
    case pmBlack: return QPainter::RasterOp_ClearDestination;
    case pmWhite: return QPainter::RasterOp_SetDestination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case pmNop:
    case pmCopy: break;
  }
  return QPainter::CompositionMode_SourceOver;
}

QBrush MakeBrush(const TBrush& b) {
  static const Qt::BrushStyle kStyles[] = {Qt::SolidPattern, Qt::NoBrush,     Qt::HorPattern,   Qt::VerPattern,
                                           Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  return QBrush(ToQColor(b.Color), kStyles[b.Style]);
}

// Angle in degrees (counter-clockwise, 0 at three o'clock) of the ray from the centre of
// `box` through `p`, measured on the ellipse's own circle so the ray meets the drawn arc.
double RayAngle(const QRectF& box, TPoint p) {
  const double cx = box.center().x();
  const double cy = box.center().y();
  const double rx = std::max(box.width() / 2, 1.0);
  const double ry = std::max(box.height() / 2, 1.0);
  return std::atan2(-(p.Y - cy) / ry, (p.X - cx) / rx) * 180.0 / M_PI;
}

}  // namespace

TQtCanvas::TQtCanvas(QPainter& painter) : external_(&painter), device_(painter.device()) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  Font.PixelsPerInch = PixelsPerInch();
  Font.SetSize(8);
}

TQtCanvas::TQtCanvas(QPaintDevice* device) : device_(device) {
  Font.PixelsPerInch = PixelsPerInch();
  Font.SetSize(8);
}

TQtCanvas::~TQtCanvas() {
  EndPaint();
}

void TQtCanvas::EndPaint() {
  if (own_) {
    own_->end();
    own_.reset();
  }
}

QPainter& TQtCanvas::Painter() {
  if (external_) return *external_;
  if (!own_) {
    own_ = std::make_unique<QPainter>(device_);
    own_->setRenderHint(QPainter::Antialiasing, false);
    own_->setRenderHint(QPainter::TextAntialiasing, false);
    own_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    DoSetClip(ClipRegion());
  }
  return *own_;
}

int TQtCanvas::PixelsPerInch() const {
  if (!device_) return 96;
  // Images and widgets count as the classic 96 pixels per inch; printers have their own.
  if (device_->devType() == QInternal::Image || device_->devType() == QInternal::Widget) return 96;
  return device_->logicalDpiY();
}

double TQtCanvas::DevicePixelRatio() const {
  // A widget's paint lands on the window's backing store (or, for a grab or a render, on the
  // picture asked for): that device's pixels count.
  const QPaintDevice* target = device_;
  if (external_ && external_->isActive() && external_->paintEngine() && external_->paintEngine()->paintDevice())
    target = external_->paintEngine()->paintDevice();
  return target ? target->devicePixelRatio() : 1.0;
}

const QImage* TQtCanvas::BackingImage() const {
  if (device_ && device_->devType() == QInternal::Image) return static_cast<const QImage*>(device_);
  return nullptr;
}

const TTextMeasurer& TQtCanvas::DefaultMeasurer() const {
  if (!measurer_) measurer_ = std::make_unique<TQtTextMeasurer>(PixelsPerInch());
  return *measurer_;
}

QPen TQtCanvas::MakePen() const {
  if (Pen.Style == psClear) return QPen(Qt::NoPen);
  QPen pen(ToQColor(Pen.Color));
  if (Pen.Width <= 1) {
    // A cosmetic one-pixel pen; flat caps leave the end point of a line undrawn.
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    const QList<qreal> dashes = DashPattern(Pen.Style);
    if (!dashes.isEmpty()) pen.setDashPattern(dashes);
  } else {
    // Wide pens are always solid and have round ends.
    pen.setWidth(Pen.Width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  }
  return pen;
}

bool TQtCanvas::PrepareShape(bool withPen, bool withBrush) {
  if (Pen.Mode == pmNop) return false;
  QPainter& p = Painter();
  p.setPen(withPen ? MakePen() : QPen(Qt::NoPen));
  p.setBrush(withBrush ? MakeBrush(Brush) : QBrush(Qt::NoBrush));
  ApplyBackground(p, withPen, withBrush);
  p.setCompositionMode(CompositionOf(Pen.Mode));
  return true;
}

void TQtCanvas::ApplyBackground(QPainter& p, bool withPen, bool withBrush) const {
  // The background only shows in the gaps of styled pens and hatches; opaque mode is left off
  // otherwise because it changes how Qt rasterises curved outlines, and an arc must cover the
  // same pixels as the ellipse it is cut from.
  const bool gaps = (withPen && Pen.Width <= 1 && Pen.Style != psSolid && Pen.Style != psClear) ||
                    (withBrush && Brush.Style != bsSolid && Brush.Style != bsClear);
  p.setBackgroundMode(gaps && OpaqueBackground() ? Qt::OpaqueMode : Qt::TransparentMode);
  p.setBackground(QBrush(ToQColor(BackgroundColor())));
}

void TQtCanvas::PrepareText() {
  QPainter& p = Painter();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setBackgroundMode(Qt::TransparentMode);
  p.setFont(ToQFont(Font, PixelsPerInch()));
  p.setPen(ToQColor(Font.Color));
  p.setBrush(Qt::NoBrush);
}

void TQtCanvas::DoLine(TPoint from, TPoint to) {
  if (Pen.Style == psClear || !PrepareShape(true, false)) return;
  if (Pen.Width <= 1) {
    int phase = 0;
    ThinLine(from, to, phase);
  } else {
    Painter().drawLine(QPoint(from.X, from.Y), QPoint(to.X, to.Y));
  }
}

// The state of a one-pixel pen that stays the same along a polyline.
struct ThinLinePen {
  QColor penColor;
  bool opaque = false;
  QColor gapColor;
  QList<qreal> dashes;
  int period = 0;
  // The device has finer pixels than the canvas's coordinates (a screen scaled 150 %, 200 %).
  bool finer = false;
  bool IsOn(int ph) const {
    if (period == 0) return true;
    int pos = ph % period;
    for (int i = 0; i < dashes.size(); ++i) {
      const int len = static_cast<int>(dashes[i]);
      if (pos < len) return i % 2 == 0;
      pos -= len;
    }
    return true;
  }
};

ThinLinePen TQtCanvas::MakeThinLinePen() const {
  ThinLinePen pen;
  pen.penColor = ToQColor(Pen.Color);
  pen.opaque = OpaqueBackground();
  pen.gapColor = ToQColor(BackgroundColor());
  pen.dashes = DashPattern(Pen.Style);
  for (qreal d : pen.dashes) pen.period += static_cast<int>(d);
  pen.finer = DevicePixelRatio() != 1;
  return pen;
}

void TQtCanvas::ThinLine(TPoint a, TPoint b, int& phase, SolidRuns* runs) {
  ThinLine(a, b, phase, MakeThinLinePen(), runs);
}

void TQtCanvas::ThinLine(TPoint a, TPoint b, int& phase, const ThinLinePen& pen, SolidRuns* runs) {
  // Our own Bresenham walk: Qt drops the last pixel of its normalised direction, which is the
  // start point for lines drawn right to left; here the end point is always the one left out.
  QPainter& p = Painter();
  const QColor& penColor = pen.penColor;
  const bool opaque = pen.opaque;
  const QColor& gapColor = pen.gapColor;
  const int period = pen.period;
  const auto isOn = [&pen](int ph) { return pen.IsOn(ph); };

  const int dx = std::abs(b.X - a.X);
  const int dy = std::abs(b.Y - a.Y);
  const int sx = a.X < b.X ? 1 : -1;
  const int sy = a.Y < b.Y ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int steps = std::max(dx, dy);
  int err = dx - dy;
  int x = a.X;
  int y = a.Y;

  // Pixels are gathered into runs along the major axis and filled a run at a time.
  int runStart = 0, runFixed = 0, runLength = 0;
  bool runOn = true;
  auto flush = [&] {
    if (runLength == 0) return;
    if (runOn || opaque) {
      const int lo = runStart - (xMajor ? (sx < 0 ? runLength - 1 : 0) : (sy < 0 ? runLength - 1 : 0));
      const QRect r = xMajor ? QRect(lo, runFixed, runLength, 1) : QRect(runFixed, lo, 1, runLength);
      if (runs && runOn)
        runs->Add(r);
      else
        p.fillRect(r, runOn ? penColor : gapColor);
    }
    runLength = 0;
  };
  // A slope on finer pixels steps by them: the line is drawn there, one logical pixel wide,
  // along the same logical pixels of its major axis (the end point left out). Along a row or a
  // column the logical pixels below are already exact.
  if (pen.finer && dx != 0 && dy != 0) {
    const double ux = double(b.X - a.X) / steps, uy = double(b.Y - a.Y) / steps;
    QPen line(penColor, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (period != 0) {
      line.setDashPattern(pen.dashes);
      line.setDashOffset(phase % period);
    }
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.setBackgroundMode(opaque && period != 0 ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(gapColor);
    p.drawLine(QPointF(a.X + 0.5 - ux / 2, a.Y + 0.5 - uy / 2), QPointF(b.X + 0.5 - ux / 2, b.Y + 0.5 - uy / 2));
    phase += steps;
    return;
  }
  // A solid line along a row or a column is one run: the walk below would find it pixel by pixel.
  if (period == 0 && (dx == 0 || dy == 0)) {
    runStart = xMajor ? a.X : a.Y;
    runFixed = xMajor ? a.Y : a.X;
    runLength = steps;
    flush();
    phase += steps;
    return;
  }
  for (int i = 0; i < steps; ++i) {
    const bool on = isOn(phase++);
    const int major = xMajor ? x : y;
    const int minor = xMajor ? y : x;
    if (runLength > 0 && (minor != runFixed || on != runOn)) flush();
    if (runLength == 0) {
      runStart = major;
      runFixed = minor;
      runOn = on;
    }
    ++runLength;
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
  flush();
}

void TQtCanvas::DoRectangle(const TRect& r) {
  if (r.IsEmpty() || !PrepareShape(true, true)) return;
  QPainter& p = Painter();
  if (Pen.Style == psClear) {
    // Without an outline the filled area is one pixel smaller in each direction.
    if (Brush.Style != bsClear) p.fillRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), MakeBrush(Brush));
    return;
  }
  p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
}

void TQtCanvas::DoFillRect(const TRect& r, TColor color) {
  if (r.IsEmpty()) return;
  QPainter& p = Painter();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  TBrush b = Brush;
  b.Color = color;
  if (b.Style == bsClear) b.Style = bsSolid;
  p.setBackgroundMode(OpaqueBackground() ? Qt::OpaqueMode : Qt::TransparentMode);
  p.setBackground(QBrush(ToQColor(BackgroundColor())));
  p.fillRect(ToQRect(r), MakeBrush(b));
}

void TQtCanvas::DoFrameRect(const TRect& r) {
  if (r.IsEmpty()) return;
  QPainter& p = Painter();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QColor c = ToQColor(Brush.Color);
  p.fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
  p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
  p.fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
  p.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void TQtCanvas::DoEllipse(const TRect& r) {
  if (r.IsEmpty() || !PrepareShape(true, true)) return;
  const QRect q(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
  if (Pen.Width <= 1 || Pen.Style == psClear) {
    Painter().drawEllipse(q);
    return;
  }
  QPainter& p = Painter();
  p.setPen(Qt::NoPen);
  p.drawEllipse(q);
  StrokeEllipse(p, q);
}

void TQtCanvas::StrokeEllipse(QPainter& p, const QRect& q) const {
  if (Pen.Width <= 1 || Pen.Style == psClear) {
    p.setPen(MakePen());
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(q);
    return;
  }
  // A wide pen is the ring between the ellipse grown and shrunk by half its width, filled;
  // Qt's stroker leaves a hole in the middle when the pen is wider than the ellipse, where
  // the original device covers it.
  const double half = Pen.Width / 2.0;
  const QRectF f = QRectF(q).translated(0.5, 0.5);
  QPainterPath ring;
  ring.setFillRule(Qt::OddEvenFill);
  ring.addEllipse(f.adjusted(-half, -half, half, half));
  const QRectF inner = f.adjusted(half, half, -half, -half);
  if (inner.width() > 0 && inner.height() > 0) ring.addEllipse(inner);
  p.fillPath(ring, ToQColor(Pen.Color));
}

void TQtCanvas::DoArc(ArcKind kind, const TRect& box, TPoint start, TPoint end) {
  if (box.IsEmpty() || !PrepareShape(true, kind == ArcKind::Pie)) return;
  // The arc is cut out of the outline Ellipse draws, so its pixels (its ends among them) are
  // the ellipse's own: a pixel belongs to the arc when the ray from the centre through it lies
  // counter-clockwise between the two given rays. A pie's fill is cut the same way, and its
  // two radii run from the centre to where the rays meet the ellipse.
  const QRect q(box.Left, box.Top, box.Width() - 1, box.Height() - 1);
  const QRectF qf(q);
  const double a1 = RayAngle(qf, start);
  double span = RayAngle(qf, end) - a1;
  while (span <= 0) span += 360.0;
  auto inSpan = [&](int x, int y) {
    double d = RayAngle(qf, {x, y}) - a1;
    while (d < 0) d += 360.0;
    while (d >= 360.0) d -= 360.0;
    return d <= span;
  };

  // The layer covers the shape only where it can show (a huge box stays cheap).
  const int margin = std::max(Pen.Width, 1) + 2;
  QRect area(box.Left - margin, box.Top - margin, box.Width() + 2 * margin, box.Height() + 2 * margin);
  if (const std::optional<TRect> device = DeviceRect()) area &= ToQRect(*device);
  if (const std::optional<TRect> clip = ClipRect()) area &= ToQRect(*clip);
  if (area.isEmpty()) return;
  const QPoint origin = area.topLeft();
  QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  QImage outline = layer;
  {
    QPainter lp(&outline);
    lp.setRenderHint(QPainter::Antialiasing, false);
    lp.translate(-origin);
    ApplyBackground(lp, true, false);
    StrokeEllipse(lp, q);
  }
  QImage fill;
  if (kind == ArcKind::Pie && Brush.Style != bsClear) {
    fill = layer;
    QPainter lp(&fill);
    lp.setRenderHint(QPainter::Antialiasing, false);
    lp.translate(-origin);
    lp.setPen(Qt::NoPen);
    lp.setBrush(MakeBrush(Brush));
    ApplyBackground(lp, false, true);
    lp.drawEllipse(q);
  }
  for (int y = 0; y < layer.height(); ++y) {
    auto* dst = reinterpret_cast<QRgb*>(layer.scanLine(y));
    const auto* line = reinterpret_cast<const QRgb*>(outline.constScanLine(y));
    const auto* area = fill.isNull() ? nullptr : reinterpret_cast<const QRgb*>(fill.constScanLine(y));
    for (int x = 0; x < layer.width(); ++x) {
      if (!qAlpha(line[x]) && !(area && qAlpha(area[x]))) continue;
      if (!inSpan(x + origin.x(), y + origin.y())) continue;
      dst[x] = qAlpha(line[x]) ? line[x] : area[x];
    }
  }
  if (kind == ArcKind::Pie && Pen.Style != psClear) {
    // The radii end where the rays meet the ellipse.
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing, false);
    lp.translate(-origin);
    lp.setPen(MakePen());
    const QPointF c = qf.center();
    const double rx = qf.width() / 2, ry = qf.height() / 2;
    auto rim = [&](double degrees) {
      const double t = degrees * M_PI / 180.0;
      return QPoint(static_cast<int>(std::lround(c.x() + rx * std::cos(t))),
                    static_cast<int>(std::lround(c.y() - ry * std::sin(t))));
    };
    const QPoint centre(static_cast<int>(std::lround(c.x())), static_cast<int>(std::lround(c.y())));
    lp.drawLine(centre, rim(a1));
    lp.drawLine(centre, rim(a1 + span));
  }
  Painter().drawImage(origin, layer);
}

void TQtCanvas::DoRoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  if (r.IsEmpty() || !PrepareShape(true, true)) return;
  Painter().drawRoundedRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), cornerWidth / 2.0,
                            cornerHeight / 2.0, Qt::AbsoluteSize);
}

void TQtCanvas::DoPolygon(const std::vector<TPoint>& points) {
  if (!PrepareShape(Pen.Width > 1, true)) return;
  QPolygon poly;
  for (const TPoint& pt : points) poly << QPoint(pt.X, pt.Y);
  Painter().drawPolygon(poly, Qt::OddEvenFill);
  if (Pen.Width <= 1 && Pen.Style != psClear) {
    int phase = 0;
    for (std::size_t i = 0; i < points.size(); ++i) ThinLine(points[i], points[(i + 1) % points.size()], phase);
  }
}

void TQtCanvas::DoPolyline(const std::vector<TPoint>& points) {
  if (Pen.Style == psClear || !PrepareShape(true, false)) return;
  if (Pen.Width <= 1) {
    int phase = 0;
    QPainter& p = Painter();
    const QColor color = ToQColor(Pen.Color);
    const ThinLinePen pen = MakeThinLinePen();
    if (pen.dashes.isEmpty() && SolidRuns::Apply(p, color)) {
      SolidRuns runs(p, color);
      for (std::size_t i = 0; i + 1 < points.size(); ++i) ThinLine(points[i], points[i + 1], phase, pen, &runs);
      runs.Flush();
      return;
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) ThinLine(points[i], points[i + 1], phase, pen, nullptr);
    return;
  }
  QPolygon poly;
  for (const TPoint& pt : points) poly << QPoint(pt.X, pt.Y);
  Painter().drawPolyline(poly);
}

void TQtCanvas::DoTextOut(int x, int y, const std::string& text, const TRect* opaqueRect) {
  PrepareText();
  QPainter& p = Painter();
  const int ascent = Measurer().Ascent(Font);
  const QString s = QString::fromStdString(text);
  if (Font.Orientation % 3600 == 0) {
    if (opaqueRect) p.fillRect(ToQRect(*opaqueRect), ToQColor(BackgroundColor()));
    p.drawText(QPoint(x, y + ascent), s);
    return;
  }
  // Rotated text turns about the top-left corner of its cell.
  p.save();
  p.translate(x, y);
  p.rotate(-Font.Orientation / 10.0);
  if (opaqueRect) {
    const TSize size = TextExtent(text);
    p.fillRect(QRect(0, 0, size.cx, size.cy), ToQColor(BackgroundColor()));
  }
  p.drawText(QPoint(0, ascent), s);
  p.restore();
}

void TQtCanvas::DoDrawBitmap(const TRect& dest, const TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  const QImage image = bitmap.Image();  // ends the bitmap's own painting first
  QPainter& p = Painter();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(ToQRect(dest), image);
}

void TQtCanvas::DoCopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  if (auto* src = dynamic_cast<TQtCanvas*>(&source)) src->EndPaint();
  const QImage* image = source.BackingImage();
  if (!image || dest.IsEmpty() || sourceRect.IsEmpty()) return;
  // A copy, so copying within one bitmap reads the picture as it was before; an image of finer
  // pixels gives the finer pixels under the logical rectangle.
  const qreal ratio = image->devicePixelRatio();
  const QRect from = ToQRect(sourceRect);
  QImage part = image->copy(ratio == 1 ? from
                                       : QRectF(from.x() * ratio, from.y() * ratio, from.width() * ratio,
                                                from.height() * ratio).toAlignedRect());
  part.setDevicePixelRatio(1);
  QPainter& p = Painter();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(ToQRect(dest), part);
}

TColor TQtCanvas::DoGetPixel(int x, int y) const {
  const QImage* image = BackingImage();
  if (!image) return CLR_INVALID;
  // The first image pixel wholly within the logical pixel.
  const qreal ratio = image->devicePixelRatio();
  const QPoint at = ratio == 1 ? QPoint(x, y)
                               : QPoint(static_cast<int>(std::ceil(x * ratio)), static_cast<int>(std::ceil(y * ratio)));
  if (!image->valid(at) || !ClipRegion().Contains({x, y})) return CLR_INVALID;
  return FromQColor(QColor(image->pixel(at)));
}

void TQtCanvas::DoSetPixel(int x, int y, TColor color) {
  QPainter& p = Painter();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void TQtCanvas::DoSetClip(const TClipRegion& clip) {
  if (!external_ && !own_) return;  // applied when the painter opens
  QPainter& p = Painter();
  if (!clip.Active()) {
    p.setClipping(false);
  } else if (clip.Ellipses.empty()) {
    p.setClipRect(ToQRect(*clip.Rect));
  } else {
    // Built from our own row spans so the clip and PtVisible agree pixel for pixel.
    QRegion region;
    for (const TRect& r : clip.Rectangles()) region += ToQRect(r);
    p.setClipRegion(region);
  }
}

void TQtCanvas::DoFocusRect(const TRect& rect) {
  QPainter& p = Painter();
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  for (const TPoint& pt : FocusRectPixels(rect)) p.fillRect(QRect(pt.X, pt.Y, 1, 1), Qt::white);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

std::optional<TRect> TQtCanvas::DeviceRect() const {
  if (!device_) return std::nullopt;
  // A caller's painter may scale or move our coordinates (printing); then the device's pixels
  // say nothing about them.
  if (external_ && !external_->worldTransform().isIdentity()) return std::nullopt;
  // An image counts its own pixels; drawing on it counts logical ones.
  if (device_->devType() == QInternal::Image && device_->devicePixelRatio() != 1) {
    const auto* image = static_cast<const QImage*>(device_);
    const double ratio = image->devicePixelRatio();
    return TRect{0, 0, LogicalPixels(image->width(), ratio), LogicalPixels(image->height(), ratio)};
  }
  return TRect{0, 0, device_->width(), device_->height()};
}
