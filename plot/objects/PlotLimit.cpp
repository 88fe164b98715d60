/*
 * Draws one limit and lets the user drag its lines. Draw resolves both axes by name, packs them
 * with their end pixels into a Frame and passes that to the routine for the current style. The
 * line and band routines also record grab rectangles and drawn flags, which the mouse methods read
 * later, so input depends on the last Draw. A drag turns the mouse pixel into an axis value and
 * goes through the position setters, which store it and notify the owner. The axis pointers are a
 * cache over the names.
 */
#include "PlotLimit.h"

#include <cmath>

#include "PlotComponent.h"
#include "PlotGeometry.h"
#include "Screen.h"

namespace {

// How far from a drawn line (each side) the mouse may grab it.
constexpr int kLimitGrab = 5;

using plotgeom::Contains;

void LimitLine(TCanvas& canvas, TPoint from, TPoint to) {
  canvas.MoveTo(from.X, from.Y);
  canvas.LineTo(to.X, to.Y);
}

// A position is a change also from or to NaN, but NaN over NaN is none.
bool SamePosition(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

struct TxPlotLimit::Frame {
  TxPlotAxis& X;
  TxPlotAxis& Y;
  bool Swap;
  // Each value is the pixel of that axis end, so XMin or YMin need not be the smaller number.
  // Callers pass x before y even on a reversed plot; Point and Rect do the swap.
  int XMin, XMax, YMin, YMax;
  TPoint Point(int x, int y) const { return OrientPoint(Swap, x, y); }
  TRect Rect(int x1, int y1, int x2, int y2) const { return OrientRect(Swap, x1, y1, x2, y2); }
};

TxPlotLimit::TxPlotLimit(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                         TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotManagerObject(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)) {
  SetObjectKind(xokLimit);
}

const TClassInfo& TxPlotLimit::StaticClassInfo() {
  using L = TxPlotLimit;
  // Built once, on the first call. The style names stand in the order of TxPlotLimitStyle, and
  // each Default repeats the member initialiser in the class, so the two have to be changed
  // together.
  static const TClassInfo info =
      TClassBuilder<L>("TxPlotLimit", &TxPlotObject::StaticClassInfo())
          .String("YAxisName", &L::YAxisName, &L::SetYAxisName)
          .String("XAxisName", &L::XAxisName, &L::SetXAxisName)
          .Enumeration("Style",
                       {"xplsLineX", "xplsLineY", "xplsBandX", "xplsBandY", "xplsPolyBandX", "xplsPolyBandY"},
                       &L::Style, &L::SetStyle)
          .Default(xplsLineY)
          .Integer("Color", &L::Color, &L::SetColor).Default(clRed)
          .Integer("LineWidth", &L::LineWidth, &L::SetLineWidth).Default(0)
          .Enumeration("LineStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
                       &L::LineStyle, &L::SetLineStyle)
          .Default(psSolid)
          .Enumeration("FillStyle",
                       {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
                        "bsDiagCross"},
                       &L::FillStyle, &L::SetFillStyle)
          .Default(bsSolid)
          .Float("Line1Position", &L::Line1Position, &L::SetLine1Position)
          .Float("Line2Position", &L::Line2Position, &L::SetLine2Position)
          .Boolean("UserCanMove", &L::UserCanMove, &L::SetUserCanMove).Default(0)
          .Boolean("SelectModeOnlyInteraction", &L::SelectModeOnlyInteraction, &L::SetSelectModeOnlyInteraction)
          .Default(1)
          .Boolean("ClipToAxes", &L::ClipToAxes, &L::SetClipToAxes).Default(0)
          .Build();
  return info;
}

// ---- settings ----

void TxPlotLimit::SetXAxisName(const std::string& value) {
  if (value == xAxisName_) return;
  xAxisName_ = value;
  xAxis_ = nullptr;
  DoChange();
}

void TxPlotLimit::SetYAxisName(const std::string& value) {
  if (value == yAxisName_) return;
  yAxisName_ = value;
  yAxis_ = nullptr;
}

// The field already holds the new value when DoChange and the owner's event run. A handler that
// sets the same value again stops at the comparison instead of raising the event once more.
void TxPlotLimit::SetLine1Position(double value) {
  if (SamePosition(value, line1Position_)) return;
  const double old = line1Position_;
  line1Position_ = value;
  DoChange();
  if (Owner()) Owner()->DoLimitLine1PositionChange(this, old, value);
}

void TxPlotLimit::SetLine2Position(double value) {
  if (SamePosition(value, line2Position_)) return;
  const double old = line2Position_;
  line2Position_ = value;
  DoChange();
  if (Owner()) Owner()->DoLimitLine2PositionChange(this, old, value);
}

// ---- axes and styles ----

TxPlotAxis* TxPlotLimit::XAxis() {
  // A failed lookup is not remembered: while the pointer is null, each call asks the owner again,
  // so an axis added later under this name can still be found.
  if (!xAxis_ && Owner()) xAxis_ = Owner()->XAxisByName(xAxisName_);
  return xAxis_;
}

TxPlotAxis* TxPlotLimit::YAxis() {
  if (!yAxis_ && Owner()) yAxis_ = Owner()->YAxisByName(yAxisName_);
  return yAxis_;
}

bool TxPlotLimit::IsYStyle() const {
  return style_ == xplsLineY || style_ == xplsBandY || style_ == xplsPolyBandY;
}

bool TxPlotLimit::DrawsUnderGrid() const {
  switch (style_) {
    case xplsBandX:
    case xplsBandY: return fillStyle_ != bsClear;
    case xplsPolyBandX:
    case xplsPolyBandY: return true;
    default: return false;
  }
}

void TxPlotLimit::AddElement(double position, double firstBound, double secondBound) {
  bandElements_.Add(position, firstBound, secondBound);
  DoChange();
}

// Only the pointers are cleared, so that none is left to a removed axis. The names stay and serve
// the next lookup.
void TxPlotLimit::ObjectRemoved(TxPlotObject* object) {
  if (object == xAxis_) xAxis_ = nullptr;
  if (object == yAxis_) yAxis_ = nullptr;
}

// Recognises only an axis that has already been looked up, as it compares with the cached
// pointers. The names are written directly because the setters would drop pointers that are still
// right.
void TxPlotLimit::ObjectNameChanged(TxPlotObject* object) {
  if (!object) return;
  if (object == xAxis_) xAxisName_ = object->Name();
  if (object == yAxis_) yAxisName_ = object->Name();
}

void TxPlotLimit::ObjectFocused(TxPlotObject* object) {
  if (object && object != this && object->Focused()) SetFocused(false);
}

// ---- drawing ----

void TxPlotLimit::Draw(TCanvas& canvas, TColor backgroundColor) {
  // Cleared before any early return, so a hidden limit or one without an axis cannot be grabbed by
  // rectangles left from an earlier paint.
  line1Drawn_ = line2Drawn_ = false;
  if (!Visible()) return;
  TxPlotAxis* x = XAxis();
  TxPlotAxis* y = YAxis();
  if (!x || !y) return;
  const bool swap = Owner() && Owner()->XYAxesReverse();
  const Frame frame{*x, *y, swap, x->ValueToPixel(x->Min()), x->ValueToPixel(x->Max()), y->ValueToPixel(y->Min()),
                    y->ValueToPixel(y->Max())};
  const int saved = clipToAxes_ ? canvas.SaveDC() : 0;
  if (clipToAxes_) {
    // The rectangle of the two ranges, their end pixels included.
    TRect clip = frame.Rect(frame.XMin, frame.YMin, frame.XMax, frame.YMax);
    // A clip rectangle leaves out its right and bottom edges. If the range ends at pixel 110,
    // Right becomes 111 and column 110 is still painted.
    ++clip.Right;
    ++clip.Bottom;
    canvas.IntersectClipRect(clip);
  }
  switch (style_) {
    case xplsLineX:
    case xplsLineY: DrawLine(canvas, frame, backgroundColor); break;
    case xplsBandX:
    case xplsBandY: DrawBand(canvas, frame); break;
    case xplsPolyBandX:
    case xplsPolyBandY: DrawPolyBand(canvas, frame); break;
  }
  if (clipToAxes_) canvas.RestoreDC(saved);
}

void TxPlotLimit::DrawLine(TCanvas& canvas, const Frame& frame, TColor backgroundColor) {
  const bool onY = style_ == xplsLineY;
  const TxPlotAxis& axis = onY ? frame.Y : frame.X;
  // The negated form also stops a NaN position, for which both comparisons are false. On an axis
  // from 0 to 100, a line at 100 is drawn and one at 100.5 is not.
  if (!(axis.Min() <= line1Position_ && line1Position_ <= axis.Max())) return;
  canvas.Pen.Color = color_;
  canvas.Pen.Width = lineWidth_;
  canvas.Pen.Style = lineStyle_;
  canvas.Brush.Color = backgroundColor;
  const int p = axis.ValueToPixel(line1Position_);
  if (onY) {
    LimitLine(canvas, frame.Point(frame.XMin, p), frame.Point(frame.XMax, p));
    line1Hit_ = frame.Rect(frame.XMin, p - kLimitGrab, frame.XMax, p + kLimitGrab);
  } else {
    LimitLine(canvas, frame.Point(p, frame.YMin), frame.Point(p, frame.YMax));
    line1Hit_ = frame.Rect(p - kLimitGrab, frame.YMin, p + kLimitGrab, frame.YMax);
  }
  line1Drawn_ = true;
}

void TxPlotLimit::DrawBand(TCanvas& canvas, const Frame& frame) {
  const bool onY = style_ == xplsBandY;
  const TxPlotAxis& axis = onY ? frame.Y : frame.X;
  const int p1 = axis.ValueToPixel(line1Position_);
  const int p2 = axis.ValueToPixel(line2Position_);
  // Across the band: the other axis' ends.
  const int acrossMin = onY ? frame.XMin : frame.YMin;
  const int acrossMax = onY ? frame.XMax : frame.YMax;
  // These helpers let the rest of the method work in band terms for both styles. For a Y band,
  // along 40 and across 10 become frame.Point(10, 40), for an X band frame.Point(40, 10).
  const auto point = [&](int along, int across) { return onY ? frame.Point(across, along) : frame.Point(along, across); };
  const auto rect = [&](int a1, int c1, int a2, int c2) {
    return onY ? frame.Rect(c1, a1, c2, a2) : frame.Rect(a1, c1, a2, c2);
  };
  canvas.Pen.Color = color_;
  canvas.Brush.Color = color_;
  canvas.Brush.Style = fillStyle_;
  line1Hit_ = rect(p1 - kLimitGrab, acrossMin, p1 + kLimitGrab, acrossMax);
  line2Hit_ = rect(p2 - kLimitGrab, acrossMin, p2 + kLimitGrab, acrossMax);
  line1Drawn_ = line2Drawn_ = true;
  const auto lines = [&] {
    LimitLine(canvas, point(p1, acrossMin), point(p1, acrossMax));
    LimitLine(canvas, point(p2, acrossMin), point(p2, acrossMax));
  };
  const TRect band = rect(p1, acrossMin, p2, acrossMax);
  // The line width setting counts only for bsClear, where the two edges are all there is to see. A
  // solid band gets its outline from Rectangle; a hatched one is filled without a pen, so that its
  // two ends stay unlined.
  if (fillStyle_ == bsSolid) {
    canvas.Pen.Style = lineStyle_;
    canvas.Pen.Width = 1;
    canvas.Rectangle(band);
  } else if (fillStyle_ == bsClear) {
    canvas.Pen.Style = lineStyle_;
    canvas.Pen.Width = lineWidth_;
    lines();
  } else {
    canvas.Pen.Style = psClear;
    canvas.Rectangle(band);
    canvas.Pen.Style = lineStyle_;
    canvas.Pen.Width = 1;
    lines();
  }
}

void TxPlotLimit::DrawPolyBand(TCanvas& canvas, const Frame& frame) {
  // One element alone spans no segment. This method sets no drawn flag, so a poly band can be
  // neither hit nor dragged.
  if (bandElements_.Count() < 2) return;
  // Positions run along the axis the style is not named after, bounds on the named one.
  const bool onY = style_ == xplsPolyBandY;
  const TxPlotAxis& positions = onY ? frame.X : frame.Y;
  const TxPlotAxis& bounds = onY ? frame.Y : frame.X;
  const auto point = [&](double bound, double position) {
    const int b = bounds.ValueToPixel(bound);
    const int p = positions.ValueToPixel(position);
    return onY ? frame.Point(p, b) : frame.Point(b, p);
  };
  canvas.Pen.Color = color_;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = psSolid;
  canvas.Brush.Color = color_;
  canvas.Brush.Style = fillStyle_;
  for (int i = 1; i < bandElements_.Count(); ++i) {
    const TxLimitDataList::Element& before = bandElements_.Item(i - 1);
    const TxLimitDataList::Element& element = bandElements_.Item(i);
    if (before.Position < positions.Min() && element.Position < positions.Min()) continue;
    // Stopping here relies on ascending positions. On an axis from 0 to 100 with positions -20,
    // -10, 30, 120 and 130, the first pair is skipped, the next two are drawn in full, and the
    // pair 120 and 130 ends the loop.
    if (before.Position > positions.Max()) break;
    const TPoint a = point(before.FirstBound, before.Position);
    const TPoint b = point(before.SecondBound, before.Position);
    const TPoint c = point(element.FirstBound, element.Position);
    const TPoint d = point(element.SecondBound, element.Position);
    if (fillStyle_ == bsSolid) {
      // The corners run along the first bound and back along the second; in the order a, b, c, d
      // the outline would cross itself.
      canvas.Polygon({a, c, d, b});
    } else {
      canvas.Pen.Style = psClear;
      canvas.Polygon({a, c, d, b});
      canvas.Pen.Style = psSolid;
      LimitLine(canvas, a, c);
      LimitLine(canvas, b, d);
    }
  }
}

// ---- input ----

bool TxPlotLimit::HitTest(const TxPlotMouseData& data) const {
  if (selectModeOnlyInteraction_ && !(Owner() && Owner()->SelectModeActive())) return false;
  return (line1Drawn_ && Contains(line1Hit_, data.X, data.Y)) || (line2Drawn_ && Contains(line2Hit_, data.X, data.Y));
}

void TxPlotLimit::DoLeftMouseDown(const TxPlotMouseData& data) {
  if (!userCanMove_) return;
  if (line1Drawn_ && Contains(line1Hit_, data.X, data.Y))
    draggingLine1_ = true;
  else if (line2Drawn_ && Contains(line2Hit_, data.X, data.Y))
    draggingLine2_ = true;
  else
    return;
  if (OnInvalidate) OnInvalidate(this);
}

void TxPlotLimit::DoMouseDrag(const TxPlotMouseData& data) {
  if (!userCanMove_) return;
  TxPlotAxis* axis = IsYStyle() ? YAxis() : XAxis();
  if (!axis) return;
  // The value is not held within the axis range. A single line dragged outside is no longer drawn,
  // but its drag flag stays set, so it reappears if the mouse returns before the button is
  // released.
  const double value = axis->PixelToValue(IsYStyle() ? data.AxisY : data.AxisX);
  if (draggingLine1_)
    SetLine1Position(value);
  else if (draggingLine2_)
    SetLine2Position(value);
}

void TxPlotLimit::DoMouseUp(const TxPlotMouseData& data) {
  if (!draggingLine1_ && !draggingLine2_) return;
  // Cleared before the click is reported, so a handler finds Dragging false. The click counts only
  // if the release is over a line.
  draggingLine1_ = draggingLine2_ = false;
  if (HitTest(data) && Owner()) Owner()->DoObjectClick(this);
}

int TxPlotLimit::GetCursor(int x, int y) {
  TxPlotManagerObject::GetCursor(x, y);
  if (!userCanMove_) return 0;
  // DrawBand alone sets both flags, so a single line or a poly band gets the hand.
  if (!(line1Drawn_ && line2Drawn_)) return crHandPoint;
  const bool reversed = Owner() && Owner()->XYAxesReverse();
  // A Y band normally gives true != false, hence crSizeNS; on a reversed plot it gives true !=
  // true, hence crSizeWE.
  return IsYStyle() != reversed ? crSizeNS : crSizeWE;
}

void TxPlotLimit::BuildPopupMenu(TxPopupMenu& menu) {
  TxPlotManagerObject::BuildPopupMenu(menu);
  AddEditMenuItem(menu);
}
