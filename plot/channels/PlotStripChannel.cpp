/*
 * Adds data points to a plot channel from direct calls or OPC items, finds the ones in view,
 * paints them and answers what Y lies at a given X. The choice of search rests on xAscending_,
 * which UpdateXDirection must have set from the current data. PrepareDraw comes before Draw, as it
 * fixes the visible range, the digital levels and an emptied pixel list. For the curve styles
 * ValueAtX reads that list, which StorePixelValue fills, so a data cursor depends on the latest
 * paint. OPC values arrive through callbacks and end as added points too.
 */
#include "PlotStripChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Application.h"
#include "Canvas.h"
#include "Clock.h"
#include "Exceptions.h"
#include "PlotComponent.h"

namespace {

// Clock differences are in days, so this turns them into seconds: 0.25 of a day becomes 21600.
constexpr double kSecondsPerDay = 60.0 * 60.0 * 24.0;

}  // namespace

TxPlotChannel::TxPlotChannel(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                             TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotChannelCustom(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)),
      startTime_(DefaultClock().Now()),
      opc_(
          owner, [this](TxOPCManager*, const std::string&) { OPCGroupData(); },
          [this](TxOPCItem& item) { OPCItemData(item); }) {
  // The red colours equal the defaults declared for BarPenColor and BarBrushColor in
  // StaticClassInfo; change them together, or a colour left at its default may not read back as it
  // was.
  TxPlotDataAttributes& a = Data().Attributes;
  a.BarWidth = 5;
  a.BarPenColor = clRed;
  a.BarBrushColor = clRed;
}

