// A view's part in the menu loop: moving the selection by keys, opening and closing
// submenus, choosing an item, scrolling a tall popup, and running the loop on a toolbar.
#include <QCursor>

#include "DkCustomItem.h"
#include "DkItemViewer.h"
#include "DkMenuLoop.h"
#include "DkPopupPlacement.h"
#include "DkPopupScroll.h"
#include "DkPopupWindow.h"
#include "DkSelection.h"
#include "DkView.h"
#include "MouseCapture.h"

namespace {

// Copies what the free selection functions need into plain entries, one per viewer and in viewer
// order. Hidden items get an entry too, so an index those functions return can be used directly
// with Viewer().
std::vector<TDkSelectEntry> SelectEntries(const TDkView& view) {
  std::vector<TDkSelectEntry> entries;
  entries.reserve(static_cast<std::size_t>(view.ViewerCount()));
  for (int i = 0; i < view.ViewerCount(); ++i) {
    const TDkItemViewer* v = view.Viewer(i);
    const TDkCustomItem* item = v->Item();
    TDkSelectEntry e;
    // A clipped viewer counts as shown, so the keys can reach an item scrolled out of a tall
    // popup; SelectAndShow then scrolls it in.
    e.Shown = v->Shown || v->Clipped;
    e.Visible = item->Visible();
    e.Selectable = (item->ItemStyle() & dksSelectable) != 0;
    e.DontSelectFirst = (item->ItemStyle() & dksDontSelectFirst) != 0;
    e.Enabled = item->Enabled();
    e.CaptionShown = v->CaptionShown();
    e.Caption = item->Caption();
    entries.push_back(std::move(e));
  }
  return entries;
}

// A negative index means that nothing was found and becomes null.
TDkItemViewer* ViewerAt(TDkView& view, int index) { return index < 0 ? nullptr : view.Viewer(index); }

// The first toolbar view from `view` up through its parent views.
TDkView* TopToolbar(TDkView* view) {
  while (view && !view->IsToolbar()) view = view->ParentView();
  return view;
}

// Select must come first, because ScrollSelectedIntoView works on the view's current selection.
void SelectAndShow(TDkView* view, TDkItemViewer* viewer) {
  view->Select(viewer);
  view->ScrollSelectedIntoView();
}

// Closes `view`'s popup (the caller is that popup's view and must not touch itself after).
void CloseThisPopup(TDkView* parent) {
  const bool toolbar = parent->IsToolbar();
  // Without this, drop-down mode would outlast the popup, and the next move along the toolbar
  // would open a submenu again through FollowOnTop.
  if (toolbar) parent->State &= ~vsDropdownMode;
  parent->CloseChildPopup();
}

// After the top toolbar moved its selection: in drop-down mode the new item's submenu opens
// (unless it opens on clicks only), else the open one closes.
void FollowOnTop(TDkView* top) {
  TDkItemViewer* sel = top->Selected();
  if ((top->State & vsDropdownMode) && sel && !(sel->Item()->ItemStyle() & dksOpenOnClickOnly))
    top->OpenChildPopup(true);
  else
    top->CloseChildPopup();
}

}  // namespace

TDkItemViewer* TDkView::NextSelectable(TDkItemViewer* current, bool forward) {
  // The entries read the Shown and Clipped flags, which the layout sets, so the layout must be up
  // to date before they are built.
  ValidatePositions();
  return ViewerAt(*this, ::NextSelectable(SelectEntries(*this), IndexOfViewer(current), forward));
}

TDkItemViewer* TDkView::FirstSelectable() {
  ValidatePositions();
  return ViewerAt(*this, ::FirstSelectable(SelectEntries(*this)));
}

TDkItemViewer* TDkView::NextViewerWithAccel(TDkItemViewer* current, char32_t key, bool requireEnabled,
                                            bool& isOnly) {
  ValidatePositions();
  return ViewerAt(*this,
                  ::NextViewerWithAccel(SelectEntries(*this), IndexOfViewer(current), key, requireEnabled, isOnly));
}

void TDkView::CancelCapture() {
  if (!Capture) return;
  // Cleared before LosingCapture runs, so a nested call from there returns at once.
  Capture = false;
  SetLastMousePoint(kNoMousePoint);
  if (selected_) selected_->LosingCapture();
}

void TDkView::ScrollSelectedIntoView() {
  // Only a clipped selection needs scrolling. The new offset takes effect through a fresh layout,
  // hence the invalidate and validate pair below.
  if (!selected_ || !selected_->Clipped) return;
  ScrollOffset = ::ScrollIntoView(ScrollOffset, selected_->Bounds, MaxHeight);
  InvalidatePositions();
  ValidatePositions();
}

void TDkView::ScrollOneItem(bool down) {
  std::vector<TDkScrollEntry> entries;
  for (const auto& v : viewers_)
    entries.push_back({v->Bounds, v->Shown || v->Clipped, (v->Item()->ItemStyle() & dksSeparator) != 0});
  ScrollOffset = ::ScrollOneItem(ScrollOffset, entries, MaxHeight, down);
  InvalidatePositions();
  ValidatePositions();
}

bool TDkView::OpenChildPopup(bool selectFirst) {
  // Both timers stop first, so that a pending open or close cannot undo what this call decides.
  StopTimer(dkvtClose);
  StopTimer(dkvtOpen);
  // If the selected item's popup is already open, it is left alone. Otherwise the old popup closes
  // even when the new selection has no submenu or is disabled, and the result is then false.
  if (selected_ != openViewer_) {
    CloseChildPopup();
    TDkItemViewer* sel = selected_;
    if (sel && sel->Item()->Enabled() && (sel->Item()->ItemStyle() & dksSubmenu))
      sel->Item()->CreatePopupWindow(this, sel, IsPopup(), selectFirst, false, {0, 0}, dkpaLeft);
  }
  return openView_ != nullptr;
}

