#pragma once
// TxLed and TxLedRound: a small indicator lamp. Active switches it on; the lamp shows
// ActiveColor when on and, when off, InactiveColor or (with AutoInactiveColor) ActiveColor with
// each channel divided by 3. A change of Active is asked for through OnPropertyChanging and
// reported through OnPropertyChanged and OnChange.
//
// TxLed only holds the state; TxLedRound draws it as a round lamp inside an optional bevel
// ring, with a white glass reflection, and keeps itself square except while it is loaded.
#include <functional>

#include "xWinComponent.h"

class TxLed : public TxCustomComponent {
public:
  explicit TxLed(TComponent* owner = nullptr, QWidget* parent = nullptr);

  // Publishes Active, ActiveColor, AutoInactiveColor, InactiveColor, BevelStyle and OnChange
  // after the base's properties (Width and Height among them).
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  bool Active() const { return active_; }
  // A different value is asked for through OnPropertyChanging("Active"); when allowed it is
  // stored, the control repainted and DoActiveChange called. A refused change does nothing.
  void SetActive(bool value);
  TColor ActiveColor() const { return activeColor_; }
  void SetActiveColor(TColor value) { SetColorProperty(value, activeColor_, 1); }
  bool AutoInactiveColor() const { return autoInactiveColor_; }
  void SetAutoInactiveColor(bool value) { SetByteProperty(value, autoInactiveColor_, 1); }
  TColor InactiveColor() const { return inactiveColor_; }
  void SetInactiveColor(TColor value) { SetColorProperty(value, inactiveColor_, 1); }
  TxBevelStyle BevelStyle() const { return bevelStyle_; }
  void SetBevelStyle(TxBevelStyle value);

  // The colour the lamp shows now.
  TColor LampColor() const;

  std::function<void(TxLed* sender)> OnChange;

protected:
  // OnPropertyChanged("Active"), then OnChange.
  virtual void DoActiveChange();

private:
  bool active_ = false;
  TxBevelStyle bevelStyle_ = xbsLowered;
  TColor activeColor_ = clLime;
  bool autoInactiveColor_ = true;
  TColor inactiveColor_ = RGB(0, 85, 0);
};

class TxLedRound : public TxLed {
public:
  explicit TxLedRound(TComponent* owner = nullptr, QWidget* parent = nullptr);

  // Adds ShowReflection, BackGroundColor and Transparent to TxLed's properties.
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  bool ShowReflection() const { return showReflection_; }
  void SetShowReflection(bool value) { SetByteProperty(value, showReflection_, 1); }

  // A new width also becomes the height, else a new height the width; a load applies the
  // stored size as it is.
  void SetBounds(int left, int top, int width, int height) override;

  // Background, the bevel ring (a diagonal gradient of the button face clipped to the circle),
  // the lamp and the reflection arcs.
  void PaintToCanvas(TCanvas& canvas) override;

private:
  bool showReflection_ = true;
};
