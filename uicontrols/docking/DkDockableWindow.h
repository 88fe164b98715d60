#pragma once
// The common base of toolbars and tool windows: a framed control that is docked (a child of
// a dock, with a thin frame, a drag handle and an optional close box, laid out by the dock),
// floating (the only child of a floating parent form) or placed (a child of any other
// container). Every move between places goes through SetParent, which keeps the widget, its
// children and its visibility.
#include <functional>
#include <string>
#include <vector>

#include "DkDock.h"
#include "DkDockableFrame.h"
#include "DkDragRules.h"

class TForm;
class TDkFloatingWindowParent;

enum TDkDockMode { dmCanFloat = 0, dmCannotFloat = 1, dmCannotFloatOrChangeDocks = 2 };
enum TDkFloatingMode { fmOnTopOfParentForm = 0, fmOnTopOfAllForms = 1 };
enum TBarOrientation { boNone = 0, boFloating = 1, boHorizontal = 2, boVertical = 3 };
// Set of TDkDockPosition: bit n for position n.
using TDkDockableTo = unsigned;
using TBorderStyle = TFormBorderStyle;  // bsNone or bsSingle
// ResizeStyles: sizing corners at all four corners (else only the four edges); the classic
// confinement of the cursor to the screen (kept as a setting; a resize clamps its rectangle).
constexpr unsigned kDkResizeEightWay = 1u;
constexpr unsigned kDkResizeClipCursor = 2u;

TBarOrientation OrientationOf(const TDkDock* dock, bool floating);

// Named integers a window reads or writes through LoadPositionData / SavePositionData:
// Access(window name, value name, value or default, user data) answers the value read (a
// writer answers what it wrote).
struct TDkPositionAccessor {
  std::function<int(const std::string& window, const std::string& value, int valueOrDefault, void* userData)> Access;
  void* UserData = nullptr;
};

class TDkCustomDockableWindow : public TNonClientControl {
public:
  using TDockChangingEvent = std::function<void(TDkCustomDockableWindow* sender, bool floating, TDkDock* dockingTo)>;
  using TNotify = std::function<void(TDkCustomDockableWindow* sender)>;

  explicit TDkCustomDockableWindow(TComponent* owner = nullptr);
  ~TDkCustomDockableWindow() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- place ----
  // Moves the window to `parent` (a dock, a floating parent, any container, or none),
  // keeping the widget alive, with the events and locks of a move.
  void SetParent(QWidget* parent);
  TDkDock* CurrentDock() const { return currentDock_; }
  // Ignored while loading; a dock docks the window there, none moves it to its top form.
  void SetCurrentDock(TDkDock* dock);
  bool Docked() const { return docked_; }
  bool Floating() const { return floating_; }
  TDkDock* DefaultDock() const { return defaultDock_; }
  void SetDefaultDock(TDkDock* dock);
  TDkDock* LastDock() const { return lastDock_; }
  void SetLastDock(TDkDock* dock);
  bool UseLastDock() const { return useLastDock_; }
  void SetUseLastDock(bool value);
  TDkFloatingWindowParent* FloatParent() const { return floatParent_; }
  // Floats the window in a floating parent (true) or returns it to its top form (false, and
  // always while designing).
  void MakeFloating(bool floating);
  // Moves a floating parent into the work area of its nearest monitor; with onlyWhenOff only
  // when it lies entirely outside.
  void KeepOnScreen(bool onlyWhenOff);
  // Floating: keeps the caption's close box reachable. A parent whose close box lies outside the
  // work area of its monitor (or that lies wholly outside it) is moved within the work area.
  void KeepCloseBoxOnScreen();
  TPoint FloatingPosition() const { return floatingPosition_; }
  void SetFloatingPosition(TPoint screenPoint);
  // Whether the window should show now: visible and not changing place, and when floating,
  // following its owner form (minimised or hidden) and, with HideWhenInactive, the
  // application's activation.
  bool ShouldBeVisible() const;
  // Shows or hides the floating parent as ShouldBeVisible says, keeps it owned and above the
  // right window and repaints its caption when the application's activation changed it.
  void UpdateVisibility();
  bool CaptionInactive() const { return captionInactive_; }
  // Forms besides the window's own whose docks are drag targets.
  void AddDockForm(TForm* form);
  void RemoveDockForm(TForm* form);
  bool SmoothDragging() const { return smoothDragging_; }

