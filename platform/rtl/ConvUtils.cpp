/*
 * Converts values between units of one family by going through the family's common unit. The free
 * functions forward to a single ConversionRegistry, where a handle is simply the index of an entry
 * in one of two vectors. Removing an entry only marks it dead, which keeps every other index valid
 * and stops a handle from being given out twice. Lookups and conversions hold the mutex shared,
 * changes hold it exclusively. ConversionBetween instead copies out what a conversion needs, so
 * its result can be applied without lock or lookup.
 */
#include "ConvUtils.h"

#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace {

struct FamilyEntry {
  std::string description;
  bool alive = true;
};

// Holds either a nonzero factor or both procedures; the two RegisterConversionType overloads see
// to that before an entry gets here.
struct TypeEntry {
  TConvFamily family = kConvFamilyNone;
  std::string description;
  double factor = 0.0;  // used when the procedures are empty
  TConversionProc toCommon;
  TConversionProc fromCommon;
  bool alive = true;
};

class ConversionRegistry {
public:
  // Built on the first call, so other files may register units from their static initialisers
  // whatever the initialisation order.
  static ConversionRegistry& Instance() {
    static ConversionRegistry registry;
    return registry;
  }

  // Descriptions are not checked for duplicates: a second family of the same name gets its own
  // handle, and FindFamily returns the earlier one while it is alive.
  TConvFamily AddFamily(const std::string& description) {
    std::unique_lock lock(mutex_);
    families_.push_back({description, true});
    return static_cast<TConvFamily>(families_.size() - 1);
  }

  void RemoveFamily(TConvFamily family) {
    std::unique_lock lock(mutex_);
    // Throws for an unknown or already removed family before anything has changed. The loop then
    // kills the family's types, so their handles become invalid with it.
    FamilyAt(family).alive = false;
    for (auto& type : types_)
      if (type.family == family) type.alive = false;
  }

  TConvType AddType(TConvFamily family, TypeEntry entry) {
    std::unique_lock lock(mutex_);
    // The check and the insertion happen under one exclusive lock, so two threads cannot both
    // register the same description. Only living types count, so the name of a removed type can be
    // registered again, under a new handle.
    FamilyEntry& f = FamilyAt(family);
    for (const auto& type : types_)
      if (type.alive && type.family == family && type.description == entry.description)
        throw EConversionError("Conversion type (" + entry.description + ") already registered in " +
                               f.description);
    entry.family = family;
    types_.push_back(std::move(entry));
    return static_cast<TConvType>(types_.size() - 1);
  }

  void RemoveType(TConvType type) {
    std::unique_lock lock(mutex_);
    TypeAt(type).alive = false;
  }

  // A conversion procedure runs while the shared lock is held, so it must not register or remove
  // anything: that needs the exclusive lock on the same thread.
  double ToCommon(TConvType type, double value) const {
    std::shared_lock lock(mutex_);
    return ApplyTo(TypeAt(type), value);
  }

  double FromCommon(TConvType type, double value) const {
    std::shared_lock lock(mutex_);
    return ApplyFrom(TypeAt(type), value);
  }

  double Convert(double value, TConvType from, TConvType to) const {
    std::shared_lock lock(mutex_);
    const TypeEntry& a = TypeAt(from);
    const TypeEntry& b = TypeAt(to);
    if (a.family != b.family)
      throw EConversionError("Incompatible conversion types [" + a.description + ", " + b.description + "]");
    // With factors 1000 for one type and 0.001 for the other, 2 becomes 2 * 1000 = 2000 in the
    // common unit and then 2000 / 0.001 = 2000000. Equal types take both steps as well.
    return ApplyFrom(b, ApplyTo(a, value));
  }

