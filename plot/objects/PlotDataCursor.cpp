/*
 * Keeps a cursor's two pointers and its hint as percentages of the data view and moves them by
 * mouse, by keys or by snapping to channel points. UpdateStyleFlags turns the style, the plot type
 * and axis reversal into flags that say which pointers show and which way each one moves. A drag
 * runs from DoLeftMouseDown through DoMouseDrag to DoMouseUp, sharing the dragging flags,
 * dragStart_ and dragOrigin_. RefreshValues hands the cursor to its bound channel, or to each
 * channel in turn, and SetValues reports changed readings to the owner. Without a dataView_ the
 * mouse and key code moves nothing.
 */
#include "PlotDataCursor.h"

#include <climits>
#include <cmath>

#include "Controls.h"
#include "PlotComponent.h"
#include "Screen.h"

namespace {

// Which pointers a style shows and how they lie on an XY plot and on a strip chart:
// pointer 1 shown, pointer 2 shown, pointer 1 along Y, pointer 2 along Y, hint along X.
struct StyleFlags {
  bool Shown1, Shown2, AlongY1, AlongY2, HintAlongX;
};

// The directions are those of unreversed axes; UpdateStyleFlags flips them where needed. A strip
// chart shows a single pointer for the three value styles, while on an XY plot xpcsValueXY shows
// one along each axis.
StyleFlags FlagsOf(TxPlotDataCursorStyle style, bool xyPlot) {
  switch (style) {
    case xpcsValueXY: return xyPlot ? StyleFlags{true, true, false, true, false} : StyleFlags{true, false, false, false, false};
    case xpcsValueX: return {true, false, false, false, false};
    case xpcsValueY: return xyPlot ? StyleFlags{false, true, false, true, true} : StyleFlags{true, false, false, false, false};
    case xpcsDeltaX: return {true, true, false, false, false};
    case xpcsDeltaY: return {true, true, true, true, true};
    case xpcsInverseDeltaX: return {true, true, false, false, false};
  }
  // Reached only by a value outside the enumeration, such as one cast from a number; it is treated
  // like xpcsValueX.
  return {true, false, false, false, false};
}

}  // namespace

TxPlotDataCursor::TxPlotDataCursor(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                                   TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotManagerObject(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)) {
  SetObjectKind(xokDataCursor);
  // Has to agree with the default of 0 declared for "Visible" in StaticClassInfo.
  TxPlotObject::SetVisible(false);
  // The callback holds this, so the cursor must stay at its address for as long as font_ can call
  // it.
  font_.OnChange = [this] { DoChange(); };
  UpdateStyleFlags();
}

