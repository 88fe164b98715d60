#include "FolderDoor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Exceptions.h"
#include "FileUtils.h"

namespace {

// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

thread_local std::string lastRefusal;

// Records why a call refused and answers -1 with errno kept as `error`.
int Refuse(int error, std::string why) {
  lastRefusal = std::move(why);
  errno = error;
  return -1;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string SystemReason(const std::string& what, int error) {
  return what + ": " + std::strerror(error) + ".";
}

bool OthersMayWriteFolder(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return true;
  // Unlike the system's rule for sticky folders, the folder's owner is no exception when it is
  // another account: it may put anything in its folder.
  return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (st.st_uid != ::geteuid() && st.st_uid != 0);
}

bool OwnOrRoots(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

void SplitInto(const std::string& path, std::deque<std::string>& parts, bool front) {
  std::deque<std::string> split;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > start) split.emplace_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (front)
    parts.insert(parts.begin(), split.begin(), split.end());
  else
    parts.insert(parts.end(), split.begin(), split.end());
}

int OpenRoot() { return ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC); }

// What a file that is not a regular one is, for the refusal.
void RefuseType(const struct stat& st, const std::string& path) {
  if (S_ISFIFO(st.st_mode))
    Refuse(ENXIO, "Cannot open " + Quoted(path) + ": it is a FIFO, not a regular file; it was not opened.");
  else if (S_ISSOCK(st.st_mode))
    Refuse(ENXIO, "Cannot open " + Quoted(path) + ": it is a socket, not a regular file; it was not opened.");
  else if (S_ISDIR(st.st_mode))
    Refuse(EISDIR, "Cannot open " + Quoted(path) + ": it is a folder, not a regular file.");
  else
    Refuse(ENODEV, "Cannot open " + Quoted(path) + ": it is a device, not a regular file; it was not opened.");
}

}  // namespace

