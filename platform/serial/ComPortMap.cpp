#include "ComPortMap.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Exceptions.h"

namespace {

constexpr int kMaxComNumber = 256;

std::map<int, std::string> ReadEntries(const std::string& file) {
  std::map<int, std::string> entries;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 5 || line.compare(0, 3, "COM") != 0) continue;
    auto eq = line.find('=');
    if (eq == std::string::npos || eq == 3) continue;
    int n = 0;
    bool digits = true;
    for (std::size_t i = 3; i < eq; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(line[i])) || n > kMaxComNumber) {
        digits = false;
        break;
      }
      n = n * 10 + (line[i] - '0');
    }
    std::string path = line.substr(eq + 1);
    // An entry whose device is gone (a simulator killed before it could remove it) is stale.
    struct stat st {};
    if (digits && n >= 1 && n <= kMaxComNumber && !path.empty() && ::stat(path.c_str(), &st) == 0) entries[n] = path;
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

void WriteEntries(const std::string& file, const std::map<int, std::string>& entries) {
  const std::string temp = file + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::trunc);
    for (const auto& [n, path] : entries) out << "COM" << n << '=' << path << '\n';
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
  if (auto it = entries.find(n); it != entries.end()) return it->second;
  return "/dev/ttyS" + std::to_string(n - 1);
}

void RegisterComPort(int n, const std::string& path) {
  if (n < 1 || n > kMaxComNumber || path.empty() || path.find('\n') != std::string::npos)
    throw EInOutError("Invalid COM port entry COM" + std::to_string(n), 87);
  const std::string file = ComPortMapFile();
  FileLock lock(file);
  auto entries = ReadEntries(file);
  entries[n] = path;
  WriteEntries(file, entries);
}

void UnregisterComPort(int n) {
  const std::string file = ComPortMapFile();
  FileLock lock(file);
  auto entries = ReadEntries(file);
  if (entries.erase(n) == 0) return;
  WriteEntries(file, entries);
}

std::map<int, std::string> RegisteredComPorts() { return ReadEntries(ComPortMapFile()); }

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