const TClassInfo& TxPlotDataCursor::StaticClassInfo() {
  using C = TxPlotDataCursor;
  // Builds a getter and setter pair for one style. The style is captured by value because the pair
  // is used after this lambda has returned.
  const auto visible = [](TxPlotDataCursorStyle style) {
    return std::pair{[style](const C& c) { return c.MenuItemVisible(style); },
                     [style](C& c, bool v) { c.SetMenuItemVisible(style, v); }};
  };
  const auto caption = [](TxPlotDataCursorStyle style) {
    return std::pair{[style](const C& c) -> const std::string& { return c.MenuItemCaption(style); },
                     [style](C& c, const std::string& v) { c.SetMenuItemCaption(style, v); }};
  };
  // Built once, on the first call; later calls return the same object.
  static const TClassInfo info = [&] {
    TClassBuilder<C> b("TxPlotDataCursor", &TxPlotObject::StaticClassInfo());
    // A cursor starts hidden: a visible one must be written, or it would come back hidden.
    b.Boolean("Visible", &C::Visible, &C::SetVisible).Default(0);
    b.String("ChannelName", &C::ChannelName, &C::SetChannelName)
        .Boolean("ChannelAllowAll", &C::ChannelAllowAll, &C::SetChannelAllowAll)
        .Boolean("ChannelShowAllInLegend", &C::ChannelShowAllInLegend, &C::SetChannelShowAllInLegend)
        .Enumeration("Style", {"xpcsValueXY", "xpcsValueX", "xpcsValueY", "xpcsDeltaX", "xpcsDeltaY", "xpcsInverseDeltaX"},
                     &C::Style, &C::SetStyle)
        .Object("Font", &C::Font, &C::SetFont)
        .Integer("Color", &C::Color, &C::SetColor)
        .Boolean("UseChannelColor", &C::UseChannelColor, &C::SetUseChannelColor)
        .Boolean("HintShow", &C::HintShow, &C::SetHintShow)
        .Boolean("HintHideOnRelease", &C::HintHideOnRelease, &C::SetHintHideOnRelease)
        .Enumeration("HintOrientationSide", {"xosBottomRight", "xosTopLeft"}, &C::HintOrientationSide,
                     &C::SetHintOrientationSide)
        .Float("HintPosition", &C::HintPosition, &C::SetHintPosition)
        .Float("Pointer1Position", &C::Pointer1Position, &C::SetPointer1Position)
        .Float("Pointer2Position", &C::Pointer2Position, &C::SetPointer2Position)
        .Integer("PointerPenWidth", &C::PointerPenWidth, &C::SetPointerPenWidth)
        .Boolean("MenuUserCanChangeOptions", &C::MenuUserCanChangeOptions, &C::SetMenuUserCanChangeOptions)
        .Default(1)
        .Boolean("SnapToDataPoint", &C::SnapToDataPoint, &C::SetSnapToDataPoint)
        .Default(0)
        .Boolean("UseCachedInterpolatedData", &C::UseCachedInterpolatedData, &C::SetUseCachedInterpolatedData)
        .Default(0);
    // The visibilities in their field order, then the captions in style order.
    const std::pair<const char*, TxPlotDataCursorStyle> visibilities[] = {
        {"MenuItemVisibleDeltaX", xpcsDeltaX},           {"MenuItemVisibleDeltaY", xpcsDeltaY},
        {"MenuItemVisibleValueXY", xpcsValueXY},         {"MenuItemVisibleInverseDeltaX", xpcsInverseDeltaX},
        {"MenuItemVisibleValueX", xpcsValueX},           {"MenuItemVisibleValueY", xpcsValueY}};
    for (const auto& [name, style] : visibilities) {
      const auto [get, set] = visible(style);
      b.Boolean(name, get, set);
    }
    const char* captions[] = {"MenuItemCaptionValueXY", "MenuItemCaptionValueX",  "MenuItemCaptionValueY",
                              "MenuItemCaptionDeltaX",  "MenuItemCaptionDeltaY",  "MenuItemCaptionInverseDeltaX"};
    // The counter is cast straight to a style, so a caption name out of enumeration order would
    // read and write another style's caption.
    for (int s = 0; s < 6; ++s) {
      const auto [get, set] = caption(static_cast<TxPlotDataCursorStyle>(s));
      b.String(captions[s], get, set);
    }
    return b.Build();
  }();
  return info;
}

// ---- settings ----

void TxPlotDataCursor::SetChannelName(const std::string& value) {
  if (value == channelName_) return;
  channelName_ = value;
  // Dropping the cached pointer makes BoundChannel look up the new name; it is done before
  // DoChange so that whoever reacts to the change cannot get the old channel.
  channel_ = nullptr;
  DoChange();
}

void TxPlotDataCursor::SetStyle(TxPlotDataCursorStyle value) {
  if (value == style_) return;
  style_ = value;
  // The flags follow the style before DoChange announces it, so that no listener sees the new
  // style with the old directions.
  UpdateStyleFlags();
  DoChange();
}

void TxPlotDataCursor::SetHintOrientationSide(TxOrientationSide value) {
  if (value == hintOrientationSide_) return;
  hintOrientationSide_ = value;
  DoChange();
}

void TxPlotDataCursor::SetValues(std::uint8_t status, double x, double y) {
  // The owner hears only of real changes. A NaN never equals itself, so a NaN reading is reported
  // each time.
  if (x == valueX_ && y == valueY_ && status == valueStatus_) return;
  valueStatus_ = status;
  valueX_ = x;
  valueY_ = y;
  if (Owner()) Owner()->DoDataCursorChange(this);
}

void TxPlotDataCursor::UpdateStyleFlags() {
  const StyleFlags f = FlagsOf(style_, IsXYPlot());
  pointer1Shown_ = f.Shown1;
  pointer2Shown_ = f.Shown2;
  // The comparison works as an exclusive or: reversed axes turn each direction round. For
  // xpcsValueX, AlongY1 is false, and false != true gives true, so pointer 1 then moves along Y.
  pointer1AlongY_ = f.AlongY1 != AxesReversed();
  pointer2AlongY_ = f.AlongY2 != AxesReversed();
  hintAlongX_ = f.HintAlongX != AxesReversed();
}

