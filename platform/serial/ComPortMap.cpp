#include "ComPortMap.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Exceptions.h"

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

std::map<int, Entry> ReadEntries(const std::string& file) {
  std::map<int, Entry> entries;
  std::map<int, long> owners;
  std::ifstream in(file);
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

// Holds an advisory lock on "<file>.lock" so that concurrent registrations do not lose entries.
class FileLock {
public:
  explicit FileLock(const std::string& file) {
    fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }

private:
  int fd_ = -1;
};

void WriteEntries(const std::string& file, const std::map<int, Entry>& entries) {
  const std::string temp = file + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::trunc);
    for (const auto& [n, entry] : entries) {
      out << "COM" << n << '=' << entry.path << '\n';
      if (entry.owner > 0) out << "OWNER" << n << '=' << entry.owner << '\n';
    }
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      throw EInOutError("Cannot write the COM port list \"" + file + "\"", 29);
    }
  }
  if (std::rename(temp.c_str(), file.c_str()) != 0) {
    std::remove(temp.c_str());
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

std::string ComPortMapFile() {
  if (const char* env = std::getenv("SARNIX_COMPORTS"); env && *env) return env;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return std::string(runtime) + "/sarnix-comports";
  return "/tmp/sarnix-comports-" + std::to_string(::getuid());
}

std::string ComPortDevicePath(int n) {
  if (n < 1 || n > kMaxComNumber) return {};
  auto entries = ReadEntries(ComPortMapFile());
  if (auto it = entries.find(n); it != entries.end()) return it->second.path;
  return "/dev/ttyS" + std::to_string(n - 1);
}

void RegisterComPort(int n, const std::string& path, long ownerPid) {
  if (n < 1 || n > kMaxComNumber || path.empty() || path.find('\n') != std::string::npos)
    throw EInOutError("Invalid COM port entry COM" + std::to_string(n), 87);
  const std::string file = ComPortMapFile();
  FileLock lock(file);
  auto entries = ReadEntries(file);
  entries[n] = Entry{path, ownerPid > 0 ? ownerPid : 0};
  WriteEntries(file, entries);
}

void UnregisterComPort(int n) {
  const std::string file = ComPortMapFile();
  FileLock lock(file);
  auto entries = ReadEntries(file);
  if (entries.erase(n) == 0) return;
  WriteEntries(file, entries);
}

std::map<int, std::string> RegisteredComPorts() {
  std::map<int, std::string> paths;
  for (auto& [n, entry] : ReadEntries(ComPortMapFile())) paths[n] = std::move(entry.path);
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
