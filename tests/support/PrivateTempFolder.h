#pragma once
// A fresh folder of this account's own in the temporary folder, under a name nobody can tell
// beforehand (mkdtemp, mode 0700): a test that changes files' modes or links there acts on
// nothing another account put in its way.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

inline std::filesystem::path MakePrivateTempFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder for " + prefix);
  return pattern;
}

// A private temporary folder kept for a whole test program: made where it is first used (as a
// function's static), removed with everything in it when the program ends.
class ProgramTempFolder {
public:
  explicit ProgramTempFolder(const std::string& prefix) : path_(MakePrivateTempFolder(prefix)) {}
  ~ProgramTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ProgramTempFolder(const ProgramTempFolder&) = delete;
  ProgramTempFolder& operator=(const ProgramTempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
};

}  // namespace testsupport
