#include "ComPortMap.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Exceptions.h"
#include "FileUtils.h"

namespace {

constexpr int kMaxComNumber = 256;

struct Entry {
  std::string path;
  long owner = 0;  // the process the entry lasts for; 0 for none
};

// A number of at most kMaxComNumber from the digits of `line` between `from` and `to`; 0 when
// they are not all digits.
int NumberIn(const std::string& line, std::size_t from, std::size_t to) {
  int n = 0;
  if (from >= to) return 0;
  for (std::size_t i = from; i < to; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(line[i])) || n > kMaxComNumber) return 0;
    n = n * 10 + (line[i] - '0');
  }
  return n <= kMaxComNumber ? n : 0;
}

bool ProcessRuns(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// Where the list lives, and whether its folder is the account's private one of the fallback.
struct ListPlace {
  std::string file;
  std::string privateFolder;  // empty unless the list lives in the fallback folder
};

ListPlace Place() {
  if (const char* env = std::getenv("SARNIX_COMPORTS"); env && *env) return {env, {}};
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return {std::string(runtime) + "/sarnix-comports", {}};
  // Without a runtime folder (after "su -", from cron): a folder of the account's own in the
  // temporary folder, where any account may create names.
  std::string base = "/tmp";
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp == '/') base = tmp;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = (base == "/" ? "" : base) + "/sarnix-" + std::to_string(::geteuid());
  return {folder + "/sarnix-comports", folder};
}

// Empty when the private folder may hold the list: made (rwx------) when missing; it must be a
// folder, not a link, this account's own, and of no other account's to enter or change.
// Otherwise why not.
std::string PrivateFolderRefusal(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0)
    ::fchmodat(AT_FDCWD, folder.c_str(), 0700, AT_SYMLINK_NOFOLLOW);  // whatever the umask took away
  else if (errno != EEXIST)
    return "the folder \"" + folder + "\" cannot be made (" + std::strerror(errno) + ")";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return "\"" + folder + "\" is " +
           (err == ELOOP || err == ENOTDIR ? std::string("a link or not a folder")
                                           : "not to be opened (" + std::string(std::strerror(err)) + ")");
  }
  struct stat st {};
  std::string refusal;
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode))
    refusal = "\"" + folder + "\" is not a folder";
  else if (st.st_uid != ::geteuid())
    refusal = "the folder \"" + folder + "\" belongs to another account";
  else if (st.st_mode & (S_IRWXG | S_IRWXO))
    refusal = "the folder \"" + folder + "\" is open to other accounts (it must be rwx------)";
  else if ((st.st_mode & S_IRWXU) != S_IRWXU && ::fchmod(fd, S_IRWXU) != 0)
    refusal = "the folder \"" + folder + "\" cannot be made rwx------ (" + std::strerror(errno) + ")";
  ::close(fd);
  return refusal;
}

// The list's text, read only from a plain file of this account's (or root's) opened without
// following a link and without waiting on a pipe. A missing list is empty; a list refused says
// why in `refusal` and gives nothing.
std::string ReadListText(const ListPlace& place, std::string& refusal) {
  refusal.clear();
  if (!place.privateFolder.empty()) {
    refusal = PrivateFolderRefusal(place.privateFolder);
    if (!refusal.empty()) return {};
  }
  const int fd = ::open(place.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) refusal = "\"" + place.file + "\" is a link or not to be read (" + std::strerror(errno) + ")";
    return {};
  }
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    refusal = "\"" + place.file + "\" is not a plain file";
  } else if (st.st_uid != ::geteuid() && st.st_uid != 0) {
    refusal = "\"" + place.file + "\" belongs to another account";
  } else {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

std::map<int, Entry> ReadEntries(const ListPlace& place, std::string& refusal) {
  std::map<int, Entry> entries;
  std::map<int, long> owners;
  std::istringstream in(ReadListText(place, refusal));
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (line.compare(0, 5, "OWNER") == 0) {
      if (const int n = NumberIn(line, 5, eq); n >= 1) owners[n] = std::atol(line.c_str() + eq + 1);
      continue;
    }
    if (line.size() < 5 || line.compare(0, 3, "COM") != 0) continue;
    const int n = NumberIn(line, 3, eq);
    std::string path = line.substr(eq + 1);
    // An entry whose device is gone (a simulator killed before it could remove it) is stale.
    struct stat st {};
    if (n >= 1 && !path.empty() && ::stat(path.c_str(), &st) == 0) entries[n].path = std::move(path);
  }
  // So is one whose process has ended: a pseudo-terminal's node outlives its master for a
  // moment, and its number is soon another program's.
  for (const auto& [n, pid] : owners) {
    const auto it = entries.find(n);
    if (it == entries.end()) continue;
    if (pid > 0 && !ProcessRuns(pid))
      entries.erase(it);
    else
      it->second.owner = pid;
  }
  return entries;
}

