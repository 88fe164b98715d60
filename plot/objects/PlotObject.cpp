/*
 * Implements the behaviour shared by plot objects: properties that notify on change, focus, mouse
 * and keyboard handling, popup menus, and the start and stop percentages of laid-out objects.
 * Setters compare first and call back only on a real change, which also ends notification loops.
 * Input passes from the public mouse methods to the Do... hooks and then to the owner's events,
 * with mouseDown_ and popupPending_ carrying state from press to release. An object joins the
 * managers through Insert after construction and leaves them through OnRemove in its destructor.
 */
#include "PlotObject.h"

#include <cmath>
#include <cstdio>

#include "Exceptions.h"
#include "PlotComponent.h"

void SetBooleanAndNotify(bool value, bool& field, const TxPlotNotify& notify, TPersistent* sender) {
  if (value == field) return;
  field = value;
  if (notify) notify(sender);
}

void SetIntegerAndNotify(int value, int& field, const TxPlotNotify& notify, TPersistent* sender) {
  if (value == field) return;
  field = value;
  if (notify) notify(sender);
}

// NaN never equals itself, so without the second test storing NaN over NaN would notify every
// time.
void SetDoubleAndNotify(double value, double& field, const TxPlotNotify& notify, TPersistent* sender) {
  if (value == field) return;
  if (std::isnan(value) && std::isnan(field)) return;
  field = value;
  if (notify) notify(sender);
}

void SetStringAndNotify(const std::string& value, std::string& field, const TxPlotNotify& notify,
                        TPersistent* sender) {
  if (value == field) return;
  field = value;
  if (notify) notify(sender);
}

// ---- TxPlotObject ----

TxPlotObject::TxPlotObject(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                           TxPlotNotify onRemove, TxPlotNotify onRename)
    : OnChange(std::move(onChange)),
      OnRemove(std::move(onRemove)),
      OnInsert(std::move(onInsert)),
      OnRename(std::move(onRename)),
      owner_(owner) {}

// OnRemove runs first so that the lists have let go of the object before layout and change
// handlers run. Derived parts are already destroyed, so handlers may use only what TxPlotObject
// itself provides.
TxPlotObject::~TxPlotObject() {
  if (OnRemove) OnRemove(this);
  if (OnLayoutChange) OnLayoutChange(this);
  if (OnChange) OnChange(this);
}

const TClassInfo& TxPlotObject::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TxPlotObject>("TxPlotObject", &TPersistent::StaticClassInfo())
          .String("Name", &TxPlotObject::Name, &TxPlotObject::SetName)
          .Boolean("Visible", &TxPlotObject::Visible, &TxPlotObject::SetVisible).Default(1)
          .Boolean("Enabled", &TxPlotObject::Enabled, &TxPlotObject::SetEnabled).Default(1)
          .Integer("Layer", &TxPlotObject::Layer, &TxPlotObject::SetLayer).Default(100)
          .Boolean("PopupEnabled", &TxPlotObject::PopupEnabled, &TxPlotObject::SetPopupEnabled).Default(1)
          .Boolean("CanFocus", &TxPlotObject::CanFocus, &TxPlotObject::SetCanFocus).Default(1)
          .Build();
  return info;
}

// previousName_ is stored before OnRename, so a handler can match the old name against the new
// one: renaming "Channel 1" to "Left" leaves "Channel 1" there.
void TxPlotObject::SetName(const std::string& value) {
  if (value == name_) return;
  previousName_ = name_;
  name_ = value;
  if (OnRename) OnRename(this);
  DoChange();
}

void TxPlotObject::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  DoChange();
}

void TxPlotObject::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  // MouseMove does not look at enabled_, so a drag in progress has to be ended here or it would go
  // on.
  if (!value) {
    mouseDown_ = false;
    SetFocused(false);
  }
  DoChange();
}

// The flag changes before any callback, so a repeated call from a handler returns at once.
// OnFocused comes before GotFocus: an object that hears of it through ObjectFocused has reported
// its loss before this one reports its gain.
void TxPlotObject::SetFocused(bool value) {
  if (value == focused_) return;
  focused_ = value;
  if (OnInvalidate) OnInvalidate(this);
  if (!value) {
    LostFocus();
  } else {
    if (OnFocused) OnFocused(this);
    GotFocus();
  }
}

// Zero padding makes text order agree with number order for layers 0 to 999999: 20 gives "000020"
// and sorts before "000100", whereas plain "20" would sort after "100".
std::string TxPlotObject::LayerKey() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%06d", layer_);
  return buffer;
}

std::string TxPlotObject::TranslateText(const std::string& text) const {
  return owner_ ? owner_->TranslateString(text) : text;
}

