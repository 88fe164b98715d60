#pragma once
// Walks the published properties of an object and of the persistent objects its properties
// hold, naming each by its dotted path ("Font.Color"). The control base's property-kind
// lookup and the OPC binding's property setter share it.
#include <string>

#include "Persistent.h"

// Property names compare without regard to ASCII case.
bool SamePropertyName(const std::string& a, const std::string& b);

// Calls visit(property, owner, fullName) for each published property of `object` (names
// under `prefix`) and, below each property that holds a persistent object, for that
// object's properties; returns true as soon as visit does. `onlyWithSetter` skips the
// properties that cannot be written (nested objects included). The walk goes at most eight
// objects deep, as component references can lead back to where it started.
template <class Visit>
bool WalkPublishedProperties(TPersistent& object, const std::string& prefix, bool onlyWithSetter,
                             const Visit& visit, int depth = 0) {
  if (depth > 8) return false;
  for (const TPropInfo* p : object.ClassInfo().Properties()) {
    if (onlyWithSetter && !p->HasSetter()) continue;
    const std::string name = prefix.empty() ? p->Name : prefix + "." + p->Name;
    if (visit(*p, object, name)) return true;
    if (p->Kind == tkClass && p->GetObject) {
      if (TPersistent* nested = p->GetObject(object))
        if (WalkPublishedProperties(*nested, name, onlyWithSetter, visit, depth + 1)) return true;
    }
  }
  return false;
}
