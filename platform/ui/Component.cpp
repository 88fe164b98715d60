/*
 * Keeps the ownership tree of components and spreads the news when one of them goes away. An owner
 * deletes what it owns, while free notifications link two components that need not own each other.
 * Teardown passes through Destroying, which tells the hook, the listeners and then the owner
 * before any owned component is deleted. Loading and design state are passed down the same tree.
 */
#include "Component.h"

#include <algorithm>
#include <strings.h>

#include "UiExceptions.h"

const TClassInfo& TComponent::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TComponent>("TComponent", &TPersistent::StaticClassInfo())
          .String("Name", &TComponent::Name, &TComponent::SetName)
          .Stored(false)
          .Integer("Tag", [](const TComponent& c) { return static_cast<std::int64_t>(c.Tag); },
                   [](TComponent& c, std::int64_t v) { c.Tag = static_cast<std::intptr_t>(v); })
          .Default(0)
          .Build();
  return info;
}

void TComponent::GetChildren(const TGetChildProc& proc, TComponent* root) {
  // Only the root reports what it owns; called for any other root, this reports nothing.
  if (root != this) return;
  // A copy: the callback may change the list.
  const std::vector<TComponent*> owned = components_;
  // A component that could sit under a parent but has none (a report placed on a form) is
  // one of the root's own children too; left out, it and all beneath it would be lost.
  for (TComponent* c : owned)
    if (!c->HasParent() || !c->GetParentComponent()) proc(c);
}

TComponent::TComponent(TComponent* owner) {
  // The owner gets its opInsert from here, when only the TComponent part of the new object exists,
  // so its handler must not use the derived class yet.
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Does nothing if a derived destructor has already called it, as TComboBox does. From here the
  // derived parts are gone, so listeners told only now would see a bare TComponent.
  Destroying();
  // Owned components go first, last created first; each removes itself from the list.
  while (!components_.empty()) {
    TComponent* child = components_.back();
    delete child;
    // Lets the loop end even if the child is still listed. The object is deleted, so its pointer
    // is only compared.
    if (!components_.empty() && components_.back() == child) components_.pop_back();
  }
  if (owner_) owner_->RemoveComponent(this);
}

namespace {
TComponent::TeardownHook gTeardownHook = nullptr;
}

void TComponent::SetTeardownHook(TeardownHook hook) {
  gTeardownHook = hook;
}

void TComponent::Destroying() {
  if (notified_) return;
  // Set before any call goes out, so a hook or listener that leads back here returns at once and
  // nobody is told twice.
  notified_ = true;
  // The hook runs first, while the listeners are still registered and csDestroying is not yet set
  // by this call.
  if (gTeardownHook) gTeardownHook(this);
  state_ |= csDestroying;
  DetachNotifications();
  if (owner_) owner_->Notification(this, opRemove);
}

void TComponent::DetachNotifications() {
  // Listeners may unregister others while being told, so work on a copy.
  std::vector<TComponent*> listeners;
  listeners.swap(freeNotifies_);
  for (TComponent* other : listeners) {
    auto& back = other->freeNotifies_;
    // The link is undone on the other side before the call, so the other component keeps no
    // pointer to this one for its own teardown.
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    other->Notification(this, opRemove);
  }
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return components_[static_cast<std::size_t>(index)];
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  // Several components may be unnamed, so an empty name matches none of them. The comparison below
  // ignores case: "Edit1" finds "edit1".
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (strcasecmp(c->name_.c_str(), name.c_str()) == 0) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  // Checked before the component leaves its old owner, so a throw leaves both owners' lists as
  // they were.
  if (!component->name_.empty() && FindComponent(component->name_))
    throw EComponentError("A component named " + component->name_ + " already exists");
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  Notification(component, opInsert);
}

// Gives up ownership without deleting the component or sending a Notification. A component that is
// not in the list keeps its owner.
void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it == components_.end()) return;
  components_.erase(it);
  component->owner_ = nullptr;
}

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (owner_ && !name.empty()) {
    TComponent* other = owner_->FindComponent(name);
    // Finding itself is allowed, so "edit1" can be renamed to "Edit1".
    if (other && other != this) throw EComponentError("A component named " + name + " already exists");
  }
  name_ = name;
}

void TComponent::BeginLoading() {
  state_ |= csLoading;
  for (TComponent* c : components_) c->BeginLoading();
}

void TComponent::SetDesigning(bool designing) {
  if (designing)
    state_ |= csDesigning;
  else
    state_ &= ~static_cast<unsigned>(csDesigning);
  for (TComponent* c : components_) c->SetDesigning(designing);
}

void TComponent::EndLoading() {
  // Owned components finish first, so they have left the loading state when this one's Loaded
  // runs.
  for (TComponent* c : components_) c->EndLoading();
  if (!IsLoading()) return;
  // Cleared before the call, so Loaded already sees a component that is no longer loading.
  state_ &= ~static_cast<unsigned>(csLoading);
  Loaded();
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
    freeNotifies_.push_back(component);
  // Registered on both sides, so whichever of the two goes first tells the other. The searches
  // keep repeated calls from adding a second entry and so a second message.
  auto& back = component->freeNotifies_;
  if (std::find(back.begin(), back.end(), this) == back.end()) back.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component),
                      freeNotifies_.end());
  auto& back = component->freeNotifies_;
  back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::Notification(TComponent*, TOperation) {}
