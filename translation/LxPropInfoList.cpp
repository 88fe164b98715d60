/*
 * Filters an object's registered properties by kind; the list keeps pointers to the registry's
 * entries and does not own them.
 */
#include "LxPropInfoList.h"

#include "Exceptions.h"
#include "Persistent.h"

TLxPropInfoList::TLxPropInfoList(const TPersistent* instance, TLxTypeKinds kinds) {
  if (!instance) return;
  for (const TPropInfo* prop : instance->ClassInfo().Properties()) {
    const auto kind = static_cast<unsigned>(prop->Kind);
    // The range test must come first, since shifting a 32-bit value by 32 or more is undefined.
    if (kind < 32 && (kinds & (1u << kind)) != 0) items_.push_back(prop);
  }
}

const TPropInfo& TLxPropInfoList::Items(int index) const {
  if (index < 0 || index >= Count()) throw ERangeError("Range check error");
  return *items_[static_cast<std::size_t>(index)];
}
