/*
 * Locates the shared data folder and explains, when an account may not write there, whether
 * joining a group or logging in again would help. DataAccessProblem gathers the facts for a file
 * and then for its folder, and DataAccessAdvice turns each set into a sentence or an empty string.
 */
#include "CommonDataFolder.h"

#include <cstdlib>
#include <filesystem>

std::string SystemCommonDataFolder() {
  const char* v = std::getenv("SARNIX_COMMON_DATA_DIR");
  // A relative or empty override is ignored, so the result does not depend on the working
  // directory.
  std::string folder = v && *v == '/' ? std::string(v) : std::string(kSystemCommonDataFolder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool SystemCommonDataFolderExists() {
  std::error_code ec;
  return std::filesystem::is_directory(SystemCommonDataFolder(), ec);
}

std::string DataAccessAdvice(const GroupAccessFacts& f) {
  if (f.mayUse || f.group.empty() || !f.groupMayUse) return {};
  if (f.listedInGroup)
    return AccountText(f) + " was added to the group \"" + f.group + "\", which may change the test data in " + f.path +
           ", after this login: log out and in again, then start again.";
  return AccountText(f) + " is not in the group \"" + f.group + "\", which may change the test data in " + f.path +
         ". Ask the administrator to add it (" + AddToGroupCommand(f) + "), then log out and in again.";
}

std::string DataAccessProblem(const std::string& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  // The file's own advice comes first; its folder is examined only when the file yields none.
  if (std::string advice = DataAccessAdvice(ReadGroupAccessFacts(file, kReadWriteUse)); !advice.empty()) return advice;
  // The database's journal is made beside it.
  const std::string folder = std::filesystem::path(file).parent_path().string();
  return folder.empty() ? std::string() : DataAccessAdvice(ReadGroupAccessFacts(folder, kFolderWriteUse));
}
