// The plot's mouse and key input: the hit test over its objects, the focus rules of a
// click (Shift and Ctrl keep several axes focused), drags, hover, wheel and keys.
#include <QContextMenuEvent>
#include <exception>

#include "Controls.h"
#include "PlotButton.h"
#include "PlotToolBar.h"
#include "PlotComponent.h"

namespace {

bool IsAxisObject(const TxPlotObject* object) {
  return object->ObjectKind() == xokXAxis || object->ObjectKind() == xokYAxis;
}


// Buttons other than right and middle, the left one included, count as left.
TxPlotMouseButton PlotButtonOf(TMouseButton button) {
  switch (button) {
    case mbRight: return xmbRight;
    case mbMiddle: return xmbMiddle;
    default: return xmbLeft;
  }
}

// The mask keeps the low seven bits, so the result fits a byte: 0x81 becomes 0x01.
std::uint8_t PlotShiftOf(TShiftState shift) {
  // The control's shift flags and the plot's have the same bits.
  return static_cast<std::uint8_t>(shift & 0x7Fu);
}

}  // namespace

// Searches the object list in three passes and stops at the first hit, so the earlier pass wins,
// and within a pass the lower index. The result can be null, which callers must check.
TxPlotObject* TxPlotComponent::ObjectAt(const TxPlotMouseData& data) {
  const auto candidate = [&](TxPlotObject* object) {
    return object->Enabled() && object->Visible() && object->HitTest(data);
  };
  const auto viewOrLegend = [](const TxPlotObject* object) {
    return object->ObjectKind() == xokDataView || object->ObjectKind() == xokLegend;
  };
  // Placeholders fail this test and the view and legend test too, so no pass can hit them.
  const auto inner = [&](const TxPlotObject* object) {
    return !viewOrLegend(object) && object->ObjectKind() != xokPlaceholder;
  };
  TxPlotObjectManager& objects = *ObjectManager();
  TxPlotObject* hit = nullptr;
  // Where objects overlap, the focused one wins: with items 2 and 5 under the mouse and only 5
  // focused, 5 is hit although 2 comes first in the list.
  for (int i = 0; !hit && i < objects.Count(); ++i) {
    TxPlotObject* object = objects.Items(i);
    if (object->Focused() && inner(object) && candidate(object)) hit = object;
  }
  for (int i = 0; !hit && i < objects.Count(); ++i) {
    TxPlotObject* object = objects.Items(i);
    if (inner(object) && candidate(object)) hit = object;
  }
  // Views and legends come last, so an object lying over one of them gets the mouse first. Their
  // focus makes no difference.
  for (int i = 0; !hit && i < objects.Count(); ++i) {
    TxPlotObject* object = objects.Items(i);
    if (viewOrLegend(object) && candidate(object)) hit = object;
  }
  // The hit object has the last word and may answer with another object than the list item.
  return hit ? hit->ObjectAt(data.X, data.Y) : nullptr;
}

// Clears each pointer the mouse handlers keep to this object. They call through these pointers on
// later events, so this has to run before the object goes away.
void TxPlotComponent::ForgetObject(const TxPlotObject* object) {
  if (mouseDownObject_ == object) mouseDownObject_ = nullptr;
  if (hoverObject_ == object) hoverObject_ = nullptr;
  if (lastUpObject_ == object) lastUpObject_ = nullptr;
  if (hintObject_ == object) {
    // Its hint, pending or showing, goes with it.
    hintObject_ = nullptr;
    HideHint();
    hintRect_ = TRect{};
  }
}

// Keeps the flags for the handler that called it and passes the same value to the objects, so both
// work from one state.
void TxPlotComponent::SpreadShiftState(TShiftState shift) {
  shiftState_ = PlotShiftOf(shift);
  ObjectManager()->SetShiftStates(shiftState_);
}

void TxPlotComponent::SetPlotCursor(TCursor cursor) {
  cursor_ = cursor;
  SetWidgetCursor(*this, cursor);
}

