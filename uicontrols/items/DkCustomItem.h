#pragma once
// The item tree behind every toolbar, menu bar and popup menu. An item is pure data: caption,
// image index, check state, shortcut, options and ordered children. Views register as
// listeners and hear of every change (DkItemTypes.h lists the kinds).
#include <QMetaObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Action.h"
#include "DkItemTypes.h"
#include "Geometry.h"
#include "ImageList.h"
#include "NotifyEvent.h"

class TDkCustomItem;
class TDkCustomItemActionLink;

// A change link that remembers the size of the image list it watches.
class TDkImageChangeLink : public TChangeLink {
public:
  int LastWidth = 0;
  int LastHeight = 0;
};
class TDkItemViewer;
class TDkPopupWindow;
class TDkView;

// Listener callback (Sender, Relayed, Action, Index, Item). Copies of one callback are the
// same listener; register and unregister with the same object.
using TDkItemChangedProc = TEvent<TDkCustomItem*, bool, TDkItemChangeKind, int, TDkCustomItem*>;
using TDkPopupEvent = std::function<void(TDkCustomItem* sender, bool fromLink)>;
using TDkSelectEvent = std::function<void(TDkCustomItem* sender, TDkItemViewer* viewer, bool selecting)>;

// What ends a menu loop; run after every popup has closed (ExecuteDoneAction).
enum TDkDoneActionKind : std::uint8_t { dkdaNone, dkdaClickItem, dkdaSystemMenuKey, dkdaHelpContext };

// A component that shows an item tree (toolbar, popup menu): items read from a stream with
// it as parent join its root.
class IDkItemsOwner {
public:
  virtual ~IDkItemsOwner() = default;
  virtual TDkCustomItem* GetItems() = 0;
};

class TDkCustomItem : public TComponent {
public:
  explicit TDkCustomItem(TComponent* owner = nullptr);
  ~TDkCustomItem() override;

