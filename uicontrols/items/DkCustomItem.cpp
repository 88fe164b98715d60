/*
 * Keeps a tree of command items and tells listeners about changes in it. A setter stores its value
 * and reports through Notify, mostly on the parent, whose view shows the item. Insert and Delete
 * are the two places that change the child list and the parent pointer together; Remove, Move and
 * the streaming methods go through them. Options flow down from parent to child, while changes of
 * embedded groups are passed up to the parent and to groups linked to them. Loops that may trigger
 * listeners walk a copy of their list.
 */
#include "DkCustomItem.h"

#include <algorithm>

#include "Application.h"
#include "DkCommon.h"
#include "DkConsts.h"
#include "DkItemActionLink.h"
#include "DkItems.h"
#include "Hints.h"

namespace {

// Counts per thread, so an item has to be destroyed on the thread that created it for the count to
// balance.
thread_local int tItemCount = 0;

[[noreturn]] void RaiseIndexError() {
  throw EDkItemError(DkResourceString(TDkResource::ItemIndexOutOfRange));
}

// Applied to an item's own options and again to the merged ones, because a mask can strip an
// inherited toolbar style and leave the size behind.
TDkItemOptions NormalizedOptions(TDkItemOptions options) {
  // A toolbar size without the toolbar style means nothing.
  if (!(options & DkOption(dkoToolbarStyle))) options &= static_cast<TDkItemOptions>(~DkOption(dkoToolbarSize));
  return options;
}

}  // namespace

void ForgetPostedDkItemClick(TDkCustomItem* item);

int DkItemCount() {
  return tItemCount;
}

TDkCustomItem::TDkCustomItem(TComponent* owner) : TComponent(owner) {
  // Streams can create items by class name as soon as there is one.
  RegisterDkItemClasses();
  ++tItemCount;
}

// The order matters: children go while this item is still whole, then the parent is told, then
// links in both directions are cut, and the listener list is freed near the end.
TDkCustomItem::~TDkCustomItem() {
  ForgetPostedDkItemClick(this);
  // Children go last first; each takes itself out of this item.
  while (!children_.empty()) {
    TDkCustomItem* child = children_.back();
    delete child;
    // Normally the child has already removed itself. This drops an entry that is still there, so
    // the loop cannot delete the same pointer twice.
    if (!children_.empty() && children_.back() == child) children_.pop_back();
  }
  if (parent_) parent_->Remove(this);
  if (linkSubitems_) {
    auto& back = linkSubitems_->linkParents_;
    // Edits the other item's list directly instead of calling SetLinkSubitems, so no change notice
    // is sent from a dying item.
    ListRemoveAndFree(back, this);
  }
  if (linkParents_)
    for (TDkCustomItem* linker : std::vector<TDkCustomItem*>(*linkParents_))
      if (linker->linkSubitems_ == this) linker->SetLinkSubitems(nullptr);
  actionLink_.reset();
  imagesLink_.reset();
  subMenuImagesLink_.reset();
  Destroying();
  notifyList_.reset();
  linkParents_.reset();
  --tItemCount;
}

// ---- properties ----

TBasicAction* TDkCustomItem::Action() const {
  return actionLink_ ? actionLink_->Action() : nullptr;
}

// The parent is the sender and this item the subject. An item without a parent changes silently.
void TDkCustomItem::NotifyChanged(bool needResize) {
  if (parent_) parent_->Notify(parent_, needResize ? ickInvalidateAndResize : ickInvalidate, 0, this);
}

void TDkCustomItem::SetCaption(const std::string& value) {
  if (value == caption_) return;
  caption_ = value;
  NotifyChanged(true);
}

// The value is stored before the siblings are turned off. They get SetChecked(false), which does
// not go on to their own siblings, so the calls end there.
void TDkCustomItem::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  NotifyChanged(false);
  if (value) TurnSiblingsOff();
}

void TDkCustomItem::SetDisplayMode(TDkItemDisplayMode value) {
  if (value == displayMode_) return;
  displayMode_ = value;
  NotifyChanged(true);
}

