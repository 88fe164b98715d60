#include "ProcessIdentity.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace {

// The first line of a small system file, without blanks around it; "" when it cannot be read.
std::string FirstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  const auto first = line.find_first_not_of(" \t\r");
  const auto last = line.find_last_not_of(" \t\r");
  return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

struct StatLine {
  long long pid = 0;
  char state = 0;
  long long startTicks = 0;
};

// Reads /proc/<pid>/stat ("self" for this process); false with errno set when it cannot.
bool ReadStat(const std::string& pid, StatLine& stat) {
  const int fd = ::open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  char buffer[1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    if (n == 0 || text.size() > 64 * 1024) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // The command name stands in parentheses and may hold blanks and parentheses itself: the
  // fields after it begin after the last ')'.
  const auto nameStart = text.find('(');
  const auto nameEnd = text.rfind(')');
  if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd < nameStart) {
    errno = EINVAL;
    return false;
  }
  try {
    stat.pid = std::stoll(text.substr(0, nameStart));
  } catch (const std::exception&) {
    errno = EINVAL;
    return false;
  }
  std::istringstream rest(text.substr(nameEnd + 1));
  std::string field;
  // Fields 3 (the state) to 22 (the start time).
  for (int n = 3; n <= 22 && rest >> field; ++n) {
    if (n == 3) stat.state = field.empty() ? 0 : field[0];
    if (n == 22) {
      try {
        stat.startTicks = std::stoll(field);
        return true;
      } catch (const std::exception&) {
        break;
      }
    }
  }
  errno = EINVAL;
  return false;
}

std::string PidNamespace() {
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::read_symlink("/proc/self/ns/pid", ec);
  return ec ? std::string() : target.string();
}

}  // namespace

ProcessIdentity ProcessIdentity::OfThisProcess() {
  ProcessIdentity self;
  self.Machine = FirstLine("/etc/machine-id");
  self.Boot = FirstLine("/proc/sys/kernel/random/boot_id");
  self.Pid = ::getpid();
  self.Uid = ::getuid();
  // Only a /proc that shows this process under the id it has gives its start time; a /proc of
  // another namespace (a process started in a namespace of its own without one) does not, and
  // the identity is then told without a namespace: nobody can check it.
  StatLine stat;
  if (ReadStat("self", stat) && stat.pid == self.Pid) {
    self.Namespace = PidNamespace();
    self.StartTicks = stat.startTicks;
  }
  return self;
}

ProcessIdentity::Liveness ProcessIdentity::SeenFromHere() const {
  const ProcessIdentity here = OfThisProcess();
  if (Machine.empty() || here.Machine.empty() || Machine != here.Machine) return Liveness::Unknown;
  if (Boot.empty() || here.Boot.empty()) return Liveness::Unknown;
  // No process outlives the boot it was started in.
  if (Boot != here.Boot) return Liveness::Ended;
  if (Namespace.empty() || here.Namespace.empty() || Namespace != here.Namespace || Pid <= 0 || StartTicks <= 0)
    return Liveness::Unknown;
  StatLine stat;
  if (!ReadStat(std::to_string(Pid), stat)) {
    if (errno != ENOENT && errno != ESRCH) return Liveness::Unknown;
    // The /proc in force does not show it: a /proc that hides processes (hidepid, from other
    // accounts, or from the run's own account when its process may not be traced) shows none
    // there. The kernel itself says whether a process of that id is there (signal 0 is sent to
    // nobody): gone, or there and, being hidden, not to be told from another.
    if (::kill(static_cast<pid_t>(Pid), 0) == 0 || errno != ESRCH) return Liveness::Unknown;
    return Liveness::Ended;
  }
  // Its id given to a process started later, or a process that has ended and waits to be reaped.
  if (stat.startTicks != StartTicks || stat.state == 'Z' || stat.state == 'X') return Liveness::Ended;
  return Liveness::Running;
}
