#include "SqliteFolderDoor.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "Exceptions.h"
#include "FileUtils.h"
#include "FolderDoor.h"

namespace {

thread_local std::string refusal;

sqlite3_vfs* real = nullptr;
sqlite3_vfs door{};

std::mutex openedMutex;
std::set<std::string>& Opened() {
  static std::set<std::string> names;
  return names;
}

bool IsHex(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A side file of a database this process opened: its journal, WAL, shared memory or a
// super-journal SQLite names "<database>-mj" and hexadecimal digits.
bool OwnSideFile(const std::string& name) {
  const std::lock_guard<std::mutex> lock(openedMutex);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const std::size_t n = std::strlen(suffix);
    if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0 && Opened().count(name.substr(0, name.size() - n)))
      return true;
  }
  const std::size_t mj = name.rfind("-mj");
  return mj != std::string::npos && IsHex(name.substr(mj + 3)) && Opened().count(name.substr(0, mj));
}

// The folder of a database this process opened, which SQLite opens to flush its entries.
bool FolderOfOwnDatabase(const std::string& path) {
  const std::string prefix = !path.empty() && path.back() == '/' ? path : path + "/";
  const std::lock_guard<std::mutex> lock(openedMutex);
  for (auto it = Opened().lower_bound(prefix); it != Opened().end() && it->compare(0, prefix.size(), prefix) == 0; ++it)
    if (it->find('/', prefix.size()) == std::string::npos) return true;
  return false;
}

// Whether a file `st` of another account is one that account may hold in the folder open as
// `folderFd`: the folder's owner's or root's, or, in a folder shared with its group the way the
// common data folder is (set-group-id and group-writable), one of the folder's group, which is
// what everything made in it gets. A file of another group was made elsewhere and moved here.
bool HeldByRight(const struct stat& st, int folderFd) {
  struct stat folder {};
  if (::fstat(folderFd, &folder) != 0) return false;
  if (st.st_uid == 0 || st.st_uid == folder.st_uid) return true;
  return (folder.st_mode & S_ISGID) && (folder.st_mode & S_IWGRP) && st.st_gid == folder.st_gid;
}

// The door's refusal of a side file, with what stands at the name when the system only said
// "Permission denied": another account's file this account may not write.
std::string SideFileRefusal(const std::string& path, int error) {
  const std::string refused = TFolderDoor::LastRefusal();
  struct stat st {};
  bool another = false;
  try {
    const TFolderDoor door(ExtractFilePath(path), TFolderDoor::Use::Names);
    another = error == EACCES && door.Stat(ExtractFileName(path), st) && S_ISREG(st.st_mode) && st.st_uid != ::geteuid();
  } catch (const EFOpenError&) {
  }
  if (another)
    return "Cannot open \"" + path + "\": it is a file of another account (user id " + std::to_string(st.st_uid) +
           ") that this account may not write; it was not used.";
  return refused;
}

// The side file this thread's last open refused to read and write: SQLite asks for it again at
// once to read it only, and would then fail at the first write as "attempt to write a readonly
// database", naming nothing. Refused again instead, so the failure names the file.
thread_local std::string refusedSideFile;

// A journal, WAL or shared-memory file SQLite opens: this account's (made new by it, or before),
// or, in a folder others may write, one another account may hold there (HeldByRight), as every
// operator's program makes them in the common folder. The door has already refused a file with
// other names in such a folder. -1 with the descriptor closed and the refusal set when it may
// not be used.
int CheckedSideFile(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid == ::geteuid()) return fd;
  std::unique_ptr<TFolderDoor> door;
  try {
    door = std::make_unique<TFolderDoor>(ExtractFilePath(path), TFolderDoor::Use::Names);
  } catch (const EFOpenError&) {
  }
  if (!door || !door->OthersMayWrite() || HeldByRight(st, door->Fd())) return fd;
  ::close(fd);
  refusal = "Cannot open \"" + path + "\": it is a file of another account (user id " + std::to_string(st.st_uid) +
            ") made outside the folder and put here; it was not used.";
  errno = EACCES;
  return -1;
}

