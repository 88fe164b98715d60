#pragma once
// Which properties of which classes a translator translates: include and exclude entries of
// a class-name mask and a property name (empty = every class, or every property of the
// class).
#include <memory>
#include <string>
#include <vector>

#include "Persistent.h"

enum TLxTargetKind : unsigned char { lxtkInclude = 0, lxtkExclude = 1 };

class TLxTargetProperty {
public:
  TLxTargetProperty() = default;
  TLxTargetProperty(std::string mask, unsigned char kind, std::string propertyName)
      : Mask(std::move(mask)), PropertyName(std::move(propertyName)), Kind(kind) {}

  // The same mask and property name (exact) and the same kind.
  static bool SameEntry(const TLxTargetProperty& a, const TLxTargetProperty& b);
  // The entry names class `className` and property `propName` (both ignoring case).
  bool Matches(const std::string& className, const std::string& propName) const;

  std::string Mask;
  std::string PropertyName;
  unsigned char Kind = lxtkInclude;
};

class TLxTargetProperties : public TPersistent {
public:
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  int Count() const { return static_cast<int>(items_.size()); }
  const TLxTargetProperty& Items(int index) const { return *items_.at(static_cast<std::size_t>(index)); }
  int ExcludeCount() const { return excludeCount_; }

  void Add(std::unique_ptr<TLxTargetProperty> entry);
  void Add(const std::string& mask, unsigned char kind, const std::string& propertyName);
  void Clear();
  void Assign(const TLxTargetProperties& source);
  int IndexOfEntry(const TLxTargetProperty& entry) const;
  // The same number of entries, each with an equal entry in `other` (in any order).
  bool SameTargets(const TLxTargetProperties& other) const;

  bool IsExcluded(const std::string& className, const std::string& propName) const;
  bool IsTarget(const std::string& className, const std::string& propName) const;
  bool IsClassTarget(const std::string& className) const;

  // Replaces the entries with those of the legacy "Data" value (a list of mask and property
  // name pairs, each an include entry). The bytes are outside input: ELxError for a short or
  // malformed value, the entries then unchanged.
  void ReadLegacyData(const std::string& bytes);

  // The "TargetsData" value of a translator: list begin, version 1, the number of entries,
  // each entry a list of mask and property name ("*" for an empty one) and kind, list end.
  // With `ancestor` (the translator of the form this one's form inherits from) only the
  // entries the ancestor lacks are written.
  std::string EncodeTargetsData(const TLxTargetProperties* ancestor = nullptr) const;
  // Whether a translator writes "TargetsData": it has targets and, under an ancestor, they are
  // not the ancestor's.
  bool HasTargetsData(const TLxTargetProperties* ancestor = nullptr) const;
  // Adds the entries of a "TargetsData" value ("*" read as empty), dropping those already
  // present. The bytes are outside input: ELxError "Unknown target properties data version: "
  // for a version above 1, ELxError for a short or malformed value; the list is then unchanged.
  void ReadTargetsData(const std::string& bytes);

protected:
  // The legacy stream property "Data", read only.
  void DefineProperties(TFiler& filer) override;

private:
  std::vector<std::unique_ptr<TLxTargetProperty>> items_;
  int excludeCount_ = 0;
};
