#include "FileSync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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
  std::string pattern = target + suffix + "XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = ::mkstemp(buf.data());
  if (fd < 0) Fail("Cannot create a temporary file for", target);
  ::close(fd);
  return buf.data();
}

}  // namespace dbfile