// The edit right is checked when the menu is built, OnEdit when the item is clicked. The item
// holds a bare this, so the object must outlive it.
void TxPlotObject::AddEditMenuItem(TxPopupMenu& menu) {
  if (!userCanEdit_) return;
  TxMenuItem& item = menu.Add(TranslateText("Edit..."));
  item.OnClick = [this] {
    if (OnEdit) OnEdit(this);
  };
}

void TxPlotObject::DoChange() {
  if (OnChange) OnChange(this);
}

void TxPlotObject::DoLayoutChange() {
  if (OnLayoutChange) OnLayoutChange(this);
  DoChange();
}

// The object that just took the focus may be told as well; the comparison with this keeps it from
// dropping its own focus.
void TxPlotObject::ObjectFocused(TxPlotObject* object) {
  if (object != this && focused_) SetFocused(false);
}

// X and Y stay as they came, for hit tests, while AxisX and AxisY swap when the axes are reversed:
// x = 30, y = 80 then gives AxisX = 80, AxisY = 30.
TxPlotMouseData TxPlotObject::MakeMouseData(int x, int y, bool doubleClick) const {
  TxPlotMouseData data;
  data.X = x;
  data.Y = y;
  data.AxisX = axesReversed_ ? y : x;
  data.AxisY = axesReversed_ ? x : y;
  data.DblClickActive = doubleClick;
  return data;
}

// A right press only marks the popup as pending; MouseUp opens it. Any new press on an enabled
// object clears an older mark. The hooks run wherever the press lands, but the owner's event is
// raised only for a hit.
void TxPlotObject::MouseDown(TxPlotMouseButton button, std::uint8_t shift, int x, int y, int, int,
                             TxPopupMenu&) {
  if (!enabled_) return;
  const TxPlotMouseData data = MakeMouseData(x, y, false);
  popupPending_ = false;
  if (button == xmbRight) {
    if (popupEnabled_) popupPending_ = true;
    mouseDown_ = true;
    DoRightMouseDown(data);
  } else if (button == xmbLeft) {
    mouseDown_ = true;
    DoLeftMouseDown(data);
  }
  if (HitTest(data) && owner_) owner_->DoObjectMouseDown(this, button, shift, x, y);
}

// While a button is held the drag goes on outside the object's bounds, as only the owner's event
// depends on the hit test.
void TxPlotObject::MouseMove(TxHintData& hint, std::uint8_t shift, int x, int y, int, int, bool doubleClick) {
  const TxPlotMouseData data = MakeMouseData(x, y, doubleClick);
  if (mouseDown_)
    DoMouseDrag(data);
  else
    DoHover(data, hint);
  if (HitTest(data) && owner_) owner_->DoObjectMouseMove(this, shift, x, y);
}

// The popup needs a release over the object and an owner that leaves cancel false. The owner's
// mouse-up event has no hit test but needs mouseDown_, so it follows only a left or right press.
void TxPlotObject::MouseUp(TxPlotMouseButton button, std::uint8_t shift, int x, int y, int screenX, int screenY,
                           bool doubleClick, TxPopupMenu& menu) {
  const TxPlotMouseData data = MakeMouseData(x, y, doubleClick);
  if (popupPending_ && HitTest(data)) {
    bool cancel = false;
    if (owner_) owner_->DoObjectPopupMenu(this, cancel, screenX, screenY);
    if (!cancel) {
      BuildPopupMenu(menu);
      menu.Popup(screenX, screenY);
    }
  }
  popupPending_ = false;
  DoMouseUp(data);
  if (mouseDown_) {
    mouseDown_ = false;
    if (owner_) owner_->DoObjectMouseUp(this, button, shift, x, y);
  }
}

bool TxPlotObject::MouseWheel(int wheelDelta, std::uint8_t shift, int x, int y) {
  const bool result = DoMouseWheel(wheelDelta, shift, x, y);
  if (owner_) owner_->DoObjectMouseWheel(this, wheelDelta, shift, x, y);
  return result;
}

void TxPlotObject::GotFocus() {
  if (owner_) owner_->DoObjectGotFocus(this);
}

void TxPlotObject::LostFocus() {
  if (owner_) owner_->DoObjectLostFocus(this);
}

int TxPlotObject::GetCursor(int x, int y) {
  // The comparison with this stops the object from calling itself without end.
  if (hitObject_ && hitObject_ != this) return hitObject_->GetCursor(x, y);
  if (!hitObject_) hitObject_ = this;
  return 0;
}

