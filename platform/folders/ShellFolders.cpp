/*
 * Maps numeric folder identifiers to paths under the XDG conventions. Base folders come from an
 * environment variable or a default under the home folder; user folders also consult the user-dirs
 * file between those two. Nothing here creates a folder, and an identifier without a case gives an
 * empty string.
 */
#include "ShellFolders.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "CommonDataFolder.h"

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string Home() {
  std::string home = Env("HOME");
  // An unset and an empty HOME are treated alike, as the root folder.
  return home.empty() ? std::string("/") : home;
}

std::string StripTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string XdgBase(const char* var, const char* fallbackUnderHome) {
  std::string v = Env(var);
  // The XDG base directory rules require absolute paths, so a relative value falls through to the
  // default.
  if (!v.empty() && v.front() == '/') return StripTrailingSlash(v);
  return Home() + "/" + fallbackUnderHome;
}

// Reads XDG_<NAME>_DIR from the environment or from the user-dirs file, where it is written
// as XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string UserDir(const std::string& var, const char* fallbackUnderHome) {
  std::string v = Env(var.c_str());
  if (!v.empty()) return StripTrailingSlash(v);
  std::ifstream in(XdgBase("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    // Matching at position 0 with the "=" included skips commented lines and longer names that
    // merely contain this one.
    if (line.rfind(var + "=", 0) != 0) continue;
    std::string value = line.substr(var.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    constexpr std::string_view kHome = "$HOME";
    // With HOME at /home/ben, "$HOME/Documents" becomes "/home/ben/Documents"; no other variable
    // is expanded.
    if (value.rfind(kHome, 0) == 0) value = Home() + value.substr(kHome.size());
    // A value that is still not absolute is passed over and reading goes on, so the fallback
    // applies if no later line fits. A missing file ends there too, since the first getline fails.
    if (!value.empty() && value.front() == '/') return StripTrailingSlash(value);
  }
  return Home() + "/" + fallbackUnderHome;
}

}  // namespace

std::string ShellFolderPath(int folderId) {
  switch (folderId) {
    case sfAppData:
      return XdgBase("XDG_CONFIG_HOME", ".config");
    case sfCommonAppData:
    case sfCommonDocuments:
      // The machine's common folder once the package has made it; a developer's build without
      // it keeps its data in the user's own folder.
      if (SystemCommonDataFolderExists()) return SystemCommonDataFolder();
      return XdgBase("XDG_DATA_HOME", ".local/share");
    case sfPersonal:
      return UserDir("XDG_DOCUMENTS_DIR", "Documents");
    case sfDesktop:
    case sfDesktopDirectory:
      return UserDir("XDG_DESKTOP_DIR", "Desktop");
    case sfTemplates:
      return UserDir("XDG_TEMPLATES_DIR", "Templates");
    case sfFonts:
      return XdgBase("XDG_DATA_HOME", ".local/share") + "/fonts";
    default:
      return std::string();
  }
}
