// What happens when an item is executed: its action, its click, the deferred click after a
// menu has closed, and the search for the item with a keyboard shortcut.
#include <QApplication>
#include <QWidget>

#include "Application.h"
#include "DkCommon.h"
#include "DkCustomItem.h"
#include "DkItemActionLink.h"
#include "PostedEventDispatcher.h"
#include "SoundSink.h"

namespace {

// The item whose click is waiting in this thread's event queue.
thread_local TDkCustomItem* tPostedClick = nullptr;

// One handler for the whole program, unlike the posted click, which is kept per thread. It is
// empty until one is installed, so callers test it before the call.
TDkSystemMenuKeyHandler& SystemMenuKeyHandler() {
  static TDkSystemMenuKeyHandler handler;
  return handler;
}

// Insert refuses cycles among children, but LinkSubitems may lead back up the tree. Counting the
// links followed is what ends the recursion then.
constexpr int kMaxLinkHops = 25;
// Popup handlers that keep changing the tree cannot make a shortcut search go on forever.
constexpr int kMaxShortCutRestarts = 25;

// Searches depth first and does not test `parent` itself, which the caller has already done.
// `hops` is passed by value, so siblings do not use up each other's allowance.
bool FindInChildren(TDkCustomItem* parent, TShortCut shortCut, int hops, TDkCustomItem*& found) {
  TDkCustomItem* level = parent;
  if (level->LinkSubitems()) {
    level = level->LinkSubitems();
    // The 25th hop is still followed and the 26th gives up, but only on this branch; the caller
    // goes on with the next sibling.
    if (++hops > kMaxLinkHops) return false;
  }
  for (int i = 0; i < level->Count(); ++i) {
    TDkCustomItem* child = level->ItemAt(i);
    if (child->ShortCut() == shortCut) {
      found = child;
      return true;
    }
    if (FindInChildren(child, shortCut, hops, found)) return true;
  }
  return false;
}

}  // namespace

// Must be called before an item is freed. The queued callback still runs, but finds an empty slot
// and does nothing.
void ForgetPostedDkItemClick(TDkCustomItem* item) {
  if (tPostedClick == item) tPostedClick = nullptr;
}

// The callback captures no item and reads the slot when it runs. If A and then B are posted before
// events are handled, the first callback clicks B and the second finds null.
void PostDkItemClick(TDkCustomItem* item) {
  tPostedClick = item;
  TPostedEventDispatcher::Post([] {
    TDkCustomItem* posted = tPostedClick;
    // Cleared before the click, so that a click posted by the handler itself is not wiped out
    // afterwards.
    tPostedClick = nullptr;
    if (posted) posted->Click();
  });
}

TDkSystemMenuKeyHandler SetDkSystemMenuKeyHandler(TDkSystemMenuKeyHandler handler) {
  TDkSystemMenuKeyHandler previous = std::move(SystemMenuKeyHandler());
  SystemMenuKeyHandler() = std::move(handler);
  return previous;
}

void ExecuteDoneAction(const TDkDoneActionData& data) {
  switch (data.DoneAction) {
    case dkdaNone:
      break;
    case dkdaClickItem:
      if (!data.ClickItem) break;
      if (data.Sound && SoundEventEnabled("MenuCommand")) SoundSink().PlayEventSound("MenuCommand");
      PostDkItemClick(data.ClickItem);
      break;
    case dkdaSystemMenuKey:
      if (SystemMenuKeyHandler()) SystemMenuKeyHandler()(data.Window, data.Key);
      break;
    case dkdaHelpContext: {
      if (!Application) break;
      // A dialog with a help button gets the small context help, any other window the help.
      const QWidget* active = qobject_cast<QApplication*>(QCoreApplication::instance())
                                  ? QApplication::activeWindow()
                                  : nullptr;
      // Without a QApplication there is no active window to ask, and the ordinary help is chosen.
      const bool popup = active && (active->windowFlags() & Qt::WindowContextHelpButtonHint);
      Application->HelpContext(data.ContextID, popup);
      break;
    }
  }
}

// Null drops the link but leaves the values already copied from the action on the item.
void TDkCustomItem::SetAction(TBasicAction* value) {
  if (!value) {
    if (TBasicAction* old = Action()) RemoveFreeNotification(old);
    actionLink_.reset();
    return;
  }
  if (!actionLink_) actionLink_ = std::make_unique<TDkCustomItemActionLink>(this);
  actionLink_->SetAction(value);
  actionLink_->OnChange = [this](TBasicAction* sender) {
    if (sender == Action()) ActionChange(sender, false);
  };
  // While the action is still loading, only properties at their default are filled, so a caption
  // already read for the item survives.
  ActionChange(value, value->IsLoading());
  value->FreeNotification(this);
}