  // The factors and procedures Convert applies from `from` to `to`.
  void Between(TConvType from, TConvType to, double& toFactor, TConversionProc& toCommon, double& fromFactor,
               TConversionProc& fromCommon) const {
    std::shared_lock lock(mutex_);
    const TypeEntry& a = TypeAt(from);
    const TypeEntry& b = TypeAt(to);
    if (a.family != b.family)
      throw EConversionError("Incompatible conversion types [" + a.description + ", " + b.description + "]");
    // Everything is copied, so the resulting TConversion goes on working after its types are
    // unregistered. A factor of a type with procedures is 0.0, which does no harm because Apply
    // prefers the procedure.
    toFactor = a.factor;
    toCommon = a.toCommon;
    fromFactor = b.factor;
    fromCommon = b.fromCommon;
  }

  bool Compatible(TConvType a, TConvType b) const {
    std::shared_lock lock(mutex_);
    // Uses Find rather than TypeAt, so an unknown or removed handle gives false instead of an
    // exception.
    const TypeEntry* ta = Find(a);
    const TypeEntry* tb = Find(b);
    return ta && tb && ta->family == tb->family;
  }

  TConvFamily FamilyOf(TConvType type) const {
    std::shared_lock lock(mutex_);
    return TypeAt(type).family;
  }

  std::string TypeDescription(TConvType type) const {
    std::shared_lock lock(mutex_);
    return TypeAt(type).description;
  }

  std::string FamilyDescription(TConvFamily family) const {
    std::shared_lock lock(mutex_);
    return FamilyAt(family).description;
  }

  // Matches the exact spelling, including case. An unknown family is no error here, and on failure
  // the result argument is left as it was.
  bool FindType(TConvFamily family, const std::string& description, TConvType& result) const {
    std::shared_lock lock(mutex_);
    for (std::size_t i = 0; i < types_.size(); ++i)
      if (types_[i].alive && types_[i].family == family && types_[i].description == description) {
        result = static_cast<TConvType>(i);
        return true;
      }
    return false;
  }

  bool FindFamily(const std::string& description, TConvFamily& result) const {
    std::shared_lock lock(mutex_);
    for (std::size_t i = 0; i < families_.size(); ++i)
      if (families_[i].alive && families_[i].description == description) {
        result = static_cast<TConvFamily>(i);
        return true;
      }
    return false;
  }

  std::vector<TConvFamily> Families() const {
    std::shared_lock lock(mutex_);
    std::vector<TConvFamily> result;
    for (std::size_t i = 0; i < families_.size(); ++i)
      if (families_[i].alive) result.push_back(static_cast<TConvFamily>(i));
    return result;
  }

  std::vector<TConvType> TypesOf(TConvFamily family) const {
    std::shared_lock lock(mutex_);
    std::vector<TConvType> result;
    for (std::size_t i = 0; i < types_.size(); ++i)
      if (types_[i].alive && types_[i].family == family) result.push_back(static_cast<TConvType>(i));
    return result;
  }

private:
  // Handle 0 is never handed out, so a zero-initialised handle is reported as invalid
  // instead of silently naming the first registered type.
  ConversionRegistry() {
    // Both placeholders are dead from the start, so lookups reject handle 0, scans pass over it,
    // and the first real handle is 1.
    families_.push_back({"", false});
    types_.push_back(TypeEntry{kConvFamilyNone, "", 0.0, {}, {}, false});
  }

  static double ApplyTo(const TypeEntry& t, double value) {
    return t.toCommon ? t.toCommon(value) : value * t.factor;
  }
  // The inverse of ApplyTo, which is why a factor of zero is refused at registration.
  static double ApplyFrom(const TypeEntry& t, double value) {
    return t.fromCommon ? t.fromCommon(value) : value / t.factor;
  }

  // The sign is tested before the cast, which would turn a negative handle into a huge index. The
  // reference holds only while the caller keeps the lock, since a later registration may move the
  // vector's storage.
  const FamilyEntry& FamilyAt(TConvFamily family) const {
    if (family < 0 || static_cast<std::size_t>(family) >= families_.size() || !families_[family].alive)
      throw EConversionError("Invalid conversion family (" + std::to_string(family) + ")");
    return families_[family];
  }
  FamilyEntry& FamilyAt(TConvFamily family) {
    return const_cast<FamilyEntry&>(std::as_const(*this).FamilyAt(family));
  }