const TClassInfo& TxPlotChannel::StaticClassInfo() {
  using C = TxPlotChannel;
  const std::vector<std::string> brushStyles = {
      "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"};
  static const TClassInfo info =
      TClassBuilder<C>("TxPlotChannel", &TxPlotChannelCustom::StaticClassInfo())
          .Boolean("FastDrawEnabled", &C::FastDrawEnabled, &C::SetFastDrawEnabled).Default(1)
          .Boolean("AllowOutOfOrderXValues", &C::AllowOutOfOrderXValues, &C::SetAllowOutOfOrderXValues).Default(1)
          .Boolean("DrawOutOfOrderXValues", &C::DrawOutOfOrderXValues, &C::SetDrawOutOfOrderXValues).Default(0)
          .Boolean("ResetStartTimeOnFirstDataPoint", &C::ResetStartTimeOnFirstDataPoint,
                   &C::SetResetStartTimeOnFirstDataPoint)
          .Default(0)
          .Enumeration("InterpolationStyle",
                       {"xpistStraightLine", "xpistCubicSpline", "xpistPolynomial", "xpistRational",
                        "xpistDifferential", "xpistDifferentialTerminated"},
                       &C::InterpolationStyle, &C::SetInterpolationStyle)
          .Default(xpistStraightLine)
          .Boolean("FillEnabled", &C::FillEnabled, &C::SetFillEnabled).Default(0)
          .Float("FillReference", &C::FillReference, &C::SetFillReference)
          .Enumeration("FillStyle", brushStyles, &C::FillStyle, &C::SetFillStyle).Default(bsSolid)
          .Integer("FillColor", &C::FillColor, &C::SetFillColor).Default(clBlack)
          .Boolean("FillUseChannelColor", &C::FillUseChannelColor, &C::SetFillUseChannelColor).Default(1)
          .Boolean("DigitalEnabled", &C::DigitalEnabled, &C::SetDigitalEnabled).Default(0)
          .Enumeration("DigitalReferenceStyle", {"xpdrScale", "xpdrPercent"}, &C::DigitalReferenceStyle,
                       &C::SetDigitalReferenceStyle)
          .Default(xpdrScale)
          .Float("DigitalReferenceLow", &C::DigitalReferenceLow, &C::SetDigitalReferenceLow)
          .Float("DigitalReferenceHigh", &C::DigitalReferenceHigh, &C::SetDigitalReferenceHigh)
          .Enumeration("HighLowStyle", {"xphlsOpenClose", "xphlsCandleStick"}, &C::HighLowStyle,
                       &C::SetHighLowStyle)
          .Default(xphlsOpenClose)
          .Boolean("HighLowEnabled", &C::HighLowEnabled, &C::SetHighLowEnabled).Default(0)
          // The initial colours are the stream defaults, so that a colour equal to one of them
          // reads back as it was.
          .Integer("HighLowBarColor", &C::HighLowBarColor, &C::SetHighLowBarColor).Default(clAqua)
          .Float("HighLowBarWidth", &C::HighLowBarWidth, &C::SetHighLowBarWidth)
          .Boolean("HighLowOpenShow", &C::HighLowOpenShow, &C::SetHighLowOpenShow).Default(1)
          .Integer("HighLowOpenColor", &C::HighLowOpenColor, &C::SetHighLowOpenColor).Default(clLime)
          .Float("HighLowOpenWidth", &C::HighLowOpenWidth, &C::SetHighLowOpenWidth)
          .Float("HighLowOpenHeight", &C::HighLowOpenHeight, &C::SetHighLowOpenHeight)
          .Boolean("HighLowCloseShow", &C::HighLowCloseShow, &C::SetHighLowCloseShow).Default(1)
          .Integer("HighLowCloseColor", &C::HighLowCloseColor, &C::SetHighLowCloseColor).Default(clRed)
          .Float("HighLowCloseWidth", &C::HighLowCloseWidth, &C::SetHighLowCloseWidth)
          .Float("HighLowCloseHeight", &C::HighLowCloseHeight, &C::SetHighLowCloseHeight)
          .Integer("HighLowShadowColor", &C::HighLowShadowColor, &C::SetHighLowShadowColor).Default(clGray)
          .Integer("HighLowBullishColor", &C::HighLowBullishColor, &C::SetHighLowBullishColor).Default(clWhite)
          .Integer("HighLowBearishColor", &C::HighLowBearishColor, &C::SetHighLowBearishColor).Default(clGray)
          .Boolean("BarEnabled", &C::BarEnabled, &C::SetBarEnabled).Default(0)
          .Boolean("BarPenUseChannelColor", &C::BarPenUseChannelColor, &C::SetBarPenUseChannelColor).Default(1)
          .Boolean("BarBrushUseChannelColor", &C::BarBrushUseChannelColor, &C::SetBarBrushUseChannelColor)
          .Default(1)
          .Float("BarReference", &C::BarReference, &C::SetBarReference)
          .Float("BarWidth", &C::BarWidth, &C::SetBarWidth)
          .Integer("BarPenColor", &C::BarPenColor, &C::SetBarPenColor).Default(clRed)
          .Integer("BarPenWidth", &C::BarPenWidth, &C::SetBarPenWidth).Default(0)
          .Enumeration("BarPenStyle",
                       {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"},
                       &C::BarPenStyle, &C::SetBarPenStyle)
          .Default(psSolid)
          .Integer("BarBrushColor", &C::BarBrushColor, &C::SetBarBrushColor).Default(clRed)
          .Enumeration("BarBrushStyle", brushStyles, &C::BarBrushStyle, &C::SetBarBrushStyle).Default(bsSolid)
          .String("OPCGroupName", &C::OPCGroupName, &C::SetOPCGroupName)
          .String("OPCComputerName", &C::OPCComputerName, &C::SetOPCComputerName)
          .String("OPCServerName", &C::OPCServerName, &C::SetOPCServerName)
          .String("OPCItemName", &C::OPCItemName, &C::SetOPCItemName)
          .String("OPCItem2Name", &C::OPCItem2Name, &C::SetOPCItem2Name)
          .Integer("OPCUpdateRate", &C::OPCUpdateRate, &C::SetOPCUpdateRate).Default(500)
          .Float("OPCScalar", &C::OPCScalar, &C::SetOPCScalar)
          .Float("OPCOffset", &C::OPCOffset, &C::SetOPCOffset)
          .Float("OPCScalar2", &C::OPCScalar2, &C::SetOPCScalar2)
          .Float("OPCOffset2", &C::OPCOffset2, &C::SetOPCOffset2)
          .Boolean("OPCAutoConnect", &C::OPCAutoConnect, &C::SetOPCAutoConnect).Default(1)
          .Enumeration("OPCXValueSource",
                       {"xopcxvsOPCServerTimeStamp", "xopcxvsSystemTimeStamp", "xopcxvsElapsedTime",
                        "xopcxvsElapsedSeconds", "xopcxvsOPCItem"},
                       &C::OPCXValueSource, &C::SetOPCXValueSource)
          .Default(xopcxvsOPCServerTimeStamp)
          .Build();
  return info;
}

// ---- points ----

TxPlotDataPoint TxPlotChannel::PointAt(int index) const {
  TxPlotDataPoint p = GetPoint(index);
  // A NaN or infinite coordinate makes the returned copy null, so Usable turns it down like a
  // stored null; the stored point is not changed.
  if (!p.Empty && (!std::isfinite(p.X) || !std::isfinite(p.Y))) p.Null = true;
  return p;
}

bool TxPlotChannel::Usable(int index) const {
  const TxPlotDataPoint p = PointAt(index);
  return !p.Null && !p.Empty;
}

void TxPlotChannel::ResetStartTimeForFirstPoint() {
  // Has to run before the point is added, while Count() is still 0 for the first one.
  if (resetStartTimeOnFirstDataPoint_ && Count() == 0) ResetStartTime();
}

void TxPlotChannel::ResetStartTime() { startTime_ = DefaultClock().Now(); }

int TxPlotChannel::AddXY(double x, double y) {
  ResetStartTimeForFirstPoint();
  // Throws before anything is stored, so a refused point leaves the data as they were.
  CheckXOrder(x);
  return AddPoint(false, false, x, y);
}

// X is the time since startTime_ in days. With the reset option on, the first point lands at about
// 0, since the start is set just before.
int TxPlotChannel::AddElapsedTime(double y) {
  ResetStartTimeForFirstPoint();
  return AddPoint(false, false, DefaultClock().Now() - startTime_, y);
}

int TxPlotChannel::AddElapsedSeconds(double y) {
  ResetStartTimeForFirstPoint();
  return AddPoint(false, false, (DefaultClock().Now() - startTime_) * kSecondsPerDay, y);
}

// The first two points set the direction, so with fewer than two any X passes. After 1, 2, 5 a new
// 4 throws and a 5 passes, as equal values are allowed; after 9, 7 an 8 throws.
void TxPlotChannel::CheckXOrder(double x) const {
  if (allowOutOfOrderXValues_ || Count() < 2) return;
  const double last = XValue(Count() - 1);
  if (XValue(1) >= XValue(0)) {
    if (last > x) throw Exception("New Data-Point X-Value is out of order");
  } else if (last < x) {
    throw Exception("New Data-Point X-Value is out of order.");
  }
}

// High goes to range A and low to range B. DoChange runs once here, after all four values are in.
void TxPlotChannel::SetHighLowValues(int index, double high, double low, double open, double close) {
  TxPlotDataCustomList& data = Data();
  data.SetRangeA(index, high);
  data.SetRangeB(index, low);
  data.SetOpen(index, open);
  data.SetClose(index, close);
  DoChange();
}

// ---- direction and visible range ----

void TxPlotChannel::UpdateXDirection() const { xAscending_ = Count() < 3 || XValue(1) >= XValue(0); }

// Binary search that gives the exact match or else the last index probed, which may lie on either
// side of x, so callers correct it by one. In 10, 20, 30, 40 a search for 25 ends at index 2 and
// one for 15 at index 0. It gives -1 only when there are no points.
int TxPlotChannel::SearchAscending(double x) const {
  int lo = 0, hi = Count() - 1, result = -1;
  while (hi >= lo) {
    const int mid = (lo + hi) / 2;
    result = mid;
    const double v = XValue(mid);
    if (v == x) break;
    if (x < v)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return result;
}

// The mirror of SearchAscending: larger X values lie at lower indexes, so the halves swap. In 40,
// 30, 20, 10 a search for 25 ends at index 2 and one for 35 at index 0.
int TxPlotChannel::SearchDescending(double x) const {
  int lo = 0, hi = Count() - 1, result = -1;
  while (hi >= lo) {
    const int mid = (lo + hi) / 2;
    result = mid;
    const double v = XValue(mid);
    if (v == x) break;
    if (x < v)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return result;
}

// Finds the first index and passes the stored last one on unchanged. Where the window starts
// between two points the one before it is taken, so the line coming in from outside can be drawn.
void TxPlotChannel::UpdateFirstVisibleIndex() const {
  if (!XAxis() || Count() == 0) {
    SetVisibleRange(-1, LastVisibleIndex());
    return;
  }
  const TxPlotXAxis& axis = *XAxis();
  const int count = Count();
  int first;
  // Without an order a binary search cannot work, so the points are scanned for the first on the X
  // scale.
  if (drawOutOfOrderXValues_) {
    first = count - 1;
    for (int i = 0; i < count; ++i)
      if (axis.IsOnScale(XValue(i))) {
        first = i;
        break;
      }
    first -= 1;
  } else {
    UpdateXDirection();
    if (xAscending_) {
      first = SearchAscending(axis.Min());
      // In 10, 20, 30, 40 with Min 25 the search ends at 30, so this steps back to 20, the point
      // just outside.
      if (axis.Min() < XValue(first)) --first;
    } else {
      first = SearchDescending(axis.Max());
      if (axis.Max() > XValue(first)) --first;
    }
  }
  // With Min below the data the step back gives -1, which is raised to 0.
  SetVisibleRange(std::clamp(first, 0, count - 1), LastVisibleIndex());
}

// The counterpart of UpdateFirstVisibleIndex: it keeps the stored first index and, where the
// window ends between two points, takes in the one after it.
void TxPlotChannel::UpdateLastVisibleIndex() const {
  if (!XAxis() || Count() == 0) {
    SetVisibleRange(FirstVisibleIndex(), -1);
    return;
  }
  const TxPlotXAxis& axis = *XAxis();
  const int count = Count();
  int last;
  if (drawOutOfOrderXValues_) {
    last = -1;
    for (int i = count - 1; i >= 0; --i)
      if (axis.IsOnScale(XValue(i))) {
        last = i + 1;
        break;
      }
  } else {
    UpdateXDirection();
    if (xAscending_) {
      last = SearchAscending(axis.Max());
      // With Max 15 in 10, 20, 30, 40 the search ends at 10 and this moves on to 20; with Max 35
      // it already ends at 40.
      if (axis.Max() > XValue(last)) ++last;
    } else {
      last = SearchDescending(axis.Min());
      if (axis.Min() < XValue(last)) ++last;
    }
  }
  SetVisibleRange(FirstVisibleIndex(), std::clamp(last, 0, count - 1));
}

void TxPlotChannel::UpdateVisibleRange() const {
  UpdateFirstVisibleIndex();
  UpdateLastVisibleIndex();
}

// ---- look-up ----

int TxPlotChannel::IndexAtX(double x) const {
  // Gives the point at x or else the neighbour with the next larger X, whichever way the data run:
  // for 25 that is index 2 in 10, 20, 30, 40 and index 1 in 40, 30, 20, 10. An X outside the data
  // gives -1.
  if (!XAxis() || Count() == 0) return -1;
  // InterpolateY and ValueAtX read xAscending_ after this call, so it is brought up to date even
  // when x turns out to lie outside the data.
  UpdateXDirection();
  const int last = Count() - 1;
  int i;
  if (xAscending_) {
    if (x < XValue(0) || x > XValue(last)) return -1;
    i = SearchAscending(x);
    if (x > XValue(i)) ++i;
  } else {
    if (x > XValue(0) || x < XValue(last)) return -1;
    i = SearchDescending(x);
    if (x > XValue(i)) --i;
  }
  return std::clamp(i, 0, last);
}

// Gives Y on the straight line between the two points around x. The end points are answered first,
// straight from their values, so they need no axis and no neighbour.
bool TxPlotChannel::InterpolateY(double x, double& y) const {
  y = 0;
  const int count = Count();
  if (count == 0) return false;
  if (Usable(0) && XValue(0) == x) {
    y = YValue(0);
    return true;
  }
  if (Usable(count - 1) && XValue(count - 1) == x) {
    y = YValue(count - 1);
    return true;
  }
  const int c = IndexAtX(x);
  if (c == -1) return false;
  const int d = xAscending_ ? c - 1 : c + 1;
  // The neighbour on the other side of x must exist (descending data end at the last point).
  if (d < 0 || d >= count) return false;
  if (digitalEnabled_) {
    // The level held since the earlier of the two points.
    y = YValue(xAscending_ ? d : c);
    return true;
  }
  if (x != XValue(c)) {
    if (!Usable(c) || !Usable(d)) return false;
    const TxPlotXAxis& axis = *XAxis();
    const int pd = axis.ValueToPixel(XValue(d)), pc = axis.ValueToPixel(XValue(c)), px = axis.ValueToPixel(x);
    // Measured in X pixels: with c at pixel 200 and Y 10, d at 100 and Y 4, x at 150 gives 10 +
    // (-50) * (-6) / (-100) = 7. When both points share a pixel column the division would be by
    // zero, so c's own Y is used.
    if (pd != pc && px != pc) {
      y = YValue(c) + (px - pc) * (YValue(d) - YValue(c)) / (pd - pc);
      return true;
    }
  }
  y = YValue(c);
  return true;
}

TxPlotValueAtXStatus TxPlotChannel::ValueAtX(double x, double& y) const {
  y = 0;
  const int count = Count();
  if (count == 0) return xpvsNone;
  if (x == XValue(0) && Usable(0)) {
    y = YValue(0);
    return xpvsValue;
  }
  if (x == XValue(count - 1) && Usable(count - 1)) {
    y = YValue(count - 1);
    return xpvsValue;
  }
  // Digital traces do not use the curve styles; InterpolateY gives their held level.
  const TxPlotInterpolationStyle style = digitalEnabled_ ? xpistStraightLine : interpolationStyle_;
  switch (style) {
    case xpistStraightLine: return InterpolateY(x, y) ? xpvsValue : xpvsNone;
    case xpistCubicSpline:
    case xpistPolynomial:
    case xpistRational: {
      if (!XAxis()) return xpvsNone;
      // Curve styles are not computed here but read from the slot of x's pixel column, so the
      // answer is as fine as the screen and as old as the latest paint.
      const int p = XAxis()->ValueToPixel(x);
      const bool listed = !(pixelListFirst_ == 0 && pixelListLast_ == 0) && p >= pixelListFirst_ &&
                          p <= pixelListLast_ && p - pixelListFirst_ < static_cast<int>(pixelList_.size());
      const double lowX = std::min(XValue(0), XValue(count - 1)), highX = std::max(XValue(0), XValue(count - 1));
      if (!listed || x < lowX || x > highX) return xpvsNone;
      const TxPlotPixelPoint& entry = pixelList_[static_cast<std::size_t>(p - pixelListFirst_)];
      y = entry.Y;
      // PrepareDraw marks entries empty but leaves their Y, so y counts only when the status is
      // xpvsValue.
      return entry.Empty ? xpvsNoPixelValue : xpvsValue;
    }
    case xpistDifferential:
    case xpistDifferentialTerminated: {
      // The held level belongs to the point before the one IndexAtX gives: in ascending 10, 20, 30
      // an x of 25 gives index 2 and so the Y at 20.
      const int i = IndexAtX(x) - 1;
      if (i < 0) {
        if (style == xpistDifferentialTerminated) return xpvsNone;
        // Past the last point the unterminated style goes on holding the last value; the
        // terminated one has already left with xpvsNone.
        const bool beyond = xAscending_ ? x > XValue(count - 1) : x < XValue(count - 1);
        if (!Usable(count - 1) || !beyond) return xpvsNone;
        y = YValue(count - 1);
        return xpvsValue;
      }
      y = YValue(i);
      return xpvsValue;
    }
  }
  return xpvsNone;
}

void TxPlotChannel::StorePixelValue(int xPixel, double y) const {
  // With the list starting at pixel 50, pixel 53 is slot 3. The limits are tested before the cast
  // to an unsigned index, which would turn a negative slot into a huge one.
  if (xPixel < pixelListFirst_ || xPixel > pixelListLast_ ||
      xPixel - pixelListFirst_ >= static_cast<int>(pixelList_.size()))
    throw Exception("Pixel List XPixel out of Range");
  TxPlotPixelPoint& entry = pixelList_[static_cast<std::size_t>(xPixel - pixelListFirst_)];
  entry.Empty = false;
  entry.Y = y;
}

// StorePixelValue throws on a pixel outside the list, so the index is good once it returns. The
// reference lasts only until PrepareDraw enlarges the list.
TxPlotPixelPoint& TxPlotChannel::SetPixelValue(int xPixel, double y) {
  StorePixelValue(xPixel, y);
  return pixelList_[static_cast<std::size_t>(xPixel - pixelListFirst_)];
}

// The entry may still be marked empty, so callers must look at that before they use its Y.
const TxPlotPixelPoint& TxPlotChannel::PixelPoint(int xPixel) const {
  if (xPixel < pixelListFirst_ || xPixel > pixelListLast_ ||
      xPixel - pixelListFirst_ >= static_cast<int>(pixelList_.size()))
    throw Exception("Pixel List XPixel out of Range");
  return pixelList_[static_cast<std::size_t>(xPixel - pixelListFirst_)];
}

// ---- painting ----

void TxPlotChannel::PrepareDraw(TCanvas&) {
  // Cleared first and set only at the end, so that each early return leaves the channel undrawn.
  SetDrawable(false);
  if (!HasAxes() || !Visible() || Count() == 0) return;
  const TxPlotXAxis& x = *XAxis();
  const TxPlotYAxis& yAxis = *YAxis();
  UpdateXDirection();
  const double firstX = XValue(0), lastX = XValue(Count() - 1);
  bool holdOnly = false;
  if (!drawOutOfOrderXValues_) {
    // In descending data the last point has the smallest X, so the data lie wholly before the
    // window when even that one is above Max.
    const bool before = xAscending_ ? lastX < x.Min() : lastX > x.Max();
    const bool after = xAscending_ ? firstX > x.Max() : firstX < x.Min();
    // A step trace whose data all lie before the window still holds its last value across it.
    holdOnly = before && !digitalEnabled_ && interpolationStyle_ == xpistDifferential;
    if ((before || after) && !holdOnly) return;
  }
  const bool steps = interpolationStyle_ == xpistDifferential || interpolationStyle_ == xpistDifferentialTerminated;
  if (holdOnly) {
    SetVisibleRange(-1, -1);
  } else {
    UpdateVisibleRange();
    if (!steps && !HasVisibleRange()) return;
  }
  // Percent levels are taken from the axis span: with Min 20 and Span 200, 80 percent is 20 + 160
  // = 180. They follow the axis when it scrolls, as they are worked out anew for each paint.
  if (digitalReferenceStyle_ == xpdrPercent) {
    digitalHighPixel_ = yAxis.ValueToPixel(yAxis.Min() + yAxis.Span() * digitalReferenceHigh_ / 100);
    digitalLowPixel_ = yAxis.ValueToPixel(yAxis.Min() + yAxis.Span() * digitalReferenceLow_ / 100);
  } else {
    digitalHighPixel_ = yAxis.ValueToPixel(digitalReferenceHigh_);
    digitalLowPixel_ = yAxis.ValueToPixel(digitalReferenceLow_);
  }
  // An axis may run in either pixel direction, so the ends are sorted; both count, so 50 to 349
  // needs 300 entries.
  pixelListFirst_ = std::min(x.MinPixel(), x.MaxPixel());
  pixelListLast_ = std::max(x.MinPixel(), x.MaxPixel());
  const std::size_t size = static_cast<std::size_t>(pixelListLast_ - pixelListFirst_) + 1;
  // The list only grows here, so it can hold more slots than the axis has pixels; the accessors
  // therefore test the pixel limits too.
  if (pixelList_.size() < size) pixelList_.resize(size);
  for (TxPlotPixelPoint& entry : pixelList_) entry.Empty = true;
  SetDrawable(true);
}

void TxPlotChannel::Draw(TCanvas& canvas, TColor backgroundColor) {
  const bool reversed = Owner() && Owner()->XYAxesReverse();
  try {
    if (ClipToAxes() && HasAxes()) {
      const int x1 = XAxis()->MinPixel(), x2 = XAxis()->MaxPixel();
      const int y1 = YAxis()->MinPixel(), y2 = YAxis()->MaxPixel();
      // The axis pixels include both ends while a rectangle's right and bottom edges are
      // exclusive, hence the 1: pixels 50 to 349 need Right 350.
      TRect r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
      if (reversed) r = TRect{std::min(y1, y2), std::min(x1, x2), std::max(y1, y2) + 1, std::max(x1, x2) + 1};
      canvas.IntersectClipRect(r);
    }
    // Later layers cover earlier ones: the fill lies lowest, then bars, trace and markers, with
    // the high-low figures on top.
    DrawFill(canvas, reversed, backgroundColor);
    DrawBars(canvas, backgroundColor);
    DrawTrace(canvas, reversed, backgroundColor);
    DrawMarkers(canvas, reversed, backgroundColor);
    if (highLowStyle_ == xphlsCandleStick)
      DrawCandleSticks(canvas, reversed, backgroundColor);
    else
      DrawOpenClose(canvas, reversed, backgroundColor);
  } catch (const std::exception&) {
    // A curve that cannot be computed (two points at one X, a pole) ends this channel's
    // drawing for this paint; the plot paints on.
  }
}

// ---- extents ----

double TxPlotChannel::DisplayXMax() const {
  // Ordered data have their largest X at one end, so the search starts there and stops at the
  // first usable point.
  if (!HasAxes() || !Visible() || Count() == 0) return kPlotNoMax;
  UpdateXDirection();
  if (xAscending_) {
    for (int i = Count() - 1; i >= 0; --i)
      if (Usable(i)) return MarkerXHigh(i);
  } else {
    for (int i = 0; i < Count(); ++i)
      if (Usable(i)) return MarkerXHigh(i);
  }
  return kPlotNoMax;
}

// Works like DisplayXMax from the other end; kPlotNoMin tells the caller that the channel has no
// extent to offer.
double TxPlotChannel::DisplayXMin() const {
  if (!HasAxes() || !Visible() || Count() == 0) return kPlotNoMin;
  UpdateXDirection();
  if (xAscending_) {
    for (int i = 0; i < Count(); ++i)
      if (Usable(i)) return MarkerXLow(i);
  } else {
    for (int i = Count() - 1; i >= 0; --i)
      if (Usable(i)) return MarkerXLow(i);
  }
  return kPlotNoMin;
}

double TxPlotChannel::DisplayYMax() const {
  // The Y extent covers the points in the X window, which may have moved since the last call, so
  // the range is found anew.
  UpdateVisibleRange();
  double result = kPlotNoMax;
  if (!HasAxes() || !Visible() || !HasVisibleRange()) return result;
  for (int i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i)
    if (Usable(i)) result = std::max(result, MarkerYHigh(i));
  return result;
}

double TxPlotChannel::DisplayYMin() const {
  UpdateVisibleRange();
  double result = kPlotNoMin;
  if (!HasAxes() || !Visible() || !HasVisibleRange()) return result;
  for (int i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i)
    if (Usable(i)) result = std::min(result, MarkerYLow(i));
  return result;
}

// ---- data cursor ----

void TxPlotChannel::UpdateDataCursor(TxPlotDataCursor& cursor) {
  double x = 0, y = 0;
  TxPlotValueAtXStatus status = xpvsValue;
  // Pointer positions are percentages while PercentToValue is given fractions, so 25 becomes 0.25;
  // the view's method gets the percentage back.
  const double f1 = cursor.Pointer1Position() / 100, f2 = cursor.Pointer2Position() / 100;
  TxPlotXAxis* xAxis = XAxis();
  TxPlotYAxis* yAxis = YAxis();
  const double scaler = xAxis ? xAxis->CursorScaler() : 0;
  // What an axis shows under a pointer's line.
  const TxPlotDataView* view = cursor.DataView();
  const auto at = [view](const TxPlotAxis& axis, double fraction) {
    return view ? axis.ValueAtViewPercent(view->GetRect(), fraction * 100) : axis.PercentToValue(fraction);
  };
  switch (cursor.Style()) {
    case xpcsValueXY:
    case xpcsValueX:
    case xpcsValueY:
      if (!xAxis) {
        status = xpvsNone;
        break;
      }
      x = at(*xAxis, f1);
      status = ValueAtX(x, y);
      break;
    case xpcsDeltaX:
      if (!xAxis) {
        status = xpvsNone;
        break;
      }
      // The distance has no sign, so the pointers may stand in either order: 10 and 14 with a
      // scaler of 2 give 8.
      x = scaler * std::fabs(at(*xAxis, f1) - at(*xAxis, f2));
      break;
    case xpcsDeltaY:
      if (!yAxis) {
        status = xpvsNone;
        break;
      }
      y = std::fabs(at(*yAxis, f1) - at(*yAxis, f2)) * scaler;
      break;
    case xpcsInverseDeltaX: {
      if (!xAxis) {
        status = xpvsNone;
        break;
      }
      const double d = std::fabs(at(*xAxis, f1) - at(*xAxis, f2));
      // Pointers at one place, or a scaler of 0, would divide by zero; infinity is used then and
      // ValueText words it. A distance of 4 with a scaler of 2 gives 1 / 8 = 0.125.
      x = d != 0 && scaler != 0 ? 1 / (d * scaler) : std::numeric_limits<double>::infinity();
      break;
    }
    default: status = xpvsNone; break;
  }
  cursor.SetValues(status, x, y);
  // The cast keeps the number, so the two status enums must agree in their values.
  cursor.SetHintText(ValueText(cursor.Style(), static_cast<TxPlotCursorValueStatus>(status), x, y));
}

std::string TxPlotChannel::ValueText(TxPlotDataCursorStyle style, TxPlotCursorValueStatus status, double x,
                                     double y) {
  SetCursorTexts("", "");
  SetCursorValues(status, x, y);
  if (!XAxis()) {
    const std::string none = TranslateText("No X-Axis");
    SetCursorTexts(none, "");
    return none;
  }
  const auto yText = [&]() -> std::string {
    if (!YAxis()) return "No Y-Axis";
    switch (status) {
      case xpcvsNull: return TranslateText("Null");
      case xpcvsEmpty: return TranslateText("Empty");
      // A digital channel shows a level in place of a number: any Y other than 0 reads as High.
      default: return digitalEnabled_ ? TranslateText(y != 0 ? "High" : "Low") : YValueText(y);
    }
  };
  std::string xText, yTextValue, result;
  switch (style) {
    case xpcsValueXY:
      xText = XValueText(x);
      yTextValue = yText();
      result = xText + ", " + yTextValue;
      break;
    case xpcsValueX:
    case xpcsDeltaX:
      xText = XValueText(x);
      result = xText;
      break;
    case xpcsValueY:
      yTextValue = yText();
      result = yTextValue;
      break;
    case xpcsDeltaY:
      yTextValue = YAxis() ? YValueText(y) : "No Y-Axis";
      result = yTextValue;
      break;
    case xpcsInverseDeltaX:
      xText = x < kPlotInfinite ? XAxis()->FormatCursorNumber(x) : TranslateText("Infinite");
      result = xText;
      break;
  }
  SetCursorTexts(xText, yTextValue);
  return result;
}

// ---- hit test ----

bool TxPlotChannel::HitTest(const TxPlotMouseData& data) const {
  if (TxPlotChannelCustom::HitTest(data)) return true;
  // The first spare field of the mouse data carries the trace-test flag; no dispatch sets it.
  if (!HasAxes() || data.Unused1 != 1) return false;
  double y = 0;
  if (!InterpolateY(XAxis()->PixelToValue(data.AxisX), y)) return false;
  const int py = YAxis()->ValueToPixel(y);
  return py >= data.AxisY - 10 && py < data.AxisY + 10;
}

TRect TxPlotChannel::PointBarRect(int index) const {
  const double w = PointBarWidth(index), x = XValue(index);
  // The bar spans its width evenly around X: X 10 and width 4 give 8 to 12, from the reference to
  // the point's Y.
  TRect r = DataRectToPixels(x - w / 2, PointBarReference(index), x + w / 2, YValue(index));
  if (Owner() && Owner()->XYAxesReverse()) {
    // A bar too narrow for a pixel is widened to one, or it would have no area. With the axes
    // swapped its width runs down the screen.
    if (r.Top == r.Bottom) r.Bottom = r.Top + 1;
  } else if (r.Left == r.Right) {
    r.Right = r.Left + 1;
  }
  return r;
}

// ---- OPC ----

void TxPlotChannel::Insert() {
  TxPlotChannelCustom::Insert();
  // A server out of reach does not keep the channel from its plot.
  if (OPCAutoConnect()) Guarded([this] { OPCConnect(); });
}

void TxPlotChannel::OPCConnect() {
  if (!opc_.MayConnect()) return;
  // Both items are dropped first, so a repeated call starts afresh and the second stays off when
  // only one is needed.
  opc_.Deactivate();
  TxOPCItem &first = opc_.Item(0), &second = opc_.Item(1);
  if (opcXValueSource_ != xopcxvsOPCItem) {
    first.Connect();
    return;
  }
  TxOPCManager& manager = opc_.Manager();
  manager.ClearGroups();
  // Both items must share one group, so that a group update finds an X and a Y to pair. If the
  // first item's group is not known, one is made from its computer, rate and server, provided a
  // server is named.
  if (manager.GroupIndexByName(first.GroupName()) == -1 && !TxPlotChannelOPC::Blank(first.ServerName())) {
    const std::string group = opc_.OwnGroupName();
    manager.AddGroup(group, first.ComputerName(), first.UpdateRate(), first.ServerName());
    first.SetGroupName(group);
  }
  second.SetGroupName(first.GroupName());
  first.Connect();
  second.Connect();
}

void TxPlotChannel::OPCItemData(const TxOPCItem& item) {
  double value = 0;
  if (TxPlotChannelOPC::NumberOf(item, value)) OPCItemData(value, item.TimeStamp);
}

void TxPlotChannel::OPCGroupData() {
  double x = 0, y = 0;
  // Item 0 gives X and item 1 gives Y; if either has no number, no point is added, as half a pair
  // cannot be plotted.
  if (TxPlotChannelOPC::NumberOf(opc_.Item(0), x) && TxPlotChannelOPC::NumberOf(opc_.Item(1), y)) OPCGroupData(x, y);
}

void TxPlotChannel::OPCItemData(double value, TDateTime serverTimeStamp) {
  switch (opcXValueSource_) {
    case xopcxvsOPCServerTimeStamp: AddPoint(false, false, serverTimeStamp, value); break;
    case xopcxvsSystemTimeStamp: AddPoint(false, false, DefaultClock().Now(), value); break;
    case xopcxvsElapsedTime: AddElapsedTime(value); break;
    case xopcxvsElapsedSeconds: AddElapsedSeconds(value); break;
    // With this source points come in pairs from OPCGroupData, so a single value adds none.
    case xopcxvsOPCItem: break;
  }
}

// AddXY may refuse an X that is out of order; the exception then goes to the application's handler
// through the guarded group callback.
void TxPlotChannel::OPCGroupData(double itemValue, double item2Value) { AddXY(itemValue, item2Value); }