void TDkCustomItem::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  EnabledChanged();
}

// A checked item that joins a group unchecks the others there; an unchecked one leaves the group
// as it is.
void TDkCustomItem::SetGroupIndex(int value) {
  if (value == groupIndex_) return;
  groupIndex_ = value;
  if (checked_) TurnSiblingsOff();
}

// Going from -1 to 3 asks for a resize, from 3 to 5 only for a repaint.
void TDkCustomItem::SetImageIndex(TImageIndex value) {
  if (value == imageIndex_) return;
  // The size changes only when the item gains or loses its image.
  const bool resize = (imageIndex_ == -1) != (value == -1);
  imageIndex_ = value;
  NotifyChanged(resize);
}

// Serves both image properties: `field` and `link` are the members to replace, and `subMenu` tells
// which pair they are.
void TDkCustomItem::SetImageList(TCustomImageList*& field, std::unique_ptr<TDkImageChangeLink>& link,
                                 TCustomImageList* value, bool subMenu) {
  if (value == field) return;
  TCustomImageList* old = field;
  link.reset();  // unregisters from the old list
  // Must be assigned before the test below, which looks at the current values of both members to
  // see whether the old list is still in use.
  field = value;
  // The same list may serve both as Images and as submenu images.
  if (old && old != images_ && old != subMenuImages_) old->RemoveFreeNotification(this);
  if (value) {
    link = std::make_unique<TDkImageChangeLink>();
    // The size is remembered so that ImageListChanged can tell a resize from a mere change of
    // pictures.
    link->LastWidth = value->Width();
    link->LastHeight = value->Height();
    link->OnChange = [this, subMenu] { ImageListChanged(subMenu); };
    value->RegisterChanges(link.get());
    value->FreeNotification(this);
  }
  // Submenu images concern this item's own children, so its own listeners are told; the item's
  // images concern the parent's view.
  if (subMenu) {
    Notify(this, ickSubMenuImagesChanged, 0, nullptr);
  } else {
    // Swapping one 16x16 list for another only repaints. With no new list the test stops at !value
    // and does not ask the old one for its size.
    const bool resize = !old || !value || old->Width() != value->Width() || old->Height() != value->Height();
    NotifyChanged(resize);
  }
}

void TDkCustomItem::SetImages(TCustomImageList* value) {
  SetImageList(images_, imagesLink_, value, false);
}

void TDkCustomItem::SetSubMenuImages(TCustomImageList* value) {
  SetImageList(subMenuImages_, subMenuImagesLink_, value, true);
}

void TDkCustomItem::ImageListChanged(bool subMenu) {
  TDkImageChangeLink* link = subMenu ? subMenuImagesLink_.get() : imagesLink_.get();
  TCustomImageList* list = subMenu ? subMenuImages_ : images_;
  if (!link || !list) return;
  const bool resized = link->LastWidth != list->Width() || link->LastHeight != list->Height();
  // Stored before the notice goes out, so a further change made by a listener is compared with the
  // present size.
  link->LastWidth = list->Width();
  link->LastHeight = list->Height();
  if (subMenu)
    Notify(this, ickSubMenuImagesChanged, 0, nullptr);
  else
    NotifyChanged(resized);
}

void TDkCustomItem::SetInheritOptions(bool value) {
  if (value == inheritOptions_) return;
  inheritOptions_ = value;
  RefreshOptions();
}

void TDkCustomItem::SetMaskOptions(TDkItemOptions value) {
  if (value == maskOptions_) return;
  maskOptions_ = value;
  RefreshOptions();
}

void TDkCustomItem::SetOptions(TDkItemOptions value) {
  // Normalised before the comparison, so adding a toolbar size without the style counts as no
  // change.
  value = NormalizedOptions(value);
  if (value == options_) return;
  options_ = value;
  RefreshOptions();
}

void TDkCustomItem::SetVisible(bool value) {
  if (value == visible_) return;
  visible_ = value;
  NotifyChanged(true);
}

