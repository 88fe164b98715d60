#include "SqliteFolderDoor.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// The database whose side file `name` is, when it is one of a database this process opened: its
// journal, WAL, shared memory or a super-journal SQLite names "<database>-mj" and hexadecimal
// digits. Empty otherwise.
std::string DatabaseOfSideFile(const std::string& name) {
  const std::lock_guard<std::mutex> lock(openedMutex);
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const std::size_t n = std::strlen(suffix);
    if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0 && Opened().count(name.substr(0, name.size() - n)))
      return name.substr(0, name.size() - n);
  }
  const std::size_t mj = name.rfind("-mj");
  if (mj != std::string::npos && IsHex(name.substr(mj + 3)) && Opened().count(name.substr(0, mj)))
    return name.substr(0, mj);
  return std::string();
}

bool OwnSideFile(const std::string& name) { return !DatabaseOfSideFile(name).empty(); }

// The files (device and inode) this process opened at each database's name: a side file is
// judged by the one of them its name still leads to, never by a file put at the name since.
std::map<std::string, std::set<std::pair<dev_t, ino_t>>>& OpenedFiles() {
  static std::map<std::string, std::set<std::pair<dev_t, ino_t>>> files;
  return files;
}

void RememberOpenedDatabase(const std::string& name, int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return;
  const std::lock_guard<std::mutex> lock(openedMutex);
  if (Opened().count(name)) OpenedFiles()[name].insert({st.st_dev, st.st_ino});
}

bool OpenedAsDatabase(const std::string& name, const struct stat& st) {
  const std::lock_guard<std::mutex> lock(openedMutex);
  const auto it = OpenedFiles().find(name);
  return it != OpenedFiles().end() && it->second.count({st.st_dev, st.st_ino}) != 0;
}

// The folder of a database this process opened, which SQLite opens to flush its entries.
bool FolderOfOwnDatabase(const std::string& path) {
  const std::string prefix = !path.empty() && path.back() == '/' ? path : path + "/";
  const std::lock_guard<std::mutex> lock(openedMutex);
  for (auto it = Opened().lower_bound(prefix); it != Opened().end() && it->compare(0, prefix.size(), prefix) == 0; ++it)
    if (it->find('/', prefix.size()) == std::string::npos) return true;
  return false;
}