// Opens a folder component by component from `start` (a folder descriptor, or AT_FDCWD),
// following links under the door's rules. Each component is opened O_PATH | O_NOFOLLOW; a link
// is judged by the owner of that very descriptor and its text read from it.
struct TFolderDoorWalk {
  // Answers an O_RDONLY | O_DIRECTORY descriptor, or -1 with errno and the refusal set. For
  // Use::Names, a folder this account may pass but not read answers its O_PATH descriptor,
  // which serves the *at calls only. `shown` is the path named in refusals; `canonical`, when
  // given, ends as the folder's path without links ("." and ".." taken out) when `path` is
  // absolute.
  static int Open(int start, const std::string& path, const std::string& shown, int& linksLeft, TFolderDoor::Use use,
                  std::string* canonical = nullptr) {
    int cur = !path.empty() && path[0] == '/' ? OpenRoot() : ::openat(start, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (cur < 0) return Refuse(errno, SystemReason("Cannot open the folder " + Quoted(shown), errno));
    std::deque<std::string> parts;
    SplitInto(path, parts, false);
    std::string walked = !path.empty() && path[0] == '/' ? "/" : "";
    while (!parts.empty()) {
      const std::string part = parts.front();
      parts.pop_front();
      if (part == ".") continue;
      if (part == "..") {
        const int up = ::openat(cur, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (up < 0) {
          const int error = errno;
          ::close(cur);
          return Refuse(error, SystemReason("Cannot open the folder " + Quoted(shown), error));
        }
        ::close(cur);
        cur = up;
        if (walked.size() > 1) walked.erase(walked.find_last_of('/', walked.size() - 2) + 1);
        continue;
      }
      const int next = ::openat(cur, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      struct stat st {};
      if (next < 0 || ::fstat(next, &st) != 0) {
        const int error = errno;
        if (next >= 0) ::close(next);
        ::close(cur);
        return Refuse(error, SystemReason("Cannot open the folder " + Quoted(shown), error));
      }
      if (S_ISDIR(st.st_mode)) {
        ::close(cur);
        cur = next;
        walked += part + "/";
        continue;
      }
      if (!S_ISLNK(st.st_mode)) {
        ::close(next);
        ::close(cur);
        return Refuse(ENOTDIR, "Cannot open the folder " + Quoted(shown) + ": " + Quoted(walked + part) +
                                   " is not a folder.");
      }
      if (!OwnOrRoots(st) && OthersMayWriteFolder(cur)) {
        ::close(next);
        ::close(cur);
        return Refuse(EPERM, "Cannot open the folder " + Quoted(shown) + ": " + Quoted(walked + part) +
                                 " is a link made by another account; it was not followed.");
      }
      std::string text;
      const bool read = TFolderDoor::ReadLinkText(next, text);
      const int error = errno;
      ::close(next);
      if (!read || --linksLeft < 0 || text.empty()) {
        ::close(cur);
        return Refuse(read ? ELOOP : error,
                      SystemReason("Cannot open the folder " + Quoted(shown), read ? ELOOP : error));
      }
      if (text[0] == '/') {
        ::close(cur);
        cur = OpenRoot();
        walked = "/";
        if (cur < 0) return Refuse(errno, SystemReason("Cannot open the folder " + Quoted(shown), errno));
      }
      SplitInto(text, parts, true);
    }
    const int fd = ::openat(cur, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = errno;
    if (fd < 0 && error == EACCES && use == TFolderDoor::Use::Names) {
      // A folder this account may pass but not list: its files are still reached by name
      // through the O_PATH descriptor.
      if (canonical) *canonical = walked;
      return cur;
    }
    ::close(cur);
    if (fd < 0) return Refuse(error, SystemReason("Cannot open the folder " + Quoted(shown), error));
    if (canonical) *canonical = walked;
    return fd;
  }
};

TFolderDoor::TFolderDoor(const std::string& folder, Use use)
    : folder_(folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder)) {
  int links = kMostLinks;
  fd_ = TFolderDoorWalk::Open(AT_FDCWD, folder.empty() ? std::string(".") : folder, folder.empty() ? "." : folder,
                              links, use);
  if (fd_ < 0) throw EFOpenError(lastRefusal);
}

TFolderDoor::~TFolderDoor() {
  if (fd_ >= 0) ::close(fd_);
}

TFolderDoor::TFolderDoor(TFolderDoor&& other) noexcept : fd_(other.fd_), folder_(std::move(other.folder_)) {
  other.fd_ = -1;
}

bool TFolderDoor::OthersMayWrite() const { return OthersMayWriteFolder(fd_); }

bool TFolderDoor::SharedWithGroup() const {
  struct stat st {};
  return ::fstat(fd_, &st) == 0 && (st.st_mode & S_ISGID) && (st.st_mode & S_IWGRP);
}

int TFolderDoor::OpenFile(const std::string& name, int flags, unsigned mode) const {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    return Refuse(EINVAL, "Cannot open " + Quoted(PathOf(name)) + ": not a name of a file in the folder.");
  return OpenFollowing(name, flags, mode, kMostLinks);
}

int TFolderDoor::OpenFollowing(const std::string& name, int flags, unsigned mode, int linksLeft) const {
  const std::string path = PathOf(name);
  // A link swapped for a file (or back) between the two opens below is met again on the next
  // round; the rounds are bounded like the links.
  for (int round = 0; round < kMostLinks; ++round) {
    // Emptied only once it is known to be a file that may be used here.
    const int fd = ::openat(fd_, name.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            static_cast<mode_t>(mode));
    if (fd >= 0) {
      struct stat st {};
      if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return Refuse(error, SystemReason("Cannot open " + Quoted(path), error));
      }
      if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        RefuseType(st, path);
        return -1;
      }
      if (!OneNameHere(name, st) || ((flags & O_TRUNC) && st.st_size != 0 && ::ftruncate(fd, 0) != 0)) {
        const int error = errno;
        ::close(fd);
        if (error != EMLINK) Refuse(error, SystemReason("Cannot empty " + Quoted(path), error));
        errno = error;
        return -1;
      }
      const int status = ::fcntl(fd, F_GETFL);
      if (status >= 0 && (status & O_NONBLOCK)) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
      return fd;
    }
    // O_NOFOLLOW answers ELOOP for a link at the name; anything else is the system's answer.
    // (With O_DIRECTORY-less opens of a folder, EISDIR comes back as it is.)
    if (errno != ELOOP) {
      const int error = errno;
      struct stat st {};
      if ((error == ENXIO || error == EISDIR || error == EWOULDBLOCK) &&
          ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        RefuseType(st, path);
        return -1;
      }
      return Refuse(error, SystemReason("Cannot open " + Quoted(path), error));
    }
    const int link = ::openat(fd_, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) continue;  // gone again: try the name once more
    struct stat st {};
    if (::fstat(link, &st) != 0 || !S_ISLNK(st.st_mode)) {
      ::close(link);
      continue;
    }
    if (!OwnOrRoots(st) && OthersMayWrite()) {
      ::close(link);
      return Refuse(EPERM, "Cannot open " + Quoted(path) + ": it is a link made by another account; it was not followed.");
    }
    std::string text;
    const bool read = TFolderDoor::ReadLinkText(link, text);
    const int readError = errno;
    ::close(link);
    if (!read) return Refuse(readError, SystemReason("Cannot open " + Quoted(path), readError));
    if (--linksLeft < 0 || text.empty()) return Refuse(ELOOP, SystemReason("Cannot open " + Quoted(path), ELOOP));
    // The link's end: its last name opened through a door on the folder it names (relative to
    // this folder when the link is relative), under the same rules.
    const std::size_t slash = text.find_last_of('/');
    const std::string last = slash == std::string::npos ? text : text.substr(slash + 1);
    std::string dir = slash == std::string::npos ? "." : text.substr(0, slash);
    if (dir.empty()) dir = "/";
    if (last.empty() || last == "." || last == "..")
      return Refuse(EISDIR, "Cannot open " + Quoted(path) + ": it is a folder, not a regular file.");
    const std::string linkFolder = text[0] == '/' ? IncludeTrailingPathDelimiter(dir) : folder_ + dir + "/";
    const int folder = TFolderDoorWalk::Open(fd_, dir, linkFolder, linksLeft, Use::Names);
    if (folder < 0) return -1;
    const TFolderDoor end(folder, linkFolder);
    return end.OpenFollowing(last, flags, mode, linksLeft);
  }
  return Refuse(ELOOP, SystemReason("Cannot open " + Quoted(path), ELOOP));
}

int TFolderDoor::CreateUnique(const std::string& prefix, const std::string& suffix, std::string& name,
                              unsigned mode) const {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint32_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
      return Refuse(errno, SystemReason("Cannot create a file in " + Quoted(folder_), errno));
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random));
    name = prefix + tag + suffix;
    if (name.find('/') != std::string::npos)
      return Refuse(EINVAL, "Cannot create " + Quoted(PathOf(name)) + ": not a name of a file in the folder.");
    const int fd = ::openat(fd_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) {
      if (SharedWithGroup()) ShareOpenWithGroup(fd);
      return fd;
    }
    if (errno != EEXIST) return Refuse(errno, SystemReason("Cannot create " + Quoted(PathOf(name)), errno));
  }
  return Refuse(EEXIST, SystemReason("Cannot create a file in " + Quoted(folder_), EEXIST));
}

