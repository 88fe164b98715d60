/*
 * Wraps a root item as a component and forwards display, shortcuts and child streaming to it. The
 * root's OnClick leads back to DoPopup, which raises the menu's own OnPopup. The root is created
 * with the menu and deleted by it.
 */
#include "DkPopupMenu.h"

#include "ImageList.h"
#include "TypeInfo.h"

TDkPopupMenu::TDkPopupMenu(TComponent* owner) : TComponent(owner), items_(new TDkRootItem(this)) {
  // A function-local static, so the class is registered once, when the first menu is constructed.
  static const bool registered = (RegisterClass(StaticClassInfo()), true);
  (void)registered;
  items_->SetOwningComponent(this);
  // Handlers see the menu as sender in place of its internal root; other senders pass unchanged.
  items_->OnClick = [this](TComponent* sender) { DoPopup(sender == items_ ? this : sender); };
}

TDkPopupMenu::~TDkPopupMenu() {
  // Marks the menu as being destroyed before its items go.
  Destroying();
  delete items_;
}

const TClassInfo& TDkPopupMenu::StaticClassInfo() {
  using M = TDkPopupMenu;
  // Enumeration names match the enum values by position, so both lists must keep the same order.
  static const TClassInfo info =
      TClassBuilder<M>("TDkPopupMenu", &TComponent::StaticClassInfo())
          .Enumeration("Alignment", {"paLeft", "paRight", "paCenter"}, &M::Alignment, &M::SetAlignment)
          .Default(dkpaLeft)
          .Object("Images", &M::Images, &M::SetImages)
          .Object("LinkSubitems", &M::LinkSubitems, &M::SetLinkSubitems)
          .Set("Options",
               {"dkoDefault", "dkoDropdownArrow", "dkoImageAboveCaption", "dkoLongHintInMenuOnly", "dkoNoRotation",
                "dkoSameWidth", "dkoShowHint", "dkoToolbarStyle", "dkoToolbarSize"},
               &M::Options, &M::SetOptions)
          .Default(0)
          .Enumeration("TrackButton", {"tbRightButton", "tbLeftButton"}, &M::TrackButton, &M::SetTrackButton)
          .Default(dkRightButton)
          .Method("OnPopup")
          .Factory([](TComponent* owner) { return new TDkPopupMenu(owner); })
          .Build();
  return info;
}

void TDkPopupMenu::DoPopup(TComponent* sender) {
  if (OnPopup) OnPopup(sender);
}

void TDkPopupMenu::Popup(int x, int y) {
  // Stored before the blocking call, so an OnPopup handler can already read PopupPoint.
  popupPoint_ = {x, y};
  items_->Popup(x, y, trackButton_ == dkRightButton, alignment_);
}

bool TDkPopupMenu::IsShortCut(TShortCut shortCut) { return items_->IsShortCut(shortCut); }

void TDkPopupMenu::GetChildren(const TGetChildProc& proc, TComponent* root) { items_->GetChildren(proc, root); }

void TDkPopupMenu::SetChildOrder(TComponent* child, int order) { items_->SetChildOrder(child, order); }