// ---- channel binding and values ----

TxPlotChannelCustom* TxPlotDataCursor::BoundChannel() const {
  // Looked up on first use and then cached. A null result is not remembered, so a cursor named
  // before its channel exists can still bind on a later call.
  if (!channel_ && Owner()) channel_ = Owner()->ChannelByName(channelName_);
  return channel_;
}

// A cursor without an owner counts as not on an XY plot, since the cast of a null pointer gives
// null.
bool TxPlotDataCursor::IsXYPlot() const { return dynamic_cast<TxXYPlot*>(Owner()) != nullptr; }

void TxPlotDataCursor::RefreshValues() {
  // The owner is told first, before any channel updates the cursor.
  if (Owner()) Owner()->DoBeforeDataCursorUpdate(this);
  if (AllChannels()) {
    if (!Owner()) return;
    for (int i = 0; i < Owner()->ChannelCount(); ++i) Owner()->Channel(i)->UpdateDataCursor(*this);
  } else if (TxPlotChannelCustom* channel = BoundChannel()) {
    channel->UpdateDataCursor(*this);
  }
}

// ---- object overrides ----

void TxPlotDataCursor::SetVisible(bool value) {
  // Compared before the base setter runs, because afterwards the old state is lost. Only the step
  // from hidden to shown refreshes the readings.
  const bool changed = value != Visible();
  TxPlotManagerObject::SetVisible(value);
  if (changed && value) RefreshValues();
}

void TxPlotDataCursor::SetXYAxesReverse(bool value) {
  // The base goes first: UpdateStyleFlags reads AxesReversed(), which must already reflect the new
  // value.
  TxPlotManagerObject::SetXYAxesReverse(value);
  UpdateStyleFlags();
}

void TxPlotDataCursor::ObjectRemoved(TxPlotObject* object) {
  if (object == dataView_) dataView_ = nullptr;
  // Only the pointer is dropped. channelName_ stays, so BoundChannel searches for that name again
  // on its next call.
  if (object == channel_) channel_ = nullptr;
}

void TxPlotDataCursor::ObjectNameChanged(TxPlotObject* object) {
  // Written straight to the field: SetChannelName would drop the cached pointer, which is still
  // right, and call DoChange.
  if (object && object == channel_) channelName_ = object->Name();
}

void TxPlotDataCursor::ObjectFocused(TxPlotObject* object) {
  if (!object || object == this || !object->Focused()) return;
  if (object->ObjectKind() == xokChannel) {
    // GotFocus focuses the bound channel as well, so focus on that channel must not take the
    // cursor's own focus away.
    if (object == BoundChannel()) return;
    // While the cursor has focus, focusing another channel binds the cursor to it; focus on any
    // other kind of object ends the cursor's focus.
    if (Focused()) {
      SetChannelName(object->Name());
      return;
    }
  }
  SetFocused(false);
}

void TxPlotDataCursor::GotFocus() {
  TxPlotManagerObject::GotFocus();
  if (TxPlotChannelCustom* channel = BoundChannel()) channel->SetFocused(true);
}

int TxPlotDataCursor::GetCursor(int x, int y) {
  TxPlotManagerObject::GetCursor(x, y);
  return crHandPoint;
}

// ---- mouse ----

bool TxPlotDataCursor::HitTest(const TxPlotMouseData& data) const {
  if (!dataView_) return false;
  const TPoint p{data.X, data.Y};
  return (pointer1Shown_ && pointer1Rect_.Contains(p)) || (pointer2Shown_ && pointer2Rect_.Contains(p)) ||
         (hintVisible_ && hintRect_.Contains(p));
}

void TxPlotDataCursor::DoLeftMouseDown(const TxPlotMouseData& data) {
  dragStart_ = TPoint{data.X, data.Y};
  if (!dataView_) return;
  const TPoint p{data.X, data.Y};
  // Converts along both axes, because the axis that counts is chosen only in DoMouseDrag.
  const auto pixelOf = [this](double percent) {
    return TPoint{dataView_->PercentToXPixel(percent), dataView_->PercentToYPixel(percent)};
  };
  // The hint lies above the pointers: it wins where they overlap, pointer 1 over pointer 2.
  if (hintVisible_ && hintRect_.Contains(p)) {
    dragOrigin_ = pixelOf(hintPosition_);
    draggingHint_ = true;
    Invalidate();
  } else if (pointer1Shown_ && pointer1Rect_.Contains(p)) {
    dragOrigin_ = pixelOf(pointer1Position_);
    draggingPointer1_ = true;
    Invalidate();
    RefreshValues();
  } else if (pointer2Shown_ && pointer2Rect_.Contains(p)) {
    dragOrigin_ = pixelOf(pointer2Position_);
    draggingPointer2_ = true;
    Invalidate();
    RefreshValues();
  }
}

