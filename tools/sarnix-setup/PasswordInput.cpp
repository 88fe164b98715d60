#include "PasswordInput.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr std::size_t kMaxLine = 1024;

void WriteText(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// One line typed on `fd`, without its end; nothing at the end of input.
std::optional<std::string> ReadTerminalLine(int fd) {
  std::string line;
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n <= 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
    if (c == '\n' || c == '\r') return line;
    if (line.size() < kMaxLine) line += c;
  }
}

}  // namespace

PasswordInput ReadPasswordLine(std::istream& in) {
  std::string line;
  char c = 0;
  bool any = false;
  while (in.get(c)) {
    any = true;
    if (c == '\n') break;
    if (line.size() < kMaxLine) line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!any) return {std::nullopt, "--admin-password-stdin: standard input held no password"};
  return {line, {}};
}

PasswordInput AskPasswordOnTerminal() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return {std::nullopt, "--admin-password: there is no terminal to type the password on; pipe it in with "
                          "--admin-password-stdin"};
  termios saved {};
  const bool terminal = ::tcgetattr(fd, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  WriteText(fd, "Administrator password: ");
  const std::optional<std::string> first = ReadTerminalLine(fd);
  std::optional<std::string> second;
  if (first) {
    WriteText(fd, "Type it again: ");
    second = ReadTerminalLine(fd);
  }
  if (terminal) ::tcsetattr(fd, TCSAFLUSH, &saved);
  ::close(fd);
  if (!first || !second) return {std::nullopt, "--admin-password: no password was typed; nothing was changed"};
  if (*first != *second) return {std::nullopt, "--admin-password: the two entries differ; nothing was changed"};
  return {first, {}};
}
