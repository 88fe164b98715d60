#include "FileSync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
  if (std::rename(source.c_str(), target.c_str()) != 0) Fail("Cannot rename to", target);
  const int fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);  // best effort: some file systems refuse a folder flush
    ::close(fd);
  }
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
const std::filesystem::file_time_type kProgramStart = std::filesystem::file_time_type::clock::now();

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

std::vector<std::string> StaleTempFiles(const std::string& folder, const std::string& suffix,
                                        const std::string& target) {
  namespace fs = std::filesystem;
  std::vector<std::string> stale;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code fileError;
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(fileError) || !NamedAsTemp(name, suffix)) continue;
    if (!target.empty() && entry.path().string().rfind(target + suffix, 0) != 0) continue;
    const auto written = entry.last_write_time(fileError);
    if (fileError || written >= kProgramStart) continue;
    // A file another program holds is being written now, however old its last write.
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0) ::close(fd);
    if (held) continue;
    stale.push_back(entry.path().string());
  }
  return stale;
}

std::vector<std::string> RemoveStaleTempFiles(const std::string& folder, const std::string& suffix,
                                              const std::function<bool(const std::string&)>& spare) {
  std::vector<std::string> removed;
  for (const std::string& file : StaleTempFiles(folder, suffix)) {
    if (spare && spare(file)) continue;
    std::error_code fileError;
    if (std::filesystem::remove(file, fileError)) removed.push_back(file);
  }
  return removed;
}

}  // namespace dbfile
