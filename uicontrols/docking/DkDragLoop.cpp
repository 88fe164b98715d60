/*
 * Runs the two mouse loops of a dockable window: dragging it between docks and floating, and
 * resizing its floating parent. Both gather their geometry first, then let a TDkTrackingLoop feed
 * pointer positions to rule functions that answer a rectangle. With SmoothDrag the rectangle is
 * applied at every move; otherwise an inverted outline follows the pointer and the window changes
 * only when the loop is accepted. Guards put the cursor, the outline and the flags on the window
 * and its start dock back on the way out.
 */
#include "DkDragLoop.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

#include "DkCommon.h"
#include "DkDockableFrame.h"
#include "DkDockableWindow.h"
#include "DkDragRules.h"
#include "DkDragTargets.h"
#include "DkFloatingWindowParent.h"
#include "DkTrackingLoop.h"
#include "DragOutlineWindow.h"
#include "Screen.h"
#include "SystemSettings.h"

namespace {

TRect ScreenRectOf(const QWidget* w) {
  const QPoint p = w->mapToGlobal(QPoint(0, 0));
  return Bounds(p.x(), p.y(), w->width(), w->height());
}

// Sets the program-wide cursor for the loop's lifetime and puts the previous one back.
class CursorGuard {
public:
  // Must be built before the loop sets its own cursor, since whatever is current here is what the
  // destructor puts back.
  CursorGuard() : previous_(Screen->Cursor()) {}
  ~CursorGuard() { Screen->SetCursor(previous_); }
  CursorGuard(const CursorGuard&) = delete;
  CursorGuard& operator=(const CursorGuard&) = delete;

private:
  TCursor previous_;
};

}  // namespace

// Moves the outline by inverting regions computed from both rectangles; a null rectangle stands
// for no outline on that side. The old rectangle has to come with the thickness it was drawn with.
// Going from floating with a frame of 4 onto a dock, the new outline is 1 thick and the old one 4.
void DrawDragOutline(TDragOutlineWindow& outline, const TRect* newRect, const TRect* oldRect, bool newOverDock,
                     bool oldOverDock, int floatingThickness) {
  const int newT = newOverDock ? 1 : floatingThickness;
  const int oldT = oldOverDock ? 1 : floatingThickness;
  for (const QRegion& r : XorDragFrameRegions(newRect, oldRect, {newT, newT}, {oldT, oldT}, true)) outline.Invert(r);
}

// The drag and resize loops work on the window's private state.
class TDkDragLoop {
public:
  static void DockDrag(TDkCustomDockableWindow* window, TPoint clientPoint, TPoint screenPoint);
  static void FloatResize(TDkCustomDockableWindow* window, int edge, TPoint screenPoint);
};

namespace {

// One drop target: the floating state has none of these.
struct Target {
  // A target's index in the drag's list is also its index in the docks handed to DkDragMove, so
  // the answered index leads straight back to the dock; -1 stands for no dock.
  TDkDock* Dock = nullptr;
  TDkDragDock Drag;
  std::vector<TDkDropRow> Rows;
};

}  // namespace

void TrackDockDrag(TDkCustomDockableWindow* window, TPoint clientPoint, TPoint screenPoint) {
  TDkDragLoop::DockDrag(window, clientPoint, screenPoint);
}

void TrackFloatResize(TDkCustomDockableWindow* window, int edge, TPoint screenPoint) {
  TDkDragLoop::FloatResize(window, edge, screenPoint);
}

