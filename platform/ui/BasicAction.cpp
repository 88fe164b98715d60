#include "BasicAction.h"

#include <algorithm>

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) {}

TBasicAction::~TBasicAction() {
  *alive_ = false;
  Destroying();
  // Links outlive their action; they are left without one.
  for (TBasicActionLink* link : links_) link->action_ = nullptr;
  links_.clear();
}

bool TBasicAction::Execute() {
  if (!onExecute_) return false;
  onExecute_(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::SetOnExecute(const TNotifyEvent& value) {
  if (value == onExecute_) return;
  // The links compare their clients with the old handler, so they hear first.
  const std::vector<TBasicActionLink*> links = links_;
  for (TBasicActionLink* link : links) link->SetOnExecute(value);
  onExecute_ = value;
  Change();
}

void TBasicAction::RegisterChanges(TBasicActionLink* link) {
  if (!link || std::find(links_.begin(), links_.end(), link) != links_.end()) return;
  links_.push_back(link);
  link->action_ = this;
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* link) {
  auto it = std::find(links_.begin(), links_.end(), link);
  if (it == links_.end()) return;
  links_.erase(it);
  link->action_ = nullptr;
}

void TBasicAction::Change() {
  const std::vector<TBasicActionLink*> links = links_;
  for (TBasicActionLink* link : links)
    if (std::find(links_.begin(), links_.end(), link) != links_.end() && link->OnChange) link->OnChange(this);
}

TBasicActionLink::~TBasicActionLink() {
  if (action_) action_->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* action) {
  if (action == action_) return;
  if (action_) action_->UnRegisterChanges(this);
  if (action) action->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* component) {
  if (!action_) return false;
  TBasicAction* action = action_;
  // A command may free its action, and this link with its client, along with their form:
  // after it nothing here is touched unless the action is still there.
  const std::shared_ptr<bool> alive = action->alive_;
  action->ActionComponent = component;
  bool result = false;
  try {
    result = action->Execute();
  } catch (...) {
    if (*alive) action->ActionComponent = nullptr;
    throw;
  }
  if (*alive) action->ActionComponent = nullptr;
  return result;
}

bool TBasicActionLink::Update() {
  return action_ && action_->Update();
}