// Keeps both ends in step: this item points to the group it borrows from, and that group lists
// this item in linkParents_. The free notification lets Notification clear the link when the group
// is destroyed.
void TDkCustomItem::SetLinkSubitems(TDkCustomItem* value) {
  if (value == linkSubitems_) return;
  if (linkSubitems_) ListRemoveAndFree(linkSubitems_->linkParents_, this);
  linkSubitems_ = value;
  if (value) {
    ListAddUnique(value->linkParents_, this);
    value->FreeNotification(this);
  }
  Notify(this, ickSubitemsChanged, 0, nullptr);
}

// Returns a copy, so a caller may change links while walking it.
std::vector<TDkCustomItem*> TDkCustomItem::LinkParents() const {
  return linkParents_ ? *linkParents_ : std::vector<TDkCustomItem*>{};
}

// A property linked to the action is not stored, since the action supplies it. Without an action
// link these tests all answer true.
bool TDkCustomItem::IsAutoCheckStored() const { return !actionLink_ || !actionLink_->IsAutoCheckLinked(); }
bool TDkCustomItem::IsCaptionStored() const { return !actionLink_ || !actionLink_->IsCaptionLinked(); }
bool TDkCustomItem::IsCheckedStored() const { return !actionLink_ || !actionLink_->IsCheckedLinked(); }
bool TDkCustomItem::IsEnabledStored() const { return !actionLink_ || !actionLink_->IsEnabledLinked(); }
bool TDkCustomItem::IsHelpContextStored() const { return !actionLink_ || !actionLink_->IsHelpContextLinked(); }
bool TDkCustomItem::IsHintStored() const { return !actionLink_ || !actionLink_->IsHintLinked(); }
bool TDkCustomItem::IsImageIndexStored() const { return !actionLink_ || !actionLink_->IsImageIndexLinked(); }
bool TDkCustomItem::IsShortCutStored() const { return !actionLink_ || !actionLink_->IsShortCutLinked(); }
bool TDkCustomItem::IsVisibleStored() const { return !actionLink_ || !actionLink_->IsVisibleLinked(); }
bool TDkCustomItem::IsOnClickStored() const { return !actionLink_ || !actionLink_->IsOnExecuteLinked(); }

// ---- tree ----

TDkCustomItem* TDkCustomItem::ItemAt(int index) const {
  if (index < 0 || index >= Count()) RaiseIndexError();
  return children_[static_cast<std::size_t>(index)];
}

// All checks run before the first change, so a refused item leaves the tree untouched. An index
// equal to Count() appends.
void TDkCustomItem::Insert(int index, TDkCustomItem* item) {
  if (!item) throw EInvalidPointer("Invalid pointer operation");
  if (item->parent_) throw EDkItemError(DkResourceString(TDkResource::ItemAlreadyInserted));
  // An item inside itself or inside one of its own descendants would make the tree a cycle.
  for (const TDkCustomItem* p = this; p; p = p->parent_)
    if (p == item) throw EDkItemError(DkResourceString(TDkResource::ItemAlreadyInserted));
  if (index < 0 || index > Count()) RaiseIndexError();
  children_.insert(children_.begin() + index, item);
  item->parent_ = this;
  try {
    Notify(this, ickBeginUpdate, 0, nullptr);
    Notify(this, ickInserted, index, item);
    // The new parent can bring other inherited options, so they are worked out inside the same
    // update.
    item->RefreshOptions();
  } catch (...) {
    // Balances the begin notice when a listener throws; the item stays inserted.
    Notify(this, ickEndUpdate, 0, nullptr);
    throw;
  }
  Notify(this, ickEndUpdate, 0, nullptr);
}

// Detaches the child without freeing it. Listeners are told while it is still in the list and
// still has its parent.
void TDkCustomItem::Delete(int index) {
  if (index < 0 || index >= Count()) RaiseIndexError();
  TDkCustomItem* child = children_[static_cast<std::size_t>(index)];
  Notify(this, ickDeleted, index, child);
  // A listener may have moved things; take out the child wherever it is now.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  child->parent_ = nullptr;
  children_.erase(it);
}

