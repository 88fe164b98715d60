/*
 * Text rules without any widget state: each function takes strings and returns the adjusted one,
 * so the order of calls is up to the caller. ConformName compares with ext as given and expects it
 * already normalised.
 */
#include "FileSaveRules.h"

#include <algorithm>
#include <cctype>

#include "StringHelpers.h"

namespace FileSaveRules {

std::string NormaliseExt(const std::string& ext) {
  std::string e = RemoveChar('.', ext.empty() ? std::string("*") : ext);
  if (e.size() > 3) e.resize(3);
  return e;
}

namespace {

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for negative char values.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string ConformName(const std::string& name, const std::string& ext) {
  std::string t = name.empty() ? std::string("*") : name;
  const std::size_t slash = t.find_last_of("/\\");
  const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = t.rfind('.');
  // In "a.b/data" the point at 1 lies before fileStart 4, so "txt" is appended: "a.b/data.txt".
  const bool hasExt = dot != std::string::npos && dot >= fileStart;
  if (hasExt && SameText(t.substr(dot + 1), ext)) return t;
  if (hasExt)
    t.resize(dot + 1);
  else
    t += '.';
  return t + ext;
}

std::string TrimDesc(const std::string& desc, const std::string& ext, const std::string& allDesc) {
  std::string d = desc;
  if (d.empty() && ext == "*") return allDesc;
  while (d.size() >= 2 && d[d.size() - 1] == ' ' && d[d.size() - 2] == ' ') d.resize(d.size() - 2);
  return d;
}

}  // namespace FileSaveRules