  // ---- properties ----
  TBasicAction* Action() const;
  void SetAction(TBasicAction* value);
  bool AutoCheck() const { return autoCheck_; }
  void SetAutoCheck(bool value) { autoCheck_ = value; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);
  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  TDkItemDisplayMode DisplayMode() const { return displayMode_; }
  void SetDisplayMode(TDkItemDisplayMode value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  THelpContext HelpContext() const { return helpContext_; }
  void SetHelpContext(THelpContext value) { helpContext_ = value; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& value) { hint_ = value; }
  TImageIndex ImageIndex() const { return imageIndex_; }
  void SetImageIndex(TImageIndex value);
  // Not owned; the item hears when the list changes or goes. A list of another image size
  // resizes the item.
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* value);
  // Images for the children when they are shown in a popup.
  TCustomImageList* SubMenuImages() const { return subMenuImages_; }
  void SetSubMenuImages(TCustomImageList* value);
  bool InheritOptions() const { return inheritOptions_; }
  void SetInheritOptions(bool value);
  TDkItemOptions MaskOptions() const { return maskOptions_; }
  void SetMaskOptions(TDkItemOptions value);
  TDkItemOptions Options() const { return options_; }
  void SetOptions(TDkItemOptions value);
  // The options in force: the parent's (without dkoDefault) unless InheritOptions is off,
  // minus MaskOptions, plus Options.
  TDkItemOptions EffectiveOptions() const { return effectiveOptions_; }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut value) { shortCut_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  TDkCustomItem* LinkSubitems() const { return linkSubitems_; }
  void SetLinkSubitems(TDkCustomItem* value);
  TDkItemStyle ItemStyle() const { return itemStyle_; }
  // The toolbar or popup menu whose Items root this is; set by it.
  TComponent* OwningComponent() const { return owningComponent_; }
  void SetOwningComponent(TComponent* value) { owningComponent_ = value; }

  TNotifyEvent OnClick;
  TDkPopupEvent OnPopup;
  TDkSelectEvent OnSelect;

  // Whether a property is written to a stream: not when the action link supplies it.
  bool IsAutoCheckStored() const;
  bool IsCaptionStored() const;
  bool IsCheckedStored() const;
  bool IsEnabledStored() const;
  bool IsHelpContextStored() const;
  bool IsHintStored() const;
  bool IsImageIndexStored() const;
  bool IsShortCutStored() const;
  bool IsVisibleStored() const;
  bool IsOnClickStored() const;

  // ---- tree ----
  int Count() const { return static_cast<int>(children_.size()); }
  // EDkItemError "Toolbar item index out of range" outside 0..Count-1.
  TDkCustomItem* ItemAt(int index) const;
  TDkCustomItem* Parent() const { return parent_; }
  void Add(TDkCustomItem* item) { Insert(Count(), item); }
  // EDkItemError "Toolbar item already inserted" when the item has a parent, is this item
  // or one of its ancestors (which would make a cycle); "Toolbar item index out of range"
  // outside 0..Count. Listeners see ickBeginUpdate, ickInserted, ickEndUpdate; the end
  // comes also when a listener raises.
  void Insert(int index, TDkCustomItem* item);
  // Tells ickDeleted while the child is still in place, then takes it out; it is not freed.
  void Delete(int index);
  int IndexOf(const TDkCustomItem* item) const;
  void Remove(TDkCustomItem* item);
  void Move(int curIndex, int newIndex);
  // LinkSubitems when set, else this item: whose children a popup of this item shows.
  TDkCustomItem* LinkedItem() { return linkSubitems_ ? linkSubitems_ : this; }
  // The items whose LinkSubitems point here.
  std::vector<TDkCustomItem*> LinkParents() const;

  // ---- listeners ----
  void RegisterNotification(const TDkItemChangedProc& proc);
  void UnregisterNotification(const TDkItemChangedProc& proc);
  int NotificationCount() const;
  void Notify(TDkCustomItem* sender, TDkItemChangeKind action, int index, TDkCustomItem* item);

  // ---- texts and groups ----
  // The caption's part after its first TAB, else the text of ShortCut, else "".
  std::string ShortCutText() const;
  // The short hint, with the action's shortcut in brackets when the application wants that.
  std::string HintText() const;
  void TurnSiblingsOff();
  void RefreshOptions();

  // ---- commands (clicks, shortcuts) ----
  // Nothing when disabled; AutoCheck toggles Checked unless the action does it; then OnClick
  // or the action's Execute.
  virtual void Click();
  // OnPopup, then (unless a split item) Click: opening a submenu counts as clicking it.
  virtual void FirePopup(TDkCustomItem* sender, bool fromLink);
  // Asks the action link to update the action.
  virtual void UpdateFromAction();
  // The item with this shortcut in the tree below (following LinkSubitems for at most 25
  // hops); topParent is the child of this item on the path when the match lies deeper.
  TDkCustomItem* FindItemWithShortCut(TShortCut shortCut, TDkCustomItem*& topParent);
  // Runs the item with this shortcut: fires the popups on the way down, then its Click.
  // False when none is found, it or an item on the path is disabled, or the tree kept
  // changing under the popup handlers (after 25 restarts).
  bool IsShortCut(TShortCut shortCut);
  // Copies the action's state; with checkDefaults only into properties still at default.
  virtual void ActionChange(TBasicAction* sender, bool checkDefaults);

  // ---- popups (built with the views, DkPopupCreate.cpp) ----
  // The view whose hidden items a chevron's popup shows; none for other items.
  virtual TDkView* ChevronSourceView() const { return nullptr; }
  // Fires OnPopup, then makes, places and shows the window of this item's children: below or
  // beside `parentViewer` of `parentView`, or at `popupPoint` (screen) without a parent view,
  // with `alignment` (a TDkPopupAlignment) relative to the point. A parent view takes the
  // window as its open popup; otherwise the caller owns it.
  TDkPopupWindow* CreatePopupWindow(TDkView* parentView, TDkItemViewer* parentViewer, bool positionAsSubmenu,
                                    bool selectFirstItem, bool customizing, TPoint popupPoint, int alignment);
  // Shows the children as a popup menu at (x, y) and runs the menu loop until it ends; the
  // chosen item's click comes after the window has gone.
  void Popup(int x, int y, bool trackRightButton, int alignment);

  void SetName(const std::string& name) override;

  // ---- streaming: items are written as children of their root ----
  // Calls `proc` for every child in order.
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  // Moves a child to `order` (clamped to the children); nothing for a non-child.
  void SetChildOrder(TComponent* child, int order) override;
  bool HasParent() const override { return true; }
  // The owning toolbar or popup menu of the parent when it has one, else the parent.
  TComponent* GetParentComponent() const override;
  // Takes the item out of its parent, then appends it to `value`: an item, or the root of
  // an items owner (a toolbar or popup menu).
  void SetParentComponent(TComponent* value) override;

protected:
  // The parent hears ickInvalidateAndResize (needResize) or ickInvalidate for this item.
  virtual void NotifyChanged(bool needResize);
  virtual void EnabledChanged() { NotifyChanged(false); }
  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;
  void SetItemStyle(TDkItemStyle style) { itemStyle_ = style; }

private:
  friend class TDkCustomItemActionLink;
  struct Listener {
    TDkItemChangedProc proc;
    int refCount;
  };

  void SetImageList(TCustomImageList*& field, std::unique_ptr<TDkImageChangeLink>& link, TCustomImageList* value,
                    bool subMenu);
  void ImageListChanged(bool subMenu);

  std::unique_ptr<TDkCustomItemActionLink> actionLink_;
  TCustomImageList* images_ = nullptr;
  std::unique_ptr<TDkImageChangeLink> imagesLink_;
  TCustomImageList* subMenuImages_ = nullptr;
  std::unique_ptr<TDkImageChangeLink> subMenuImagesLink_;
  bool autoCheck_ = false;
  std::string caption_;
  bool checked_ = false;
  TDkItemDisplayMode displayMode_ = dkdmDefault;
  bool enabled_ = true;
  TDkItemOptions effectiveOptions_ = 0;
  int groupIndex_ = 0;
  THelpContext helpContext_ = 0;
  std::string hint_;
  TImageIndex imageIndex_ = -1;
  std::vector<TDkCustomItem*> children_;
  TDkItemStyle itemStyle_ = dksSelectable | dksRepaintOnSelect | dksRepaintOnHot;
  std::unique_ptr<std::vector<TDkCustomItem*>> linkParents_;
  TDkItemOptions maskOptions_ = 0;
  TDkItemOptions options_ = 0;
  bool inheritOptions_ = true;
  std::unique_ptr<std::vector<Listener>> notifyList_;
  TDkCustomItem* parent_ = nullptr;
  TComponent* owningComponent_ = nullptr;
  TShortCut shortCut_ = 0;
  TDkCustomItem* linkSubitems_ = nullptr;
  bool visible_ = true;
};

// Number of items alive on this thread.
int DkItemCount();

// The record a menu loop fills to say what happens once every popup has closed.
struct TDkDoneActionData {
  TDkDoneActionKind DoneAction = dkdaNone;
  TDkCustomItem* ClickItem = nullptr;  // dkdaClickItem
  bool Sound = false;                  // dkdaClickItem: play "MenuCommand" when enabled
  QWidget* Window = nullptr;           // dkdaSystemMenuKey
  int Key = 0;                         // dkdaSystemMenuKey
  THelpContext ContextID = 0;          // dkdaHelpContext
};

// Runs the done action: a click item is clicked later, when the thread next handles its
// events (and not at all when the item is freed first); a system-menu key goes to the
// handler the menu bar installs; a help context goes to the application's help.
void ExecuteDoneAction(const TDkDoneActionData& data);
// The menu bar's handler of a system-menu key (window, key); returns the previous one.
using TDkSystemMenuKeyHandler = std::function<void(QWidget* window, int key)>;
TDkSystemMenuKeyHandler SetDkSystemMenuKeyHandler(TDkSystemMenuKeyHandler handler);
// Posts a click of `item` to this thread's event loop, replacing one still waiting.
void PostDkItemClick(TDkCustomItem* item);
