#pragma once
// TxPlotObject: the base of everything a plot shows (axes, channels, data views, legends,
// labels, limits, toolbars, data cursors, annotations, tables). An object is no window: it is
// owned by one plot, drawn on its canvas, and tells its managers and its plot what happened
// through callbacks (change, layout change, insert, remove, rename, focus, edit, invalidate).
// TxPlotManagerObject checks its constructor arguments; TxPlotLayoutObject adds the placement
// the layout manager arranges around the data view.
#include <cstdint>
#include <functional>
#include <string>

#include "Canvas.h"
#include "Persistent.h"
#include "PlotPopupMenu.h"

class TxPlotComponent;
class TxPlotObject;

// Callbacks get the sender: a plot object or a manager.
using TxPlotNotify = std::function<void(TPersistent* sender)>;

// Shift state of the last mouse event: bits shift, alt, ctrl, left, right, middle, double.
enum TxPlotShift : std::uint8_t {
  xpsShift = 1, xpsAlt = 2, xpsCtrl = 4, xpsLeft = 8, xpsRight = 16, xpsMiddle = 32, xpsDouble = 64
};
enum TxPlotMouseButton { xmbLeft, xmbRight, xmbMiddle };

struct TxHintData {
  std::string Text;
  int Top = 0;
  int Left = 0;
  int Reserved = 0;
};

struct TxPlotMouseData {
  int X = 0, Y = 0;
  int Unused1 = 0, Unused2 = 0;
  int AxisX = 0, AxisY = 0;
  bool DblClickActive = false;
};

// Virtual key codes the popup keys use.
constexpr int kVkF10 = 0x79;
constexpr int kVkApps = 0x5D;

// The change-notifying setters: store when different, then notify the sender.
void SetBooleanAndNotify(bool value, bool& field, const TxPlotNotify& notify, TPersistent* sender);
void SetIntegerAndNotify(int value, int& field, const TxPlotNotify& notify, TPersistent* sender);
// A NaN field counts as different from any value, so a NaN can always be replaced; a NaN
// value over a NaN field is no change.
void SetDoubleAndNotify(double value, double& field, const TxPlotNotify& notify, TPersistent* sender);
void SetStringAndNotify(const std::string& value, std::string& field, const TxPlotNotify& notify,
                        TPersistent* sender);

// The kinds of object the plot's events and managers tell apart.
enum TxPlotObjectKind {
  xokNone, xokToolBar, xokLegend, xokTable, xokXAxis, xokYAxis, xokChannel, xokDataView, xokDataCursor,
  xokLimit, xokLabel, xokAnnotation, xokPlaceholder
};

class TxPlotObject : public TPersistent {
public:
  TxPlotObject(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
               TxPlotNotify onRename);
  // OnRemove, then DoLayoutChange.
  ~TxPlotObject() override;
  TxPlotObject(const TxPlotObject&) = delete;
  TxPlotObject& operator=(const TxPlotObject&) = delete;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TxPlotComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& value);
  const std::string& PreviousName() const { return previousName_; }
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool value);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool value);
  int Layer() const { return layer_; }
  void SetLayer(int value) { SetIntegerAndNotify(value, layer_, Change(), this); }
  bool PopupEnabled() const { return popupEnabled_; }
  void SetPopupEnabled(bool value) { SetBooleanAndNotify(value, popupEnabled_, Change(), this); }
  bool CanFocus() const { return canFocus_; }
  void SetCanFocus(bool value) { SetBooleanAndNotify(value, canFocus_, Change(), this); }

  bool Focused() const { return focused_; }
  void SetFocused(bool value);
  bool UserCanEdit() const { return userCanEdit_; }
  void SetUserCanEdit(bool value) { userCanEdit_ = value; }
  std::uint8_t ShiftState() const { return shiftState_; }
  void SetShiftState(std::uint8_t value) { shiftState_ = value; }
  bool AxesReversed() const { return axesReversed_; }
  bool Drawable() const { return drawable_; }
  bool MouseIsDown() const { return mouseDown_; }
  bool PopupPending() const { return popupPending_; }
  void ClearPopupPending() { popupPending_ = false; }

  // Kept in a field so that it still answers while the object is being destroyed.
  TxPlotObjectKind ObjectKind() const { return kind_; }

  // Layer as six digits ("000005").
  std::string LayerKey() const;
  // Through the plot's translation table.
  std::string TranslateText(const std::string& text) const;
  // Appends "Edit..." (firing OnEdit) when the user may edit.
  void AddEditMenuItem(TxPopupMenu& menu);

  TxPlotNotify OnChange, OnLayoutChange, OnRemove, OnInsert, OnRename, OnFocused, OnEdit, OnInvalidate;

  // ---- overridable ----
  virtual void SetXYAxesReverse(bool value) { axesReversed_ = value; }
  virtual void DoChange();
  virtual void DoLayoutChange();
  virtual void ObjectRemoved(TxPlotObject*) {}
  virtual void ObjectNameChanged(TxPlotObject*) {}
  virtual void ObjectFocused(TxPlotObject* object);
  virtual void PrepareDraw(TCanvas&) { drawable_ = true; }
  virtual void Draw(TCanvas&, TColor) {}
  virtual void MouseDown(TxPlotMouseButton button, std::uint8_t shift, int x, int y, int screenX, int screenY,
                         TxPopupMenu& menu);
  virtual void MouseMove(TxHintData& hint, std::uint8_t shift, int x, int y, int screenX, int screenY,
                         bool doubleClick);
  virtual void MouseUp(TxPlotMouseButton button, std::uint8_t shift, int x, int y, int screenX, int screenY,
                       bool doubleClick, TxPopupMenu& menu);
  virtual bool HitTest(const TxPlotMouseData&) const { return false; }
  virtual bool MouseWheel(int wheelDelta, std::uint8_t shift, int x, int y);
  virtual void DoHover(const TxPlotMouseData&, TxHintData&) {}
  virtual void DoLeftMouseDown(const TxPlotMouseData&) {}
  virtual void DoRightMouseDown(const TxPlotMouseData&) {}
  virtual void DoMouseDrag(const TxPlotMouseData&) {}
  virtual void DoMouseUp(const TxPlotMouseData&) {}
  virtual bool DoMouseWheel(int, std::uint8_t, int, int) { return false; }
  virtual void GotFocus();
  virtual void LostFocus();
  virtual void MouseLeave() {}
  virtual TxPlotObject* ObjectAt(int, int) { hitObject_ = this; return this; }
  virtual int GetCursor(int x, int y);
  virtual void KeyDown(int key, std::uint8_t shift, TxPopupMenu& menu);
  virtual void Insert();
  virtual void BuildPopupMenu(TxPopupMenu& menu) { menu.Clear(); }
  // Where Shift+F10 shows the menu; false: no menu.
  virtual bool PopupCentre(int&, int&) const { return false; }