void TxPlotDataCursor::DoMouseDrag(const TxPlotMouseData& data) {
  if (!dataView_) return;
  // Adds the mouse's travel to the place where the item stood at the press, so that it does not
  // jump to the mouse. Grabbed at X 105 with the pointer at pixel 100, a mouse at 125 puts it at
  // 100 + 125 - 105 = 120.
  const auto percentAlong = [&](bool alongY) {
    return alongY ? dataView_->YPixelToPercent(dragOrigin_.Y + data.Y - dragStart_.Y)
                  : dataView_->XPixelToPercent(dragOrigin_.X + data.X - dragStart_.X);
  };
  // percentAlong asks about Y while the hint's flag tells about X, hence the negation.
  if (draggingHint_)
    hintPosition_ = ClampPercent(percentAlong(!hintAlongX_));
  else if (draggingPointer1_)
    pointer1Position_ = ClampPercent(percentAlong(pointer1AlongY_));
  else if (draggingPointer2_)
    pointer2Position_ = ClampPercent(percentAlong(pointer2AlongY_));
  else
    return;
  RefreshValues();
  Invalidate();
}

void TxPlotDataCursor::DoMouseUp(const TxPlotMouseData& data) {
  if (!draggingHint_ && !draggingPointer1_ && !draggingPointer2_) return;
  // Snapping waits for the release, so a pointer follows the mouse freely during the drag. The
  // hint is never snapped.
  if (draggingPointer1_)
    SnapPointer(1);
  else if (draggingPointer2_)
    SnapPointer(2);
  draggingHint_ = draggingPointer1_ = draggingPointer2_ = false;
  Invalidate();
  // Comes last, so that a click handler finds the drag already over; a release away from the
  // cursor is no click.
  if (MouseIsDown() && HitTest(data) && Owner()) Owner()->DoObjectClick(this);
}

// ---- keys ----

void TxPlotDataCursor::KeyDown(int key, std::uint8_t shift, TxPopupMenu& menu) {
  TxPlotManagerObject::KeyDown(key, shift, menu);
  if (!dataView_) return;
  // With snapping on, keys step from data point to data point instead of by pixels, so the code
  // below is passed over.
  if (snapToDataPoint_) {
    SnapKeyDown(key, shift);
    return;
  }
  // The width of one pixel in percent, taken from two neighbouring pixels; the absolute value is
  // needed because percent may run against the pixel direction, as Y commonly does.
  const double dx = std::fabs(dataView_->XPixelToPercent(101) - dataView_->XPixelToPercent(100));
  const double dy = std::fabs(dataView_->YPixelToPercent(101) - dataView_->YPixelToPercent(100));
  const bool ctrl = (shift & xpsCtrl) != 0;
  // Page keys, Home and End move the pointer along its own direction; the arrows move it only
  // along that direction (and, for pointer 1, the hint along its own).
  const auto movePointer = [&](double& position, bool alongY) {
    const double step = alongY ? dy : dx;
    switch (key) {
      case VK_PRIOR: position += 5 * step; break;
      case VK_NEXT: position -= 5 * step; break;
      case VK_END: position = 100; break;
      case VK_HOME: position = 0; break;
      case VK_LEFT: if (!alongY) position -= dx; break;
      case VK_RIGHT: if (!alongY) position += dx; break;
      case VK_UP: if (alongY) position += dy; break;
      case VK_DOWN: if (alongY) position -= dy; break;
      default: break;
    }
  };
  // Ctrl addresses pointer 2 alone, and does nothing if that pointer is not shown. Without Ctrl
  // one arrow key can move both the hint and pointer 1 when they share a direction.
  if (ctrl) {
    if (pointer2Shown_) movePointer(pointer2Position_, pointer2AlongY_);
  } else {
    if (hintShow_) {
      switch (key) {
        case VK_LEFT: if (hintAlongX_) hintPosition_ -= dx; break;
        case VK_RIGHT: if (hintAlongX_) hintPosition_ += dx; break;
        case VK_UP: if (!hintAlongX_) hintPosition_ += dy; break;
        case VK_DOWN: if (!hintAlongX_) hintPosition_ -= dy; break;
        default: break;
      }
    }
    if (pointer1Shown_) movePointer(pointer1Position_, pointer1AlongY_);
  }
  // Limited once, after all moves, so the steps above may overshoot the ends.
  hintPosition_ = ClampPercent(hintPosition_);
  pointer1Position_ = ClampPercent(pointer1Position_);
  pointer2Position_ = ClampPercent(pointer2Position_);
  Invalidate();
}

