#pragma once
// A fresh folder of this account's own in the temporary folder, under a name nobody can tell
// beforehand (mkdtemp, mode 0700): a test that changes files' modes or links there acts on
// nothing another account put in its way.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

inline std::filesystem::path MakePrivateTempFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder for " + prefix);
  return pattern;
}

}  // namespace testsupport
