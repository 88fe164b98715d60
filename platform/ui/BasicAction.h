#pragma once
// Actions: one command (its OnExecute) shared by several clients (menu and toolbar items).
// A client reaches its action through an action link; the action tells its links when it
// changes, so every client shows the action's current state.
#include <functional>
#include <memory>
#include <vector>

#include "Component.h"
#include "NotifyEvent.h"

class TBasicActionLink;

class TBasicAction : public TComponent {
public:
  explicit TBasicAction(TComponent* owner = nullptr);
  ~TBasicAction() override;

  // Runs OnExecute; false when none is assigned.
  virtual bool Execute();
  // Runs OnUpdate; false when none is assigned.
  virtual bool Update();

  const TNotifyEvent& OnExecute() const { return onExecute_; }
  // Also tells every link, so clients whose click was the old handler follow.
  void SetOnExecute(const TNotifyEvent& value);
  TNotifyEvent OnUpdate;

  // The client that executes the action at the moment (set by the link around Execute).
  TComponent* ActionComponent = nullptr;

  void RegisterChanges(TBasicActionLink* link);
  void UnRegisterChanges(TBasicActionLink* link);
  int LinkCount() const { return static_cast<int>(links_.size()); }

protected:
  // Tells every link's OnChange that the action changed.
  void Change();
  const std::vector<TBasicActionLink*>& Links() const { return links_; }

private:
  friend class TBasicActionLink;
  TNotifyEvent onExecute_;
  // Reset when the action goes, so a link can tell after a command that freed it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<TBasicActionLink*> links_;
};

class TBasicActionLink {
public:
  TBasicActionLink() = default;
  virtual ~TBasicActionLink();
  TBasicActionLink(const TBasicActionLink&) = delete;
  TBasicActionLink& operator=(const TBasicActionLink&) = delete;

  TBasicAction* Action() const { return action_; }
  // Unregisters from the old action and registers with the new one.
  void SetAction(TBasicAction* action);

  // Executes the action with `component` as its ActionComponent; false without an action.
  virtual bool Execute(TComponent* component = nullptr);
  // Asks the action to update itself.
  virtual bool Update();
  virtual bool IsOnExecuteLinked() { return true; }
  virtual void SetOnExecute(const TNotifyEvent&) {}

  // Called whenever the linked action changes.
  std::function<void(TBasicAction* sender)> OnChange;

private:
  friend class TBasicAction;
  TBasicAction* action_ = nullptr;
};
