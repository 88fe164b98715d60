// The relays through which objects raise the plot's events beyond the per-kind families, and
// the mirroring of axis input.
#include "PlotComponent.h"

namespace {
// Calls the event only when a handler is set. The arguments are evaluated before this test, so a
// relay that passes IndexInKind pays for the lookup even when nobody listens; the frequent axis
// relays below therefore test the event themselves.
template <class Event, class... Args>
void FireEvent(const Event& event, Args&&... args) {
  // Forwarding keeps lvalues as lvalues, so a handler that takes a reference, for a hint text or a
  // cancel flag, writes straight into the caller's variable.
  if (event) event(std::forward<Args>(args)...);
}
}  // namespace

// The axis relays look the axis's index up only when somebody listens: tracking moves the
// axes on every added point.
void TxPlotComponent::DoAxisMinChange(TxPlotAxis* axis, double oldValue, double newValue) {
  // Property changes made while the plot is being loaded are not reported to handlers.
  if (IsLoading()) return;
  // Both events have to be of the same type: the conditional then yields the member itself and the
  // reference binds to it without copying the handler. An axis of a kind other than xokXAxis
  // counts as a Y axis.
  const auto& event = axis->ObjectKind() == xokXAxis ? OnXAxisMinChange : OnYAxisMinChange;
  if (event) event(IndexInKind(axis), oldValue, newValue);
}

void TxPlotComponent::DoAxisSpanChange(TxPlotAxis* axis, double oldValue, double newValue) {
  if (IsLoading()) return;
  const auto& event = axis->ObjectKind() == xokXAxis ? OnXAxisSpanChange : OnYAxisSpanChange;
  // The index counts within the axis's own kind, so X axis 0 and Y axis 0 both report 0 and are
  // told apart by the event that fires.
  if (event) event(IndexInKind(axis), oldValue, newValue);
}

// Reports both values in one event, old pair first: an axis scrolled from minimum 0 to 50 with a
// span of 100 gives 0, 100, 50, 100 after the index.
void TxPlotComponent::DoAxisMinSpanChange(TxPlotAxis* axis, double oldMin, double oldSpan, double newMin,
                                          double newSpan) {
  if (IsLoading()) return;
  const auto& event = axis->ObjectKind() == xokXAxis ? OnXAxisMinSpanChange : OnYAxisMinSpanChange;
  if (event) event(IndexInKind(axis), oldMin, oldSpan, newMin, newSpan);
}

void TxPlotComponent::DoAxisMinSpanChangeFinished(TxPlotAxis* axis, double oldMin, double oldSpan, double newMin,
                                                  double newSpan) {
  if (IsLoading()) return;
  const auto& event = axis->ObjectKind() == xokXAxis ? OnXAxisMinSpanChangeFinished : OnYAxisMinSpanChangeFinished;
  if (event) event(IndexInKind(axis), oldMin, oldSpan, newMin, newSpan);
}

// The event takes the value before the text, the reverse of this method's order. The text goes
// through by reference, so a handler can replace the label; without one it stays as the caller
// made it.
void TxPlotComponent::DoAxisCustomizeLabel(TxPlotAxis* axis, std::string& text, double value) {
  if (IsLoading()) return;
  const auto& event = axis->ObjectKind() == xokXAxis ? OnXAxisCustomizeLabel : OnYAxisCustomizeLabel;
  if (event) event(IndexInKind(axis), value, text);
}

// Handlers get just the text of the hint data, not the rest of the structure.
void TxPlotComponent::DoXAxisCustomizeHint(TxPlotAxis* axis, TxHintData& hint) {
  if (IsLoading()) return;
  FireEvent(OnXAxisCustomizeHint, IndexInKind(axis), hint.Text);
}

void TxPlotComponent::DoYAxisCustomizeHint(TxPlotAxis* axis, TxHintData& hint) {
  if (IsLoading()) return;
  FireEvent(OnYAxisCustomizeHint, IndexInKind(axis), hint.Text);
}