// A default value cannot be told from one set on purpose: with checkDefaults an item with Enabled
// true takes the action's false, while one with false keeps it. An action that is not a
// TCustomAction copies nothing.
void TDkCustomItem::ActionChange(TBasicAction* sender, bool checkDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  if (!checkDefaults || !AutoCheck()) SetAutoCheck(action->AutoCheck());
  if (!checkDefaults || Caption().empty()) SetCaption(action->Caption());
  if (!checkDefaults || !Checked()) SetChecked(action->Checked());
  if (!checkDefaults || Enabled()) SetEnabled(action->Enabled());
  if (!checkDefaults || HelpContext() == 0) SetHelpContext(action->HelpContext());
  if (!checkDefaults || Hint().empty()) SetHint(action->Hint());
  if (!checkDefaults || ImageIndex() == -1) SetImageIndex(action->ImageIndex());
  if (!checkDefaults || ShortCut() == 0) SetShortCut(action->ShortCut());
  if (!checkDefaults || Visible()) SetVisible(action->Visible());
  if (!checkDefaults || !OnClick) OnClick = action->OnExecute();
}

void TDkCustomItem::UpdateFromAction() {
  if (actionLink_) actionLink_->Update();
}

void TDkCustomItem::Click() {
  if (!Enabled()) return;
  // Toggled before any handler runs, so OnClick sees the new state. If both item and action have
  // AutoCheck on, the toggle is left to the action; doing it here too would undo it.
  if (AutoCheck() && (!actionLink_ || !actionLink_->IsAutoCheckLinked())) SetChecked(!Checked());
  // A handler of the item's own wins over the action. One equal to the action's goes through the
  // link instead, except at design time, when it is called directly.
  if (OnClick && Action() && !(OnClick == Action()->OnExecute()))
    OnClick(this);
  else if (!IsDesigning() && actionLink_)
    actionLink_->Execute(this);
  else if (OnClick)
    OnClick(this);
}

void TDkCustomItem::FirePopup(TDkCustomItem* sender, bool fromLink) {
  if (OnPopup) OnPopup(sender, fromLink);
  if (!(ItemStyle() & dksSplit)) Click();
}

TDkCustomItem* TDkCustomItem::FindItemWithShortCut(TShortCut shortCut, TDkCustomItem*& topParent) {
  topParent = nullptr;
  TDkCustomItem* level = LinkedItem();
  int hops = level == this ? 0 : 1;
  if (hops > kMaxLinkHops) return nullptr;
  for (int i = 0; i < level->Count(); ++i) {
    TDkCustomItem* child = level->ItemAt(i);
    if (child->ShortCut() == shortCut) return child;
    TDkCustomItem* found = nullptr;
    if (FindInChildren(child, shortCut, hops, found)) {
      topParent = child;
      return found;
    }
  }
  return nullptr;
}

bool TDkCustomItem::IsShortCut(TShortCut shortCut) {
  // Zero means no shortcut, and the search would match the first item that has none.
  if (shortCut == 0) return false;
  // The first pass is not a restart, so up to 26 passes are made.
  for (int restart = 0; restart <= kMaxShortCutRestarts; ++restart) {
    TDkCustomItem* topParent = nullptr;
    if (!FindItemWithShortCut(shortCut, topParent)) return false;
    TDkCustomItem* level = this;
    for (;;) {
      if (!level->Enabled()) return false;
      TDkCustomItem* linked = level->LinkedItem();
      // Brings the children up to date first, so the Enabled tests further down see the actions'
      // current state.
      if (!IsDesigning())
        for (int i = 0; i < linked->Count(); ++i) linked->ItemAt(i)->UpdateFromAction();
      if (!(level->ItemStyle() & dksEmbeddedGroup)) {
        // The item that owns the children fires first, with the item linking to it as sender.
        if (linked != level) Guarded([&] { linked->FirePopup(level, true); });
        Guarded([&] { level->FirePopup(level, false); });
      }
      // Searched again because the handlers may have moved or freed what the earlier search found.
      // For a match two levels down, topParent is first the child on the way, which becomes the
      // new level, and then null, which ends the descent.
      TDkCustomItem* found = level->FindItemWithShortCut(shortCut, topParent);
      if (!found) break;  // the popup handlers changed the tree: start again
      if (topParent) {
        level = topParent;
        continue;
      }
      if (!found->Enabled()) return false;
      Guarded([&] { found->Click(); });
      return true;
    }
  }
  return false;
}
