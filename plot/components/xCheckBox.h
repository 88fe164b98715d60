#pragma once
// TxCheckBox: the plot library's owner-drawn check box with a caption. It toggles when a left
// click is released inside it or the space key is released, asks OnPropertyChanging before
// each change of Checked, reports changes through OnChange (and OnChangeUser when the user
// made them) and hands the new state to bound OPC items. With AutoSize it fits its caption;
// left-justified it grows to the left, so its right edge stays where it was.
#include <functional>
#include <string>

#include "PersistentFont.h"
#include "xWinComponent.h"

enum TLeftRight { taLeftJustify, taRightJustify };

class TxCheckBox : public TxCustomComponent {
public:
  explicit TxCheckBox(TComponent* owner = nullptr, QWidget* parent = nullptr);

  // Publishes Caption, Checked, Alignment, AutoSize, Font, BackGroundColor, TabStop and the
  // events OnChange and OnChangeUser besides the base's properties.
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);
  bool Checked() const { return checked_; }
  // A different value is asked for through OnPropertyChanging("Checked"); when allowed it is
  // stored, repainted, DoChange runs and bound items get it.
  void SetChecked(bool value);
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  TPersistentFont* Font() const { return &font_; }
  void SetFont(TPersistentFont* font);
  bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
  void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus); }

  std::function<void(TxCheckBox* sender)> OnChange;
  std::function<void(TxCheckBox* sender)> OnChangeUser;

  // Fits width and height to the caption (with AutoSize, not while loading).
  void AdjustSize();

  // The box's rectangle at the current size and alignment.
  TRect BoxRect() const;

  void PaintToCanvas(TCanvas& canvas) override;

  void MouseDownHook(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUpHook(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDownHook(int& key, TShiftState shift) override;
  void KeyUpHook(int& key, TShiftState shift) override;
  void GotFocusHook() override;
  void LostFocusHook() override;

protected:
  // OnPropertyChanged("Checked"), OnChange, then OnChangeUser while a user change is applied;
  // nothing while loading.
  virtual void DoChange();
  // Toggles Checked as a change the user made.
  void ToggleAsUser();

  bool mouseDownActive_ = false;
  bool spaceDownActive_ = false;
  bool userChange_ = false;

private:
  std::string caption_ = "Caption";
  bool checked_ = false;
  TLeftRight alignment_ = taRightJustify;
  bool autoSize_ = true;
  mutable TPersistentFont font_;
  bool sizing_ = false;
};
