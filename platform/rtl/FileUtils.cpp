#include "FileUtils.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "Exceptions.h"
#include "FolderDoor.h"
#include "LinkEnd.h"

namespace fs = std::filesystem;

namespace {

bool StatPath(const std::string& path, struct stat& st) { return !path.empty() && ::stat(path.c_str(), &st) == 0; }

unsigned char FoldCase(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

std::string FolderOrDot(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

// Raises the error RefuseForeignLink describes when `link` is a symbolic link the folder door's
// rule for links refuses; `named` is the file the caller asked for.
void CheckLinkOwner(const std::string& named, const std::string& link) {
  const std::string name = ExcludeTrailingPathDelimiter(link);
  std::unique_ptr<TFolderDoor> door;
  try {
    door = std::make_unique<TFolderDoor>(FolderOrDot(ExtractFilePath(name)), TFolderDoor::Use::Names);
  } catch (const EFOpenError&) {
    return;  // no folder there, or one the caller is told of on its own way there
  }
  struct stat st {};
  if (!door->Stat(ExtractFileName(name), st) || !S_ISLNK(st.st_mode) || door->MayFollow(st)) return;
  throw EFCreateError("Cannot create file \"" + named + "\". " +
                      (link == named ? std::string("It") : "\"" + link + "\"") + door->NotFollowedReason(st, name));
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool FileExists(const std::string& fileName) {
  struct stat st {};
  return StatPath(fileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& dirName) {
  struct stat st {};
  return StatPath(dirName, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& dirName) {
  if (dirName.empty()) throw EInOutError("Unable to create directory", ENOENT);
  const fs::path path(ExcludeTrailingPathDelimiter(dirName));
  // The missing folders, innermost first; each is made by this process, so that one made in a
  // folder shared with its group is shared in turn.
  std::vector<fs::path> missing;
  for (fs::path p = path; !p.empty() && !DirectoryExists(p.string()); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // Made in its parent held open (FolderDoor.h): a link another account put on the way in a
    // folder others may write is not followed, so no folder is made where it points.
    std::unique_ptr<TFolderDoor> parent;
    try {
      parent = std::make_unique<TFolderDoor>(it->parent_path().string(), TFolderDoor::Use::Names);
    } catch (const EFOpenError&) {
      return false;  // errno tells why
    }
    const std::string name = it->filename().string();
    if (::mkdirat(parent->Fd(), name.c_str(), 0777) != 0) {
      struct stat st {};
      // Made meanwhile (a link there is judged when the next folder is entered through it).
      if (errno == EEXIST && ::fstatat(parent->Fd(), name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode)) continue;
      if (errno == EEXIST) errno = ENOTDIR;
      return false;
    }
    const int fd = ::openat(parent->Fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      // One made in a folder shared with its group is shared in turn.
      if (parent->SharedWithGroup()) ShareOpenWithGroup(fd);
      ::close(fd);
    }
  }
  return DirectoryExists(dirName);
}

bool DeleteFile(const std::string& fileName) {
  if (!FileExists(fileName) || FileIsReadOnly(fileName)) return false;
  return ::unlink(fileName.c_str()) == 0;
}

bool CopyFile(const std::string& source, const std::string& target, bool failIfExists) {
  // The source through the door: a FIFO is not waited on, another account's link in a shared
  // folder is not followed.
  const int in = TFolderDoor::OpenPath(source, O_RDONLY);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    ::close(in);
    return false;
  }
  // The target's folder is held open from here on: the checks, the temporary file and the
  // replacement all happen in that one folder, whatever is renamed or linked above it meanwhile.
  std::unique_ptr<TFolderDoor> door;
  try {
    door = std::make_unique<TFolderDoor>(ExtractFilePath(target));
  } catch (const EFOpenError&) {
    ::close(in);
    return false;
  }
  const std::string name = ExtractFileName(target);
  struct stat there {};
  const bool exists = !name.empty() && ::fstatat(door->Fd(), name.c_str(), &there, 0) == 0;
  // An existing target is replaced only when it is a file this account may write that is not
  // marked read-only.
  if (name.empty() || name == "." || name == ".." || (exists && S_ISDIR(there.st_mode)) ||
      (exists && (failIfExists || (there.st_mode & S_IWUSR) == 0 ||
                  ::faccessat(door->Fd(), name.c_str(), W_OK, AT_EACCESS) != 0))) {
    ::close(in);
    return false;
  }
  std::string tempName;
  const int out = door->CreateUnique("." + name + ".tmp", "", tempName);
  if (out < 0) {
    ::close(in);
    return false;
  }
  struct Temp {
    const TFolderDoor& folder;
    std::string name;
    ~Temp() {
      if (!name.empty()) folder.Remove(name);
    }
  } temp{*door, tempName};
  bool ok = true;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  if (ok) {
    // In a folder shared with its group, the group may do with the copy what its owner may.
    ::fchmod(out, door->SharedWithGroup() ? GroupSharedMode(st.st_mode) : st.st_mode & 07777);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    ok = ::fsync(out) == 0;
  }
  ok = (::close(out) == 0) && ok;
  if (!ok) return false;
  ok = failIfExists ? door->RenameNoReplace(tempName, name) : door->Rename(tempName, name);
  if (!ok) return false;
  temp.name.clear();
  // The copy is not told done while its name may still be lost to a power cut.
  return door->Sync();
}

bool FileIsReadOnly(const std::string& fileName) {
  struct stat st {};
  return StatPath(fileName, st) && (st.st_mode & S_IWUSR) == 0;
}

bool FileSetReadOnly(const std::string& fileName, bool readOnly) {
  struct stat st {};
  if (!StatPath(fileName, st)) return false;
  mode_t mode = st.st_mode & 07777;
  if (readOnly)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else
    mode |= S_IWUSR;
  return ::chmod(fileName.c_str(), mode) == 0;
}

bool FileAge(const std::string& fileName, TDateTime& age) {
  struct stat st {};
  if (!StatPath(fileName, st) || S_ISDIR(st.st_mode)) return false;
  std::tm local{};
  const time_t secs = st.st_mtim.tv_sec;
  localtime_r(&secs, &local);
  constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 counted from 1899-12-30
  const double localSecs = static_cast<double>(secs) + static_cast<double>(local.tm_gmtoff) +
                           static_cast<double>(st.st_mtim.tv_nsec / 1000000) / 1000.0;
  age = kUnixEpochDays + localSecs / kSecsPerDay;
  return true;
}

TDateTime FileDateTime(const std::string& fileName) {
  TDateTime age = 0;
  if (!FileAge(fileName, age)) throw EInOutError("File not found: \"" + fileName + "\"", ENOENT);
  return age;
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
  const std::string ext = ExtractFileExt(fileName);
  std::string result(fileName.substr(0, fileName.size() - ext.size()));
  result += extension;
  return result;
}

std::string ExtractFilePath(std::string_view fileName) {
  const std::size_t pos = fileName.rfind(PathDelim);
  return pos == std::string_view::npos ? std::string() : std::string(fileName.substr(0, pos + 1));
}

std::string ExtractFileName(std::string_view fileName) {
  const std::size_t pos = fileName.rfind(PathDelim);
  return std::string(pos == std::string_view::npos ? fileName : fileName.substr(pos + 1));
}

std::string ExtractFileExt(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  const std::size_t delim = fileName.rfind(PathDelim);
  if (dot == std::string_view::npos || (delim != std::string_view::npos && dot < delim)) return {};
  return std::string(fileName.substr(dot));
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  if (result.empty() || result.back() != PathDelim) result += PathDelim;
  return result;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  if (result.size() > 1 && result.back() == PathDelim) result.pop_back();
  return result;
}

std::string GetCurrentDir() {
  std::error_code ec;
  const fs::path p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

bool SetCurrentDir(const std::string& dir) { return !dir.empty() && ::chdir(dir.c_str()) == 0; }

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*") return true;
  // Iterative match with backtracking to the last '*'.
  std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || FoldCase(static_cast<unsigned char>(mask[m])) ==
                                                  FoldCase(static_cast<unsigned char>(name[n])))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (starM != std::string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::vector<std::string> FindFiles(const std::string& dir, std::string_view wildcard) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : fs::path(dir), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code typeEc;
    if (it->is_directory(typeEc)) continue;
    std::string name = it->path().filename().string();
    if (MatchesMask(name, wildcard)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string LinkTarget(const std::string& fileName) {
  fs::path path(fileName);
  std::error_code ec;
  // A chain of links is followed to its end (at most 40 links, as the system does).
  for (int i = 0; i < 40 && fs::is_symlink(path, ec); ++i) {
    const fs::path to = fs::read_symlink(path, ec);
    if (ec) break;
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  return path.string();
}

std::string ReplaceableFile(const std::string& fileName) {
  int error = 0;
  const TLinkEnd end = TLinkEnd::Find(fileName, error, TFolderDoor::Use::Names);
  const std::string target = end.Path();
  // A device, a pipe or a socket is never replaced by a file (a rename would put the file in its
  // place): it is refused, named as the operator gave it.
  if (end.Exists && !S_ISREG(end.St.st_mode) && !S_ISDIR(end.St.st_mode))
    throw EFCreateError("Cannot create file \"" + fileName + "\". " +
                        (target == fileName ? std::string("It is not a regular file.")
                                            : "It leads to \"" + target + "\", which is not a regular file."));
  return target;
}

void RefuseForeignLink(const std::string& fileName) { CheckLinkOwner(fileName, fileName); }

bool IsGroupSharedFolder(const std::string& folder) {
  struct stat st {};
  return ::stat(FolderOrDot(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID) &&
         (st.st_mode & S_IWGRP);
}

void ShareWithFolderGroup(int fd, const std::string& folderOf) {
  if (fd < 0 || !IsGroupSharedFolder(folderOf)) return;
  ShareOpenWithGroup(fd);
}

mode_t GroupSharedMode(mode_t mode) {
  return (mode & 07777) | ((mode & S_IRWXU) >> 3) | (S_ISDIR(mode) ? S_ISGID : 0);
}

void ShareOpenWithGroup(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  const mode_t shared = GroupSharedMode(st.st_mode);
  if (shared != (st.st_mode & 07777)) ::fchmod(fd, shared);
}

int CreateUniqueFile(const std::string& prefix, const std::string& suffix, std::string& name, unsigned mode) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint32_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random));
    name = prefix + tag + suffix;
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) {
      ShareWithFolderGroup(fd, ExtractFilePath(name));
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

namespace {

// True when the group of a file of mode `mode` may do more with it than anyone else may: a file
// that changes its group then locks that group out.
bool GroupHasOwnRights(mode_t mode) { return (((mode & S_IRWXG) >> 3) & ~mode & S_IRWXO) != 0; }

}  // namespace

void WriteFileAtomic(const std::string& linkOrFile, std::string_view bytes, int* error) {
  int code = 0;
  const auto fail = [&](auto exception) {
    if (error) *error = code;
    throw exception;
  };
  const auto cannot = [&](const std::string& name, int cause) {
    code = cause;
    fail(EFCreateError("Cannot create file \"" + name + "\". " + std::strerror(cause)));
  };
  if (error) *error = 0;
  // A file reached through a symbolic link is replaced where the link points; the link stays.
  // Everything below works in the folder of the link's end, held open: whatever is renamed or
  // linked meanwhile, nothing but the name there is replaced.
  TLinkEnd end;
  struct stat existing {};
  bool exists = false;
  // A link put at the name after it was looked at is met in the next round.
  for (int round = 0;; ++round) {
    try {
      end = TLinkEnd::Find(linkOrFile, code, TFolderDoor::Use::Read);
    } catch (const EFCreateError& e) {
      fail(e);
    }
    existing = end.St;
    exists = end.Exists;
    const std::string fileName = end.Path();
    if (exists && S_ISDIR(existing.st_mode)) cannot(fileName, EISDIR);
    if (exists && !S_ISREG(existing.st_mode)) {
      code = 0;  // named as ReplaceableFile names it
      fail(EFCreateError("Cannot create file \"" + linkOrFile + "\". " +
                         (fileName == linkOrFile ? std::string("It is not a regular file.")
                                                 : "It leads to \"" + fileName + "\", which is not a regular file.")));
    }
    // "Read-only" stands even for a privileged user.
    if (exists && (existing.st_mode & S_IWUSR) == 0) cannot(fileName, EACCES);
    if (!exists) break;
    // Only a file this account may write itself is replaced: asked of the file at the name
    // (never through a link), and what was opened is what is described from here on.
    const int probe =
        ::openat(end.Door->Fd(), end.Name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe < 0 && errno == ELOOP && round < 40) continue;
    if (probe < 0 && errno != ENOENT) cannot(fileName, errno);
    exists = probe >= 0;
    if (exists) {
      const bool described = ::fstat(probe, &existing) == 0;
      const int cause = errno;
      ::close(probe);
      if (!described) cannot(fileName, cause);
      if (!S_ISREG(existing.st_mode)) cannot(fileName, EINVAL);
    }
    break;
  }
  const TFolderDoor& folder = *end.Door;
  const std::string fileName = end.Path();

  std::string tempName;
  const int fd = folder.CreateUnique("." + end.Name + ".tmp", "", tempName);
  if (fd < 0) cannot(fileName, errno);
  // Deletes the temporary file unless released.
  struct Temp {
    const TFolderDoor& folder;
    std::string name;
    ~Temp() {
      if (!name.empty()) folder.Remove(name);
    }
  } temp{folder, tempName};
  const auto closeAndFail = [&](const std::string& why, int cause) {
    ::close(fd);
    code = cause;
    fail(EFCreateError("Cannot create file \"" + fileName + "\". " + why));
  };

  if (exists) {
    // The file put in place keeps the owner (where this account may give it one), the group and
    // the mode of the one it replaces.
    struct stat made {};
    if (::fstat(fd, &made) != 0) closeAndFail(std::strerror(errno), errno);
    const uid_t owner = ::geteuid() == 0 ? existing.st_uid : static_cast<uid_t>(-1);
    if ((owner != static_cast<uid_t>(-1) && owner != made.st_uid) || existing.st_gid != made.st_gid) {
      if (::fchown(fd, owner, existing.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0 &&
          GroupHasOwnRights(existing.st_mode)) {
        const int cause = errno;
        closeAndFail("Its group (" + std::to_string(existing.st_gid) + ") cannot be kept: " + std::strerror(cause) +
                         "; the file was left as it was.",
                     cause);
      }
    }
    if (::fchmod(fd, existing.st_mode & 07777) != 0) closeAndFail(std::strerror(errno), errno);
  }
  const bool written = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  const int writeErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    code = written ? errno : writeErrno;
    fail(EWriteError("Cannot write file \"" + fileName + "\". " + std::strerror(code)));
  }
  if (!folder.Rename(tempName, end.Name)) cannot(fileName, errno);
  temp.name.clear();
  if (!folder.Sync()) {
    code = errno;
    fail(EWriteError("Cannot write file \"" + fileName + "\". " + TFolderDoor::LastRefusal() +
                     " The new file is in place, but a power cut may still bring back the old one."));
  }
}
