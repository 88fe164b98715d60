// What an item viewer does with the mouse and keys while a menu loop runs.
#include "DkCustomItem.h"
#include "DkItemViewer.h"
#include "DkMenuLoop.h"
#include "DkView.h"

namespace {

bool IsRootToolbar(const TDkView* view, const TDkLoopState& state) {
  return view == state.RootView && view->IsToolbar();
}

}  // namespace

void TDkItemViewer::MouseDown(unsigned shift, int x, int y, TDkLoopState& state) {
  TDkView* view = View();
  TDkCustomItem* item = Item();
  if (!item->Enabled()) {
    // A press on a disabled item ends the loop only on the root view's toolbar-style items;
    // elsewhere the menu stays open.
    if (IsToolbarStyle() && view == state.RootView) state.EndLoop = true;
    return;
  }
  if (IsPtInButtonPart(x, y)) {
    // Menu-style items ignore the press, as MouseUp chooses them without needing a capture.
    if (!IsToolbarStyle()) return;
    if (view == state.RootView) view->State &= ~vsDropdownMode;
    view->CloseChildPopup();
    // Marks the press for MouseUp, which clicks a toolbar-style item only if the capture is still
    // held.
    view->Capture = true;
    view->InvalidateViewer(this);
    return;
  }
  // Read before the flag is set below: the first press on a toolbar menu opens it, and a later
  // press in drop-down mode makes the release close it.
  const bool wasDropdown = (view->State & vsDropdownMode) != 0;
  if (!view->OpenChildPopup(false)) return;
  if (IsRootToolbar(view, state)) {
    if (wasDropdown) state.CloseOnRelease = true;
    view->State |= vsDropdownMode;
  }
  if ((shift & kDkShiftDouble) && !(item->ItemStyle() & dksSplit)) {
    // A double-click on a submenu chooses its default item.
    TDkView* popup = view->OpenView();
    for (int i = 0; popup && i < popup->ViewerCount(); ++i) {
      TDkCustomItem* child = popup->Viewer(i)->Item();
      if (child->Enabled() && child->Visible() && (child->ItemStyle() & dksSelectable) &&
          (child->EffectiveOptions() & DkOption(dkoDefault))) {
        state.DoneAction->DoneAction = dkdaClickItem;
        state.DoneAction->ClickItem = child;
        state.DoneAction->Sound = true;
        state.EndLoop = true;
        return;
      }
    }
  }
}

void TDkItemViewer::MouseUp(int x, int y, TDkLoopState& state) {
  TDkView* view = View();
  // Must be read before CancelCapture clears it.
  const bool captured = view->Capture;
  view->CancelCapture();
  const bool atRoot = view == state.RootView && !state.RootView->IsPopup();
  TDkCustomItem* item = Item();
  // The point is relative to the viewer: for a width of 20, x from 0 to 19 is inside.
  const bool over = view->Selected() == this && x >= 0 && y >= 0 && x < Bounds.Width() && y < Bounds.Height();
  const bool usable = over && item->Enabled() && !(item->ItemStyle() & dksMouseTransparent);
  const bool buttonPart = IsPtInButtonPart(x, y);
  if (usable && (!(item->ItemStyle() & dksSubmenu) || buttonPart) && (!IsToolbarStyle() || captured)) {
    view->GivePriority(this);
    state.DoneAction->DoneAction = dkdaClickItem;
    state.DoneAction->ClickItem = item;
    state.DoneAction->Sound = !atRoot;
    state.EndLoop = true;
    return;
  }
  if (usable && (item->ItemStyle() & dksSubmenu) && !buttonPart) {
    // Releasing over a submenu part leaves its popup open, unless MouseDown asked for the close.
    if (atRoot && state.CloseOnRelease) state.EndLoop = true;
    return;
  }
  // Any other release ends the loop at a root toolbar, while in a popup it leaves the menu open.
  if (atRoot) state.EndLoop = true;
}

void TDkItemViewer::MouseMove(int, int) {}

void TDkItemViewer::MouseWheel(int, int, int) {}

bool TDkItemViewer::KeyDown(int, Qt::KeyboardModifiers, TDkLoopState&) { return false; }
