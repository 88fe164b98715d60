/*
 * Counts the running copies, picks the lowest unused instance number, and lets a handler change
 * the action once the limit is exceeded.
 */
#include "MgPrevInstance.h"

#include <algorithm>

bool TMgPrevInstance::CountInstances() {
  const std::vector<std::string> numbers = registry_.Instances();
  count_ = static_cast<int>(numbers.size());
  number_ = 1;
  // The search stops at MaxInstances even if taken: with 2, "1" and "2" present still give 2.
  while (number_ < MaxInstances && std::find(numbers.begin(), numbers.end(), std::to_string(number_)) != numbers.end())
    ++number_;
  if (count_ <= AllowedInstances) return false;
  TmgFoundAction action = FoundAction;
  if (OnAllowedInstancesExceeded) OnAllowedInstancesExceeded(*this, count_, number_, action);
  if (action == mgfaRestore || action == mgfaRestoreAndQuit) registry_.ActivateOther();
  return action == mgfaQuit || action == mgfaRestoreAndQuit;
}
