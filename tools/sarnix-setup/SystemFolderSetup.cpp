#include "SystemFolderSetup.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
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

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) !=
        std::tolower(static_cast<unsigned char>(end[i])))
      return false;
  return true;
}

// Up to `count` bytes from the start of the file open as `fd`.
std::string Head(int fd, std::size_t count) {
  std::string bytes(count, '\0');
  const ssize_t n = ::pread(fd, bytes.data(), count, 0);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A name the program gives a database or a raw-data file (both SQLite files).
bool DatabaseName(const std::string& name) {
  for (const char* extension : {".MDB", ".RAW", ".ADTG"})
    if (EndsWithNoCase(name, extension) && name.size() > std::strlen(extension)) return true;
  return false;
}

// Whether the regular file open as `fd` (`st`, `name`) is one the lab's programs use in their
// folders: a database or raw-data file (empty, or an SQLite file), a journal, WAL or
// shared-memory file of one (by its name and its first bytes), or a mark of an unsaved run (its
// name and its five lines). Anything else at such a name, an operator's note renamed there say,
// is not: its content decides, not the name alone.
bool LabFile(int fd, const struct stat& st, const std::string& name) {
  static const std::string sqlite("SQLite format 3\0", 16);
  if (DatabaseName(name)) return st.st_size == 0 || Head(fd, sqlite.size()) == sqlite;
  const auto sideOf = [&](const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return name.size() > n && name.compare(name.size() - n, n, suffix) == 0 && DatabaseName(name.substr(0, name.size() - n));
  };
  if (sideOf("-wal")) {
    const std::string head = Head(fd, 4);
    return st.st_size == 0 || head == std::string("\x37\x7f\x06\x82", 4) || head == std::string("\x37\x7f\x06\x83", 4);
  }
  if (sideOf("-journal")) {
    const std::string head = Head(fd, 8);
    return st.st_size == 0 || head == std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8) || head == std::string(8, '\0');
  }
  if (sideOf("-shm")) {
    // Whole 32 KiB pieces of the WAL's index, whose header begins with its version (3007000,
    // in the machine's byte order), or zeros before it is first written.
    if (st.st_size % 32768 != 0) return false;
    if (st.st_size == 0) return true;
    std::uint32_t version = 0;
    const std::string head = Head(fd, 4);
    if (head.size() == 4) std::memcpy(&version, head.data(), 4);
    return version == 3007000 || version == 0;
  }
  const std::size_t mark = name.find(".unsaved-run.");
  if (mark != std::string::npos && DatabaseName(name.substr(0, mark))) {
    // "<SampleID>\n<product>\n<batch>\n<sample>\n<steps>\n".
    if (st.st_size > 4096) return false;
    const std::string text = Head(fd, 4096);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    return start == text.size() && lines.size() == 5 && AllDigits(lines.front()) && AllDigits(lines.back());
  }
  return false;
}

// The folders the lab's programs use: the common folder (level 0) and, below it, the folders
// of the shared data folder's way ("VTQ", then "Sarnix Vuzi Pro"): `name` at `level`.
bool ProgramFolder(const std::string& name, int level) {
  std::vector<std::string> way;
  for (const fs::path& part : fs::path(kProgramSubFolder))
    if (!part.empty() && part != ".") way.push_back(part.string());
  return level >= 1 && static_cast<std::size_t>(level) <= way.size() && way[static_cast<std::size_t>(level) - 1] == name;
}

// Shares what the lab's programs use in the folder open as `dirFd` (the program's folder at
// `level`), by descriptors only. Each entry is opened below the folder's descriptor without
// following a link (O_NOFOLLOW, a link is skipped); what is opened is checked by its descriptor
// to be a plain file or a folder; a file with more than one name (a hard link to something
// elsewhere) is left alone; a folder is entered through the descriptor that was opened, never by
// its name again. The program's own folders and the files LabFile accepts are shared; any other
// file or folder is left as its owner made it (a folder is not entered) and named.
void ShareBelow(int dirFd, const std::string& path, std::optional<gid_t> group, std::vector<std::string>& lines,
                int level) {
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
    if (S_ISDIR(st.st_mode) ? !ProgramFolder(name, level + 1) : !LabFile(fd, st, name)) {
      lines.push_back(std::string(kLeftAsMade) + itemPath +
                      (S_ISDIR(st.st_mode) ? " (a folder the lab's programs do not use; not entered)"
                                           : " (not a file the lab's programs use)"));
      ::close(fd);
      continue;
    }
    ShareOpenItem(fd, st, itemPath, group, lines);
    if (S_ISDIR(st.st_mode)) ShareBelow(fd, itemPath, group, lines, level + 1);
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
  ShareBelow(fd, folder, group, lines, 0);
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