bool TDkView::ExecuteSelected(TDkLoopState& state) {
  TDkItemViewer* sel = selected_;
  // With nothing selected the result is true and no action is recorded, so KeyDown just ends the
  // loop.
  if (!sel) return true;
  TDkCustomItem* item = sel->Item();
  // A split item skips the submenu: Enter clicks it, while the arrow keys can still open its
  // popup.
  if (!(item->ItemStyle() & dksSplit) && OpenChildPopup(true)) {
    if (IsToolbar() && !ParentView()) State |= vsDropdownMode;
    return false;
  }
  if (item->ItemStyle() & dksSelectable) {
    GivePriority(sel);
    state.DoneAction->DoneAction = dkdaClickItem;
    state.DoneAction->ClickItem = item;
    // Silent only for an item on the root view of a toolbar; an item in a popup dropped from that
    // toolbar gets the sound.
    state.DoneAction->Sound = this != state.RootView || state.RootView->IsPopup();
  }
  return true;
}

// Some branches close the popup this view belongs to, which frees the view. They return without
// touching a member again, and the caller must not use the view afterwards unless it knows it
// still exists.
bool TDkView::KeyDown(int key, Qt::KeyboardModifiers shift, TDkLoopState& state) {
  TDkView* top = TopToolbar(this);
  // Without a toolbar among the parents top is null and this is false, so the arrow keys act as in
  // a plain popup menu.
  const bool horizontalTop = top && top->Orientation() != dkvoVertical;
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      SelectAndShow(this, NextSelectable(selected_, key == Qt::Key_Tab && !(shift & Qt::ShiftModifier)));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Only a submenu that opened keeps the loop running. A disabled selection skips
      // ExecuteSelected, so the loop ends with no action from here.
      if (selected_ && selected_->Item()->Enabled() && !ExecuteSelected(state)) return true;
      state.EndLoop = true;
      return true;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_F10:
      state.EndLoop = true;
      return true;
    case Qt::Key_Escape:
      // One Escape leaves a menu bar's menus, as desktop programs do (the focus stays where it
      // was); in a submenu, or under a popup menu, it closes that menu only.
      if (this == state.RootView || (parentView_ == state.RootView && parentView_->IsToolbar()))
        state.EndLoop = true;
      else if (parentView_)
        CloseThisPopup(parentView_);  // frees this view
      return true;
    case Qt::Key_Home:
      // Home and End search from no current viewer: forward finds the first selectable one,
      // backward the last.
      SelectAndShow(this, NextSelectable(nullptr, true));
      return true;
    case Qt::Key_End:
      SelectAndShow(this, NextSelectable(nullptr, false));
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const bool left = key == Qt::Key_Left;
      // On a vertical toolbar Up and Down move the selection, so both Left and Right open the
      // submenu.
      if (this == top && !horizontalTop) {
        if (OpenChildPopup(true)) State |= vsDropdownMode;
        return true;
      }
      // Right inside a popup tries the selected item's submenu first; only if none opens does it
      // move on along the top toolbar.
      if (!left && this != top && OpenChildPopup(true)) return true;
      if (horizontalTop) {
        // With toolbar, menu and submenu open, Left in the submenu closes just that one, while
        // Left in the menu moves the toolbar's selection back.
        if (left && this != top && parentView_ != top) {
          parentView_->CloseChildPopup();  // frees this view
          return true;
        }
        SelectAndShow(top, top->NextSelectable(top->Selected(), !left));
        FollowOnTop(top);  // may free this view
        return true;
      }
      // Without a horizontal toolbar on top, Left closes one level, but never the root view.
      if (left && this != state.RootView && parentView_) CloseThisPopup(parentView_);
      return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (this == top && horizontalTop) {
        if (OpenChildPopup(true)) State |= vsDropdownMode;
        return true;
      }
      SelectAndShow(this, NextSelectable(selected_, key == Qt::Key_Down));
      return true;
    case Qt::Key_F1:
      // The nearest selected item with a help context wins, from this view up through its parents.
      // If none has one, the key counts as handled and the loop goes on.
      for (TDkView* v = this; v; v = v->ParentView()) {
        TDkItemViewer* sel = v->Selected();
        if (sel && sel->Item()->HelpContext() != 0) {
          state.DoneAction->DoneAction = dkdaHelpContext;
          state.DoneAction->ContextID = sel->Item()->HelpContext();
          state.EndLoop = true;
          break;
        }
      }
      return true;
    default:
      return false;
  }
}

void TDkView::EnterToolbarLoop(unsigned options) {
  if (IsPopup() || (State & vsModalLoop)) return;
  TDkDoneActionData done;
  // Keeps only the accelerator flag, so drop-down mode and the other states of an earlier loop do
  // not carry over.
  State &= vsAccelsVisible;
  RunMenuTracking(this, (options & 1) != 0, (options & 2) != 0, (options & 4) != 0, false, done);
  StopAllTimers();
  CloseChildPopup();
  const QPoint p = QCursor::pos();
  UpdateSelection(TPoint{p.x(), p.y()}, true);
  SetAccelsVisibility(false);
  Select(nullptr);
  // Runs last, after the timers, popup and selection are cleared, and no member is used after it,
  // since the action can run the program's own code.
  ExecuteDoneAction(done);
}
