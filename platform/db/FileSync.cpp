#include "FileSync.h"

#include <fcntl.h>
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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("Cannot open", path);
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
  // Created with O_EXCL and mode 0666 so the process umask decides the permissions, as for
  // any other data file; mkstemp would leave the finished file readable by its owner only.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned n = counter.fetch_add(1) ^ static_cast<unsigned>(::getpid()) * 2654435761u;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", n + static_cast<unsigned>(attempt));
    const std::string name = target + suffix + tag;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) break;
  }
  Fail("Cannot create a temporary file for", target);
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

std::vector<std::string> RemoveStaleTempFiles(const std::string& folder, const std::string& suffix) {
  namespace fs = std::filesystem;
  std::vector<std::string> removed;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code fileError;
    if (!entry.is_regular_file(fileError) || !NamedAsTemp(entry.path().filename().string(), suffix)) continue;
    const auto written = entry.last_write_time(fileError);
    if (fileError || written >= kProgramStart) continue;
    if (fs::remove(entry.path(), fileError)) removed.push_back(entry.path().string());
  }
  return removed;
}

}  // namespace dbfile
