#include "LxTargets.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "Filer.h"
#include "LxError.h"
#include "Streams.h"

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A reader of the legacy property encoding over bytes from outside: every length is checked
// before it is used.
class LegacyValues {
public:
  explicit LegacyValues(const std::string& bytes) : bytes_(bytes) {}

  std::uint8_t Tag() {
    Need(1, "a value is missing");
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }
  void ListBegin() {
    if (Tag() != 0x01) Fail("the list does not begin");
  }
  void ListEnd() {
    if (Tag() != 0x00) Fail("the list does not end");
  }
  std::int64_t Integer() {
    switch (Tag()) {
      case 0x02: return static_cast<std::int8_t>(Unsigned(1));
      case 0x03: return static_cast<std::int16_t>(Unsigned(2));
      case 0x04: return static_cast<std::int32_t>(Unsigned(4));
      default: Fail("an integer is expected");
    }
  }
  std::string String() {
    std::uint32_t length = 0;
    switch (Tag()) {
      case 0x06: length = static_cast<std::uint32_t>(Unsigned(1)); break;
      case 0x0C: length = static_cast<std::uint32_t>(Unsigned(4)); break;
      default: Fail("a string is expected");
    }
    Need(length, "a string runs past the end");
    std::string text = bytes_.substr(pos_, length);
    pos_ += length;
    return text;
  }
  std::size_t Remaining() const { return bytes_.size() - pos_; }
  [[noreturn]] void Fail(const std::string& reason) const {
    throw ELxError("The target properties data is damaged: " + reason);
  }

private:
  void Need(std::size_t count, const char* reason) const {
    if (count > Remaining()) Fail(reason);
  }
  std::uint32_t Unsigned(std::size_t size) {
    Need(size, "a number runs past the end");
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
      value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += size;
    return value;
  }

  const std::string& bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

bool TLxTargetProperty::SameEntry(const TLxTargetProperty& a, const TLxTargetProperty& b) {
  return a.Mask == b.Mask && a.PropertyName == b.PropertyName && a.Kind == b.Kind;
}

bool TLxTargetProperty::Matches(const std::string& className, const std::string& propName) const {
  if (EqualNoCase(PropertyName, propName) && (Mask.empty() || EqualNoCase(Mask, className))) return true;
  return EqualNoCase(Mask, className) && PropertyName.empty();
}

const TClassInfo& TLxTargetProperties::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TLxTargetProperties>("TLxTargetProperties", &TPersistent::StaticClassInfo()).Build();
  return info;
}

void TLxTargetProperties::Add(std::unique_ptr<TLxTargetProperty> entry) {
  if (entry->Kind == lxtkExclude) ++excludeCount_;
  items_.push_back(std::move(entry));
}

void TLxTargetProperties::Add(const std::string& mask, unsigned char kind, const std::string& propertyName) {
  Add(std::make_unique<TLxTargetProperty>(mask, kind, propertyName));
}

void TLxTargetProperties::Clear() {
  items_.clear();
  excludeCount_ = 0;
}

void TLxTargetProperties::Assign(const TLxTargetProperties& source) {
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

bool TLxTargetProperties::IsExcluded(const std::string& className, const std::string& propName) const {
  if (excludeCount_ == 0) return false;
  return std::any_of(items_.begin(), items_.end(), [&](const auto& e) {
    return e->Kind == lxtkExclude && e->Matches(className, propName);
  });
}

bool TLxTargetProperties::IsTarget(const std::string& className, const std::string& propName) const {
  if (IsExcluded(className, propName)) return false;
  return std::any_of(items_.begin(), items_.end(), [&](const auto& e) {
    return e->Kind == lxtkInclude && e->Matches(className, propName);
  });
}

bool TLxTargetProperties::IsClassTarget(const std::string& className) const {
  auto classEntry = [&className](const auto& e, unsigned char kind) {
    return e->Kind == kind && e->PropertyName.empty() && EqualNoCase(e->Mask, className);
  };
  if (excludeCount_ > 0 &&
      std::any_of(items_.begin(), items_.end(), [&](const auto& e) { return classEntry(e, lxtkExclude); }))
    return false;
  return std::any_of(items_.begin(), items_.end(), [&](const auto& e) { return classEntry(e, lxtkInclude); });
}

void TLxTargetProperties::ReadLegacyData(const std::string& bytes) {
  LegacyValues values(bytes);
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
  Clear();
  for (auto& entry : entries) Add(std::move(entry));
}

void TLxTargetProperties::DefineProperties(TFiler& filer) {
  TPersistent::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "Data",
      [this](TStream& stream) {
        std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
        if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        ReadLegacyData(bytes);
      },
      nullptr, false);
}