void TxPlotComponent::DoDataCursorCustomizeHint(TxPlotDataCursor* cursor, std::string& text) {
  if (IsLoading()) return;
  FireEvent(OnDataCursorCustomizeHint, IndexInKind(cursor), text);
}

void TxPlotComponent::DoDataPointCustomizeHint(TxPlotChannelCustom* channel, int dataIndex, TxHintData& hint) {
  if (IsLoading()) return;
  FireEvent(OnDataPointCustomizeHint, IndexInKind(channel), dataIndex, hint.Text);
}

void TxPlotComponent::DoToolBarCustomizeHint(TxPlotToolBar* toolBar, TxHintData& hint) {
  if (IsLoading()) return;
  FireEvent(OnToolBarCustomizeHint, IndexInKind(toolBar), hint.Text);
}

// The flag is written by the handler alone. While loading, or with no handler, it keeps the value
// it came with, so the caller must set it before the call.
void TxPlotComponent::DoBeforeToolBarButtonClick(TxPlotToolBar* toolBar, int buttonType, bool& cancel) {
  if (IsLoading()) return;
  FireEvent(OnBeforeToolBarButtonClick, IndexInKind(toolBar), buttonType, cancel);
}

void TxPlotComponent::DoToolBarButtonClick(TxPlotToolBar* toolBar, int buttonType) {
  if (IsLoading()) return;
  FireEvent(OnToolBarButtonClick, IndexInKind(toolBar), buttonType);
}

// Has no loading test, unlike the other event relays here, so handlers can be called while the
// plot is still being read.
void TxPlotComponent::DoDataCursorChange(TxPlotDataCursor* cursor) {
  FireEvent(OnDataCursorChange, IndexInKind(cursor));
}

void TxPlotComponent::DoBeforeDataCursorUpdate(TxPlotDataCursor* cursor) {
  if (IsLoading()) return;
  FireEvent(OnBeforeDataCursorUpdate, IndexInKind(cursor));
}

void TxPlotComponent::DoDataPointClick(TxPlotChannelCustom* channel, int dataIndex) {
  if (IsLoading()) return;
  // One click raises one of the two events, never both; the flag is read at the time of the call.
  FireEvent(DoubleClickFlag() ? OnDblClickDataPoint : OnClickDataPoint, IndexInKind(channel), dataIndex);
}

void TxPlotComponent::DoDataPointMouseDown(TxPlotChannelCustom* channel, int dataIndex, TxPlotMouseButton button,
                                           const TxPlotMouseData& data) {
  if (IsLoading()) return;
  // The shift state comes from the channel, while the position comes from the mouse data.
  FireEvent(OnMouseDownDataPoint, IndexInKind(channel), dataIndex, button, channel->ShiftState(), data.X, data.Y);
}

void TxPlotComponent::DoDataPointMouseMove(TxPlotChannelCustom* channel, int dataIndex, const TxPlotMouseData& data) {
  if (IsLoading()) return;
  FireEvent(OnMouseMoveDataPoint, IndexInKind(channel), dataIndex, channel->ShiftState(), data.X, data.Y);
}

void TxPlotComponent::DoDataPointMouseUp(TxPlotChannelCustom* channel, int dataIndex, TxPlotMouseButton button,
                                         const TxPlotMouseData& data) {
  if (IsLoading()) return;
  FireEvent(OnMouseUpDataPoint, IndexInKind(channel), dataIndex, button, channel->ShiftState(), data.X, data.Y);
}

void TxPlotComponent::DoDataPointMoved(TxPlotChannelCustom* channel, int dataIndex, double oldX, double oldY,
                                       double newX, double newY) {
  if (IsLoading()) return;
  FireEvent(OnDataPointMoved, IndexInKind(channel), dataIndex, oldX, oldY, newX, newY);
}

void TxPlotComponent::DoAnnotationCoordinatesChange(TxPlotAnnotation* annotation) {
  if (IsLoading()) return;
  FireEvent(OnAnnotationCoordinatesChange, IndexInKind(annotation));
}

void TxPlotComponent::DoAnnotationMoveUser(TxPlotAnnotation* annotation) {
  if (IsLoading()) return;
  FireEvent(OnAnnotationMoveUser, IndexInKind(annotation));
}