// Opens the popup on Shift+F10 or the menu key. A key press has no position, so the owner's event
// gets 0, 0 and the menu goes to PopupCentre, converted from client to screen coordinates; if that
// returns false, nothing is shown.
void TxPlotObject::KeyDown(int key, std::uint8_t shift, TxPopupMenu& menu) {
  const bool popupKey = (key == kVkF10 && (shift & xpsShift)) || key == kVkApps;
  if (!popupKey || !popupEnabled_) return;
  bool cancel = false;
  if (owner_) owner_->DoObjectPopupMenu(this, cancel, 0, 0);
  if (cancel) return;
  BuildPopupMenu(menu);
  int x = 0, y = 0;
  if (!PopupCentre(x, y)) return;
  if (owner_) {
    const TPoint screen = owner_->ClientToScreenPoint(TPoint{x, y});
    x = screen.X;
    y = screen.Y;
  }
  menu.Popup(x, y);
}

void TxPlotObject::Insert() {
  if (OnInsert) OnInsert(this);
}

// ---- TxPlotManagerObject ----

namespace {
// Runs while the base class arguments are evaluated, so a throw leaves no object behind and no
// OnRemove is sent.
TxPlotComponent* CheckedOwner(TxPlotComponent* owner, const TxPlotNotify& onChange, const TxPlotNotify& onInsert,
                              const TxPlotNotify& onRemove, const TxPlotNotify& onRename) {
  if (!owner) throw Exception("Owner must be assigned");
  if (!onChange) throw Exception("OnChange event handler can not be null");
  if (!onInsert) throw Exception("OnInsert event handler can not be null");
  if (!onRemove) throw Exception("OnRemove event handler can not be null");
  if (!onRename) throw Exception("AOnRename event handler can not be null");
  return owner;
}
}  // namespace

// The callbacks are copied, not moved: argument order is unspecified, and a move could empty one
// before CheckedOwner tests it.
TxPlotManagerObject::TxPlotManagerObject(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                                         TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotObject(CheckedOwner(owner, onChange, onInsert, onRemove, onRename), onChange, onInsert, onRemove,
                   onRename) {}

// ---- TxPlotLayoutObject ----

const TClassInfo& TxPlotLayoutObject::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TxPlotLayoutObject>("TxPlotLayoutObject", &TxPlotObject::StaticClassInfo())
          .Float("StopPercent", &TxPlotLayoutObject::StopPercent, &TxPlotLayoutObject::SetStopPercent)
          .Float("StartPercent", &TxPlotLayoutObject::StartPercent, &TxPlotLayoutObject::SetStartPercent)
          .Integer("ZOrder", &TxPlotLayoutObject::ZOrder, &TxPlotLayoutObject::SetZOrder).Default(0)
          // Always written: labels, toolbars and X axes start horizontal, the others vertical.
          .Boolean("Horizontal", &TxPlotLayoutObject::Horizontal, &TxPlotLayoutObject::SetHorizontal)
          .Build();
  return info;
}

// Keeps start and stop at least 1 apart within 0 to 100 by pushing stop ahead. With stop at 60, a
// start of 80 moves stop to 81. A start of 99.5 would need 100.5, so stop becomes 100 and start
// 99. Stop is written directly; the single notification for start covers both.
void TxPlotLayoutObject::SetStartPercent(double value) {
  if (value < 0) value = 0;
  if (value > 100) value = 100;
  if (stopPercent_ - value < 1) {
    stopPercent_ = value + 1;
    if (stopPercent_ > 100) {
      stopPercent_ = 100;
      value = 99;
    }
  }
  SetDoubleAndNotify(value, startPercent_, Change(), this);
}

void TxPlotLayoutObject::SetStopPercent(double value) {
  if (value < 0) value = 0;
  if (value > 100) value = 100;
  if (value - startPercent_ < 1) {
    startPercent_ = value - 1;
    if (startPercent_ < 0) {
      startPercent_ = 0;
      value = 1;
    }
  }
  SetDoubleAndNotify(value, stopPercent_, Change(), this);
}

std::string TxPlotLayoutObject::ZOrderKey() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%03d", zOrder_);
  return buffer;
}

// Rounds to a whole percent, halves to even in the default rounding mode: 12.5 gives "012". Three
// digits hold the full range up to 100.
std::string TxPlotLayoutObject::StartPercentKey() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%03d", static_cast<int>(std::nearbyint(startPercent_)));
  return buffer;
}

// Right and bottom are exclusive, so neighbours sharing an edge never both claim a point, and an
// empty rectangle is never hit.
bool TxPlotLayoutObject::HitTest(const TxPlotMouseData& data) const {
  return data.X >= left_ && data.X < right_ && data.Y >= top_ && data.Y < bottom_;
}

// The base call comes first, so the managers already hold the object when the layout is told.
void TxPlotLayoutObject::Insert() {
  TxPlotObject::Insert();
  if (OnLayoutChange) OnLayoutChange(this);
}

bool TxPlotLayoutObject::PopupCentre(int& x, int& y) const {
  x = (left_ + right_) / 2;
  y = (top_ + bottom_) / 2;
  return true;
}