std::map<int, Entry> ReadEntries(const ListPlace& place) {
  std::string refusal;
  return ReadEntries(place, refusal);
}

// Holds an advisory lock on "<file>.lock" so that concurrent registrations do not lose entries.
class FileLock {
public:
  explicit FileLock(const std::string& file) {
    // Only a plain file of this account's is locked: a pipe or another account's file planted at
    // the name is passed over (the registration then goes on unlocked, as when the lock cannot be made).
    fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
      ::close(fd_);
      fd_ = -1;
    }
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }

private:
  int fd_ = -1;
};

void WriteEntries(const std::string& file, const std::map<int, Entry>& entries) {
  std::ostringstream out;
  for (const auto& [n, entry] : entries) {
    out << "COM" << n << '=' << entry.path << '\n';
    if (entry.owner > 0) out << "OWNER" << n << '=' << entry.owner << '\n';
  }
  try {
    // A new file under a name nobody can foresee, synced and renamed in the folder held open.
    WriteFileAtomic(file, out.str());
  } catch (const Exception&) {
    throw EInOutError("Cannot write the COM port list \"" + file + "\"", 29);
  }
}

bool ParseComName(const std::string& name, int& n) {
  std::string rest = name;
  if (rest.rfind("\\\\.\\", 0) == 0) rest = rest.substr(4);
  if (rest.size() < 4 || rest.compare(0, 3, "COM") != 0) return false;
  n = 0;
  for (std::size_t i = 3; i < rest.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(rest[i])) || n > kMaxComNumber) return false;
    n = n * 10 + (rest[i] - '0');
  }
  return true;
}

}  // namespace

std::string ComPortMapFile() { return Place().file; }

std::string ComPortListRefusal() {
  std::string refusal;
  ReadListText(Place(), refusal);
  return refusal;
}

std::string ComPortDevicePath(int n) {
  if (n < 1 || n > kMaxComNumber) return {};
  auto entries = ReadEntries(Place());
  if (auto it = entries.find(n); it != entries.end()) return it->second.path;
  return "/dev/ttyS" + std::to_string(n - 1);
}

void RegisterComPort(int n, const std::string& path, long ownerPid) {
  if (n < 1 || n > kMaxComNumber || path.empty() || path.find('\n') != std::string::npos)
    throw EInOutError("Invalid COM port entry COM" + std::to_string(n), 87);
  const ListPlace place = Place();
  // The folder is checked (and made) before the lock is made in it.
  if (!place.privateFolder.empty())
    if (const std::string refusal = PrivateFolderRefusal(place.privateFolder); !refusal.empty())
      throw EInOutError("Cannot write the COM port list \"" + place.file + "\": " + refusal + "; it was not used", 5);
  FileLock lock(place.file);
  std::string refusal;
  auto entries = ReadEntries(place, refusal);
  if (!refusal.empty())
    throw EInOutError("Cannot write the COM port list \"" + place.file + "\": " + refusal + "; it was not used", 5);
  entries[n] = Entry{path, ownerPid > 0 ? ownerPid : 0};
  WriteEntries(place.file, entries);
}

void UnregisterComPort(int n) {
  const ListPlace place = Place();
  std::string refusal;
  if (!place.privateFolder.empty() && !PrivateFolderRefusal(place.privateFolder).empty()) return;
  FileLock lock(place.file);
  auto entries = ReadEntries(place, refusal);
  if (!refusal.empty() || entries.erase(n) == 0) return;  // a refused list holds no entry of ours
  WriteEntries(place.file, entries);
}

std::map<int, std::string> RegisteredComPorts() {
  std::map<int, std::string> paths;
  for (auto& [n, entry] : ReadEntries(Place())) paths[n] = std::move(entry.path);
  return paths;
}

int FirstFreeComNumber(int from) {
  auto entries = RegisteredComPorts();
  for (int n = from < 1 ? 1 : from; n <= kMaxComNumber; ++n) {
    if (entries.count(n)) continue;
    struct stat st {};
    if (::stat(("/dev/ttyS" + std::to_string(n - 1)).c_str(), &st) == 0) continue;
    return n;
  }
  return 0;
}

std::string ResolveComDeviceName(const std::string& name) {
  int n = 0;
  if (ParseComName(name, n)) return ComPortDevicePath(n);
  return name;
}