void TxPlotComponent::DoAnnotationResizeUser(TxPlotAnnotation* annotation) {
  if (IsLoading()) return;
  FireEvent(OnAnnotationResizeUser, IndexInKind(annotation));
}

void TxPlotComponent::DoAnnotationCoordinatesChangeFinished(TxPlotAnnotation* annotation) {
  if (IsLoading()) return;
  FireEvent(OnAnnotationCoordinatesChangeFinished, IndexInKind(annotation));
}

void TxPlotComponent::DoLimitLine1PositionChange(TxPlotLimit* limit, double oldValue, double newValue) {
  if (IsLoading()) return;
  FireEvent(OnLimitLine1PositionChange, IndexInKind(limit), oldValue, newValue);
}

void TxPlotComponent::DoLimitLine2PositionChange(TxPlotLimit* limit, double oldValue, double newValue) {
  if (IsLoading()) return;
  FireEvent(OnLimitLine2PositionChange, IndexInKind(limit), oldValue, newValue);
}

// ---- axis input mirroring ----

void TxPlotComponent::MirrorAxis(TxPlotAxis* axis, const std::function<void(TxPlotAxis*)>& call) {
  // A mirrored axis may pass its input on to this method again. The guard ends that second call at
  // once, so with three X axes a drag on the first reaches the other two once each instead of
  // circling. The one flag covers all input kinds and both axis kinds.
  if (axisRelayGuard_) return;
  axisRelayGuard_ = true;
  try {
    const bool x = axis->ObjectKind() == xokXAxis;
    // The count is read once, so a mirrored call must not delete axes of this kind.
    const int count = x ? XAxisCount() : YAxisCount();
    for (int i = 0; i < count; ++i) {
      TxPlotAxis* other = x ? static_cast<TxPlotAxis*>(XAxis(i)) : static_cast<TxPlotAxis*>(YAxis(i));
      // The source axis is left out because this method only passes its input on; calling it too
      // would apply the input twice.
      if (other != axis) call(other);
    }
  } catch (...) {
    // Without this reset an exception from one axis would leave the guard set and switch mirroring
    // off for good.
    axisRelayGuard_ = false;
    throw;
  }
  axisRelayGuard_ = false;
}

// The lambda captures the mouse data by reference, which holds because MirrorAxis makes its calls
// before it returns.
void TxPlotComponent::MirrorAxisLeftMouseDown(TxPlotAxis* axis, const TxPlotMouseData& data) {
  MirrorAxis(axis, [&](TxPlotAxis* other) { other->DoLeftMouseDown(data); });
}

void TxPlotComponent::MirrorAxisMouseDrag(TxPlotAxis* axis, const TxPlotMouseData& data) {
  MirrorAxis(axis, [&](TxPlotAxis* other) { other->DoMouseDrag(data); });
}

void TxPlotComponent::MirrorAxisMouseUp(TxPlotAxis* axis, const TxPlotMouseData& data) {
  MirrorAxis(axis, [&](TxPlotAxis* other) { other->DoMouseUp(data); });
}

void TxPlotComponent::MirrorAxisMouseWheel(TxPlotAxis* axis, int wheelDelta, std::uint8_t shift, int x, int y) {
  MirrorAxis(axis, [&](TxPlotAxis* other) { other->DoMouseWheel(wheelDelta, shift, x, y); });
}

void TxPlotComponent::MirrorAxisKeyDown(TxPlotAxis* axis, int key, std::uint8_t shift) {
  // The other axes receive the plot's popup menu along with the key.
  MirrorAxis(axis, [&](TxPlotAxis* other) { other->KeyDown(key, shift, PopupMenu()); });
}

void TxPlotComponent::FillAxisCoordinates(TxPlotMouseData& data) const {
  // With the axes reversed, X axes run vertically and take the mouse's Y: a point at X 120, Y 40
  // gives AxisX 40 and AxisY 120. X and Y themselves stay unchanged.
  data.AxisX = XYAxesReverse() ? data.Y : data.X;
  data.AxisY = XYAxesReverse() ? data.X : data.Y;
}
