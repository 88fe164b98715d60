#pragma once
// A drop-down list that can be laid over a grid cell: its list drops DropDownCount cell heights.
#include "ComboBox.h"
#include "NotifyEvent.h"
#include "TypeInfo.h"

class TLimitCB : public TComboBox {
public:
  explicit TLimitCB(TComponent* owner = nullptr, QWidget* parent = nullptr);

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int count) { setMaxVisibleItems(std::max(count, 1)); }
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }
  bool Visible() const { return !isHidden(); }
  void SetVisible(bool visible) { setVisible(visible); }

  // The box takes the cell (left, top, width, height); its list drops height x DropDownCount
  // (DroppedHeight). Then enabled, shown and focused. On this desktop the box's own height does
  // not set how far the list drops, so the box keeps the cell's height and the list gets it.
  virtual void ShowAt(int left, int top, int width, int height);
  int DroppedHeight() const { return droppedHeight_; }

  // Raised when the focus moves to another control of the same window.
  TNotifyEvent OnExit;

protected:
  virtual void DoExit() { OnExit(this); }
  void showPopup() override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  int droppedHeight_ = 0;
};
