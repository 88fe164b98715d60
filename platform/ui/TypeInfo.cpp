/*
 * Flattens each class's published properties into one ordered list when its TClassInfo is built,
 * and answers through the descriptors' accessors whether a value is readable, writable, stored or
 * at its default. The lists hold pointers into the descriptors of the class and its ancestors, so
 * a parent must be built first and outlive its descendants. Registration is a separate step that
 * makes a class findable by name in one process-wide map guarded by one mutex.
 */
#include "TypeInfo.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <strings.h>

#include "Component.h"
#include "Exceptions.h"
#include "Persistent.h"

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  // Names of different lengths never match: most lookups end there.
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Two names count as one key when neither sorts before the other, so "TFont" and "tfont" share an
// entry.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// Built on first use, so a class may register during static initialisation in whatever order that
// runs. Callers hold ClassRegistryMutex while they use the map.
std::map<std::string, const TClassInfo*, NoCase>& ClassRegistry() {
  static std::map<std::string, const TClassInfo*, NoCase> registry;
  return registry;
}

std::mutex& ClassRegistryMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

void ThrowInvalidObjectClass() { throw EInvalidCast("Invalid class typecast"); }

bool TPropInfo::HasGetter() const {
  switch (Kind) {
    case tkFloat: return static_cast<bool>(GetFloat);
    case tkString: return static_cast<bool>(GetString);
    case tkClass: return static_cast<bool>(GetObject);
    case tkVariant: return static_cast<bool>(GetVariant);
    case tkMethod: return false;
    default: return static_cast<bool>(GetOrdinal);
  }
}

bool TPropInfo::HasSetter() const {
  switch (Kind) {
    case tkFloat: return static_cast<bool>(SetFloat);
    case tkString: return static_cast<bool>(SetString);
    case tkClass: return static_cast<bool>(SetObject);
    case tkVariant: return static_cast<bool>(SetVariant);
    case tkMethod: return false;
    default: return static_cast<bool>(SetOrdinal);
  }
}

bool TPropInfo::IsStored(const TPersistent& object) const {
  // A constant false wins: the predicate is not even asked.
  if (!StoredConst) return false;
  return !StoredFn || StoredFn(object);
}

// Calls the getter unchecked, and an empty one throws, so HasGetter has to be tested first.
bool TPropInfo::IsDefault(const TPersistent& object) const {
  switch (Kind) {
    case tkFloat: return GetFloat(object) == 0.0;
    case tkString: return GetString(object).empty();
    case tkClass: return GetObject(object) == nullptr;
    case tkVariant: return std::holds_alternative<std::monostate>(GetVariant(object));
    case tkMethod: return true;
    // Without a declared default the answer is false even for 0, so the value gets written.
    default: return Default.has_value() && GetOrdinal(object) == *Default;
  }
}

std::uint64_t TPropInfo::SetMask() const {
  // Shifting a 64-bit value by 64 is undefined, hence the separate case. Three elements give (1 <<
  // 3) - 1 = 7, none gives 0.
  if (EnumNames.size() >= 64) return ~std::uint64_t{0};
  return (std::uint64_t{1} << EnumNames.size()) - 1;
}

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent, std::vector<TPropInfo> ownProperties,
                       Factory factory)
    : name_(std::move(name)), parent_(parent), own_(std::move(ownProperties)), factory_(std::move(factory)) {
  // Inherited pointers come first. If the parent lists Width and Height and this class declares
  // Color and "width", the result is its own width, Height, Color.
  if (parent_) properties_ = parent_->properties_;
  for (const TPropInfo& p : own_) {
    // A class may redeclare an inherited property (a new default or stored rule): it keeps
    // its inherited place.
    auto same = std::find_if(properties_.begin(), properties_.end(),
                             [&](const TPropInfo* q) { return EqualNoCase(q->Name, p.Name); });
    if (same != properties_.end())
      *same = &p;
    else
      properties_.push_back(&p);
  }
}

const TPropInfo* TClassInfo::FindProperty(const std::string& name) const {
  for (const TPropInfo* p : properties_)
    if (EqualNoCase(p->Name, name)) return p;
  return nullptr;
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->parent_)
    if (c == &other) return true;
  return false;
}

TComponent* TClassInfo::Create(TComponent* owner) const {
  if (!factory_) throw EInvalidOperation("Class " + name_ + " cannot be created");
  return factory_(owner);
}

void RegisterClass(const TClassInfo& info) {
  std::lock_guard lock(ClassRegistryMutex());
  ClassRegistry()[info.Name()] = &info;
}

void UnRegisterClass(const TClassInfo& info) {
  std::lock_guard lock(ClassRegistryMutex());
  auto it = ClassRegistry().find(info.Name());
  // Registering a second class under the same name replaces the first, so the entry is removed
  // only while it still points to this class.
  if (it != ClassRegistry().end() && it->second == &info) ClassRegistry().erase(it);
}

const TClassInfo* FindClass(const std::string& name) {
  std::lock_guard lock(ClassRegistryMutex());
  auto it = ClassRegistry().find(name);
  return it == ClassRegistry().end() ? nullptr : it->second;
}