// What a side file `side` lacks to be used beside its database `db`, empty when nothing: every
// account that may write it may write the database, and every account that may read it may read
// the database, as the file then holds nothing and takes in nothing that those accounts could not
// read or change in the database itself. Its owner (who may give it any rights) is the
// database's or root, or, where the database's group may read and write it, an account of that
// group holding a file of that group (what the set-group-id folder gives everything made in
// it); its group's rights are within the database's group's (the same group) or everyone's; its
// rights for everyone within the database's.
std::string SideFileMisfit(const struct stat& side, const struct stat& db) {
  const bool sameGroup = side.st_gid == db.st_gid;
  const mode_t dbGroup = (db.st_mode >> 3) & 06, dbOthers = db.st_mode & 06;
  const bool ownerHas = side.st_uid == db.st_uid || side.st_uid == 0;
  const auto ownerMay = [&](mode_t right) {
    return ownerHas || (sameGroup && (dbGroup & right)) || (dbOthers & right);
  };
  const mode_t beyond = (((side.st_mode >> 3) & 06) & ~((sameGroup ? dbGroup : 0) | dbOthers)) |
                        ((side.st_mode & 06) & ~dbOthers);
  const bool read = !ownerMay(04) || (beyond & 04), write = !ownerMay(02) || (beyond & 02);
  return read && write ? "read or write" : read ? "read" : write ? "write" : "";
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

// "this account (user id N)" or "another account (name, user id N)", for the refusals.
std::string AccountText(uid_t uid) {
  if (uid == ::geteuid()) return "this account (user id " + std::to_string(uid) + ")";
  passwd entry {};
  passwd* found = nullptr;
  std::vector<char> buffer(4096);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return "another account (" + std::string(found->pw_name) + ", user id " + std::to_string(uid) + ")";
  return "another account (user id " + std::to_string(uid) + ")";
}

// A journal, WAL or shared-memory file SQLite opens for the database `database`, in a folder
// others may write, that this call did not make: used only when it fits the database
// (SideFileMisfit), judged by the file this process opened at the database's name. SQLite gives
// a file it makes the database's rights itself. -1 with the descriptor closed and the refusal set
// when it may not be used.
int CheckedSideFile(int fd, const std::string& path, const std::string& database) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fd;
  std::unique_ptr<TFolderDoor> door;
  try {
    door = std::make_unique<TFolderDoor>(ExtractFilePath(path), TFolderDoor::Use::Names);
  } catch (const EFOpenError&) {
  }
  if (!door || !door->OthersMayWrite()) return fd;
  struct stat db {};
  std::string why;
  if (!door->Stat(ExtractFileName(database), db) || !S_ISREG(db.st_mode) || !OpenedAsDatabase(database, db)) {
    why = "the database's name \"" + database +
          "\" no longer leads to the file this program opened, so nothing tells who may have it; it was not used. "
          "Open the database again.";
  } else {
    const std::string misfit = SideFileMisfit(st, db);
    if (misfit.empty()) return fd;
    // Who may remove it: in a sticky folder its owner (and the folder's, and root); elsewhere
    // every account that may write the folder.
    struct stat folder {};
    const bool sticky = ::fstat(door->Fd(), &folder) == 0 && (folder.st_mode & S_ISVTX);
    why = "it is a file of " + AccountText(st.st_uid) + " that accounts which may not " + misfit +
          " the database \"" + database + "\" may " + (misfit == "read or write" ? std::string("read and write") : misfit) +
          "; it was not used. Remove it when no program has the database open (" +
          (sticky ? "its owner or root can" : "any account that may write the folder can") +
          "), then open the database again.";
  }
  ::close(fd);
  refusal = "Cannot open \"" + path + "\": " + why;
  errno = EACCES;
  return -1;
}

// Opens a side file as SQLite asks (`flags` without O_NOFOLLOW and O_CLOEXEC); `created` tells
// whether this call made it: a file that is there already is judged, one made now is not (it
// gets the database's rights from SQLite).
int OpenSideFile(const char* path, int flags, int mode, bool& created) {
  created = false;
  if (!(flags & O_CREAT) || (flags & O_EXCL)) {
    const int fd = TFolderDoor::OpenPath(path, flags, static_cast<unsigned>(mode));
    created = fd >= 0 && (flags & O_EXCL);
    return fd;
  }
  // Made new, or opened as it stands; a file removed between the two is made again.
  for (int round = 0; round < 8; ++round) {
    int fd = TFolderDoor::OpenPath(path, flags | O_EXCL, static_cast<unsigned>(mode));
    if (fd >= 0) {
      created = true;
      return fd;
    }
    if (errno != EEXIST) return -1;
    fd = TFolderDoor::OpenPath(path, flags & ~O_CREAT, static_cast<unsigned>(mode));
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  return TFolderDoor::OpenPath(path, flags, static_cast<unsigned>(mode));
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
  const std::string database = DatabaseOfSideFile(path);
  const bool side = !database.empty();
  const bool again = path == std::exchange(refusedSideFile, std::string());
  if (again && (flags & O_ACCMODE) == O_RDONLY) {
    errno = EACCES;
    return -1;
  }
  bool created = false;
  const int fd = side ? OpenSideFile(path, flags & ~(O_NOFOLLOW | O_CLOEXEC), mode, created)
                      : TFolderDoor::OpenPath(path, flags & ~(O_NOFOLLOW | O_CLOEXEC), static_cast<unsigned>(mode));
  if (fd >= 0 && !side) RememberOpenedDatabase(path, fd);
  if (fd >= 0) return side && !created ? CheckedSideFile(fd, path, database) : fd;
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