bool TFolderDoor::OneNameHere(const std::string& name, const struct stat& st) const {
  if (st.st_nlink <= 1 || !OthersMayWrite()) return true;
  Refuse(EMLINK, "Cannot open " + Quoted(PathOf(name)) + ": the file has " + std::to_string(st.st_nlink) +
                     " names (hard links) and others may write its folder, so it may be another account's "
                     "file put here under this name; it was not opened.");
  return false;
}

bool TFolderDoor::Stat(const std::string& name, struct stat& st) const {
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
  Refuse(errno, SystemReason("Cannot read " + Quoted(PathOf(name)), errno));
  return false;
}

bool TFolderDoor::Rename(const std::string& from, const std::string& to) const {
  if (::renameat(fd_, from.c_str(), fd_, to.c_str()) == 0) return true;
  Refuse(errno, SystemReason("Cannot rename " + Quoted(PathOf(from)) + " to " + Quoted(PathOf(to)), errno));
  return false;
}

bool TFolderDoor::RenameNoReplace(const std::string& from, const std::string& to) const {
  if (::renameat2(fd_, from.c_str(), fd_, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) {
    // File systems without the flag: a hard link refuses an existing name as well.
    if (::linkat(fd_, from.c_str(), fd_, to.c_str(), 0) == 0) {
      ::unlinkat(fd_, from.c_str(), 0);
      return true;
    }
  }
  Refuse(errno, SystemReason("Cannot rename " + Quoted(PathOf(from)) + " to " + Quoted(PathOf(to)), errno));
  return false;
}

bool TFolderDoor::Remove(const std::string& name) const {
  if (name.empty() || name.find('/') != std::string::npos) {
    Refuse(EINVAL, "Cannot delete " + Quoted(PathOf(name)) + ": not a name of a file in the folder.");
    return false;
  }
  if (::unlinkat(fd_, name.c_str(), 0) == 0) return true;
  Refuse(errno, SystemReason("Cannot delete " + Quoted(PathOf(name)), errno));
  return false;
}

bool TFolderDoor::Readable() const {
  const int status = ::fcntl(fd_, F_GETFL);
  return status >= 0 && (status & O_PATH) == 0;
}

bool TFolderDoor::Sync() const {
  if (!Readable())
    return Refuse(EACCES, "Cannot flush the folder " + Quoted(folder_) +
                              " to the disk: this account may pass through it but not read it.") == 0;
  if (::fsync(fd_) == 0) return true;
  const int error = errno;
  // A file system without a flush for folders keeps their entries its own way.
  if (error == EINVAL) return true;
  return Refuse(error, SystemReason("Cannot flush the folder " + Quoted(folder_) + " to the disk", error)) == 0;
}

bool TFolderDoor::List(std::vector<std::string>& names) const {
  if (ListFolder(fd_, names)) return true;
  const int error = errno;
  return Refuse(error, SystemReason("Cannot list the folder " + Quoted(folder_), error)) == 0;
}

bool TFolderDoor::ListFolder(int folderFd, std::vector<std::string>& names) {
  names.clear();
  // A descriptor of its own: closedir closes it, and the caller's keeps its place.
  const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) {
    names.clear();
    errno = error;
    return false;
  }
  std::sort(names.begin(), names.end());
  return true;
}

