#pragma once
// A dock: a control aligned to one edge of any parent widget (a form, a panel, a tab sheet)
// that holds dockable windows in rows. Every change of a docked window's row, position,
// size, visibility, FullSize or Stretch, and of the dock's own length, runs one layout pass
// (the row engine of DkDockLayout.h), which places the windows and gives the dock its
// thickness. Docked windows are children of the dock's client widget.
#include <functional>
#include <vector>

#include "Color.h"
#include "DkBasicBackground.h"
#include "DkDockLayout.h"
#include "EdgeAlign.h"
#include "NonClientControl.h"

class TDkCustomDockableWindow;

enum TDkDockPosition { dpTop = 0, dpBottom = 1, dpLeft = 2, dpRight = 3 };
// Edges that get a 1-pixel line: bit 0 top, 1 bottom, 2 left, 3 right.
enum TDkDockBoundLinesValues : unsigned { blTop = 1u, blBottom = 2u, blLeft = 4u, blRight = 8u };
using TDkDockBoundLines = unsigned;

class TDkDock : public TNonClientControl {
public:
  using TInsertRemoveEvent = std::function<void(TDkDock* sender, bool inserting, TDkCustomDockableWindow* bar)>;
  using TRequestDockEvent = std::function<void(TDkDock* sender, TDkCustomDockableWindow* bar, bool& accept)>;