  // Takes no lock itself; callers must already hold mutex_.
  const TypeEntry* Find(TConvType type) const {
    if (type < 0 || static_cast<std::size_t>(type) >= types_.size() || !types_[type].alive) return nullptr;
    return &types_[type];
  }

  const TypeEntry& TypeAt(TConvType type) const {
    const TypeEntry* entry = Find(type);
    if (!entry) throw EConversionError("Invalid conversion type (" + std::to_string(type) + ")");
    return *entry;
  }
  TypeEntry& TypeAt(TConvType type) { return const_cast<TypeEntry&>(std::as_const(*this).TypeAt(type)); }

  mutable std::shared_mutex mutex_;
  std::vector<FamilyEntry> families_;
  std::vector<TypeEntry> types_;
};

ConversionRegistry& Registry() { return ConversionRegistry::Instance(); }

}  // namespace

TConvFamily RegisterConversionFamily(const std::string& description) {
  return Registry().AddFamily(description);
}

void UnregisterConversionFamily(TConvFamily family) { Registry().RemoveFamily(family); }

TConvType RegisterConversionType(TConvFamily family, const std::string& description, double factor) {
  if (factor == 0.0) throw EConversionError("Conversion type (" + description + ") has a zero factor");
  TypeEntry entry;
  entry.description = description;
  entry.factor = factor;
  return Registry().AddType(family, std::move(entry));
}

TConvType RegisterConversionType(TConvFamily family, const std::string& description,
                                 TConversionProc toCommon, TConversionProc fromCommon) {
  // ApplyTo and ApplyFrom each fall back to the factor when their procedure is empty, and the
  // factor stays 0.0 here, so one procedure alone would give useless results.
  if (!toCommon || !fromCommon)
    throw EConversionError("Conversion type (" + description + ") needs both procedures");
  TypeEntry entry;
  entry.description = description;
  entry.toCommon = std::move(toCommon);
  entry.fromCommon = std::move(fromCommon);
  return Registry().AddType(family, std::move(entry));
}

void UnregisterConversionType(TConvType type) { Registry().RemoveType(type); }

double Convert(double value, TConvType fromType, TConvType toType) {
  return Registry().Convert(value, fromType, toType);
}

// Unknown handles and differing families throw from Between, so a half-filled conversion is never
// returned.
TConversion ConversionBetween(TConvType fromType, TConvType toType) {
  TConversion c;
  Registry().Between(fromType, toType, c.toFactor_, c.toCommon_, c.fromFactor_, c.fromCommon_);
  return c;
}

double ConvertTo(double value, TConvType fromType) { return Registry().ToCommon(fromType, value); }
double ConvertFrom(TConvType toType, double value) { return Registry().FromCommon(toType, value); }

bool ConvTypesCompatible(TConvType a, TConvType b) { return Registry().Compatible(a, b); }
TConvFamily ConvTypeToFamily(TConvType type) { return Registry().FamilyOf(type); }
std::string ConvTypeToDescription(TConvType type) { return Registry().TypeDescription(type); }
std::string ConvFamilyToDescription(TConvFamily family) { return Registry().FamilyDescription(family); }

bool DescriptionToConvType(TConvFamily family, const std::string& description, TConvType& type) {
  return Registry().FindType(family, description, type);
}

bool DescriptionToConvFamily(const std::string& description, TConvFamily& family) {
  return Registry().FindFamily(description, family);
}

std::vector<TConvFamily> GetConvFamilies() { return Registry().Families(); }
std::vector<TConvType> GetConvTypes(TConvFamily family) { return Registry().TypesOf(family); }