// The default VFS's open(2). Only what the rules allow is opened, by the door's descriptor walk;
// SQLite's own O_NOFOLLOW gives way to the rules (its names are resolved under them already, see
// FullPathname), so that a link the user made at a side file's name works as the name itself.
// In a folder others may write, a file with other names is refused (TFolderDoor::OneNameHere);
// side files are checked as CheckedSideFile says, and one refused for reading and writing is not
// opened for reading alone. The folder of a database is opened read-only for the syncs of its
// entries; a folder at any other name is refused as the door refuses it. The two devices SQLite
// opens by their fixed names pass as they are: /dev/null, which it puts on the standard
// descriptors when they are closed, and /dev/urandom, its source of random names.
int DoorOpen(const char* path, int flags, int mode) {
  if (std::strcmp(path, "/dev/null") == 0 || std::strcmp(path, "/dev/urandom") == 0) return ::open(path, flags, mode);
  const bool side = OwnSideFile(path);
  const bool again = path == std::exchange(refusedSideFile, std::string());
  if (again && (flags & O_ACCMODE) == O_RDONLY) {
    errno = EACCES;
    return -1;
  }
  const int fd = TFolderDoor::OpenPath(path, flags & ~(O_NOFOLLOW | O_CLOEXEC), static_cast<unsigned>(mode));
  if (fd >= 0) return side ? CheckedSideFile(fd, path) : fd;
  const int error = errno;
  if (error == EISDIR && (flags & O_ACCMODE) == O_RDONLY && !(flags & O_CREAT) && FolderOfOwnDatabase(path)) {
    const int folder = TFolderDoor::OpenFolder(path);
    if (folder >= 0) return folder;
  }
  refusal = side ? SideFileRefusal(path, error) : TFolderDoor::LastRefusal();
  if (side && (flags & O_ACCMODE) == O_RDWR) refusedSideFile = path;
  errno = error;
  return -1;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if (name && (flags & SQLITE_OPEN_MAIN_DB)) {
    const std::lock_guard<std::mutex> lock(openedMutex);
    Opened().insert(name);
  }
  return real->xOpen(real, name, file, flags, outFlags);
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  // A name that is not a side file of ours comes from a journal's text, which whoever could
  // write the journal chose. Not deleting it is what keeps their file; the transaction it
  // belonged to is over either way, so SQLite is told it is done.
  if (!OwnSideFile(name)) return SQLITE_OK;
  return real->xDelete(real, name, syncDir);
}

// The full name under the door's rules: links followed as far as they are allowed, refused
// otherwise. SQLite names the journal and the WAL after it, beside the file it reaches.
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  std::string resolved;
  if (!TFolderDoor::Resolve(name, resolved)) {
    if (errno == EPERM || errno == ELOOP) {
      refusal = TFolderDoor::LastRefusal();
      return SQLITE_CANTOPEN;
    }
    // A folder missing on the way (or not to be opened): the name as it is, made absolute;
    // the open says what is missing. It is never resolved by path, which would follow links
    // the rules refuse.
    resolved = name;
    if (resolved.empty() || resolved[0] != '/') {
      char cwd[4096];
      if (!::getcwd(cwd, sizeof cwd)) return SQLITE_CANTOPEN;
      resolved = std::string(cwd) + "/" + resolved;
    }
  }
  if (resolved.size() + 1 > static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
  std::memcpy(out, resolved.c_str(), resolved.size() + 1);
  return SQLITE_OK;
}

int Access(sqlite3_vfs*, const char* n, int flags, int* out) { return real->xAccess(real, n, flags, out); }
void* DlOpen(sqlite3_vfs*, const char* n) { return real->xDlOpen(real, n); }
void DlError(sqlite3_vfs*, int n, char* out) { real->xDlError(real, n, out); }
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return real->xDlSym(real, h, sym); }
void DlClose(sqlite3_vfs*, void* h) { real->xDlClose(real, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return real->xRandomness(real, n, out); }
int Sleep(sqlite3_vfs*, int us) { return real->xSleep(real, us); }
int CurrentTime(sqlite3_vfs*, double* t) { return real->xCurrentTime(real, t); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return real->xGetLastError(real, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return real->xCurrentTimeInt64(real, t); }
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
  return real->xSetSystemCall(real, name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name) { return real->xGetSystemCall(real, name); }
const char* NextSystemCall(sqlite3_vfs*, const char* name) { return real->xNextSystemCall(real, name); }

}  // namespace

void UseFolderDoorForSqlite() {
  static std::once_flag once;
  std::call_once(once, [] {
    real = sqlite3_vfs_find("unix");
    if (!real || real->iVersion < 3) throw EDatabaseError("SQLite has no unix file system layer");
    if (real->xSetSystemCall(real, "open", reinterpret_cast<sqlite3_syscall_ptr>(&DoorOpen)) != SQLITE_OK)
      throw EDatabaseError("SQLite's unix file system layer cannot be guarded");
    door = *real;
    door.zName = "sarnix-door";
    door.pNext = nullptr;
    door.xOpen = Open;
    door.xDelete = Delete;
    door.xAccess = Access;
    door.xFullPathname = FullPathname;
    door.xDlOpen = DlOpen;
    door.xDlError = DlError;
    door.xDlSym = DlSym;
    door.xDlClose = DlClose;
    door.xRandomness = Randomness;
    door.xSleep = Sleep;
    door.xCurrentTime = CurrentTime;
    door.xGetLastError = GetLastError;
    door.xCurrentTimeInt64 = CurrentTimeInt64;
    door.xSetSystemCall = SetSystemCall;
    door.xGetSystemCall = GetSystemCall;
    door.xNextSystemCall = NextSystemCall;
    sqlite3_vfs_register(&door, 1);
  });
}

namespace {
// In place before anything in a program that holds this layer opens a database.
const bool installedAtStart = (UseFolderDoorForSqlite(), true);
}  // namespace

std::string TakeSqliteDoorRefusal() { return std::exchange(refusal, std::string()); }

std::string SqliteDoorRefusalOr(const std::string& message) {
  const std::string why = TakeSqliteDoorRefusal();
  return why.empty() ? message : why;
}

bool SqliteDoorRefused() { return !refusal.empty();
}
