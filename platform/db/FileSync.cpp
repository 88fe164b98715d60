#include "FileSync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "Exceptions.h"
#include "FileUtils.h"
#include "FolderDoor.h"

namespace dbfile {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw EDatabaseError(what + " '" + path + "': " + std::strerror(errno));
}

}  // namespace

void SyncFile(const std::string& path) {
  // Through the door: a FIFO or device put at the name is refused at once, never waited on.
  const int fd = TFolderDoor::OpenPath(path, O_RDONLY);
  if (fd < 0) throw EDatabaseError(TFolderDoor::LastRefusal());
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  errno = err;
  if (rc != 0) Fail("Cannot flush", path);
}

void ReplaceFile(const std::string& source, const std::string& target) {
  // The target's folder held open (and readable, for its flush) before anything is renamed:
  // a folder that cannot be flushed is told before, not after, the old file is gone.
  std::unique_ptr<TFolderDoor> door;
  try {
    door = std::make_unique<TFolderDoor>(FolderOf(target));
  } catch (const EFOpenError& e) {
    throw EDatabaseError("Cannot rename to '" + target + "': " + e.Message());
  }
  if (ExtractFilePath(source) == ExtractFilePath(target)) {
    // Both names in one folder: the rename and the flush happen in that folder, whatever is
    // renamed or linked above it meanwhile.
    if (!door->Rename(ExtractFileName(source), ExtractFileName(target))) Fail("Cannot rename to", target);
  } else {
    // The source's folder held open as well: the names move between the two held folders.
    std::unique_ptr<TFolderDoor> from;
    try {
      from = std::make_unique<TFolderDoor>(FolderOf(source), TFolderDoor::Use::Names);
    } catch (const EFOpenError& e) {
      throw EDatabaseError("Cannot rename '" + source + "': " + e.Message());
    }
    if (::renameat(from->Fd(), ExtractFileName(source).c_str(), door->Fd(), ExtractFileName(target).c_str()) != 0)
      Fail("Cannot rename to", target);
  }
  if (!door->Sync())
    throw EDatabaseError("'" + target + "' was replaced, but not yet for sure: " + TFolderDoor::LastRefusal() +
                         " A power cut may still bring back the old file.");
}

namespace {

// A door on the folder of `path` for its names, or none when it cannot be opened.
std::unique_ptr<TFolderDoor> NamesDoor(const std::string& path) {
  try {
    return std::make_unique<TFolderDoor>(FolderOf(path), TFolderDoor::Use::Names);
  } catch (const EFOpenError&) {
    return nullptr;
  }
}

}  // namespace

bool SomethingAt(const std::string& path, bool regular) {
  const auto door = NamesDoor(path);
  struct stat st {};
  return door && door->Stat(ExtractFileName(path), st) && (!regular || S_ISREG(st.st_mode));
}

bool RemoveLeftoverFile(const std::string& path) {
  const auto door = NamesDoor(path);
  struct stat st {};
  const std::string name = ExtractFileName(path);
  return door && door->Stat(name, st) && S_ISREG(st.st_mode) && door->Remove(name);
}

std::string MakeTempFile(const std::string& target, const std::string& suffix) {
  // Created new (never an existing name, never through a link) under a name nobody can guess,
  // with mode 0666 so the process umask decides the permissions, as for any other data file
  // (mkstemp would leave the finished file readable by its owner only).
  std::string name;
  const int fd = CreateUniqueFile(target + suffix, "", name);
  if (fd < 0) Fail("Cannot create a temporary file for", target);
  ::close(fd);
  return name;
}

namespace {

// When this program started: temporary files written since may belong to it.
const timespec kProgramStart = [] {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

bool NamedAsTemp(const std::string& name, const std::string& suffix) {
  const std::size_t at = name.rfind(suffix);
  if (at == std::string::npos || at == 0) return false;
  std::string_view rest(name);
  rest.remove_prefix(at + suffix.size());
  if (rest.size() < 8) return false;
  for (char c : rest.substr(0, 8))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  rest.remove_prefix(8);
  return rest.empty() || rest == "-journal" || rest == "-wal" || rest == "-shm";
}

}  // namespace

int HoldTempFile(const std::string& path) {
  const int fd = TFolderDoor::OpenPath(path, O_RDONLY);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void ReleaseTempFile(int hold) {
  if (hold >= 0) ::close(hold);
}

namespace {

// The stale temporary files of the folder `door` holds (see StaleTempFiles): their names there.
// Each is looked at once, from a descriptor opened without following a link and without waiting
// (a FIFO or anything else put at the name is passed over at once): its type, its age and
// whether a running program holds it are all asked of that descriptor.
std::vector<std::string> StaleNames(const TFolderDoor& door, const std::string& folder, const std::string& suffix,
                                    const std::string& target) {
  std::vector<std::string> stale;
  std::vector<std::string> names;
  if (!door.List(names)) return stale;
  for (const std::string& name : names) {
    if (!NamedAsTemp(name, suffix)) continue;
    if (!target.empty() && (std::filesystem::path(folder) / name).string().rfind(target + suffix, 0) != 0) continue;
    const int fd = ::openat(door.Fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool old = regular && (st.st_mtim.tv_sec < kProgramStart.tv_sec ||
                                 (st.st_mtim.tv_sec == kProgramStart.tv_sec && st.st_mtim.tv_nsec < kProgramStart.tv_nsec));
    // A file another program holds is being written now, however old its last write; one whose
    // lock cannot be tried (the call fails for another reason) may be held as well.
    const bool held = old && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    if (old && !held) stale.push_back(name);
  }
  return stale;
}

// A door on `folder`, or none when it cannot be opened (nothing is swept there then).
std::unique_ptr<TFolderDoor> SweptFolder(const std::string& folder) {
  try {
    return std::make_unique<TFolderDoor>(folder);
  } catch (const EFOpenError&) {
    return nullptr;
  }
}

}  // namespace

std::vector<std::string> StaleTempFiles(const std::string& folder, const std::string& suffix,
                                        const std::string& target) {
  std::vector<std::string> stale;
  const auto door = SweptFolder(folder);
  if (!door) return stale;
  for (const std::string& name : StaleNames(*door, folder, suffix, target))
    stale.push_back((std::filesystem::path(folder) / name).string());
  return stale;
}

std::vector<std::string> RemoveStaleTempFiles(const std::string& folder, const std::string& suffix,
                                              const std::function<bool(const std::string&)>& spare) {
  std::vector<std::string> removed;
  const auto door = SweptFolder(folder);
  if (!door) return removed;
  for (const std::string& name : StaleNames(*door, folder, suffix, {})) {
    const std::string file = (std::filesystem::path(folder) / name).string();
    if (spare && spare(file)) continue;
    // Removed from the folder held open: never a folder, never what a link leads to.
    if (door->Remove(name)) removed.push_back(file);
  }
  return removed;
}

}  // namespace dbfile
