#pragma once
// A fresh folder of this account's own in the temporary folder, under a name nobody can tell
// beforehand (mkdtemp, mode 0700): a test that changes files' modes or links there acts on
// nothing another account put in its way.
#include <stdlib.h>
#include <unistd.h>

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
    // A child forked by a test that ends through exit() leaves the folder to its parent.
    if (::getpid() != owner_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ProgramTempFolder(const ProgramTempFolder&) = delete;
  ProgramTempFolder& operator=(const ProgramTempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
  pid_t owner_ = ::getpid();
};

// A name for a file in this test program's own private temporary folder (made at the first
// call, removed when the program ends): nobody else can put anything at it beforehand.
inline std::filesystem::path ProgramTempPath(const std::string& leaf) {
  static ProgramTempFolder folder("sarnix-test");
  return folder.Path() / leaf;
}

}  // namespace testsupport