// Settles the focus first and delivers the press afterwards, because the press may go to whatever
// is focused by then.
void TxPlotComponent::MouseDownHook(TMouseButton button, TShiftState shift, int x, int y) {
  if (IsDesigning()) return;
  SpreadShiftState(shift);
  mouseIsDown_ = true;
  TxPlotMouseData data;
  data.X = x;
  data.Y = y;
  FillAxisCoordinates(data);
  setFocus(Qt::MouseFocusReason);
  HideHint();
  const TPoint screen = ClientToScreenPoint({x, y});
  const TxPlotMouseButton plotButton = PlotButtonOf(button);
  const std::uint8_t plotShift = shiftState_;
  // A right click chooses its object with every focus dropped.
  if (plotButton == xmbRight) ObjectManager()->ClearFocus();

  TxPlotObject* object = ObjectAt(data);
  mouseDownObject_ = object;
  lastUpObject_ = nullptr;
  if (object) {
    // Shift only adds focus. On an axis it also sets axisClick_, which makes MouseMoveHook ignore
    // moves until the mouse-up, so the click can't turn into a drag.
    if (plotShift & xpsShift) {
      axisClick_ = IsAxisObject(object);
      object->SetFocused(true);
    } else if (plotShift & xpsCtrl) {
      // Ctrl toggles an axis: a second Ctrl click on a focused one drops its focus. Other objects
      // only gain focus.
      if (IsAxisObject(object)) {
        axisClick_ = true;
        object->SetFocused(!object->Focused());
      } else {
        axisClick_ = false;
        object->SetFocused(true);
      }
    } else if (object->ObjectKind() != xokToolBar && object->CanFocus()) {
      object->SetFocused(true);
    }
    // (The window keeps the mouse while a button is held; nothing to capture by hand.)
    const bool itself = plotButton == xmbRight || object->ObjectKind() == xokAnnotation || IsPlotButton(object) ||
                        object->ObjectKind() == xokLimit || !object->CanFocus();
    // An object that can't take focus would miss a press sent to the focused objects, so it is
    // called directly.
    if (itself)
      object->MouseDown(plotButton, plotShift, x, y, screen.X, screen.Y, PopupMenu());
    else
      ObjectManager()->MouseDownFocused(plotButton, plotShift, x, y, screen.X, screen.Y, PopupMenu());
  } else {
    // A click on empty space drops every focus.
    ObjectManager()->ClearFocus();
  }
  mouseIsDown_ = true;
}

void TxPlotComponent::MouseMoveHook(TShiftState shift, int x, int y) {
  if (IsDesigning() || axisClick_) return;
  try {
    SpreadShiftState(shift);
    const std::uint8_t plotShift = shiftState_;
    TxPlotMouseData data;
    data.X = x;
    data.Y = y;
    FillAxisCoordinates(data);
    const TPoint screen = ClientToScreenPoint({x, y});
    TxHintData hint;

    // A drag is told from the shift flags of the move itself and needs the object found at
    // mouse-down. The hit test is skipped, so the drag keeps its object when the mouse runs off
    // it.
    if ((plotShift & (xpsLeft | xpsRight)) && mouseDownObject_) {
      TxPlotObject* dragged = mouseDownObject_;
      if (dragged->ObjectKind() == xokAnnotation || dragged->ObjectKind() == xokToolBar || !dragged->CanFocus())
        dragged->MouseMove(hint, plotShift, x, y, screen.X, screen.Y, DoubleClickFlag());
      else
        ObjectManager()->MouseMoveFocused(hint, plotShift, x, y, screen.X, screen.Y, DoubleClickFlag());
      SetPlotCursor(crDefault);
      return;
    }

    // Without a button every object that may still wait for its mouse-up gets one.
    if (TxPlotObject* down = mouseDownObject_)
      down->MouseUp(xmbLeft, plotShift, x, y, screen.X, screen.Y, DoubleClickFlag(), PopupMenu());
    // This runs on each move without a drag, so objects must accept a mouse-up that follows no
    // mouse-down.
    ObjectManager()->MouseUpFocused(xmbLeft, plotShift, x, y, screen.X, screen.Y, DoubleClickFlag(), PopupMenu());

    TxPlotObject* object = ObjectAt(data);
    // The old object hears the leave before the new one hears its move. The pointer stays null
    // until that move has succeeded, so a throw leaves no hover object behind.
    if (hoverObject_ && hoverObject_ != object) hoverObject_->MouseLeave();
    hoverObject_ = nullptr;
    if (!object) {
      SetPlotCursor(crDefault);
      return;
    }
    SetPlotCursor(object->GetCursor(x, y));
    // Text still empty after the object's MouseMove makes UpdateHint drop the current hint.
    hint.Text.clear();
    object->MouseMove(hint, plotShift, x, y, screen.X, screen.Y, DoubleClickFlag());
    if (HintsShow) UpdateHint(object, hint, x, y);
    hoverObject_ = object;
  } catch (const std::exception&) {
    // A failing move leaves the plot as it is; the next move tries again.
  }
}

