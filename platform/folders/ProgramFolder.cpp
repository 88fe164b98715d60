/*
 * Derives the program folder from where the executable lies, preferring an installed share folder
 * beside "bin" and otherwise keeping the executable's own folder.
 */
#include "ProgramFolder.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string ProgramFolderFor(const std::string& executableFolder) {
  fs::path folder(executableFolder);
  if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();  // ".../bin/"
  if (folder.filename() == "bin") {
    const fs::path installed = folder.parent_path() / kInstalledProgramSubFolder;
    std::error_code ec;
    // For "/usr/bin" this yields "/usr/share/sarnix", provided that folder exists.
    if (fs::is_directory(installed, ec)) return installed.string();
  }
  return folder.string();
}

std::string ProgramFolderOfThisExecutable() {
  std::error_code ec;
  const fs::path self = fs::canonical("/proc/self/exe", ec);
  return ec ? std::string(".") : ProgramFolderFor(self.parent_path().string());
}
