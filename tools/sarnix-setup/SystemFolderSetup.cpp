#include "SystemFolderSetup.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CommonDataFolder.h"
#include "DataModuleSetup.h"
#include "Exceptions.h"
#include "FileUtils.h"
#include "FolderDoor.h"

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

// Folders deeper than this below the common folder are left as they are: the walk holds a
// descriptor per level.
constexpr int kMaxDepth = 32;

// Gives the item open as `fd` (`st` its status, `path` its name for the lines) the group and
// the group's rights. Only the descriptor is changed, never a path: whatever is put in the
// item's place meanwhile, the change lands on the item that was opened.
void ShareOpenItem(int fd, const struct stat& st, const std::string& path, std::optional<gid_t> group,
                   std::vector<std::string>& lines) {
  if (group && st.st_gid != *group) {
    if (::fchown(fd, static_cast<uid_t>(-1), *group) == 0)
      lines.push_back(std::string("group ") + kCommonDataGroup + ": " + path);
    else
      lines.push_back(std::string(kNotUsable) + path + ": cannot give it to the group " + kCommonDataGroup + " (" +
                      std::strerror(errno) + ")");
  }
  const bool folder = S_ISDIR(st.st_mode);
  mode_t wanted = st.st_mode & 07777;
  wanted |= S_IRGRP | S_IWGRP;
  // A program of an operator's that runs as its owner or its group, made writable by the whole
  // group (and given the group "sarnix"), would hand that account or the group to whoever may
  // write or run it: what is shared carries no set-user-id or set-group-id bit. A folder keeps
  // its set-group-id bit, which gives what is made in it the folder's group.
  wanted &= ~(S_ISUID | (folder ? 0 : S_ISGID));
  if (folder) wanted |= S_ISGID | S_IRWXU | S_IRWXG | S_IROTH | S_IXOTH;
  if (wanted == (st.st_mode & 07777)) return;
  if (::fchmod(fd, wanted) == 0)
    lines.push_back("permissions " + ModeText(wanted) + ": " + path);
  else
    lines.push_back(std::string(kNotUsable) + path + ": cannot make it group-writable (" + std::strerror(errno) + ")");
}

// Shares what the folder open as `dirFd` holds, by descriptors only. Each entry is opened
// below the folder's descriptor without following a link (O_NOFOLLOW, a link is skipped); what
// is opened is checked by its descriptor to be a plain file or a folder; a file with more than
// one name (a hard link to something elsewhere) is left alone; a folder is entered through the
// descriptor that was opened, never by its name again.
void ShareBelow(int dirFd, const std::string& path, std::optional<gid_t> group, std::vector<std::string>& lines,
                int depth) {
  std::vector<std::string> names;
  if (!TFolderDoor::ListFolder(dirFd, names)) return;
  for (const std::string& name : names) {
    const std::string itemPath = path + "/" + name;
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;  // a link (ELOOP), gone meanwhile, or not to be opened: left alone
    struct stat st {};
    const bool plain = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
    if (!plain) {
      ::close(fd);
      continue;
    }
    if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
      lines.push_back("left alone: " + itemPath + " (it has other names elsewhere: a hard link)");
      ::close(fd);
      continue;
    }
    ShareOpenItem(fd, st, itemPath, group, lines);
    if (S_ISDIR(st.st_mode)) {
      if (depth < kMaxDepth)
        ShareBelow(fd, itemPath, group, lines, depth + 1);
      else
        lines.push_back("left alone: what lies below " + itemPath + " (deeper than " + std::to_string(kMaxDepth) +
                        " folders)");
    }
    ::close(fd);
  }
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
  // Opened through the folder door: a link root or the administrator made on the way (the
  // folder on a data disk mounted elsewhere) is followed, one another account made is not.
  const int fd = TFolderDoor::OpenFolder(folder);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    lines.push_back(std::string(kNotUsable) + folder + ": cannot open it (" +
                    (fd < 0 ? TFolderDoor::LastRefusal() : std::string(std::strerror(errno))) + ")");
    if (fd >= 0) ::close(fd);
    return lines;
  }
  ShareOpenItem(fd, st, folder, group, lines);
  ShareBelow(fd, folder, group, lines, 1);
  ::close(fd);
  return lines;
}

std::vector<std::string> ForeignLinksOnTheWay(const std::string& folder, const std::vector<std::string>& paths) {
  std::vector<std::string> lines;
  for (const std::string& path : paths) {
    std::string way = folder;
    for (const fs::path& part : fs::path(path)) {
      if (part.empty()) continue;
      way += "/" + part.string();
      try {
        RefuseForeignLink(way);
      } catch (const EFCreateError& e) {
        // The door's reason after the link's name ("... is a link ...; it was not followed."),
        // said of the link.
        const std::string lead = "Cannot create file \"" + way + "\". It";
        std::string why = e.Message().rfind(lead, 0) == 0 ? e.Message().substr(lead.size()) : ": " + e.Message();
        if (!why.empty() && why.back() == '.') why.pop_back();
        const std::string line = std::string(kNotUsable) + way + why;
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);  // once per link
        break;
      }
    }
  }
  return lines;
}
