#include "PasswordInput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kTooLong = "the password is longer than 1024 characters; nothing was changed";

void WriteText(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The signals that end or stop the tool from the terminal or from outside while it waits for
// the password; each gives the terminal its echo back first.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

// What the handler needs, set before it is installed.
volatile sig_atomic_t caughtSignal = 0;
int quietTerminal = -1;
termios terminalBefore{};

void OnSignal(int signal) {
  caughtSignal = signal;
  // tcsetattr may be called from a handler: the echo is back even if the tool goes no further.
  if (quietTerminal >= 0) ::tcsetattr(quietTerminal, TCSANOW, &terminalBefore);
}

// The terminal with its echo off, the signals above caught, for the life of the object; on every
// way out (return, exception, signal) the terminal gets its settings back. The signals are held
// back except while the prompt waits for a key, so that one that comes is seen at once.
class QuietTerminal {
public:
  explicit QuietTerminal(int fd) : fd_(fd) {
    terminal_ = ::tcgetattr(fd, &before_) == 0;
    Begin();
  }
  ~QuietTerminal() { End(); }
  QuietTerminal(const QuietTerminal&) = delete;
  QuietTerminal& operator=(const QuietTerminal&) = delete;

  // The signal mask to wait for a key under: the caught signals let through.
  const sigset_t& WaitMask() const { return waitMask_; }

  // Gives the signal caught its usual effect: the terminal, the handlers and the mask as they
  // were, the signal sent again. Returns when that did not end the tool (a stop that was
  // continued, or a signal the tool had its own handler for); true when the prompt may go on,
  // the terminal quiet again.
  bool PassOn(int signal) {
    End();
    ::kill(::getpid(), signal);
    // A stop ends here when the tool is continued; anything else that returns ends the prompt.
    if (signal != SIGTSTP) return false;
    Begin();
    return true;
  }

private:
  void Begin() {
    caughtSignal = 0;
    sigset_t caught;
    sigemptyset(&caught);
    for (int s : kSignals) sigaddset(&caught, s);
    ::sigprocmask(SIG_BLOCK, &caught, &maskBefore_);
    waitMask_ = maskBefore_;
    for (int s : kSignals) sigdelset(&waitMask_, s);
    if (terminal_) {
      terminalBefore = before_;
      quietTerminal = fd_;
    }
    for (std::size_t i = 0; i < kSignalCount; ++i) {
      struct sigaction handler {};
      handler.sa_handler = OnSignal;
      handler.sa_mask = caught;
      handler.sa_flags = 0;  // no SA_RESTART: the wait ends when a signal comes
      installed_[i] = ::sigaction(kSignals[i], nullptr, &actionsBefore_[i]) == 0 &&
                      actionsBefore_[i].sa_handler != SIG_IGN &&  // an ignored signal stays ignored
                      ::sigaction(kSignals[i], &handler, nullptr) == 0;
    }
    if (terminal_) {
      termios quiet = before_;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      quiet.c_lflag |= ECHONL;
      ::tcsetattr(fd_, TCSAFLUSH, &quiet);
    }
    begun_ = true;
  }

  void End() {
    if (!begun_) return;
    begun_ = false;
    if (terminal_) ::tcsetattr(fd_, TCSAFLUSH, &before_);
    quietTerminal = -1;
    for (std::size_t i = 0; i < kSignalCount; ++i)
      if (installed_[i]) ::sigaction(kSignals[i], &actionsBefore_[i], nullptr);
    ::sigprocmask(SIG_SETMASK, &maskBefore_, nullptr);
  }

  int fd_;
  bool terminal_ = false;
  bool begun_ = false;
  termios before_{};
  sigset_t maskBefore_{};
  sigset_t waitMask_{};
  struct sigaction actionsBefore_[kSignalCount] {};
  bool installed_[kSignalCount] = {};
};

struct TerminalLine {
  enum class End { Line, Input, Signal } end = End::Line;
  std::string text;
  bool tooLong = false;
};

// One line typed on `fd`, without its end. A signal caught while it waits ends it.
TerminalLine ReadTerminalLine(int fd, const QuietTerminal& quiet) {
  TerminalLine line;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::ppoll(&p, 1, nullptr, &quiet.WaitMask());
    if (caughtSignal != 0) {
      line.end = TerminalLine::End::Signal;
      return line;
    }
    if (ready < 0 && errno == EINTR) continue;
    char c = 0;
    const ssize_t n = ready < 0 ? -1 : ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      line.end = line.text.empty() && !line.tooLong ? TerminalLine::End::Input : TerminalLine::End::Line;
      return line;
    }
    if (c == '\n' || c == '\r') return line;
    if (line.text.size() < kMaxPasswordEntry) line.text += c;
    else line.tooLong = true;
  }
}

}  // namespace

PasswordInput ReadPasswordLine(std::istream& in) {
  std::string line;
  char c = 0;
  bool any = false;
  bool tooLong = false;
  while (in.get(c)) {
    any = true;
    if (c == '\n') break;
    // One more than the limit is kept, for a CR before the line's end.
    if (line.size() <= kMaxPasswordEntry) line += c;
    else tooLong = true;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!any) return {std::nullopt, "--admin-password-stdin: standard input held no password"};
  if (tooLong || line.size() > kMaxPasswordEntry)
    return {std::nullopt, std::string("--admin-password-stdin: ") + kTooLong};
  return {line, {}};
}

PasswordInput AskPasswordOnTerminal() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return {std::nullopt, "--admin-password: there is no terminal to type the password on; pipe it in with "
                          "--admin-password-stdin"};
  struct Closed {
    int fd;
    ~Closed() { ::close(fd); }
  } closed{fd};
  PasswordInput result;
  {
    QuietTerminal quiet(fd);
    const char* const prompts[] = {"Administrator password: ", "Type it again: "};
    std::string entries[2];
    for (int i = 0; i < 2 && result.error.empty();) {
      WriteText(fd, prompts[i]);
      TerminalLine line = ReadTerminalLine(fd, quiet);
      if (line.end == TerminalLine::End::Signal) {
        const int signal = caughtSignal;
        WriteText(fd, "\n");
        // Continued after a stop: the entry is asked for afresh (what was typed was dropped).
        if (quiet.PassOn(signal)) continue;
        result.error = "--admin-password: interrupted; nothing was changed";
      } else if (line.end == TerminalLine::End::Input) {
        result.error = "--admin-password: no password was typed; nothing was changed";
      } else if (line.tooLong) {
        result.error = std::string("--admin-password: ") + kTooLong;
      } else {
        entries[i++] = std::move(line.text);
      }
    }
    if (result.error.empty()) {
      if (entries[0] != entries[1]) result.error = "--admin-password: the two entries differ; nothing was changed";
      else result.password = std::move(entries[0]);
    }
  }
  return result;
}
