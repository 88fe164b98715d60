/*
 * Holds a translator's include and exclude entries, answers whether a class and property are to be
 * translated, and converts the entries from and to their binary forms. Queries scan the list, and
 * an exclude entry wins over an include entry wherever either stands. All additions go through the
 * owning Add, which keeps the exclude count in step with the list. Both readers decode into a
 * local list first and change the object only once the whole value has been accepted.
 */
#include "LxTargets.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "Filer.h"
#include "LxError.h"
#include "LxStreamValues.h"
#include "Streams.h"

namespace {

// The size test comes first because std::equal takes its length from `a` alone. The casts are
// needed since std::tolower is undefined for negative char values.
bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool TLxTargetProperty::SameEntry(const TLxTargetProperty& a, const TLxTargetProperty& b) {
  return a.Mask == b.Mask && a.PropertyName == b.PropertyName && a.Kind == b.Kind;
}

// The mask is a whole class name, not a pattern, and ancestors are not considered. ("TLabel",
// "caption") matches TLabel.Caption, and ("TLabel", "") matches each property of TLabel. An entry
// with both parts empty matches no named property of a named class.
bool TLxTargetProperty::Matches(const std::string& className, const std::string& propName) const {
  if (EqualNoCase(PropertyName, propName) && (Mask.empty() || EqualNoCase(Mask, className))) return true;
  return EqualNoCase(Mask, className) && PropertyName.empty();
}

const TClassInfo& TLxTargetProperties::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TLxTargetProperties>("TLxTargetProperties", &TPersistent::StaticClassInfo()).Build();
  return info;
}

// Takes ownership of a non-null entry and appends it without looking for duplicates; callers that
// want none ask IndexOfEntry first.
void TLxTargetProperties::Add(std::unique_ptr<TLxTargetProperty> entry) {
  if (entry->Kind == lxtkExclude) ++excludeCount_;
  items_.push_back(std::move(entry));
}

void TLxTargetProperties::Add(const std::string& mask, unsigned char kind, const std::string& propertyName) {
  Add(std::make_unique<TLxTargetProperty>(mask, kind, propertyName));
}

void TLxTargetProperties::Clear() {
  items_.clear();
  // Must be reset with the list, since IsExcluded and IsClassTarget trust this count to skip their
  // exclude scan.
  excludeCount_ = 0;
}

void TLxTargetProperties::Assign(const TLxTargetProperties& source) {
  // Without this test, Clear would destroy the source's entries before they are copied.
  if (&source == this) return;
  Clear();
  for (const auto& entry : source.items_) Add(std::make_unique<TLxTargetProperty>(*entry));
}

int TLxTargetProperties::IndexOfEntry(const TLxTargetProperty& entry) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (TLxTargetProperty::SameEntry(*items_[i], entry)) return static_cast<int>(i);
  return -1;
}

bool TLxTargetProperties::SameTargets(const TLxTargetProperties& other) const {
  if (Count() != other.Count()) return false;
  return std::all_of(items_.begin(), items_.end(), [&other](const auto& e) { return other.IndexOfEntry(*e) >= 0; });
}

// The count makes the common case of a list without exclude entries cheap.
bool TLxTargetProperties::IsExcluded(const std::string& className, const std::string& propName) const {
  if (excludeCount_ == 0) return false;
  return std::any_of(items_.begin(), items_.end(), [&](const auto& e) {
    return e->Kind == lxtkExclude && e->Matches(className, propName);
  });
}

// With an include of "Caption" for every class and an exclude of TEdit.Caption, TLabel.Caption is
// a target and TEdit.Caption is not, in either order of entries.
bool TLxTargetProperties::IsTarget(const std::string& className, const std::string& propName) const {
  if (IsExcluded(className, propName)) return false;
  return std::any_of(items_.begin(), items_.end(), [&](const auto& e) {
    return e->Kind == lxtkInclude && e->Matches(className, propName);
  });
}

// Looks only at entries without a property name, so excluding TMemo.Text does not affect TMemo as
// a class. An empty mask does not stand for every class here.
bool TLxTargetProperties::IsClassTarget(const std::string& className) const {
  auto classEntry = [&className](const auto& e, unsigned char kind) {
    return e->Kind == kind && e->PropertyName.empty() && EqualNoCase(e->Mask, className);
  };
  if (excludeCount_ > 0 &&
      std::any_of(items_.begin(), items_.end(), [&](const auto& e) { return classEntry(e, lxtkExclude); }))
    return false;
  return std::any_of(items_.begin(), items_.end(), [&](const auto& e) { return classEntry(e, lxtkInclude); });
}