int TDkCustomItem::IndexOf(const TDkCustomItem* item) const {
  auto it = std::find(children_.begin(), children_.end(), item);
  return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

void TDkCustomItem::Remove(TDkCustomItem* item) {
  const int index = IndexOf(item);
  if (index >= 0) Delete(index);
}

// The new index counts after the removal: in A, B, C, Move(0, 2) gives B, C, A. The outer update
// encloses the one sent by Insert, so listeners have to cope with nested begin and end notices.
void TDkCustomItem::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  if (curIndex < 0 || curIndex >= Count() || newIndex < 0 || newIndex >= Count()) RaiseIndexError();
  TDkCustomItem* child = children_[static_cast<std::size_t>(curIndex)];
  Notify(this, ickBeginUpdate, 0, nullptr);
  try {
    Delete(curIndex);
    Insert(newIndex, child);
  } catch (...) {
    Notify(this, ickEndUpdate, 0, nullptr);
    throw;
  }
  Notify(this, ickEndUpdate, 0, nullptr);
}

// ---- listeners ----

void TDkCustomItem::RegisterNotification(const TDkItemChangedProc& proc) {
  if (!notifyList_) notifyList_ = std::make_unique<std::vector<Listener>>();
  for (Listener& l : *notifyList_)
    if (l.proc == proc) {
      ++l.refCount;
      return;
    }
  notifyList_->push_back({proc, 1});
}

void TDkCustomItem::UnregisterNotification(const TDkItemChangedProc& proc) {
  if (!notifyList_) return;
  auto it = std::find_if(notifyList_->begin(), notifyList_->end(), [&](const Listener& l) { return l.proc == proc; });
  if (it == notifyList_->end()) return;
  if (--it->refCount == 0) notifyList_->erase(it);
  // An empty list is freed, which is why Notify tests the pointer again after each call.
  if (notifyList_->empty()) notifyList_.reset();
}

int TDkCustomItem::NotificationCount() const {
  return notifyList_ ? static_cast<int>(notifyList_->size()) : 0;
}

void TDkCustomItem::Notify(TDkCustomItem* sender, TDkItemChangeKind action, int index, TDkCustomItem* item) {
  // Only an item's own changes are passed on. The parent receives them with a foreign sender and
  // does not forward them, so they climb one level.
  if (sender == this) {
    // An embedded group's changes show in its parent's view, and in the views of the groups
    // that link to it.
    if ((itemStyle_ & dksEmbeddedGroup) && parent_) parent_->Notify(this, action, index, item);
    for (TDkCustomItem* linker : LinkParents())
      if (linker != parent_ && (linker->itemStyle_ & dksEmbeddedGroup) && linker->parent_)
        linker->parent_->Notify(linker, action, index, item);
  }
  // A listener may unregister itself while it is called: the walk moves on only when the
  // entry at the current place is still the one just called.
  std::size_t i = 0;
  while (notifyList_ && i < notifyList_->size()) {
    // Copied because the listener may erase its own entry during the call.
    const TDkItemChangedProc proc = (*notifyList_)[i].proc;
    proc(sender, sender != this, action, index, item);
    if (!notifyList_ || i >= notifyList_->size()) break;
    if ((*notifyList_)[i].proc == proc) ++i;
  }
}

// ---- texts, groups, options ----

std::string TDkCustomItem::ShortCutText() const {
  const std::size_t tab = caption_.find('\t');
  if (tab != std::string::npos) return caption_.substr(tab + 1);
  return shortCut_ != 0 ? ShortCutToText(shortCut_) : std::string();
}

std::string TDkCustomItem::HintText() const {
  std::string text = GetShortHint(hint_);
  auto* action = dynamic_cast<TCustomAction*>(Action());
  // The shortcut is appended only if DoHint returns true, the application shows shortcuts in hints
  // and there is a hint to extend, as in "Save (Ctrl+S)".
  if (action && action->DoHint(text) && Application && Application->HintShortCuts && action->ShortCut() != 0 &&
      !text.empty())
    text = text + " (" + ShortCutToText(action->ShortCut()) + ")";
  return text;
}

