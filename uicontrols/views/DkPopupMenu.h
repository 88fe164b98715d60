#pragma once
// A context menu component: an item tree (`Items`) shown as a popup menu at a point. The
// items are streamed as the menu's children; OnPopup fires before the menu shows, so the
// program can set check marks first. Shortcuts of its items work through IsShortCut.
#include <string>

#include "DkItems.h"
#include "DkPopupPlacement.h"
#include "NotifyEvent.h"

enum TDkTrackButton : int { dkRightButton, dkLeftButton };

class TDkPopupMenu : public TComponent, public IDkItemsOwner {
public:
  explicit TDkPopupMenu(TComponent* owner = nullptr);
  ~TDkPopupMenu() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TDkRootItem* Items() const { return items_; }
  // The images of the menu's items (the root's submenu images). Not owned.
  TCustomImageList* Images() const { return items_->SubMenuImages(); }
  void SetImages(TCustomImageList* value) { items_->SetSubMenuImages(value); }
  TDkCustomItem* LinkSubitems() const { return items_->LinkSubitems(); }
  void SetLinkSubitems(TDkCustomItem* value) { items_->SetLinkSubitems(value); }
  TDkItemOptions Options() const { return items_->Options(); }
  void SetOptions(TDkItemOptions value) { items_->SetOptions(value); }

  // Where the menu opens relative to the point, and which button chooses an item.
  TDkPopupAlignment Alignment() const { return alignment_; }
  void SetAlignment(TDkPopupAlignment value) { alignment_ = value; }
  TDkTrackButton TrackButton() const { return trackButton_; }
  void SetTrackButton(TDkTrackButton value) { trackButton_ = value; }
  // The point of the last Popup (screen coordinates).
  TPoint PopupPoint() const { return popupPoint_; }

  // Fires before the menu shows (sender: the menu).
  TNotifyEvent OnPopup;

  // Shows the menu at (x, y) and returns when it has closed; the chosen item's click follows
  // from the event loop.
  virtual void Popup(int x, int y);
  // Runs the item with this shortcut (firing the popups on the way); false when none.
  bool IsShortCut(TShortCut shortCut);

  TDkCustomItem* GetItems() override { return items_; }
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;

protected:
  virtual void DoPopup(TComponent* sender);

private:
  TDkRootItem* items_;
  TDkPopupAlignment alignment_ = dkpaLeft;
  TDkTrackButton trackButton_ = dkRightButton;
  TPoint popupPoint_;
};