int TFolderDoor::OpenPath(const std::string& path, int flags, unsigned mode) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  if (name.empty() || name == "." || name == "..")
    return Refuse(EISDIR, "Cannot open " + Quoted(path) + ": it is a folder, not a regular file.");
  int links = kMostLinks;
  const int fd =
      TFolderDoorWalk::Open(AT_FDCWD, dir.empty() ? std::string(".") : dir, dir.empty() ? "." : dir, links, Use::Names);
  if (fd < 0) return -1;
  const TFolderDoor door(fd, dir);
  return door.OpenFollowing(name, flags, mode, links);
}

namespace {

// The folder part of `path` (up to its last '/', "." when none) and the name after it.
std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// A folder opened for its names only (the *at calls of Remove and Rename).
int OpenForNames(const std::string& path) {
  int links = kMostLinks;
  return TFolderDoorWalk::Open(AT_FDCWD, path.empty() ? std::string(".") : path, path.empty() ? "." : path, links,
                               TFolderDoor::Use::Names);
}

}  // namespace

bool TFolderDoor::RemovePath(const std::string& path) {
  const auto [dir, name] = FolderAndName(path);
  const int fd = OpenForNames(dir);
  if (fd < 0) return false;
  return TFolderDoor(fd, dir).Remove(name);
}

bool TFolderDoor::RenamePath(const std::string& from, const std::string& to) {
  const auto [dir, name] = FolderAndName(from);
  const auto [toDir, toName] = FolderAndName(to);
  if (toDir != dir) {
    errno = EXDEV;
    return false;
  }
  const int fd = OpenForNames(dir);
  if (fd < 0) return false;
  return TFolderDoor(fd, dir).Rename(name, toName);
}

int TFolderDoor::OpenFolder(const std::string& path) {
  int links = kMostLinks;
  return TFolderDoorWalk::Open(AT_FDCWD, path.empty() ? std::string(".") : path, path.empty() ? "." : path, links,
                               Use::Read);
}

bool TFolderDoor::Resolve(const std::string& path, std::string& resolved) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return Refuse(errno, SystemReason("Cannot open " + Quoted(path), errno)) == 0;
    absolute = IncludeTrailingPathDelimiter(cwd) + absolute;
  }
  int links = kMostLinks;
  for (;;) {
    const std::size_t slash = absolute.find_last_of('/');
    std::string last = absolute.substr(slash + 1);
    std::string dir = absolute.substr(0, slash + 1);
    if (last == "." || last == "..") {
      dir = absolute;
      last.clear();
    }
    std::string folder;
    const int fd = TFolderDoorWalk::Open(AT_FDCWD, dir, dir, links, Use::Names, &folder);
    if (fd < 0) return false;
    if (last.empty()) {
      ::close(fd);
      resolved = folder;
      return true;
    }
    const int link = ::openat(fd, last.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (link < 0 || ::fstat(link, &st) != 0 || !S_ISLNK(st.st_mode)) {
      // Nothing there yet, or no link: the name as it stands.
      if (link >= 0) ::close(link);
      ::close(fd);
      resolved = folder + last;
      return true;
    }
    const bool allowed = OwnOrRoots(st) || !OthersMayWriteFolder(fd);
    ::close(fd);
    if (!allowed) {
      ::close(link);
      return Refuse(EPERM, "Cannot open " + Quoted(folder + last) +
                               ": it is a link made by another account; it was not followed.") == 0;
    }
    std::string text;
    const bool read = TFolderDoor::ReadLinkText(link, text);
    const int error = errno;
    ::close(link);
    if (!read) return Refuse(error, SystemReason("Cannot open " + Quoted(folder + last), error)) == 0;
    if (--links < 0 || text.empty()) return Refuse(ELOOP, SystemReason("Cannot open " + Quoted(path), ELOOP)) == 0;
    absolute = text[0] == '/' ? text : folder + text;
  }
}

std::string TFolderDoor::LastRefusal() { return lastRefusal; }

bool TFolderDoor::ReadLinkText(int linkFd, std::string& text) {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(linkFd, "", buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      text.assign(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}