void TxPlotComponent::MouseUpHook(TMouseButton button, TShiftState shift, int x, int y) {
  if (IsDesigning()) return;
  mouseIsDown_ = false;
  SpreadShiftState(shift);
  HideHint();
  axisClick_ = false;
  const TPoint screen = ClientToScreenPoint({x, y});
  const TxPlotMouseButton plotButton = PlotButtonOf(button);
  const std::uint8_t plotShift = shiftState_;
  // The mouse-down object may hear the mouse-up twice; only the first one raises its event.
  if (TxPlotObject* down = mouseDownObject_)
    down->MouseUp(plotButton, plotShift, x, y, screen.X, screen.Y, DoubleClickFlag(), PopupMenu());
  ObjectManager()->MouseUpFocused(plotButton, plotShift, x, y, screen.X, screen.Y, DoubleClickFlag(), PopupMenu());
  // Saved before mouseDownObject_ is cleared, together with the arguments of this mouse-up.
  lastUpObject_ = mouseDownObject_;
  lastUp_ = TxPlotMouseUpRecord{plotButton, plotShift, x, y, screen.X, screen.Y};
  mouseDownObject_ = nullptr;
  // Reset last, because the mouse-up calls above still pass the double-click flag on.
  SetDoubleClickFlag(false);
}

void TxPlotComponent::DoubleClickHook() {
  if (IsDesigning()) return;
  SetDoubleClickFlag(true);
}

// Outside design mode the wheel counts as handled, even when no object has focus.
bool TxPlotComponent::MouseWheelHook(int wheelDelta, TShiftState shift, TPoint mousePos) {
  if (IsDesigning()) return false;
  ObjectManager()->MouseWheelFocused(wheelDelta, PlotShiftOf(shift), mousePos.X, mousePos.Y);
  return true;
}

void TxPlotComponent::KeyDownHook(int& key, TShiftState shift) {
  if (IsDesigning()) return;
  const std::uint8_t plotShift = PlotShiftOf(shift);
  const bool menuKey = (key == kVkF10 && (plotShift & xpsShift)) || key == kVkApps;
  if (!menuKey) {
    ObjectManager()->KeyDownFocused(key, plotShift, PopupMenu());
    return;
  }
  // Comparing this count before and after the key shows whether an object opened the menu: 4 then
  // 5 means yes, 4 and 4 lets the toolbar's commands appear.
  const int shown = PopupMenu().ShownCount();
  keyboardMenu_ = true;
  try {
    ObjectManager()->KeyDownFocused(key, plotShift, PopupMenu());
  } catch (...) {
    // Without this reset a throwing key handler would leave later menus marked as opened by
    // keyboard.
    keyboardMenu_ = false;
    throw;
  }
  keyboardMenu_ = false;
  if (PopupMenu().ShownCount() != shown || ToolBarCount() == 0 || !ToolBar(0)->Visible()) return;
  // No object opened a menu: the toolbar's commands alone.
  TxPlotToolBar* bar = ToolBar(0);
  PopupMenu().Clear();
  AddKeyboardCommands(PopupMenu());
  int x = 0, y = 0;
  bar->PopupCentre(x, y);
  const TPoint screen = ClientToScreenPoint({x, y});
  PopupMenu().Popup(screen.X, screen.Y);
}

void TxPlotComponent::AddKeyboardCommands(TxPopupMenu& menu) {
  if (ToolBarCount() > 0 && ToolBar(0)->Visible()) ToolBar(0)->AddCommandItems(menu);
}

bool TxPlotComponent::UsesKeyHook(int key, TShiftState shift) {
  if (TxCustomComponent::UsesKeyHook(key, shift)) return true;
  if (shift & ssAlt) return false;
  const bool moves = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_PRIOR ||
                     key == VK_NEXT || key == VK_HOME || key == VK_END;
  // Shift has to be the only flag for F10, whereas the movement keys are also taken with Shift or
  // Ctrl.
  return moves || (key == kVkF10 && shift == ssShift);
}

void TxPlotComponent::WantSpecialKeyHook(int& charCode, int& result) {
  TxCustomComponent::WantSpecialKeyHook(charCode, result);
  // Set after the base call, so Escape is claimed whatever the base class answered.
  if (charCode == VK_ESCAPE) result = 1;
}

void TxPlotComponent::LostFocusHook() {
  TxCustomComponent::LostFocusHook();
  MouseCaptureLost();
}

void TxPlotComponent::leaveEvent(QEvent* event) {
  try {
    MouseCaptureLost();
  } catch (const std::exception&) {
    // Leaving the window never fails.
  }
  TxCustomComponent::leaveEvent(event);
}

// Accepting the event keeps it from going on to the parent widget.
void TxPlotComponent::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

// Ends the hint and the hover only. mouseDownObject_ stays, so a drag can leave the window and go
// on. The hover pointer is cleared before MouseLeave, so a nested call can't send the leave twice.
void TxPlotComponent::MouseCaptureLost() {
  HideHint();
  captureLost_ = true;
  if (TxPlotObject* hover = hoverObject_) {
    hoverObject_ = nullptr;
    hover->MouseLeave();
  }
}
