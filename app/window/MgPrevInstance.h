#pragma once
// TMgPrevInstance: keeps more copies of the program than allowed from running. It counts the
// copies that run for the same user (this one included) through an instance registry, works
// out this copy's instance number, and when there are too many asks its handler what to do:
// bring the running copy forward, end this copy, both or neither.
#include <functional>
#include <string>
#include <vector>

enum TmgFoundAction { mgfaRestoreAndQuit, mgfaRestore, mgfaQuit, mgfaNone };

// Where the guard finds the running copies.
class IInstanceRegistry {
public:
  virtual ~IInstanceRegistry() = default;
  // The instance-number text of every running copy, this one included ("" for a copy that
  // carries no number).
  virtual std::vector<std::string> Instances() = 0;
  // Brings another copy's main window forward, restoring it when it is minimised.
  virtual void ActivateOther() = 0;
};

class TMgPrevInstance {
public:
  explicit TMgPrevInstance(IInstanceRegistry& registry) : registry_(registry) {}

  int AllowedInstances = 1;
  int MaxInstances = 2;
  TmgFoundAction FoundAction = mgfaRestoreAndQuit;
  // (Sender, InstanceCount, InstanceNumber, Action): may change the action.
  std::function<void(TMgPrevInstance&, int, int, TmgFoundAction&)> OnAllowedInstancesExceeded;

  // The check. True when this copy is to end at once (the action quits).
  bool CountInstances();

  int InstanceCount() const { return count_; }
  int InstanceNumber() const { return number_; }

private:
  IInstanceRegistry& registry_;
  int count_ = 0;
  int number_ = 0;
};