// One pair is stored as 01, 02 01 (count), 06 06 "TLabel", 06 07 "Caption", 00. Names are taken as
// they stand, without the "*" convention of the newer form.
void TLxTargetProperties::ReadLegacyData(const std::string& bytes) {
  TLxValueReader values(bytes);
  values.ListBegin();
  const std::int64_t count = values.Integer();
  // Each pair takes at least four bytes (two empty short strings).
  if (count < 0 || static_cast<std::uint64_t>(count) > values.Remaining() / 4)
    values.Fail("the number of entries does not fit the data");
  std::vector<std::unique_ptr<TLxTargetProperty>> entries;
  for (std::int64_t i = 0; i < count; ++i) {
    std::string mask = values.String();
    std::string propertyName = values.String();
    entries.push_back(std::make_unique<TLxTargetProperty>(std::move(mask), lxtkInclude, std::move(propertyName)));
  }
  values.ListEnd();
  if (values.Remaining() != 0) values.Fail("bytes follow the end of the list");
  // Reached only when the value was complete, so damaged data cannot cost the old entries.
  Clear();
  for (auto& entry : entries) Add(std::move(entry));
}

namespace {
// These two are inverses for storage: an empty name is written as "*" and read back as empty.
std::string StoredName(const std::string& name) { return name.empty() ? "*" : name; }
std::string ReadName(std::string name) { return name == "*" ? std::string() : name; }
}  // namespace

bool TLxTargetProperties::HasTargetsData(const TLxTargetProperties* ancestor) const {
  return Count() > 0 && !(ancestor && SameTargets(*ancestor));
}

// A single include of "Hint" for every class gives 01, 02 01 (version), 02 01 (count), 01, 06 01
// "*", 06 04 "Hint", 02 00 (kind), 00, 00. Entries are compared with the ancestor's by exact mask,
// property and kind, so a different letter case counts as a new entry.
std::string TLxTargetProperties::EncodeTargetsData(const TLxTargetProperties* ancestor) const {
  std::vector<const TLxTargetProperty*> written;
  for (const auto& entry : items_)
    if (!ancestor || ancestor->IndexOfEntry(*entry) < 0) written.push_back(entry.get());
  TLxValueWriter values;
  values.ListBegin();
  values.Integer(1);
  values.Integer(static_cast<std::int32_t>(written.size()));
  for (const TLxTargetProperty* entry : written) {
    values.ListBegin();
    values.String(StoredName(entry->Mask));
    values.String(StoredName(entry->PropertyName));
    values.Integer(entry->Kind);
    values.ListEnd();
  }
  values.ListEnd();
  return values.Bytes();
}

void TLxTargetProperties::ReadTargetsData(const std::string& bytes) {
  TLxValueReader values(bytes);
  values.ListBegin();
  const std::int64_t version = values.Integer();
  // Checked before the rest is decoded, because a higher version may be laid out differently.
  if (version > 1) throw ELxError("Unknown target properties data version: " + std::to_string(version));
  const std::int64_t count = values.Integer();
  // An entry takes at least eight bytes: list begin, two empty strings, a small kind, list end.
  if (count < 0 || static_cast<std::uint64_t>(count) > values.Remaining() / 8)
    values.Fail("the number of entries does not fit the data");
  std::vector<std::unique_ptr<TLxTargetProperty>> entries;
  for (std::int64_t i = 0; i < count; ++i) {
    values.ListBegin();
    std::string mask = ReadName(values.String());
    std::string propertyName = ReadName(values.String());
    const std::int64_t kind = values.Integer();
    // Tested on the wide integer, before the cast: a stored 256 would otherwise narrow to 0 and
    // pass as an include.
    if (kind != lxtkInclude && kind != lxtkExclude) values.Fail("an entry has an unknown kind");
    values.ListEnd();
    entries.push_back(std::make_unique<TLxTargetProperty>(std::move(mask), static_cast<unsigned char>(kind),
                                                          std::move(propertyName)));
  }
  values.ListEnd();
  // Merging starts after this last check. IndexOfEntry also sees entries added earlier in the
  // loop, so repeats within the value itself collapse into one.
  if (values.Remaining() != 0) values.Fail("bytes follow the end of the list");
  for (auto& entry : entries)
    if (IndexOfEntry(*entry) < 0) Add(std::move(entry));
}

void TLxTargetProperties::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  // The null writer and the false flag make this a read-only property: old streams load, and
  // "Data" is not written again.
  filer.DefineBinaryProperty(
      "Data",
      [this](TStream& stream) {
        std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
        // An empty stream skips the read, but still goes to ReadLegacyData, which raises ELxError
        // for the missing list begin.
        if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        ReadLegacyData(bytes);
      },
      nullptr, false);
}
