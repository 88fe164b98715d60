#pragma once
// TxWinComponent: the window layer under the plot library's controls. It connects the base's
// hooks to the window system (focus, every key but Tab and Shift+Tab, which move the focus on
// as in every other control, and the window's shortcuts on keys the control does not use, wheel,
// colour changes), gives each control a
// lock, a private timer with a first-shot delay and an optional transparent background,
// binds published properties to OPC items, and exports the control's image as BMP (the
// base's ExportBitmap), EMF, JPEG and PNG files or a JPEG image.
//
// TxCustomComponent derives from it without adding anything; the concrete controls derive
// from that.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "OPCItemManager.h"
#include "xComponent.h"

class TJPEGImage;
class TTimer;

class TxWinComponent : public TxComponent {
public:
  explicit TxWinComponent(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxWinComponent() override;

  // Publishes the events OnNewOPCData and OnBeforeNewOPCData.
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- timer (on DefaultClock() at the time it starts) ----
  bool TimerActive() const override { return timerRunning_; }
  // Nothing while a timer runs. The first tick comes after initialDelay ms (after interval
  // when initialDelay is 0), then one every interval ms; both 0 start nothing. With interval
  // 0 the timer stops after its first tick.
  void StartTimer(int initialDelay, int interval) override;
  void StopTimer() override;
  // Called on each tick with the control; the plot sets it.
  std::function<void(TxWinComponent* sender)> OnTimer;

  // ---- transparency ----
  bool Transparent() const { return transparent_; }
  // On: the control shows the parent's image under it, captured when all four test points
  // (5 pixels in from each corner) are visible, else a fill of BackGroundColor until a later
  // paint captures it. The capture is taken again after each move, SetBounds and full
  // repaint request.
  virtual void SetTransparent(bool value);
  void DrawBackground(TCanvas& canvas, TColor color) override;
  void RequestFullRepaintHook() override;
  void SetBounds(int left, int top, int width, int height) override;

  // ---- OPC items ----
  TxOPCItemManager& OPCItems() { return *opcItems_; }
  // Returns true when the descendant applied an OPC value itself.
  virtual bool ApplyOPCValueHook(const std::string& propertyName, const TPropVariant& value);
  virtual void ExtensionHook() {}
  // An item delivered data: OnBeforeNewOPCData may change it; a good value is applied to the
  // item's property (ApplyOPCValueHook or SetPropertyByPath); OnNewOPCData in every case.
  void ApplyOPCItemData(TxOPCItem& item);
  // Sets every published property with a setter whose dotted name under `prefix` equals
  // `targetName` (case-insensitive) from the value's text: ordinals by StrToInt (enumerations
  // take "TRUE"/"FALSE", and a two-valued one any text but "0" as 1), floats by StrToFloat,
  // strings unchanged. EConvertError for text that does not convert or an ordinal out of
  // range.
  static void SetPropertyByPath(TPersistent& object, const std::string& prefix, const TPropVariant& value,
                                const std::string& targetName);
  // Hands the value to the active items bound to the property (not when it came from OPC).
  bool PropertyValueChanged(const std::string& propertyName, const TPropVariant& value) override;
  std::function<void(int index)> OnNewOPCData;
  std::function<void(int index, TPropVariant& data)> OnBeforeNewOPCData;

  // "OPCItems": the item manager's data, stored only when there are items.
  void DefineProperties(TFiler& filer) override;

  void Lock() override;
  void Unlock() override;

  // ---- image export (the file name's extension is not looked at) ----
  // The control recorded as an enhanced metafile of its size (creator "Kelvra", empty
  // description, a 96-dpi screen as reference device).
  void ExportMetafile(const std::string& fileName);
  // Quality 1..100, else "Compression must be in the range of 1-100" before anything is
  // painted or written; progressive or baseline coding.
  void ExportJPEG(const std::string& fileName, int quality, bool progressive);
  std::unique_ptr<TJPEGImage> MakeJPEGImage(int quality, bool progressive);
  // Level 0..9, else "Compression must be in the range of 0-9".
  void ExportPNG(const std::string& fileName, int level);

protected:
  // True while the control uses Tab and Shift+Tab itself (a control editing text, while it
  // edits): they then reach its key handling instead of moving the focus on. None does by default.
  virtual bool WantsTabHook() { return false; }
  // True for a key (with its shift state) the control uses, which a window shortcut on the same
  // key must not take from it while the control has the focus. By default the keys pressed
  // without Ctrl and Alt, except the function keys, and those WantSpecialKeyHook claims; every
  // other key reaches the window's shortcuts and mnemonics.
  virtual bool UsesKeyHook(int key, TShiftState shift);

  void KeyDown(int& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void DblClick() override;

  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  // The keys stay with the control, except an Escape it neither uses up nor claims (through
  // WantSpecialKeyHook): that goes on to its window.
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

private:
  void TimerTick();
  void TransparencyRefresh();
  void CaptureParentImage();

  std::unique_ptr<TBitmap> transparencyBitmap_;
  std::recursive_mutex lock_;
  bool transparent_ = false;
  std::unique_ptr<TxOPCItemManager> opcItems_;
  bool applying_ = false;
  std::unique_ptr<TTimer> timer_;
  bool timerRunning_ = false;
  bool firstShot_ = false;
  int timerInterval_ = 0;
  bool capturePending_ = false;
};

class TxCustomComponent : public TxWinComponent {
public:
  using TxWinComponent::TxWinComponent;
};
