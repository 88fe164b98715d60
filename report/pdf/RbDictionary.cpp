/*
 * Keeps text pairs in insertion order and finds them by a linear, case-blind search, so the first
 * value added for a key stays.
 */
#include "RbDictionary.h"

#include <algorithm>
#include <cctype>

namespace {

// The bytes are taken as unsigned char because tolower is undefined for negative values other than
// EOF.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

int TDictionary::IndexOf(const std::string& key) const {
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (SameText(keys_[i], key)) return static_cast<int>(i);
  return -1;
}

void TDictionary::Add(const std::string& key, const std::string& value) {
  if (IndexOf(key) >= 0) return;
  keys_.push_back(key);
  values_.push_back(value);
}

std::string TDictionary::Lookup(const std::string& key) const {
  const int i = IndexOf(key);
  return i < 0 ? std::string() : values_[static_cast<std::size_t>(i)];
}
