#pragma once
// TxComponent: the base of every visual control of the plot library. A control draws its
// whole image in PaintToCanvas; the base paints through an off-screen bitmap (a failure's
// message white on black instead of the image), folds repaint requests (update lock, optional
// frame-rate limit), draws the background and a 3-D border, calls overridable input hooks,
// and writes and reads its published properties as a "Name = Value" text file.
//
// Repaint requests carry a change kind: 0 RequestRepaint, 1 RequestFullRepaint, 2 nothing.
// While Updating (BeginUpdate; a flag, not a counter) requests are only marked pending and
// EndUpdate carries one out. With AutoFrameRate and an UpdateFrameRate, at most that many
// repaints a second start; a request held back is made once at the end of the frame
// interval, so the last change of a burst always shows. Times come from DefaultClock().
// A repaint asks the window system once: while a request is outstanding (asked, its paint not
// begun) further repaints ride on it, so a burst of changes between two frames costs one
// request and the paint that follows shows the last of them.
//
// The chain: TCustomControl > TxComponent > TxWinComponent (window layer, timer, lock,
// transparency, OPC binding, image export) > TxCustomComponent > the concrete controls.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Bitmap.h"
#include "Clock.h"
#include "Controls.h"
#include "TypeInfo.h"

enum TxBevelStyle { xbsNone, xbsRaised, xbsLowered };