// Works in three stages: measure the window for each candidate dock and for floating, track the
// pointer with dragMove (which picks target and outline), and let apply turn these two into a real
// place. The place is applied during the loop only for a smooth drag, and once more at an accepted
// release.
void TDkDragLoop::DockDrag(TDkCustomDockableWindow* w, TPoint clientPoint, TPoint screenPoint) {
  TDkDock* const startDock = w->docked_ ? w->currentDock_ : nullptr;
  // Becomes null by itself if the dock is destroyed while the loop runs, so the cleanup can test
  // it before writing the flags back.
  QPointer<TDkDock> startDockGuard(startDock);
  bool splitAllowed = false;
  if (startDock) {
    startDock->DraggedWindow = w;
    startDock->SplitMode = false;
    startDock->SplitAllowed = false;
    startDock->CommitPositions = true;
    // This layout runs before the start row and position are read below, so they are the committed
    // ones, and it lets the dock report in SplitAllowed whether a split may begin.
    startDock->LayoutDockRows();
    splitAllowed = startDock->SplitAllowed;
  }
  const int startRow = w->dockRow_;
  const int startPos = w->dockPos_;
  const bool smooth = w->SmoothDrag;
  w->smoothDragging_ = smooth;

  // The grab point relative to the moved window: the floating parent when floating.
  QWidget* moved = w->floating_ && w->floatParent_ ? static_cast<QWidget*>(w->floatParent_) : w;
  const TRect client = w->ClientRectInWindow();
  const QPoint pressed(client.Left + clientPoint.X, client.Top + clientPoint.Y);
  // A floating window moves with its parent, so the press point is carried over into the parent's
  // coordinates, frame and caption included.
  const QPoint inMoved = moved == w ? pressed : w->mapTo(moved, pressed);
  TDkDragGrab grab;
  grab.Point = {inMoved.x(), inMoved.y()};
  // The reference is the last pixel, not the size: a window of 100 by 30 gives (99, 29).
  grab.Reference = {moved->width() - 1, moved->height() - 1};

  bool ctrl = (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;

  // Candidate docks: the window's form, then the other forms docks may be found on.
  std::vector<QWidget*> forms;
  if (TForm* form = w->TopForm()) forms.push_back(form);
  for (QWidget* f : w->dockForms_)
    if (std::find(forms.begin(), forms.end(), f) == forms.end()) forms.push_back(f);
  std::vector<Target> targets;
  const TBarOrientation current = OrientationOf(w->currentDock_, w->floating_);
  for (TDkDock* dock : DkCandidateDocks(w, forms)) {
    // Rows and thicknesses are read once here and reused for the whole drag.
    dock->FreezePositions();
    Target t;
    t.Dock = dock;
    t.Drag.ScreenRect = ScreenRectOf(dock->Client());
    t.Drag.Vertical = dock->Vertical();
    if (dock == startDock) {
      t.Drag.OutlineSize = {w->width(), w->height()};
    } else {
      TPoint size;
      // Passing false for canMoveControls only measures the content for this dock; the controls
      // stay where they are.
      w->ArrangeForOrientation(false, current, false, dock, size);
      const int handle = DkDragHandleWidth(w->CloseButtonWhenDocked(), w->DragHandleStyle());
      size.X += 4;
      size.Y += 4;
      (dock->Vertical() ? size.Y : size.X) += handle;
      // With a handle of 8, content of 100 by 22 becomes 112 by 26 in a horizontal dock; in a
      // vertical one the handle adds to the height instead.
      t.Drag.OutlineSize = size;
    }
    const int highest = dock->HighestRow(true);
    // In a dock that packs its rows, whether the window fits along each row beside the row's
    // other windows (a row it does not fit cannot take it in).
    const int room = dock->Vertical() ? dock->Client()->height() : dock->Client()->width();
    const int length = dock->Vertical() ? t.Drag.OutlineSize.Y : t.Drag.OutlineSize.X;
    for (int row = 0; row <= highest; ++row) {
      bool full = false;
      const int thickness = dock->RowThickness(row, &full);
      int used = 0;
      for (TDkCustomDockableWindow* other : dock->VisibleWindows())
        if (other != w && other->LaidOutRow() == row) used += dock->Vertical() ? other->height() : other->width();
      // An exact fit counts: with room for 300 and other windows taking 180, a length of 120 fits
      // and 121 does not. A dock that does not pack its rows accepts any length.
      t.Rows.push_back({thickness, full, !dock->PackRows() || used + length <= room});
    }
    targets.push_back(std::move(t));
  }
  TPoint floatingSize;
  w->ArrangeForOrientation(false, current, true, nullptr, floatingSize);
  TDkFloatingFrame floatingFrame;
  floatingFrame.Frame = w->FloatingFrameSize();
  floatingFrame.CaptionHeight = w->ShowCaption() ? GetSystemMetrics(SM_CYSMCAPTION) : 0;
  floatingSize.X += 2 * floatingFrame.Frame.X;
  // Content of 100 by 50 with a frame of 4 and a caption of 17 gives an outline of 108 by 75.
  floatingSize.Y += 2 * floatingFrame.Frame.Y + floatingFrame.CaptionHeight;

  std::unique_ptr<TDragOutlineWindow> outlineWindow;
  if (!smooth) outlineWindow = std::make_unique<TDragOutlineWindow>();
  TRect outline;
  int target = -1;
  // False only for the first dragMove of a window that starts undocked; dragMove sets it to true
  // afterwards.
  bool searchDocks = startDock != nullptr;
  const TPoint dragStart = screenPoint;
  const bool cannotFloat = w->DockMode() != dmCanFloat;
  CursorGuard cursorGuard;
  const TCursor startCursor = w->cursor().shape() == Qt::SizeAllCursor ? crSizeAll : crDefault;
  Screen->SetCursor(startCursor);

  // `commit`: the layout's rows and positions become the windows' own (the drop at the release).
  const auto apply = [&](TPoint pointer, bool commit) {
    if (target >= 0) {
      Target& t = targets[static_cast<std::size_t>(target)];
      TDkDock* dock = t.Dock;
      const QPoint topLeft = dock->Client()->mapFromGlobal(QPoint(outline.Left, outline.Top));
      TDkDockDropInput in;
      in.Outline = Bounds(topLeft.x(), topLeft.y(), outline.Width(), outline.Height());
      in.VerticalDock = dock->Vertical();
      in.PackRows = dock->PackRows();
      const QPoint inDock = dock->Client()->mapFromGlobal(QPoint(pointer.X, pointer.Y));
      in.PointerInDock = {inDock.x(), inDock.y()};
      in.SplitMode = dock->SplitMode;
      in.DockRow = w->dockRow_;
      in.Rows = t.Rows;
      in.DraggedFullSize = w->FullSize();
      in.SplitAllowed = splitAllowed;
      in.OverStartDock = dock == startDock;
      in.StartRow = startRow;
      in.DragStart = dragStart;
      in.Pointer = pointer;
      const TDkDockDropResult r = DkDockDrop(in);
      // The answer is carried into the next drop, so permission to split lasts from move to move
      // until a drop withdraws it or the window floats.
      splitAllowed = r.SplitAllowed;
      if (r.StartSplit) {
        // The next dragMove sees this flag on the start dock and names that dock as SplitDock.
        dock->SplitMode = true;
        Screen->SetCursor(dock->Vertical() ? crSizeNS : crSizeWE);
      }
      w->dockRow_ = r.Row;
      w->dockPos_ = r.Pos;
      // In a packed row the place only orders: the window goes before the first other window
      // of the row whose middle lies below (beyond) the place it is dropped at.
      if (dock->PackRows() && !r.NewRowBefore && !dock->SplitMode) {
        std::vector<TDkRowSpan> others;
        for (TDkCustomDockableWindow* other : dock->VisibleWindows())
          if (other != w && other->DockRow() == r.Row)
            others.push_back({other->DockPos(), dock->Vertical() ? other->height() : other->width()});
        // The stable sort keeps windows with equal positions in the order the dock lists them.
        std::stable_sort(others.begin(), others.end(),
                         [](const TDkRowSpan& a, const TDkRowSpan& b) { return a.Pos < b.Pos; });
        w->dockPos_ = DkPackedDropPos(others, r.Pos);
      }
      // Only a change of dock, or a return from floating, needs a new parent; a move within the
      // same dock is settled by the layout below.
      if (w->currentDock_ != dock || !w->docked_) w->SetParent(dock);
      // A live drag lays the dock out at every move and keeps the windows' own places until the
      // release: a new row asked for (NewRowBefore holds for this layout only) stays only so.
      if (!smooth || commit) dock->CommitPositions = true;
      w->NewRowBefore = r.NewRowBefore;
      dock->LayoutDockRows();
      w->NewRowBefore = false;
    } else {
      splitAllowed = false;
      w->SetFloatingPosition(outline.TopLeft());
      w->MakeFloating(true);
      // Moves the window only when it lies entirely off the work area, so it may hang partly over
      // an edge during a drag.
      w->KeepOnScreen(true);
    }
    w->update();
  };

  const auto dragMove = [&](TPoint pointer) {
    TDkDragMoveInput in;
    in.Pointer = pointer;
    in.Grab = grab;
    for (const Target& t : targets) in.Docks.push_back(t.Drag);
    in.SearchDocks = searchDocks;
    in.CtrlDown = ctrl;
    in.CannotFloat = cannotFloat;
    if (startDock && startDock->SplitMode)
      for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i].Dock == startDock) in.SplitDock = static_cast<int>(i);
    in.FloatingOutlineSize = floatingSize;
    in.FloatingFrame = floatingFrame;
    in.RequestDock = [&](int i) {
      TDkDock* dock = targets[static_cast<std::size_t>(i)].Dock;
      // A dock without an OnRequestDock handler accepts; a handler can refuse by clearing the
      // flag.
      bool accept = true;
      if (dock->OnRequestDock) dock->OnRequestDock(dock, w, accept);
      return accept;
    };
    const TDkDragMoveResult r = DkDragMove(in);
    searchDocks = true;
    switch (r.Cursor) {
      case dkcNotAllowed: Screen->SetCursor(crNo); break;
      case dkcSizeWE: Screen->SetCursor(crSizeWE); break;
      case dkcSizeNS: Screen->SetCursor(crSizeNS); break;
      default: Screen->SetCursor(startCursor); break;
    }
    const TRect old = outline;
    // Kept before target changes, because the old outline must be erased with the thickness it was
    // drawn with.
    const bool oldOverDock = target >= 0;
    target = r.Target;
    outline = r.Outline;
    if (!smooth) {
      // An empty rectangle is passed as null, so there is nothing to draw or erase for it.
      const TRect* newRect = outline.IsEmpty() ? nullptr : &outline;
      const TRect* oldRect = old.IsEmpty() ? nullptr : &old;
      DrawDragOutline(*outlineWindow, newRect, oldRect, target >= 0, oldOverDock, floatingFrame.Frame.X);
    } else if (!outline.IsEmpty()) {
      apply(pointer, false);
    }
  };

  bool accepted = false;
  TDkTrackingLoop loop;
  loop.CtrlDown = ctrl;
  loop.Move = [&](TPoint p) { dragMove(p); };
  loop.CtrlChanged = [&](bool down) {
    ctrl = down;
    // Ctrl can change while the pointer rests, so the last known point is evaluated again with the
    // new key state.
    dragMove(loop.Last);
  };
  // Everything below runs on every way out of the loop.
  struct Cleanup {
    TDkCustomDockableWindow* w;
    QPointer<TDkDock>& startDock;
    std::unique_ptr<TDragOutlineWindow>& outline;
    bool done = false;
    void Run() {
      // Run is called by hand before the final drop and again by the destructor; the flag makes
      // the second call do nothing.
      if (done) return;
      done = true;
      if (outline) outline->Clear();
      w->smoothDragging_ = false;
      if (startDock) {
        startDock->DraggedWindow = nullptr;
        startDock->SplitMode = false;
        startDock->SplitAllowed = false;
        startDock->CommitPositions = false;
      }
    }
    ~Cleanup() { Run(); }
  } cleanup{w, startDockGuard, outlineWindow};

  // Evaluates the press point itself, so outline and target are set before the pointer first
  // moves.
  dragMove(screenPoint);
  accepted = loop.Run(w, screenPoint);
  // Has to be read before the cleanup, which clears SplitMode.
  const bool wasSplit = startDockGuard && startDockGuard->SplitMode;
  cleanup.Run();
  // The outline is already erased and the dock's drag flags reset here. For a smooth drag this
  // repeats the last place with commit set, which makes the laid out rows and positions the
  // windows' own.
  if (accepted && !outline.IsEmpty()) apply(loop.Last, true);
  if (w->UseLastDock() && w->currentDock_) w->SetLastDock(w->currentDock_);
  // A window that went from floating to docked still holds its old floating parent. Both links are
  // cut before it is hidden, and deleteLater leaves the destruction to the event loop, so events
  // it is still handling can finish.
  if (w->floatParent_ && !w->floating_) {
    TDkFloatingWindowParent* parent = w->floatParent_;
    w->floatParent_ = nullptr;
    parent->hosted_ = nullptr;
    parent->hide();
    parent->deleteLater();
  }
  // Out of split mode the dock lays its rows out the usual way again.
  if (wasSplit && startDockGuard) startDockGuard->LayoutDockRows();
  // Drops tried on the way overwrite row and position. A window that started in row 2, crossed row
  // 0 of some dock and ended up floating keeps row 2.
  if (!w->docked_) {
    w->dockRow_ = startRow;
    w->dockPos_ = startPos;
  }
  if (w->floating_) w->UpdateVisibility();
}

