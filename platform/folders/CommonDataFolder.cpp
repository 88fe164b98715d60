#include "CommonDataFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

std::string SystemCommonDataFolder() {
  const char* v = std::getenv("SARNIX_COMMON_DATA_DIR");
  std::string folder = v && *v == '/' ? std::string(v) : std::string(kSystemCommonDataFolder);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool SystemCommonDataFolderExists() {
  std::error_code ec;
  return std::filesystem::is_directory(SystemCommonDataFolder(), ec);
}

bool ShareNewFilesWithGroup() {
  if (!SystemCommonDataFolderExists()) return false;
  const mode_t old = ::umask(0);
  ::umask(old & ~static_cast<mode_t>(S_IRWXG));
  return true;
}
