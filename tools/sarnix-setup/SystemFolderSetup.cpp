#include "SystemFolderSetup.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "CommonDataFolder.h"
#include "DataModuleSetup.h"
#include "Exceptions.h"

namespace fs = std::filesystem;

namespace {

std::optional<gid_t> CommonGroup() {
  const group* g = ::getgrnam(kCommonDataGroup);
  if (!g) return std::nullopt;
  return g->gr_gid;
}

std::string ModeText(mode_t mode) {
  std::string text = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i)
    if (!(mode & (0400 >> i))) text[i] = '-';
  if (mode & S_ISGID) text[5] = (mode & S_IXGRP) ? 's' : 'S';
  return text;
}

// Gives one item the group and the group's rights; lines for what changed or failed.
void Share(const std::string& path, std::optional<gid_t> group, std::vector<std::string>& lines) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;  // links are left alone
  if (group && st.st_gid != *group) {
    if (::chown(path.c_str(), static_cast<uid_t>(-1), *group) == 0)
      lines.push_back(std::string("group ") + kCommonDataGroup + ": " + path);
    else
      lines.push_back(std::string(kNotUsable) + path + ": cannot give it to the group " + kCommonDataGroup + " (" +
                      std::strerror(errno) + ")");
  }
  const bool folder = S_ISDIR(st.st_mode);
  mode_t wanted = st.st_mode & 07777;
  wanted |= S_IRGRP | S_IWGRP;
  if (folder) wanted |= S_ISGID | S_IRWXU | S_IRWXG | S_IROTH | S_IXOTH;
  if (wanted == (st.st_mode & 07777)) return;
  if (::chmod(path.c_str(), wanted) == 0)
    lines.push_back("permissions " + ModeText(wanted) + ": " + path);
  else
    lines.push_back(std::string(kNotUsable) + path + ": cannot make it group-writable (" + std::strerror(errno) + ")");
}

}  // namespace

std::vector<std::string> PrepareSystemCommonFolder(const std::string& folder) {
  std::vector<std::string> lines;
  std::error_code ec;
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
    lines.push_back(std::string(kNotUsable) + folder + " is not a folder; move it away and run again");
    return lines;
  }
  if (fs::is_directory(folder, ec)) {
    lines.push_back("found: " + folder);
  } else {
    fs::create_directories(folder, ec);
    if (ec) throw EInOutError("Cannot create the folder \"" + folder + "\": " + ec.message(), ec.value());
    lines.push_back("created: " + folder);
  }
  const std::optional<gid_t> group = CommonGroup();
  if (!group)
    lines.push_back(std::string("note: the group \"") + kCommonDataGroup +
                    "\" does not exist; the folder keeps its group (the package makes the group)");
  Share(folder, group, lines);
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    Share(it->path().string(), group, lines);
  return lines;
}