// Group 0 means no group, so such items are checked independently.
void TDkCustomItem::TurnSiblingsOff() {
  if (groupIndex_ == 0 || !parent_) return;
  for (TDkCustomItem* sibling : std::vector<TDkCustomItem*>(parent_->children_))
    if (sibling != this && sibling->groupIndex_ == groupIndex_) sibling->SetChecked(false);
}

// Takes the parent's effective options without dkoDefault, removes the masked bits and adds the
// item's own. As plain bits, inherited 0110 with mask 0010 and own 1000 gives 1100. The mask does
// not touch the item's own options.
void TDkCustomItem::RefreshOptions() {
  const TDkItemOptions inherited =
      inheritOptions_ && parent_ ? static_cast<TDkItemOptions>(parent_->effectiveOptions_ & ~DkOption(dkoDefault)) : 0;
  const TDkItemOptions options =
      NormalizedOptions(static_cast<TDkItemOptions>((inherited & ~maskOptions_) | options_));
  // Ends the recursion: when nothing changed here, the children inherit the same as before.
  if (options == effectiveOptions_) return;
  const TDkItemOptions changed = options ^ effectiveOptions_;
  effectiveOptions_ = options;
  if (changed & kDkOptionsAffectingLook) NotifyChanged(true);
  for (TDkCustomItem* child : std::vector<TDkCustomItem*>(children_))
    if (child->inheritOptions_) child->RefreshOptions();
}

// ---- component ----

void TDkCustomItem::SetName(const std::string& name) {
  if (name == Name()) return;
  TComponent::SetName(name);
  if (parent_) parent_->Notify(parent_, ickNameChanged, 0, this);
}

// Goes through the setters, so clearing a reference to a removed component also drops its link and
// tells the listeners.
void TDkCustomItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (actionLink_ && component == actionLink_->Action()) SetAction(nullptr);
  if (component == linkSubitems_) SetLinkSubitems(nullptr);
  if (component == images_) SetImages(nullptr);
  if (component == subMenuImages_) SetSubMenuImages(nullptr);
  if (linkParents_) {
    auto* item = dynamic_cast<TDkCustomItem*>(component);
    if (item) ListRemoveAndFree(linkParents_, item);
  }
}

void TDkCustomItem::Loaded() {
  TComponent::Loaded();
  // Applies the action again once the item's properties have been read from the stream.
  if (TBasicAction* action = Action()) ActionChange(action, true);
}

// ---- streaming ----

void TDkCustomItem::GetChildren(const TGetChildProc& proc, TComponent*) {
  for (TDkCustomItem* child : std::vector<TDkCustomItem*>(children_)) proc(child);
}

// A component that is not a child gives index -1 and is ignored. The order is clamped: with 3
// children, 7 becomes 2.
void TDkCustomItem::SetChildOrder(TComponent* child, int order) {
  auto* item = dynamic_cast<TDkCustomItem*>(child);
  const int index = IndexOf(item);
  if (index < 0) return;
  Move(index, std::clamp(order, 0, Count() - 1));
}

// For children of a root item the component that owns the tree is named as parent, not the root
// itself. SetParentComponent does the reverse and finds the root through GetItems.
TComponent* TDkCustomItem::GetParentComponent() const {
  if (parent_ && parent_->owningComponent_) return parent_->owningComponent_;
  return parent_;
}

void TDkCustomItem::SetParentComponent(TComponent* value) {
  // Leaves the old parent first, because Insert refuses an item that still has one. A null value
  // therefore just detaches the item.
  if (parent_) parent_->Remove(this);
  if (auto* item = dynamic_cast<TDkCustomItem*>(value)) {
    item->Add(this);
  } else if (auto* owner = dynamic_cast<IDkItemsOwner*>(value)) {
    if (TDkCustomItem* root = owner->GetItems()) root->Add(this);
  }
}
