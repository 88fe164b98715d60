#pragma once
// A small keyed text table: two lists of equal length, entry i of Keys belonging to entry i of
// Values. The PDF filter keeps per-font overrides of widths and encodings in it.
#include <string>
#include <vector>

class TDictionary {
public:
  // Appends the pair unless the key (compared regardless of case) is already present.
  void Add(const std::string& key, const std::string& value);
  // The value stored at the key's position, or an empty text.
  std::string Lookup(const std::string& key) const;
  int Count() const { return static_cast<int>(keys_.size()); }
  const std::vector<std::string>& Keys() const { return keys_; }
  const std::vector<std::string>& Values() const { return values_; }

private:
  int IndexOf(const std::string& key) const;

  std::vector<std::string> keys_;
  std::vector<std::string> values_;
};