// Resizes the floating parent and fits the window into its client area. Does nothing for a window
// that is not floating.
void TDkDragLoop::FloatResize(TDkCustomDockableWindow* w, int edge, TPoint screenPoint) {
  if (!w->floating_ || !w->floatParent_) return;
  TDkFloatingWindowParent* parent = w->floatParent_;
  TDkResizeLimits limits = w->ClientSizeLimits();
  // The limits concern the client size but the loop sizes the parent, so the difference is added.
  // A parent of 208 by 175 around a window of 200 by 150 adds 8 and 25, and a minimum width of 50
  // becomes 58.
  const TPoint extra{parent->width() - w->width(), parent->height() - w->height()};
  limits.Min.X += extra.X;
  limits.Min.Y += extra.Y;
  // A maximum of 0 means no limit and must stay 0; adding the frame would turn it into a tiny real
  // limit.
  if (limits.Max.X > 0) limits.Max.X += extra.X;
  if (limits.Max.Y > 0) limits.Max.Y += extra.Y;

  w->ResizeBegin(edge);
  struct End {
    TDkCustomDockableWindow* w;
    // Declared before the cleanup below, so it is destroyed after it: ResizeEnd runs once the
    // outline is gone and smoothDragging_ is false.
    ~End() { w->ResizeEnd(); }
  } end{w};

  const bool smooth = w->SmoothDrag;
  w->smoothDragging_ = smooth;
  std::unique_ptr<TDragOutlineWindow> outlineWindow;
  const int thickness = w->FloatingFrameSize().X;
  const TRect start = ScreenRectOf(parent);
  TRect rect = start;
  if (!smooth) {
    outlineWindow = std::make_unique<TDragOutlineWindow>();
    DrawDragOutline(*outlineWindow, &rect, nullptr, false, false, thickness);
  }
  struct Cleanup {
    TDkCustomDockableWindow* w;
    std::unique_ptr<TDragOutlineWindow>& outline;
    ~Cleanup() {
      if (outline) outline->Clear();
      w->smoothDragging_ = false;
    }
  } cleanup{w, outlineWindow};

  const auto resizeApply = [&](const TRect& r) {
    // Arranging is held back until the parent and the window both have their new bounds; the guard
    // releases the lock on the early return too.
    w->LockArrange();
    struct Unlock {
      TDkCustomDockableWindow* w;
      ~Unlock() { w->UnlockArrange(); }
    } unlock{w};
    w->ResizeTrackAccept();
    // ResizeTrackAccept is an overridable hook, so the floating parent is checked again after it.
    if (!w->floatParent_) return;
    TDkFloatingWindowParent* p = w->floatParent_;
    w->floatingPosition_ = r.TopLeft();
    p->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    // The frame is recalculated after the new geometry and before the client rectangle is read,
    // since the window takes its size from that rectangle.
    p->RecalcFrame();
    const TRect c = p->ClientRectInWindow();
    w->SetWindowBounds(0, 0, c.Width(), c.Height());
  };

  TDkTrackingLoop loop;
  loop.Move = [&](TPoint pointer) {
    // Each rectangle comes from the start rectangle and the whole distance since the press, not
    // from the previous one, so clamping at a limit does not add up. Pressed at (500, 300) with
    // the pointer now at (520, 290), the distance is (20, -10).
    TRect r = DkResizeTrackRect(start, edge, {pointer.X - screenPoint.X, pointer.Y - screenPoint.Y}, limits);
    // The window may adjust the proposed rectangle here, before it is applied or drawn.
    w->ResizeTrack(r, start);
    if (smooth) {
      resizeApply(r);
    } else {
      DrawDragOutline(*outlineWindow, &r, &rect, false, false, thickness);
    }
    // Remembered as the outline to erase at the next move and as the result to apply at the
    // release.
    rect = r;
  };
  const bool accepted = loop.Run(parent, screenPoint);
  if (outlineWindow) outlineWindow->Clear();
  // A smooth resize has already applied its last rectangle during the loop.
  if (accepted && !smooth) resizeApply(rect);
  if (w->floating_) w->KeepOnScreen(true);
}
