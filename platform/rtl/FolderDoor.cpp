#include "FolderDoor.h"

#include <dirent.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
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

// The rule for links, in the kernel's terms for links in shared folders (FolderDoor.h says it
// in words). A folder's owner is "trusted" with the names in it when it is root or this
// account, or when only trusted accounts can have put the folder where it is (an
// administrator's folder in a folder of root's): see Placed.
bool OwnOrRoots(uid_t uid) { return uid == ::geteuid() || uid == 0; }

// Whether only trusted accounts can have put `entry` at its name in `folder`: in a folder
// nobody but its owner may write, its owner; in a sticky one, the entry's owner or the
// folder's (or root), as only they may name, rename or remove it there. In a folder others may
// write without the sticky bit, any of them can have moved anything onto any name.
bool Placed(const struct stat& folder, bool ownerTrusted, const struct stat& entry) {
  if (!ownerTrusted) return false;
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return (folder.st_mode & S_ISVTX) != 0 && (OwnOrRoots(entry.st_uid) || entry.st_uid == folder.st_uid);
}

// Whether `folder` lets accounts other than its owner make, rename and remove names in it.
bool GroupOrWorldWritable(const struct stat& folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// Whether the link `link` in `folder` is followed. In a folder others may write without the
// sticky bit, every account that may write it can rename any link there onto any name: no link
// is followed there, root's and the folder owner's neither, except this account's own (and
// root's) in a folder of this account's own that is not root's: the user shared it with a group
// of their choice and keeps their links there (root's group-writable folders are the lab's).
// Wherever others may put names, a link with a second name is not followed: whoever could give
// it that name (with the kernel's protection of hard links off) made it lead where its owner
// chose, at a name of their choosing. Elsewhere: root's links, the trusted owner's links, and any
// link only trusted accounts can have put where it is.
bool MayFollowLink(const struct stat& folder, bool ownerTrusted, const struct stat& link) {
  const bool others = GroupOrWorldWritable(folder);
  if ((others || !ownerTrusted) && link.st_nlink > 1) return false;
  if (others && (folder.st_mode & S_ISVTX) == 0)
    return folder.st_uid == ::geteuid() && ::geteuid() != 0 && OwnOrRoots(link.st_uid);
  return link.st_uid == 0 || (ownerTrusted && link.st_uid == folder.st_uid) || Placed(folder, ownerTrusted, link);
}

// Whether the owner of `sub`, a folder at a name in `folder`, is trusted with the names in it.
bool SubfolderTrusted(const struct stat& folder, bool ownerTrusted, const struct stat& sub) {
  return OwnOrRoots(sub.st_uid) || Placed(folder, ownerTrusted, sub);
}

// Why the link `link` at `path` in `folder` was not followed, after its quoted name.
std::string NotFollowed(const struct stat& folder, const struct stat& link, const std::string& path) {
  if (link.st_nlink > 1)
    return " is a link with " + std::to_string(link.st_nlink) +
           " names (hard links) in a folder other accounts may write, where any of them may have given it this "
           "name; it was not followed. Root or the link's owner can find its other names with find / -samefile \"" +
           path + "\" and remove the one that does not belong.";
  if (link.st_uid == ::geteuid() && (!GroupOrWorldWritable(folder) || (folder.st_mode & S_ISVTX)))
    return " is a link of this account's in a folder of another account's; it was not followed.";
  if (link.st_uid != ::geteuid() && link.st_uid != 0 && link.st_uid != folder.st_uid)
    return " is a link made by another account; it was not followed.";
  const std::string whose = link.st_uid == ::geteuid() ? "this account's"
                            : link.st_uid == 0         ? "root's"
                                                       : "the folder owner's";
  return " is a link of " + whose +
         " in a folder other accounts may write without the sticky bit, where any of them may have moved it onto "
         "this name; no link there is followed.";
}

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
  // `trusted` comes in as whether the owner of `start` is trusted with its names (the rule
  // above; a walk from the root starts afresh) and goes out as the same for the folder opened.
  static int Open(int start, const std::string& path, const std::string& shown, int& linksLeft, TFolderDoor::Use use,
                  bool& trusted, std::string* canonical = nullptr) {
    const bool absolute = !path.empty() && path[0] == '/';
    int cur = absolute ? OpenRoot() : ::openat(start, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (cur < 0) return Refuse(errno, SystemReason("Cannot open the folder " + Quoted(shown), errno));
    if (absolute) trusted = true;
    // Whether each folder passed was trusted, for coming back to it by "..".
    std::vector<bool> passed;
    std::deque<std::string> parts;
    SplitInto(path, parts, false);
    std::string walked = absolute ? "/" : "";
    while (!parts.empty()) {
      const std::string part = parts.front();
      parts.pop_front();
      if (part == ".") continue;
      struct stat here {};
      if (::fstat(cur, &here) != 0) {
        const int error = errno;
        ::close(cur);
        return Refuse(error, SystemReason("Cannot open the folder " + Quoted(shown), error));
      }
      if (part == "..") {
        const int up = ::openat(cur, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat above {};
        if (up < 0 || ::fstat(up, &above) != 0) {
          const int error = errno;
          if (up >= 0) ::close(up);
          ::close(cur);
          return Refuse(error, SystemReason("Cannot open the folder " + Quoted(shown), error));
        }
        ::close(cur);
        cur = up;
        // Above where the walk began only the folder's owner tells.
        trusted = passed.empty() ? OwnOrRoots(above.st_uid) : static_cast<bool>(passed.back());
        if (!passed.empty()) passed.pop_back();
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
        passed.push_back(trusted);
        trusted = SubfolderTrusted(here, trusted, st);
        walked += part + "/";
        continue;
      }
      if (!S_ISLNK(st.st_mode)) {
        ::close(next);
        ::close(cur);
        return Refuse(ENOTDIR, "Cannot open the folder " + Quoted(shown) + ": " + Quoted(walked + part) +
                                   " is not a folder.");
      }
      if (!MayFollowLink(here, trusted, st)) {
        ::close(next);
        ::close(cur);
        return Refuse(EPERM, "Cannot open the folder " + Quoted(shown) + ": " + Quoted(walked + part) +
                                   NotFollowed(here, st, walked + part));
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
        trusted = true;
        passed.clear();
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
  // A relative name starts in the current folder, which the caller chose.
  ownerTrusted_ = true;
  fd_ = TFolderDoorWalk::Open(AT_FDCWD, folder.empty() ? std::string(".") : folder, folder.empty() ? "." : folder,
                              links, use, ownerTrusted_);
  if (fd_ < 0) throw EFOpenError(lastRefusal);
}

TFolderDoor::~TFolderDoor() {
  if (fd_ >= 0) ::close(fd_);
}

TFolderDoor::TFolderDoor(TFolderDoor&& other) noexcept
    : fd_(other.fd_), folder_(std::move(other.folder_)), ownerTrusted_(other.ownerTrusted_) {
  other.fd_ = -1;
}

bool TFolderDoor::OthersMayWrite() const { return OthersMayWriteFolder(fd_); }

bool TFolderDoor::MayFollow(const struct stat& link) const {
  struct stat folder {};
  return ::fstat(fd_, &folder) == 0 && MayFollowLink(folder, ownerTrusted_, link);
}

std::string TFolderDoor::NotFollowedReason(const struct stat& link, const std::string& path) const {
  struct stat folder {};
  ::fstat(fd_, &folder);
  return NotFollowed(folder, link, path);
}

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
    if (!MayFollow(st)) {
      ::close(link);
      return Refuse(EPERM, "Cannot open " + Quoted(path) + ": it" + NotFollowedReason(st, path));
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
    bool trusted = ownerTrusted_;
    const std::string linkFolder = text[0] == '/' ? IncludeTrailingPathDelimiter(dir) : folder_ + dir + "/";
    const int folder = TFolderDoorWalk::Open(fd_, dir, linkFolder, linksLeft, Use::Names, trusted);
    if (folder < 0) return -1;
    const TFolderDoor end(folder, linkFolder, trusted);
    return end.OpenFollowing(last, flags, mode, linksLeft);
  }
  return Refuse(ELOOP, SystemReason("Cannot open " + Quoted(path), ELOOP));
}

int TFolderDoor::CreateUnique(const std::string& prefix, const std::string& suffix, std::string& name,
                              unsigned mode) const {
  const int fd = MakeUnique(prefix, suffix, name, mode);
  if (fd >= 0 && SharedWithGroup()) ShareOpenWithGroup(fd);
  return fd;
}

int TFolderDoor::CreateUniquePrivate(const std::string& prefix, const std::string& suffix, std::string& name) const {
  return MakeUnique(prefix, suffix, name, 0600);
}

unsigned TFolderDoor::NewFileMode() const {
  // The umask as the system shows it, so that it is never changed to be read (other threads
  // create files meanwhile); a system without the line gets the usual one.
  mode_t mask = 022;
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, status))
      if (std::strncmp(line, "Umask:", 6) == 0) {
        mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
        break;
      }
    std::fclose(status);
  }
  const mode_t mode = 0666 & ~mask;
  return SharedWithGroup() ? GroupSharedMode(S_IFREG | mode) & 07777 : mode;
}

int TFolderDoor::MakeUnique(const std::string& prefix, const std::string& suffix, std::string& name,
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
    if (fd >= 0) return fd;
    if (errno != EEXIST) return Refuse(errno, SystemReason("Cannot create " + Quoted(PathOf(name)), errno));
  }
  return Refuse(EEXIST, SystemReason("Cannot create a file in " + Quoted(folder_), EEXIST));
}

