#include "CommonDataFolder.h"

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