  // The dock takes its place at the top edge of `parent` (when given).
  explicit TDkDock(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TDkDock() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Puts the dock on `parent` (the client widget of a framed control); EInvalidOperation
  // "A TDkDock control cannot be placed inside a tool window or another TDkDock" for a
  // dockable window or a dock, leaving the dock where it was.
  void SetDockParent(QWidget* parent);

  TDkDockPosition Position() const { return position_; }
  // EInvalidOperation "Cannot change Position of a TDkDock if it already contains controls"
  // when the value differs and the dock holds a control; the edge stays.
  void SetPosition(TDkDockPosition value);
  bool Vertical() const { return position_ == dpLeft || position_ == dpRight; }
  bool AllowDrag() const { return allowDrag_; }
  void SetAllowDrag(bool value);
  TDkDockBoundLines BoundLines() const { return boundLines_; }
  void SetBoundLines(TDkDockBoundLines value);
  int LineCountX() const { return lineCountX_; }
  int LineCountY() const { return lineCountY_; }
  bool FixAlign() const { return fixAlign_; }
  void SetFixAlign(bool value);
  bool LimitToOneRow() const { return limitToOneRow_; }
  void SetLimitToOneRow(bool value) { limitToOneRow_ = value; }
  // The windows of each row stand end to end from the row's start (default False): a window
  // dropped part way along a row goes before the first window there whose middle lies beyond
  // the drop, never leaving an empty stretch before it; a drop onto a row it does not fit along
  // whole opens a new row before or after that row, on the side of the row's middle the pointer
  // is released on.
  bool PackRows() const { return packRows_; }
  void SetPackRows(bool value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  // The background provider (none by default): the old one forgets the dock, the new one is
  // watched for changes and for its removal, and the dock and its windows are repainted.
  TDkBasicBackground* Background() const { return background_; }
  void SetBackground(TDkBasicBackground* value);
  // Docked windows paint the dock's background too (default True).
  bool BackgroundOnToolbars() const { return backgroundOnToolbars_; }
  void SetBackgroundOnToolbars(bool value);
  // The provider paints `rect` of the canvas, whose origin is the dock parent's client origin.
  virtual void PaintDockBackground(TCanvas& canvas, const TRect& rect);
  // A provider is set and has a picture.
  virtual bool BackgroundInUse() const;
  // The provider's colours while its background is in use.
  TDkBackgroundPalette GetPalette() const;
  // Paints the dock's background over `rect` (in `widget`'s coordinates) of a canvas that
  // paints `widget`, aligned with the dock's own background; false without a background.
  bool PaintBackgroundFor(TCanvas& canvas, const QWidget& widget, const TRect& rect);
  // The dock and the frames of its visible windows painted again.
  void RepaintAll();

  // Drag state, set by the drag loop for the layouts while it runs.
  bool CommitPositions = false;
  bool SplitMode = false;
  bool SplitAllowed = false;
  TDkCustomDockableWindow* DraggedWindow = nullptr;

  TInsertRemoveEvent OnInsertRemoveBar;
  TRequestDockEvent OnRequestDock;

  void LockLayout() { ++layoutLockCount_; }
  void UnlockLayout();
  int LayoutLockCount() const { return layoutLockCount_; }
  bool LayoutPending() const { return layoutPending_; }
  // One layout pass; only marks it pending while locked or loading.
  void LayoutDockRows();

  // Windows that belong here (docked, or floating with this dock as LastDock), in layout
  // order; and the visible (or designed) children among them.
  const std::vector<TDkCustomDockableWindow*>& DockedWindows() const { return docked_; }
  const std::vector<TDkCustomDockableWindow*>& VisibleWindows() const { return visible_; }
  void AttachWindow(bool add, TDkCustomDockableWindow* window);
  void UpdateVisibleList(TDkCustomDockableWindow* window, bool leaving = false);

  // Thickness of a laid-out row (0 for a negative row) and whether a FullSize window is in it.
  int RowThickness(int row, bool* hasFullSize = nullptr) const;
  int OthersRowSize(int row, const TDkCustomDockableWindow* except) const;
  int RowAtOffset(int offset) const;
  int HighestRow(bool effective) const;
  bool HasVisibleWindows() const;
  void FreezePositions();

  // Showing or hiding a dock re-aligns its parent's edges.
  void setVisible(bool visible) override;
  // While the dock shows: along it, the length its longest row of shown windows needs, each
  // window at its least length (LeastLength) in its frame, so that a parent laying the dock out
  // (a page that scrolls below its least size) leaves room for their controls (a longer row is
  // laid out shorter, down to that, to end at the dock's end); across it, the
  // thinnest its rows may be made together (each down to its windows' minimum), so a window
  // given more rows than its room allows (by a drop, or by its room shrinking) grows (or
  // scrolls, in a scroll area) instead of cutting the last rows off at its edge. The parent's
  // layout is told of the length when it changes, and of the thickness while the rows run past
  // their room, until they fit it at their own thickness again.
  QSize minimumSizeHint() const override;
  // A docked window's least length may have changed: the dock's parent hears of a changed
  // least size, and a window the dock cut below what its controls need is laid out again.
  void LeastLengthMayHaveChanged();

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;

protected:
  void NCCalcSize(TRect& rect) override;
  void NCPaint(TCanvas& canvas) override;
  void PaintClient(TCanvas& canvas) override;
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void Resize() override;
  void moveEvent(QMoveEvent* event) override;
  // The parent's resizes and shows: its room across the dock may have changed.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Shown or hidden (with the sheet it lies on): its least length counts or no longer does.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  friend class TDkCustomDockableWindow;
  bool ContainsControls() const;
  void ResizeToThickness(int thickness);
  // What the dock asks of its parent changed: the layouts of its parents, up to the window, read
  // it again.
  void LeastSizeChanged();
  // The room the parent leaves across the dock for its rows; 0 = no limit.
  int RoomAcross() const;
  // The length along the dock its longest row of shown windows needs (0: no claim).
  int LeastRowsLength() const;
  // The shortest `window` may be given along the dock, its frame included (0: no claim).
  int LeastFramedLength(const TDkCustomDockableWindow& window) const;

  TDkDockPosition position_ = dpTop;
  bool allowDrag_ = true;
  TDkDockBoundLines boundLines_ = 0;
  bool fixAlign_ = false;
  bool limitToOneRow_ = false;
  bool packRows_ = false;
  TColor color_ = clBtnFace;
  TDkBasicBackground* background_ = nullptr;
  bool backgroundOnToolbars_ = true;
  static void BackgroundChanged(TComponent* dock);
  int layoutLockCount_ = 0;
  bool layoutPending_ = false;
  int lineCountX_ = 0;
  int lineCountY_ = 0;
  int lastLength_ = -1;
  int lastRoom_ = -1;
  // The least length the dock's parent last heard of.
  int notifiedLength_ = 0;
  int fullRowsThickness_ = 0;
  int leastThickness_ = 0;
  // The least thickness the parent's layout was last told of (0 while the rows always fitted).
  int toldLeast_ = 0;
  std::vector<TDkCustomDockableWindow*> docked_;
  std::vector<TDkCustomDockableWindow*> visible_;
};

// The dock a widget is docked in: the dock whose client widget is its parent, or none.
TDkDock* DockOfParent(const QWidget* parent);
// The component a control counts as its parent: the nearest component among the widget's
// ancestors (a framed control's client widget stands for the control).
TComponent* ParentComponentOf(const QWidget* widget);
// The widget that children of a container go into: a framed control's client widget.
QWidget* ContainerWidgetOf(QWidget* container);