namespace {

// Whether every account that may make names in `folder` may read and write `file` anyway: its
// owner (root, or the file's own), its group when it may write the folder (the file is of that
// group, which may read and write it) and everyone when everyone may.
bool FolderWritersMayChange(const struct stat& folder, const struct stat& file) {
  constexpr mode_t groupRw = S_IRGRP | S_IWGRP, worldRw = S_IROTH | S_IWOTH;
  const bool worldMay = (file.st_mode & worldRw) == worldRw;
  if (folder.st_uid != 0 && folder.st_uid != file.st_uid && !worldMay) return false;
  if ((folder.st_mode & S_IWGRP) && !worldMay && (file.st_gid != folder.st_gid || (file.st_mode & groupRw) != groupRw))
    return false;
  return (folder.st_mode & S_IWOTH) == 0 || worldMay;
}

void NoticeToStandardError(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

std::mutex noticeMutex;
TFolderDoor::NoticeSink noticeSink = NoticeToStandardError;

// Tells the sink `line` about the file `st` once per process.
void NoticeOnce(const struct stat& st, const std::string& line) {
  static std::set<std::pair<dev_t, ino_t>> told;
  TFolderDoor::NoticeSink sink = nullptr;
  {
    const std::lock_guard<std::mutex> lock(noticeMutex);
    if (!told.insert({st.st_dev, st.st_ino}).second) return;
    sink = noticeSink;
  }
  if (sink) sink(line);
}


}  // namespace

void TFolderDoor::SetNoticeSink(NoticeSink sink) {
  const std::lock_guard<std::mutex> lock(noticeMutex);
  noticeSink = sink;
}

bool TFolderDoor::OneNameHere(const std::string& name, const struct stat& st) const {
  if (st.st_nlink <= 1 || !OthersMayWrite()) return true;
  const std::string path = PathOf(name);
  struct stat folder {};
  if (::fstat(fd_, &folder) == 0 && FolderWritersMayChange(folder, st)) {
    NoticeOnce(st, Quoted(path) + " has " + std::to_string(st.st_nlink) +
                       " names (hard links); it is used, as every account that may write its folder may change it "
                       "anyway.");
    return true;
  }
  Refuse(EMLINK, "Cannot open " + Quoted(path) + ": the file has " + std::to_string(st.st_nlink) +
                     " names (hard links) and not every account that may write its folder may change it, so one "
                     "of them may have given it this name to have this program change it; it was not opened. Its "
                     "owner, " + OwnerAccountText(st.st_uid) + ", or root can find its other names with find / -samefile " +
                     Quoted(path) + " and remove the one that does not belong.");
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
  bool trusted = true;
  const int fd = TFolderDoorWalk::Open(AT_FDCWD, dir.empty() ? std::string(".") : dir, dir.empty() ? "." : dir, links,
                                       Use::Names, trusted);
  if (fd < 0) return -1;
  const TFolderDoor door(fd, dir, trusted);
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
int OpenForNames(const std::string& path, bool& trusted) {
  int links = kMostLinks;
  trusted = true;
  return TFolderDoorWalk::Open(AT_FDCWD, path.empty() ? std::string(".") : path, path.empty() ? "." : path, links,
                               TFolderDoor::Use::Names, trusted);
}

}  // namespace

bool TFolderDoor::RemovePath(const std::string& path) {
  const auto [dir, name] = FolderAndName(path);
  bool trusted = true;
  const int fd = OpenForNames(dir, trusted);
  if (fd < 0) return false;
  return TFolderDoor(fd, dir, trusted).Remove(name);
}

bool TFolderDoor::RenamePath(const std::string& from, const std::string& to) {
  const auto [dir, name] = FolderAndName(from);
  const auto [toDir, toName] = FolderAndName(to);
  if (toDir != dir) {
    errno = EXDEV;
    return false;
  }
  bool trusted = true;
  const int fd = OpenForNames(dir, trusted);
  if (fd < 0) return false;
  return TFolderDoor(fd, dir, trusted).Rename(name, toName);
}

int TFolderDoor::OpenFolder(const std::string& path) {
  int links = kMostLinks;
  bool trusted = true;
  return TFolderDoorWalk::Open(AT_FDCWD, path.empty() ? std::string(".") : path, path.empty() ? "." : path, links,
                               Use::Read, trusted);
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
    bool trusted = true;
    const int fd = TFolderDoorWalk::Open(AT_FDCWD, dir, dir, links, Use::Names, trusted, &folder);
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
    struct stat here {};
    const bool allowed = ::fstat(fd, &here) == 0 && MayFollowLink(here, trusted, st);
    ::close(fd);
    if (!allowed) {
      ::close(link);
      return Refuse(EPERM, "Cannot open " + Quoted(folder + last) + ": it" + NotFollowed(here, st, folder + last)) == 0;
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

std::string OwnerAccountText(uid_t uid) {
  passwd entry {};
  passwd* found = nullptr;
  std::vector<char> buffer(4096);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return std::string(found->pw_name) + " (user id " + std::to_string(uid) + ")";
  return "user id " + std::to_string(uid);
}