protected:
  TxPlotNotify Change() { return [this](TPersistent*) { DoChange(); }; }
  TxPlotNotify LayoutChange() { return [this](TPersistent*) { DoLayoutChange(); }; }
  TxPlotMouseData MakeMouseData(int x, int y, bool doubleClick) const;
  void SetHitObject(TxPlotObject* object) { hitObject_ = object; }
  void SetDrawable(bool value) { drawable_ = value; }
  void SetMouseDownFlag(bool value) { mouseDown_ = value; }
  void SetObjectKind(TxPlotObjectKind kind) { kind_ = kind; }

private:
  TxPlotObjectKind kind_ = xokNone;
  std::string name_;
  std::string previousName_;
  TxPlotComponent* owner_;
  std::uint8_t shiftState_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  int layer_ = 100;
  bool popupEnabled_ = true;
  bool canFocus_ = true;
  bool focused_ = false;
  bool userCanEdit_ = true;
  bool axesReversed_ = false;
  bool drawable_ = false;
  TxPlotObject* hitObject_ = nullptr;
  bool mouseDown_ = false;
  bool popupPending_ = false;
};

class TxPlotManagerObject : public TxPlotObject {
public:
  // Raises Exception "Owner must be assigned", then "OnChange event handler can not be null",
  // "OnInsert ...", "OnRemove ...", "AOnRename event handler can not be null".
  TxPlotManagerObject(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                      TxPlotNotify onRename);
};

class TxPlotLayoutObject : public TxPlotManagerObject {
public:
  using TxPlotManagerObject::TxPlotManagerObject;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  double StartPercent() const { return startPercent_; }
  void SetStartPercent(double value);
  double StopPercent() const { return stopPercent_; }
  void SetStopPercent(double value);
  int ZOrder() const { return zOrder_; }
  void SetZOrder(int value) { SetIntegerAndNotify(value, zOrder_, LayoutChange(), this); }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool value) { SetBooleanAndNotify(value, horizontal_, LayoutChange(), this); }
  bool ForceStacking() const { return forceStacking_; }
  void SetForceStacking(bool value) { SetBooleanAndNotify(value, forceStacking_, LayoutChange(), this); }
  bool FarSide() const { return farSide_; }
  void SetFarSide(bool value) { SetBooleanAndNotify(value, farSide_, Change(), this); }
  bool StackedBefore() const { return stackedBefore_; }
  void SetStackedBefore(bool value) { stackedBefore_ = value; }
  bool StackedAfter() const { return stackedAfter_; }
  void SetStackedAfter(bool value) { stackedAfter_ = value; }

  // ZOrder as three digits ("007"); StartPercent rounded, the same way.
  std::string ZOrderKey() const;
  std::string StartPercentKey() const;
  TRect GetRect() const { return TRect{left_, top_, right_, bottom_}; }
  void SetRect(const TRect& r) { left_ = r.Left; top_ = r.Top; right_ = r.Right; bottom_ = r.Bottom; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Right() const { return right_; }
  int Bottom() const { return bottom_; }
  int Width() const { return right_ - left_; }
  int Height() const { return bottom_ - top_; }

  virtual bool IsHorizontal() const { return horizontal_; }
  virtual bool IsVertical() const { return !horizontal_; }
  virtual int RequiredThickness(TCanvas&) { return 0; }
  virtual int RequiredEndSpace(TCanvas&) { return 0; }

  // Left and top edges inside, right and bottom outside.
  bool HitTest(const TxPlotMouseData& data) const override;
  void Insert() override;
  bool PopupCentre(int& x, int& y) const override;

private:
  double stopPercent_ = 100;
  double startPercent_ = 0;
  int zOrder_ = 0;
  bool horizontal_ = false;
  bool farSide_ = false;
  int bottom_ = 0, left_ = 0, top_ = 0, right_ = 0;
  bool stackedBefore_ = false, stackedAfter_ = false;
  bool forceStacking_ = false;
};

// One rectangle of the plot's label reservation list.
struct TxPlotRectObject {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