// Moves the hint by one pixel along its own axis. SnapKeyDown also uses it for the right arrow,
// with up meaning a growing percentage.
void TxPlotDataCursor::MoveHint(bool up) {
  if (!dataView_) return;
  const double d = hintAlongX_ ? std::fabs(dataView_->XPixelToPercent(101) - dataView_->XPixelToPercent(100))
                               : std::fabs(dataView_->YPixelToPercent(101) - dataView_->YPixelToPercent(100));
  hintPosition_ = ClampPercent(hintPosition_ + (up ? d : -d));
  Invalidate();
}

// ---- snapping (strip-chart plots) ----

double TxPlotDataCursor::ValueUnderLine(const TxPlotAxis& axis, double percent) const {
  // The two calls take different units: the view one gets the percentage itself, the other a
  // fraction, so 25 is passed as 0.25.
  return dataView_ ? axis.ValueAtViewPercent(dataView_->GetRect(), percent) : axis.PercentToValue(percent / 100);
}

void TxPlotDataCursor::SnapPointer(int which) {
  // The cast also rules out a null owner, which the dereference below relies on.
  if (!snapToDataPoint_ || !dynamic_cast<TxPlot*>(Owner()) || style_ == xpcsDeltaY) return;
  const double p = which == 1 ? pointer1Position_ : pointer2Position_;
  TxPlotComponent& plot = *Owner();
  if (!AllChannels()) {
    TxPlotChannelCustom* channel = BoundChannel();
    if (!channel || !channel->XAxis()) return;
    double distance = 0;
    const int index = NearestPointIndex(*channel, ValueUnderLine(*channel->XAxis(), p), distance);
    // Both indices are kept as the starting point for the steps of SnapKeyDown.
    snapChannelIndex_ = plot.ChannelIndexByName(channelName_);
    snapPointIndex_ = index;
    MovePointerToPoint(snapChannelIndex_, index, which, 0);
    return;
  }
  double best = 1e300;
  // Stays at -1 when no channel has both an X axis and points; MovePointerToPoint then returns
  // without moving anything.
  snapChannelIndex_ = snapPointIndex_ = -1;
  for (int i = 0; i < plot.ChannelCount(); ++i) {
    TxPlotChannelCustom& channel = *plot.Channel(i);
    if (!channel.XAxis()) continue;
    double distance = 1e300;
    // The pointer's percentage is turned into a value anew for each channel, as each is read
    // against its own X axis.
    const int index = NearestPointIndex(channel, ValueUnderLine(*channel.XAxis(), p), distance);
    // Strictly less, so at equal distance the channel with the lower index keeps the pointer.
    if (index >= 0 && distance < best) {
      best = distance;
      snapChannelIndex_ = i;
      snapPointIndex_ = index;
    }
  }
  MovePointerToPoint(snapChannelIndex_, snapPointIndex_, which, 0);
}

void TxPlotDataCursor::SnapPointers() {
  SnapPointer(1);
  SnapPointer(2);
}

// Returns -1 and a distance of 1e300 for an empty channel. With X values 0, 10, 20, 30 and value
// 12 the search stops at index 2; index 1 is 2 away against 8, so 1 is returned with distance 2.
// For 15 the distances tie and index 2 stays.
int TxPlotDataCursor::NearestPointIndex(TxPlotChannelCustom& channel, double value, double& distance) {
  distance = 1e300;
  const int count = channel.Count();
  if (count == 0) return -1;
  int index;
  // Values at or beyond either end are settled here, so the search below deals only with values
  // strictly between the first and last point.
  if (value >= channel.XValue(count - 1)) {
    index = count - 1;
  } else if (value <= channel.XValue(0)) {
    index = 0;
  } else {
    // A strip chart's points run in X order: the first point at or beyond the value.
    int low = 0, high = count - 1;
    while (low < high) {
      const int mid = low + (high - low) / 2;
      if (channel.XValue(mid) < value)
        low = mid + 1;
      else
        high = mid;
    }
    index = low;
    const auto off = [&](int i) { return std::fabs(value - channel.XValue(i)); };
    int best = index;
    if (index > 0 && off(index - 1) < off(best)) best = index - 1;
    if (index < count - 1 && off(index + 1) < off(best)) best = index + 1;
    index = best;
  }
  distance = std::fabs(value - channel.XValue(index));
  return index;
}