  int DockRow() const { return dockRow_; }
  void SetDockRow(int value);
  int DockPos() const { return dockPos_; }
  void SetDockPos(int value);
  int LaidOutRow() const { return laidOutRow_; }
  int LaidOutPos() const { return laidOutPos_; }
  bool FullSize() const { return fullSize_; }
  void SetFullSize(bool value);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool value);
  int SizeLimit() const { return sizeLimit_; }
  int MeasuredThickness() const { return measuredThickness_; }
  // The dock gave it less room across than its content wants (its rows did not fit the dock's
  // parent); meaningful while docked.
  bool ThinnedByDock() const { return thinnedByDock_; }
  // The dock gave it less length than its content wants (its row ran past the dock's length);
  // meaningful while docked.
  bool ShortenedByDock() const { return shortenedByDock_; }
  bool NewRowBefore = false;

  // ---- frame ----
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  TDkDragHandleStyle DragHandleStyle() const { return dragHandleStyle_; }
  void SetDragHandleStyle(TDkDragHandleStyle value);
  bool CloseButtonWhenDocked() const { return closeButtonWhenDocked_; }
  void SetCloseButtonWhenDocked(bool value);
  bool CloseButton() const { return closeButton_; }
  // Repaints the floating caption.
  void SetCloseButton(bool value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  bool CloseBoxPressed() const { return closeBoxPressed_; }
  bool CloseBoxHot() const { return closeBoxHot_; }
  // The frame geometry for the present place.
  TDkFrameOptions FrameOptions() const;
  TDkDock* BackgroundDock() const;
  virtual void DockedFrameSize(TPoint& size) const;
  virtual TRect DockedCloseBox(bool vertical) const;

  // ---- other published state ----
  TDkDockMode DockMode() const { return dockMode_; }
  void SetDockMode(TDkDockMode value) { dockMode_ = value; }
  TDkDockableTo DockableTo() const { return dockableTo_; }
  void SetDockableTo(TDkDockableTo value) { dockableTo_ = value; }
  TDkFloatingMode FloatingMode() const { return floatingMode_; }
  // Re-evaluates the floating parent's owner, stacking and showing.
  void SetFloatingMode(TDkFloatingMode value);
  bool AutoResize() const { return autoResize_; }
  void SetAutoResize(bool value);
  bool ActivateParent = true;
  bool HideWhenInactive = true;
  // Both re-frame a floating window's parent, keeping the window's size.
  bool Resizable() const { return resizable_; }
  void SetResizable(bool value);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool value);
  bool SmoothDrag = true;
  unsigned ResizeStyles = kDkResizeEightWay | kDkResizeClipCursor;
  bool SavedAtRunTime() const { return savedAtRunTime_; }
  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // ---- arranging ----
  void ArrangeWindow();
  void LockArrange() { ++arrangeLockCount_; }
  void UnlockArrange();
  bool CanDrag() const;
  void DoubleClickDock();
  // OnCloseQuery may veto; then the window hides and OnClose fires.
  void CloseWindow();
  // Sets bounds as the library does (no BoundsChanging, no design-time re-docking).
  void SetBoundsByLibrary(const TRect& bounds);
  // For windows whose content lays itself out (toolbars): the dock's granted length
  // forgotten, and a new client size applied as an arrange would apply it.
  void ResetSizeLimit() { sizeLimit_ = 0; }
  void ApplyContentSize(TPoint clientSize) { ApplyArrangedSize(clientSize); }
  // Bounds as a caller sets them: a design-time move of a docked window picks its row and
  // position from its centre.
  void SetWindowBounds(int left, int top, int width, int height);
  void setVisible(bool visible) override;

  // Named-integer placement hooks; toolbars and tool windows extend them.
  virtual void LoadPositionData(const TDkPositionAccessor& accessor) { (void)accessor; }
  virtual void SavePositionData(const TDkPositionAccessor& accessor) { (void)accessor; }

  // ---- events ----
  TDockChangingEvent OnDockChanging, OnDockChangingHidden;
  TNotify OnRecreating, OnRecreated, OnDockChanged, OnMove, OnVisibleChanged, OnClose;
  std::function<void(TDkCustomDockableWindow* sender, bool& canClose)> OnCloseQuery;
  std::function<void(TDkCustomDockableWindow* sender, TPoint point, bool& handled)> OnContextPopup;
  // Replaces the drag loop (TrackDockDrag) when set: called with the press point in client
  // coordinates when a press on the handle starts a drag.
  std::function<void(TDkCustomDockableWindow* sender, TPoint clientPoint)> OnStartDrag;

  // The floating frame on each side: the sizing frame when Resizable, else the fixed one.
  virtual TPoint FloatingFrameSize() const;
  // Client-size limits of a floating resize (0 = none); none here.
  virtual TDkResizeLimits ClientSizeLimits() const { return {}; }

  // ---- streaming ----
  bool HasParent() const override { return !floating_; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;

  // The form the window belongs to: the last form among its ancestors (a floating parent
  // stands for its owner form); for a parentless window its owner when that is a form.
  TForm* TopForm() const;
  // EInvalidOperation "Control '%s' has no parent window" when there is none.
  TForm* RequireTopForm() const;

  // Every window whose parent is a floating parent, process-wide.
  static const std::vector<TDkCustomDockableWindow*>& FloatingWindows();

protected:
  // The client size the window wants without shrinking.
  virtual void ContentSize(TPoint& size) = 0;
  // The client size in the orientation of (dock, floating); with canMoveControls the controls
  // are moved there too.
  virtual void ArrangeForOrientation(bool canMoveControls, TBarOrientation current, bool floating, TDkDock* dock,
                                     TPoint& size) = 0;
  virtual void ShrinkLimit(int& minLength) { (void)minLength; }
  virtual TDkShrinkMode ShrinkBehaviour() { return dksmNone; }
  // The thinnest the content may be made across `dock` when the dock's rows do not fit its
  // parent; 0 = never thinner than the content.
  virtual int MinCrossSize(const TDkDock& dock) const {
    (void)dock;
    return 0;
  }
  // The shortest the content may be made along `dock` before its controls lie over one
  // another (the frame not counted); 0 = no claim.
  virtual int LeastLength(const TDkDock& dock) const {
    (void)dock;
    return 0;
  }
  virtual void BoundsChanging(int newWidth, int newHeight) {
    (void)newWidth;
    (void)newHeight;
  }
  virtual void AfterLoading() {}
  // Hooks of the resize loop: at its start and end, for each proposed rectangle (the floating
  // parent's, in screen coordinates) and before an accepted rectangle is applied.
  virtual void ResizeBegin(int edge) { (void)edge; }
  virtual void ResizeEnd() {}
  virtual void ResizeTrack(TRect& rect, const TRect& startRect) {
    (void)rect;
    (void)startRect;
  }
  virtual void ResizeTrackAccept() {}
  virtual void NotifyDockChangingHidden(bool floating, TDkDock* dockingTo);

  void NCCalcSize(TRect& rect) override;
  int NCHitTest(TPoint windowPoint) override;
  void NCPaint(TCanvas& canvas) override;
  void PaintClient(TCanvas& canvas) override;
  Qt::CursorShape NCCursor(int hit, TPoint windowPoint) override;
  void NCMouseDown(TMouseButton button, int hit, TPoint windowPoint) override;
  void NCDoubleClick(int hit, TPoint windowPoint) override;
  void NCMouseMove(int hit, TPoint windowPoint) override;
  void NCMouseUp(TMouseButton button, TPoint windowPoint) override;
  void NCMouseLeave() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void DefineProperties(TFiler& filer) override;
  void moveEvent(QMoveEvent* event) override;
  // Enabling or disabling an always-on-top floating window changes whether it stays on top.
  void changeEvent(QEvent* event) override;

private:
  friend class TDkDock;
  friend class TDkFloatingWindowParent;
  friend class TDkDragLoop;
  void StartDrag(TPoint clientPoint, TPoint screenPoint);
  void RegisterDockableHook(bool onlyCount);
  void UnregisterDockableHook();
  bool hookRegistered_ = false;
  void ApplyArrangedSize(TPoint clientSize);
  void NotifyMove();
  void UpdateFloatingList();
  // Clears the focus of `frame` (a floating parent this window leaves) where a control of this
  // window holds it: a widget leaving for no parent stays its old window's focus child.
  void ForgetFocusIn(QWidget& frame);
  void RecalcFrameIfDocked();
  void SetFloatingFlagForLoad(bool value);

  TDkDock* currentDock_ = nullptr;
  TDkDock* defaultDock_ = nullptr;
  TDkDock* lastDock_ = nullptr;
  TDkFloatingWindowParent* floatParent_ = nullptr;
  bool docked_ = false;
  bool floating_ = false;
  bool useLastDock_ = true;
  int dockRow_ = 0;
  int dockPos_ = -1;
  int laidOutRow_ = -1;
  int laidOutPos_ = 0;
  bool fullSize_ = false;
  bool stretch_ = false;
  int sizeLimit_ = 0;
  int measuredThickness_ = 0;
  bool thinnedByDock_ = false;
  bool shortenedByDock_ = false;
  TBorderStyle borderStyle_ = bsSingle;
  TDkDragHandleStyle dragHandleStyle_ = dhSingle;
  bool closeButtonWhenDocked_ = false;
  bool closeButton_ = true;
  TColor color_ = clBtnFace;
  TDkDockMode dockMode_ = dmCanFloat;
  TDkDockableTo dockableTo_ = 0xF;
  TDkFloatingMode floatingMode_ = fmOnTopOfParentForm;
  bool autoResize_ = true;
  bool savedAtRunTime_ = false;
  bool floatAfterLoading_ = false;
  TPoint floatingPosition_;
  int boundsUpdateCount_ = 0;
  int arrangeLockCount_ = 0;
  int moveEventLockCount_ = 0;
  int hiddenCount_ = 0;
  bool arrangeNeeded_ = false;
  bool closeBoxPressed_ = false;
  bool closeBoxHot_ = false;
  bool closeBoxTracking_ = false;
  bool wasMoved_ = false;
  bool smoothDragging_ = false;
  bool resizable_ = true;
  bool showCaption_ = true;
  bool captionInactive_ = false;
  bool floatingPositionSet_ = false;
  std::vector<TForm*> dockForms_;

public:
  // Exposed for tests and the drag loop.
  int HiddenCount() const { return hiddenCount_; }
  int BoundsUpdateCount() const { return boundsUpdateCount_; }
};

// The floating parent whose client widget is `parent`, or none.
TDkFloatingWindowParent* FloatingParentOf(const QWidget* parent);
