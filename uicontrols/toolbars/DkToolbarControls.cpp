// Control items of a toolbar: made for controls put on it, dropped with controls that go, and
// controls behind the chevron kept out of the Tab order.
#include <QWidget>

#include <algorithm>
#include <string>

#include "DkToolbar.h"
#include "DkToolbarView.h"

TDkControlItem* TDkCustomToolbar::AddControlItem(int index, QWidget* control) {
  TComponent* owner = Owner();
  auto* item = new TDkControlItem(owner, control);
  if (IsDesigning() && owner) {
    for (int n = 1;; ++n) {
      const std::string name = "DkControlItem" + std::to_string(n);
      if (!owner->FindComponent(name)) {
        item->SetName(name);
        break;
      }
    }
  }
  items_->Insert(index, item);
  Track(control, item);
  return item;
}

TDkControlItem* TDkCustomToolbar::FindControlItem(const QWidget* control) const {
  for (int i = 0; i < items_->Count(); ++i)
    if (auto* item = dynamic_cast<TDkControlItem*>(items_->ItemAt(i)); item && item->Control() == control)
      return item;
  return nullptr;
}

void TDkCustomToolbar::CreateMissingControlItems() {
  const QObjectList children = Client()->children();
  for (QObject* child : children) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w) continue;
    if (TDkControlItem* item = FindControlItem(w)) {
      Track(w, item);
      continue;
    }
    AddControlItem(items_->Count(), w);
  }
}

void TDkCustomToolbar::Track(QWidget* control, TDkControlItem* item) {
  for (auto [it, end] = controlItems_.equal_range(control); it != end; ++it)
    if (it->second == item) return;
  controlItems_.emplace(control, item);
  item->FreeNotification(this);
  control->installEventFilter(this);
}

void TDkCustomToolbar::ControlInserted(QWidget* control) {
  if (IsLoading() || IsDestroying() || control->parentWidget() != Client()) return;
  if (TDkControlItem* item = FindControlItem(control)) {
    Track(control, item);
    return;
  }
  AddControlItem(items_->Count(), control);
}

void TDkCustomToolbar::ControlRemoved(QObject* control) {
  if (controlItems_.find(control) == controlItems_.end()) return;
  // The control may be in the middle of its destruction, and so may its item (an item frees
  // its control first). Look again once both have finished: an item that is still there
  // goes, without freeing the control a second time.
  QMetaObject::invokeMethod(
      this,
      [this, control] {
        auto range = controlItems_.equal_range(control);
        std::vector<TDkControlItem*> items;
        for (auto it = range.first; it != range.second; ++it) items.push_back(it->second);
        controlItems_.erase(control);
        for (TDkControlItem* item : items) {
          item->RemoveFreeNotification(this);
          if (item->Control() == control) {
            // Moved elsewhere and alive: the item lets go of it.
            if (static_cast<const QObject*>(item->Control()->parentWidget()) == Client()) continue;
            item->SetControl(nullptr);
          }
          delete item;
        }
      },
      Qt::QueuedConnection);
}

void TDkCustomToolbar::Notification(TComponent* component, TOperation operation) {
  TDkCustomDockableWindow::Notification(component, operation);
  if (operation != opRemove) return;
  std::erase_if(controlItems_, [component](const auto& entry) { return entry.second == component; });
}

void TDkCustomToolbar::UpdateOffEdgeFocus() {
  std::vector<QWidget*> offEdge;
  view_->GetOffEdgeControls(offEdge);
  std::vector<QWidget*> hide;
  for (QWidget* w : offEdge) {
    hide.push_back(w);
    for (QWidget* inner : w->findChildren<QWidget*>()) hide.push_back(inner);
  }
  // Back into the Tab order: those no longer off the edge.
  for (auto it = hiddenFocus_.begin(); it != hiddenFocus_.end();) {
    if (std::find(hide.begin(), hide.end(), it->first) == hide.end()) {
      if (it->first) it->first->setFocusPolicy(it->second);
      it = hiddenFocus_.erase(it);
    } else {
      ++it;
    }
  }
  for (QWidget* w : hide) {
    if (hiddenFocus_.count(w)) continue;
    hiddenFocus_.emplace(w, w->focusPolicy());
    w->setFocusPolicy(Qt::NoFocus);
  }
}

std::vector<QWidget*> TDkCustomToolbar::GetTabOrderList() const {
  std::vector<QWidget*> list;
  QWidget* client = Client();
  for (QWidget* w = client->nextInFocusChain(); w && w != client; w = w->nextInFocusChain()) {
    if (!client->isAncestorOf(w)) continue;
    if ((w->focusPolicy() & Qt::TabFocus) == 0) continue;
    if (std::find(list.begin(), list.end(), w) != list.end()) break;
    list.push_back(w);
  }
  return list;
}