// Moves a pointer to the point step places away from pointIndex, scrolling the X axis if that
// point is out of view. A positive step means towards higher indices, or towards lower ones on a
// reversed scale.
void TxPlotDataCursor::MovePointerToPoint(int channelIndex, int pointIndex, int which, int step) {
  if (!dynamic_cast<TxPlot*>(Owner())) return;
  TxPlotComponent& plot = *Owner();
  if (channelIndex < 0 || channelIndex >= plot.ChannelCount()) return;
  TxPlotChannelCustom* channel = plot.Channel(channelIndex);
  if (!channel || !channel->XAxis()) return;
  TxPlotXAxis& axis = *channel->XAxis();
  if (channel->Count() == 0) return;
  // Widened before adding, so a pointIndex near INT_MAX cannot overflow. The result is then held
  // within the channel: with 10 points, index 8 and step 5 give 13, which becomes 9.
  long long index = axis.ReverseScale() ? static_cast<long long>(pointIndex) - step
                                        : static_cast<long long>(pointIndex) + step;
  if (index > channel->Count() - 1) index = channel->Count() - 1;
  if (index < 0) index = 0;
  const double v = channel->XValue(static_cast<int>(index));
  const double span = axis.Span();
  // Scrolls just far enough to leave the point a fortieth of the span inside the edge. With Min 0
  // and span 40, a point at 50 gives Min = 50 - 40 + 1 = 11, so 11 to 51 is shown.
  if (v > axis.Min() + span)
    axis.SetMin(v - span + span / 40);
  else if (v < axis.Min())
    axis.SetMin(v - span / 40);
  // Taken only after the scrolling, since the point's place in the view depends on the axis
  // minimum.
  const double percent = axis.ValueToFraction(v) * 100;
  if (which == 1)
    SetPointer1Position(percent);
  else
    SetPointer2Position(percent);
}

void TxPlotDataCursor::SnapKeyDown(int key, std::uint8_t shift) {
  const bool ctrl = (shift & xpsCtrl) != 0;
  if (ctrl && !pointer2Shown_) return;
  const int which = ctrl ? 2 : 1;
  const bool reversed = AxesReversed();
  // Other keys leave before SnapPointer, or pressing any of them would already move the pointer.
  switch (key) {
    case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: break;
    default: return;
  }
  // Finds the point nearest to the pointer's present position first; the steps below count from
  // the indices it stores.
  SnapPointer(which);
  switch (key) {
    case VK_PRIOR: MovePointerToPoint(snapChannelIndex_, snapPointIndex_, which, 5); break;
    case VK_NEXT: MovePointerToPoint(snapChannelIndex_, snapPointIndex_, which, -5); break;
    case VK_HOME: MovePointerToPoint(snapChannelIndex_, 0, which, 0); break;
    // INT_MAX stands for the last point, as MovePointerToPoint cuts the index down to the
    // channel's count less one.
    case VK_END: MovePointerToPoint(snapChannelIndex_, INT_MAX, which, 0); break;
    case VK_LEFT:
      // With reversed axes the pointers run vertically, so the arrow pairs swap roles: left and
      // right move the hint, up and down step through the points.
      if (reversed) MoveHint(false); else MovePointerToPoint(snapChannelIndex_, snapPointIndex_, which, -1);
      break;
    case VK_RIGHT:
      if (reversed) MoveHint(true); else MovePointerToPoint(snapChannelIndex_, snapPointIndex_, which, 1);
      break;
    case VK_UP:
      if (reversed) MovePointerToPoint(snapChannelIndex_, snapPointIndex_, which, 1); else MoveHint(true);
      break;
    case VK_DOWN:
      if (reversed) MovePointerToPoint(snapChannelIndex_, snapPointIndex_, which, -1); else MoveHint(false);
      break;
    default: break;
  }
}
