// Making, placing and showing an item's popup window, and Popup, which shows an item's
// children as a popup menu and runs the menu loop.
#include <memory>

#include "DkCommon.h"
#include "DkCustomItem.h"
#include "DkItemViewer.h"
#include "DkMenuLoop.h"
#include "DkPopupFrame.h"
#include "DkPopupPlacement.h"
#include "DkPopupWindow.h"
#include "DkView.h"
#include "SoundSink.h"
#include "SystemSettings.h"

namespace {

// Set once the first popup with its sound has shown (the process's first sound is slow).
bool gPopupSoundPlayed = false;

// Converts client coordinates of the view's window to screen coordinates. All four edges shift by
// the same origin, so the size is unchanged. A view without a window gets a zero offset and its
// rectangle comes back as it was.
TRect ViewScreenRect(const TDkView& view, const TRect& r) {
  const QPoint o = view.Window() ? view.Window()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  return Rect(r.Left + o.x(), r.Top + o.y(), r.Right + o.x(), r.Bottom + o.y());
}

// The flag is set only in the branch that shows first. Popups shown while the sound is off leave
// it false, so the first popup after the sound is turned on still takes the show-then-sound order.
void ShowWithSound(TDkPopupWindow& window) {
  switch (PopupSoundOrder(SoundEventEnabled("MenuPopup"), !gPopupSoundPlayed)) {
    case TDkPopupSoundOrder::ShowOnly:
      window.ShowPopup();
      break;
    case TDkPopupSoundOrder::ShowThenSound:
      window.ShowPopup();
      // Paints at once; a queued paint would wait behind the sound call and leave the new window
      // blank meanwhile.
      window.repaint();
      SoundSink().PlayEventSound("MenuPopup");
      gPopupSoundPlayed = true;
      break;
    case TDkPopupSoundOrder::SoundThenShow:
      SoundSink().PlayEventSound("MenuPopup");
      window.ShowPopup();
      break;
  }
}

}  // namespace

// Fires the popup events, builds and measures the window, places it and shows it, in that order:
// placement needs the final size, and the size depends on the limits set from the monitor. The
// caller gets a raw pointer to a window that is already visible.
TDkPopupWindow* TDkCustomItem::CreatePopupWindow(TDkView* parentView, TDkItemViewer* parentViewer,
                                                 bool positionAsSubmenu, bool selectFirstItem, bool customizing,
                                                 TPoint popupPoint, int alignment) {
  TDkCustomItem* linked = LinkedItem();
  // The linked item's event comes first, with this item as its argument, then this item's own.
  // Both run before the view is constructed, so changes made by handlers are in place when it is
  // built.
  if (linked != this) linked->FirePopup(this, true);
  FirePopup(this, false);
  TDkView* chevronSource = ChevronSourceView();
  TDkCustomItem* shown = chevronSource && chevronSource->ParentItem() ? chevronSource->ParentItem() : this;
  const bool leftward = parentView && (parentView->State & vsOpenedLeftward);

  auto window = std::make_unique<TDkPopupWindow>(parentView, shown, customizing);
  TDkPopupView* view = window->View();
  if (chevronSource) {
    // The chevron's popup lists the toolbar's hidden items, drawn as a toolbar.
    chevronSource->FreeNotification(view);
    view->ChevronSourceView = chevronSource;
    view->SetIsToolbar(true);
    view->Style = (view->Style & ~vstChevronHint) | (chevronSource->Style & vstChevronHint);
    view->BackgroundColor = clBtnFace;
  }

  TDkPopupPlacementInput in;
  if (parentView && parentViewer) {
    // Brings the viewers' bounds up to date before they are read as the opening item's rectangle
    // and as the rectangles to keep uncovered.
    parentView->ValidatePositions();
    in.ItemRect = ViewScreenRect(*parentView, parentViewer->Bounds);
    // Reusing the parent's monitor keeps a chain of submenus on one screen, even where an item's
    // rectangle straddles two.
    in.MonitorRect = parentView->MonitorRect.IsEmpty() ? MonitorAreaOfRect(in.ItemRect, false) : parentView->MonitorRect;
    in.HasParentView = true;
    in.ParentVertical = parentView->Orientation() == dkvoVertical;
    for (int i = 0; i < parentView->ViewerCount(); ++i) {
      const TDkItemViewer* v = parentView->Viewer(i);
      if (v->Shown) in.ParentViewers.push_back(ViewScreenRect(*parentView, v->Bounds));
    }
  } else {
    in.ItemRect = Rect(popupPoint.X, popupPoint.Y, popupPoint.X, popupPoint.Y);
    in.MonitorRect = MonitorAreaOfPoint(popupPoint, false);
  }
  view->MonitorRect = in.MonitorRect;
  // A chevron popup is limited in width, so its items wrap; a menu is limited in height. Both
  // frame sides come off first: on a monitor 1080 high, MaxHeight is 1080 - 2 * 3 = 1074. This
  // must precede UpdatePositions, which lays out within these limits.
  if (chevronSource)
    view->WrapOffset = in.MonitorRect.Width() - 2 * kDkPopupFrame;
  else
    view->MaxHeight = in.MonitorRect.Height() - 2 * kDkPopupFrame;
  if (selectFirstItem) view->Select(view->FirstSelectable());
  TSize size{0, 0};
  view->UpdatePositions(size);

  in.Size = {window->width(), window->height()};
  in.AsSubmenu = positionAsSubmenu;
  in.Chevron = chevronSource != nullptr;
  in.ChevronSourceVertical = chevronSource && chevronSource->Orientation() == dkvoVertical;
  in.LeftwardInherited = leftward;
  in.DropRightAligned = GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0;
  in.Alignment = static_cast<TDkPopupAlignment>(alignment);
  const TDkPopupPlacement placed = PlacePopup(in);
  // Read back as `leftward` when this view opens a submenu of its own, so the chain keeps its
  // direction.
  if (placed.OpenedLeftward) view->State |= vsOpenedLeftward;
  window->SetAnimationDirections(placed.Directions);
  window->move(placed.Position.X, placed.Position.Y);

  // Until here an exception destroys the window; from here the raw pointer is handed to the parent
  // view and the caller.
  TDkPopupWindow* raw = window.release();
  if (parentView) {
    parentView->SetOpenPopup(raw, view, parentViewer);
    if (parentView->IsToolbar() && parentViewer) {
      parentView->InvalidateViewer(parentViewer);
      if (parentView->Window()) parentView->Window()->repaint();
    }
  }
  view->State |= vsDrawInOrder;
  ShowWithSound(*raw);
  return raw;
}

// The window lives in the inner block, so it is destroyed before the done action runs and the
// action never meets an open popup of this call.
void TDkCustomItem::Popup(int x, int y, bool trackRightButton, int alignment) {
  TDkDoneActionData done;
  {
    std::unique_ptr<TDkPopupWindow> window(CreatePopupWindow(nullptr, nullptr, false, false, false, {x, y}, alignment));
    window->View()->State |= vsIgnoreFirstButtonUp;
    RunMenuTracking(window->View(), false, false, false, trackRightButton, done);
  }
  ExecuteDoneAction(done);
}
