// How a channel answers the mouse: its legend row, and in the plot's select mode its data
// points, which show their values as a hint, can be dragged to new values and clicked.
#include "PlotComponent.h"
#include "TextMeasurer.h"

namespace {

// The hint's text size as the plot draws it on the screen.
TSize HintTextSize(const TxPlotComponent& plot, const std::string& text) {
  static const TQtTextMeasurer screen(96);
  return screen.TextExtent(plot.HintsFont()->Value(), text);
}

}  // namespace

// Leaves x and y alone and gives false when there is no legend row or its rectangle is empty, so
// callers must test the result first.
bool TxPlotChannelCustom::PopupCentre(int& x, int& y) const {
  if (!visibleInLegend_ || legendRect_.Right <= legendRect_.Left || legendRect_.Bottom <= legendRect_.Top)
    return false;
  x = (legendRect_.Left + legendRect_.Right) / 2;
  y = (legendRect_.Top + legendRect_.Bottom) / 2;
  return true;
}

// Tests the legend row first, then in select mode the points. A point hit stays in hitIndex_ and
// hitRect_, from which DoHover and DoLeftMouseDown work.
bool TxPlotChannelCustom::HitTest(const TxPlotMouseData& data) const {
  const TPoint p{data.X, data.Y};
  if (visibleInLegend_ && legendRect_.Contains(p)) return true;
  if (!Owner() || !Owner()->SelectModeActive()) return false;
  hitIndex_ = -1;
  if ((!MarkersVisible() && !BarsEnabled()) || Count() == 0) return false;
  UpdateFirstVisibleIndex();
  UpdateLastVisibleIndex();
  if (!HasVisibleRange()) return false;
  // Points are tried in index order, so where two overlap the one with the lower index is hit.
  for (int i = FirstVisibleIndex(); i <= LastVisibleIndex(); ++i) {
    TRect rect;
    if (BarsEnabled() && IsValid(i))
      rect = BarRect(i);
    else if (IsValid(i) && MarkerIsDrawable(i))
      rect = MarkerRect(i);
    else
      continue;
    // Set before the test, so after a miss this holds the last rectangle tried; it means something
    // only while hitIndex_ is not -1.
    hitRect_ = rect;
    if (rect.Contains(p)) {
      hitIndex_ = i;
      return true;
    }
  }
  return false;
}

void TxPlotChannelCustom::DoHover(const TxPlotMouseData& data, TxHintData& hint) {
  if (!Owner()) return;
  TxPlotComponent& plot = *Owner();
  plot.DoDataPointMouseMove(this, hitIndex_, data);
  if (!showDataPointHints_ || hitIndex_ == -1 || !hitRect_.Contains({data.X, data.Y}) || !HasAxes()) return;
  if (hitIndex_ >= Count()) return;
  hint.Text = XAxis()->FormatLabelValue(XValue(hitIndex_)) + ", " + YAxis()->FormatLabelValue(YValue(hitIndex_));
  // The event may change the text, so the size is measured after it.
  plot.DoDataPointCustomizeHint(this, hitIndex_, hint);
  // Above the mouse, or below it near the top; beside it near the left or right edge; kept
  // inside the data view's height.
  const TSize size = HintTextSize(plot, hint.Text);
  const int w = size.cx + 4, h = size.cy;
  const int m = MarkersSize() / 2;
  const TRect r = plot.DataViewCount() > 0 ? plot.DataView(0)->GetRect() : TRect{};
  const int x = data.X, y = data.Y;
  // With w 64, h 13, m 4 and the mouse at (200, 100) the hint starts at top 75 and left 168; a
  // view top of 80 moves it to top 125.
  int top = y - (h + m + 8);
  int left = x - w / 2;
  if (r.Top >= top) top = y + h + m + 8;
  if (r.Left >= left) {
    left = x + m + 8;
    top = y - (h + 4) / 2;
  } else if (left + w >= r.Right) {
    left = x - m - w - 4;
    top = y - (h + 4) / 2;
  }
  if (top + h + 4 >= r.Bottom) top = r.Bottom - (h + 4);
  // Comes after the bottom limit, so a hint taller than the view keeps to the view's top.
  if (r.Top >= top) top = r.Top;
  hint.Left = left;
  hint.Top = top;
}

void TxPlotChannelCustom::DoLeftMouseDown(const TxPlotMouseData& data) {
  if (Owner()) Owner()->DoDataPointMouseDown(this, hitIndex_, xmbLeft, data);
  // Kept for DoMouseDrag and DoMouseUp, which report the pressed point whatever a later hit test
  // finds.
  pressIndex_ = hitIndex_;
  if (hitIndex_ == -1 || hitIndex_ >= Count() || !hitRect_.Contains({data.X, data.Y})) return;
  dragging_ = true;
  dragIndex_ = hitIndex_;
  dragRect_ = hitRect_;
  // Each drag step is worked out from these start values and not from the step before, so rounding
  // does not add up.
  dragStartX_ = XValue(dragIndex_);
  dragStartY_ = YValue(dragIndex_);
  pressX_ = data.AxisX;
  pressY_ = data.AxisY;
}

void TxPlotChannelCustom::DoMouseDrag(const TxPlotMouseData& data) {
  if (!dragging_) return;
  if (Owner()) Owner()->DoDataPointMouseMove(this, pressIndex_, data);
  if (!userCanMoveDataPoints_ || !HasAxes() || dragIndex_ >= Count()) return;
  const bool moveX = moveStyle_ == xpcdpmsXandY || moveStyle_ == xpcdpmsXOnly;
  const bool moveY = moveStyle_ == xpcdpmsXandY || moveStyle_ == xpcdpmsYOnly;
  // A point at 9.8 pressed at axis value 10 and dragged to 12 gets dx = -2 and so 11.8: it keeps
  // its distance from the mouse instead of jumping to it.
  const double dx = moveX ? XAxis()->PixelToValue(pressX_) - XAxis()->PixelToValue(data.AxisX) : 0;
  const double dy = moveY ? YAxis()->PixelToValue(pressY_) - YAxis()->PixelToValue(data.AxisY) : 0;
  SetXValue(dragIndex_, dragStartX_ - dx);
  SetYValue(dragIndex_, dragStartY_ - dy);
}

void TxPlotChannelCustom::DoMouseUp(const TxPlotMouseData& data) {
  TxPlotComponent* plot = Owner();
  if (plot) plot->DoDataPointMouseUp(this, pressIndex_, xmbLeft, data);
  const TPoint p{data.X, data.Y};
  if (dragging_) {
    dragging_ = false;
    if (dragIndex_ >= Count()) return;
    // The rectangle is the one from the press, so a short drag that ends inside it gives both a
    // click and a move.
    if (plot && dragRect_.Contains(p)) plot->DoDataPointClick(this, dragIndex_);
    const double x = XValue(dragIndex_), y = YValue(dragIndex_);
    if (plot && (x != dragStartX_ || y != dragStartY_)) plot->DoDataPointMoved(this, dragIndex_, dragStartX_, dragStartY_, x, y);
  } else if (MouseIsDown() && legendRect_.Contains(p)) {
    if (plot) plot->DoObjectClick(this);
  }
}