class TxComponent : public TCustomControl {
public:
  explicit TxComponent(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxComponent() override;

  // Publishes Left, Top, Width, Height, Enabled, UpdateFrameRate (default 60), AutoFrameRate
  // and OptionSaveAllProperties (default False). Descendants publish BackGroundColor and
  // BorderStyle through the getters and setters below.
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- repaint requests ----
  // Forgets pending requests, notes the time and invalidates the control.
  void RepaintNow();
  // RepaintNow unless the frame-rate limit holds it back (it then stays pending and is made
  // at the end of the frame interval).
  void RepaintWithinFrameRate();
  void RequestRepaint();      // change kind 0
  void RequestFullRepaint();  // change kind 1
  // RepaintNow regardless of the update lock and the frame rate.
  void ForceRepaint() { RepaintNow(); }
  virtual void BeginUpdate();
  // Ends the lock; a pending repaint is made under the frame-rate rule.
  virtual void EndUpdate();
  bool Updating() const { return updating_; }
  bool RepaintPending() const { return pendingChange_ || pendingFull_; }
  TDateTime LastRepaintTime() const { return lastRepaintTime_; }
  // How many repaints RepaintNow started so far.
  int RepaintCount() const { return repaintCount_; }
  // How many of them asked the window system for a paint (the others rode on one outstanding).
  int UpdateRequestCount() const { return updateRequestCount_; }

  // ---- properties ----
  int UpdateFrameRate() const { return updateFrameRate_; }
  void SetUpdateFrameRate(int value) { SetIntegerProperty(value, updateFrameRate_, 1); }
  bool AutoFrameRate() const { return autoFrameRate_; }
  // On: RequestFullRepaint. Off: EndUpdate (which also ends an update lock in force).
  void SetAutoFrameRate(bool value);
  bool OptionSaveAllProperties() const { return optionSaveAllProperties_; }
  void SetOptionSaveAllProperties(bool value) { optionSaveAllProperties_ = value; }
  TColor BackGroundColor() const { return backGroundColor_; }
  virtual void SetBackGroundColor(TColor value) { SetColorProperty(value, backGroundColor_, 1); }
  TxBevelStyle BorderStyle() const { return borderStyle_; }
  virtual void SetBorderStyle(TxBevelStyle value);
  bool BackgroundCacheEnabled() const { return backgroundCacheEnabled_; }
  // Off frees the cache bitmap.
  virtual void SetBackgroundCacheEnabled(bool value);
  // The background cache at the control's size while the option is on (null while off): made
  // when first asked for, not with every control, and sized to the control when asked for.
  TBitmap* BackgroundCache();
  bool HasFocus() const { return hasFocus_; }
  bool OPCQualityBad() const { return opcQualityBad_; }
  void SetOPCQualityBad(bool value) { SetByteProperty(value, opcQualityBad_, 1); }
  // The framework's setter, then RequestFullRepaint.
  void SetEnabled(bool value);
  virtual void SetBounds(int left, int top, int width, int height);

  // Told after a property of a descendant changed; asked before one changes (Allow starts
  // true, false refuses the change).
  std::function<void(TxComponent* sender, const std::string& propertyName)> OnPropertyChanged;
  std::function<void(TxComponent* sender, const std::string& propertyName, bool& allow)> OnPropertyChanging;

  // The kind of the published property `name` (case-insensitive; dotted names reach into
  // nested objects, "font.color"); nothing when there is none.
  std::optional<TTypeKind> FindPropertyKind(const std::string& name) const;

  // ---- overridable operations ----
  virtual TPoint GetCenterPoint() const { return {width() / 2, height() / 2}; }
  // A solid fill of `color` over the whole control, then DrawBorder.
  virtual void DrawBackground(TCanvas& canvas, TColor color);
  virtual void DrawBorder(TCanvas& canvas);
  virtual bool TimerActive() const = 0;
  virtual void StartTimer(int initialDelay, int interval) = 0;
  virtual void StopTimer() = 0;
  // Called by descendants after a property changed; true when the value went somewhere.
  virtual bool PropertyValueChanged(const std::string& propertyName, const TPropVariant& value);
  virtual void GotFocusHook();
  virtual void LostFocusHook();
  virtual void WantSpecialKeyHook(int& charCode, int& result);
  virtual void KeyUpHook(int& key, TShiftState shift);
  virtual void KeyDownHook(int& key, TShiftState shift);
  virtual void KeyPressHook(char& key);
  virtual void MouseDownHook(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUpHook(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMoveHook(TShiftState shift, int x, int y);
  virtual void DoubleClickHook();
  virtual bool MouseWheelHook(int wheelDelta, TShiftState shift, TPoint mousePos);
  // Draws the control's whole image at its own size; a descendant starts with DrawBackground.
  virtual void PaintToCanvas(TCanvas& canvas) = 0;
  virtual void RequestFullRepaintHook();
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // "File Type = <class name>", then a line per stored published property (Name never; Left,
  // Top, Width, Height, Align, Cursor, ShowHint, Tag, Visible, Enabled, Hint and HelpContext
  // only with OptionSaveAllProperties). Failures: "Error Saving Properties - " + message.
  virtual void SavePropertiesToFile(const std::string& fileName);
  // Applies every "Name = Value" line that names a published property inside one update lock
  // (ended also when a line fails); the "File Type" line is skipped, not checked. Failures:
  // "Error Loading Properties - " + message; the lines before the failing one stay applied.
  virtual void LoadPropertiesFromFile(const std::string& fileName);

  // ---- image ----
  // The control's image as PaintToCanvas draws it, in a new bitmap of the control's size.
  std::unique_ptr<TBitmap> PaintToBitmap();
  // Writes the control's image as a 24-bit Windows bitmap file.
  void ExportBitmap(const std::string& fileName);

protected:
  // Store `value` in `field` when it differs and act on the change kind.
  void SetByteProperty(bool value, bool& field, int changeKind);
  void SetByteProperty(std::uint8_t value, std::uint8_t& field, int changeKind);
  void SetIntegerProperty(int value, int& field, int changeKind);
  void SetColorProperty(TColor value, TColor& field, int changeKind);
  // 0 RequestRepaint, 1 RequestFullRepaint, anything else nothing.
  void ApplyChangeKind(int changeKind);

  // Lock, PaintToCanvas into a buffer (or the failure's text), one copy to the screen,
  // Unlock; a failure on the way is swallowed.
  void Paint() override;
  void BufferedPaint();

  // Input: key hooks after the framework's handling, mouse hooks before it.
  void KeyDown(int& key, TShiftState shift) override;
  virtual void KeyUp(int& key, TShiftState shift);
  virtual void KeyPress(char& key);
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  virtual void DblClick();

  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

  std::unique_ptr<TBitmap> backgroundCache_;

private:
  void RequestOfKind(bool full);
  void ScheduleHeldBackRepaint(Clock& clock, TDateTime wait);
  void CancelHeldBackRepaint();
  // The buffer BufferedPaint draws into, kept from paint to paint while the size stays.
  std::unique_ptr<TBitmap> paintBuffer_;

  bool updating_ = false;
  int updateFrameRate_ = 60;
  TDateTime lastRepaintTime_ = 0;
  bool pendingChange_ = false;
  bool pendingFull_ = false;
  TColor backGroundColor_;
  TxBevelStyle borderStyle_ = xbsNone;
  bool hasFocus_ = false;
  bool autoFrameRate_ = false;
  bool backgroundCacheEnabled_ = true;
  bool optionSaveAllProperties_ = false;
  bool opcQualityBad_ = false;
  int repaintCount_ = 0;
  int updateRequestCount_ = 0;
  // A paint asked of the window system and not begun yet.
  bool updateOutstanding_ = false;
  // Qt asks for a paint of a control it shows by a posted event; a control painted whole before
  // that event arrives (a repaint of the window made at once) needs it no more.
  bool showUpdatePosted_ = false;
  bool paintedWholeSinceShown_ = false;
  Clock* heldBackClock_ = nullptr;
  Clock::TimerId heldBackTimer_ = 0;
  std::uint64_t heldBackSerial_ = 0;
};
