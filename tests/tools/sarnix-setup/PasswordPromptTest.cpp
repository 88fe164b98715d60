// sarnix-setup's password prompt on a pseudo-terminal, as an operator meets it: the terminal's
// echo comes back however the prompt ends (a key that ends or stops the tool, a signal from
// outside, the end of input), and an entry longer than the limit is refused, never cut.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "PasswordInput.h"

namespace {

std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// A terminal session with a small shell in it: the shell leads the session and starts the
// prompt as its foreground job, so that a stop is a real stop; it reports the job's stops and
// its end. The test types on the terminal's other end and reads the terminal's settings.
class PromptSession {
public:
  PromptSession() {
    winsize size{24, 80, 0, 0};
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("no pty");
    initial_ = LocalModes();
    int events[2], result[2];
    if (::pipe(events) != 0 || ::pipe(result) != 0) throw std::runtime_error("no pipe");
    shell_ = ::fork();
    if (shell_ == 0) {
      ::close(master_);
      ::close(events[0]);
      ::close(result[0]);
      RunShell(events[1], result[1]);
    }
    ::close(events[1]);
    ::close(result[1]);
    events_ = events[0];
    result_ = result[0];
    const std::string pid = ReadEvent();
    prompt_ = static_cast<pid_t>(std::stol(pid));
  }
  ~PromptSession() {
    if (shell_ > 0) {
      if (!ended_) {
        ::kill(prompt_, SIGKILL);
        ::kill(prompt_, SIGCONT);
      }
      int status = 0;
      ::waitpid(shell_, &status, 0);
    }
    for (int fd : {master_, slave_, events_, result_})
      if (fd >= 0) ::close(fd);
  }
  PromptSession(const PromptSession&) = delete;
  PromptSession& operator=(const PromptSession&) = delete;

  // Waits up to ten seconds until the terminal has shown `text` `times` times in all.
  bool WaitFor(const std::string& text, int times = 1) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Count(text) < times && std::chrono::steady_clock::now() < until) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buffer[512];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      shown_.append(buffer, static_cast<std::size_t>(n));
    }
    return Count(text) >= times;
  }
  void Type(const std::string& keys) { WriteAll(master_, keys); }
  bool Echo() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return (now.c_lflag & ECHO) != 0;
  }
  tcflag_t LocalModes() const {
    termios now{};
    ::tcgetattr(slave_, &now);
    return now.c_lflag;
  }
  // The terminal's local modes before the prompt started.
  tcflag_t InitialModes() const { return initial_; }
  pid_t Prompt() const { return prompt_; }
  // "stopped", or "killed by <signal>" or "returned <code>" once the prompt's process is gone.
  std::string NextEvent() {
    const std::string event = ReadEvent();
    ended_ = ended_ || event.starts_with("killed") || event.starts_with("returned");
    return event;
  }
  // What the prompt gave: "password <text>" or "error <message>".
  std::string Result() { return Readable(result_) ? ReadAll(result_) : "nothing in ten seconds"; }
  const std::string& Shown() const { return shown_; }

private:
  std::string ReadEvent() {
    std::string line;
    char c = 0;
    if (!Readable(events_)) return "nothing in ten seconds";
    while (::read(events_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  static bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 10000) > 0;
  }
  int Count(const std::string& text) const {
    int n = 0;
    for (auto at = shown_.find(text); at != std::string::npos; at = shown_.find(text, at + text.size())) ++n;
    return n;
  }

  [[noreturn]] void RunShell(int events, int result) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    int ready[2];
    if (::pipe(ready) != 0) ::_exit(120);
    const pid_t job = ::fork();
    if (job == 0) {
      ::setpgid(0, 0);
      ::close(ready[1]);
      char go = 0;
      if (::read(ready[0], &go, 1) != 1) ::_exit(121);
      for (int fd : {0, 1, 2}) ::dup2(slave_, fd);
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      const PasswordInput input = AskPasswordOnTerminal();
      WriteAll(result, input.password ? "password " + *input.password : "error " + input.error);
      ::_exit(0);
    }
    ::setpgid(job, job);
    ::tcsetpgrp(slave_, job);
    ::close(ready[0]);
    WriteAll(ready[1], "g");
    WriteAll(events, std::to_string(job) + "\n");
    for (;;) {
      int status = 0;
      if (::waitpid(job, &status, WUNTRACED) != job) ::_exit(122);
      if (WIFSTOPPED(status)) {
        WriteAll(events, "stopped\n");
        continue;
      }
      WriteAll(events, (WIFSIGNALED(status) ? "killed by " + std::to_string(WTERMSIG(status))
                                            : "returned " + std::to_string(WEXITSTATUS(status))) +
                           "\n");
      ::_exit(0);
    }
  }

  int master_ = -1, slave_ = -1, events_ = -1, result_ = -1;
  pid_t shell_ = -1, prompt_ = -1;
  bool ended_ = false;
  tcflag_t initial_ = 0;
  std::string shown_;
};

std::string KilledBy(int signal) { return "killed by " + std::to_string(signal); }
const std::string kReturned = "returned 0";

// Every way out of the prompt part way through an entry: the terminal's local modes are what
// they were before it asked, and a signal has its usual effect on the tool.
TEST(PasswordPrompt, EveryWayOutGivesTheTerminalItsEchoBack) {
  struct WayOut {
    const char* what;
    std::string keys;  // typed on the terminal
    int signal;        // else sent from outside
    std::string end;   // how the prompt's process ends
    const char* result;
  };
  const WayOut cases[] = {
      {"Ctrl-C", "\x03", 0, KilledBy(SIGINT), ""},
      {"Ctrl-\\", "\x1c", 0, KilledBy(SIGQUIT), ""},
      {"SIGTERM", "", SIGTERM, KilledBy(SIGTERM), ""},
      {"SIGHUP", "", SIGHUP, KilledBy(SIGHUP), ""},
      {"Ctrl-D at the start of the second entry", "lab42\n\x04", 0, kReturned,
       "error --admin-password: no password was typed; nothing was changed"},
  };
  for (const WayOut& way : cases) {
    SCOPED_TRACE(way.what);
    PromptSession session;
    const tcflag_t before = session.InitialModes();
    ASSERT_TRUE(before & ECHO);
    ASSERT_TRUE(session.WaitFor("Administrator password: ")) << session.Shown();
    EXPECT_FALSE(session.Echo());
    session.Type("lab");
    if (!way.keys.empty()) session.Type(way.keys);
    if (way.signal != 0) {
      // The prompt's process has the half-typed entry: it is waiting for the rest.
      ::kill(session.Prompt(), way.signal);
    }
    EXPECT_EQ(session.NextEvent(), way.end);
    EXPECT_EQ(session.LocalModes(), before);
    EXPECT_TRUE(session.Echo());
    EXPECT_EQ(session.Result(), way.result);
  }
}

// Ctrl-Z stops the tool with the echo on, as the shell expects it; continued, it asks for the
// entry again with the echo off, and the password typed then is taken.
TEST(PasswordPrompt, AStopGivesTheEchoBackAndTheContinuedPromptAsksAgain) {
  PromptSession session;
  const tcflag_t before = session.InitialModes();
  ASSERT_TRUE(session.WaitFor("Administrator password: ")) << session.Shown();
  session.Type("lab42\n");
  ASSERT_TRUE(session.WaitFor("Type it again: ")) << session.Shown();
  session.Type("la\x1a");
  ASSERT_EQ(session.NextEvent(), "stopped");
  EXPECT_EQ(session.LocalModes(), before);
  ::kill(session.Prompt(), SIGCONT);
  ASSERT_TRUE(session.WaitFor("Type it again: ", 2)) << session.Shown();
  EXPECT_FALSE(session.Echo());
  session.Type("lab42\n");
  EXPECT_EQ(session.NextEvent(), kReturned);
  EXPECT_EQ(session.Result(), "password lab42");
  EXPECT_EQ(session.LocalModes(), before);
  EXPECT_EQ(session.Shown().find("lab42"), std::string::npos) << session.Shown();
}

// An entry of up to 1,024 characters is taken whole; a longer one is refused with a message,
// never cut to a password the operator did not type.
TEST(PasswordPrompt, AnEntryOverTheLimitIsRefusedOnTheTerminal) {
  const std::string longest(1024, 'k');
  {
    PromptSession session;
    ASSERT_TRUE(session.WaitFor("Administrator password: ")) << session.Shown();
    session.Type(longest + "\n");
    ASSERT_TRUE(session.WaitFor("Type it again: ")) << session.Shown();
    session.Type(longest + "\n");
    EXPECT_EQ(session.NextEvent(), kReturned);
    EXPECT_EQ(session.Result(), "password " + longest);
  }
  {
    // Cut at 1,024 the two entries would be taken as the same password.
    PromptSession session;
    ASSERT_TRUE(session.WaitFor("Administrator password: ")) << session.Shown();
    session.Type(longest + "1\n");
    EXPECT_EQ(session.NextEvent(), kReturned);
    EXPECT_EQ(session.Result(),
              "error --admin-password: the password is longer than 1024 characters; nothing was changed");
    EXPECT_EQ(session.Shown().find("Type it again: "), std::string::npos) << session.Shown();
    EXPECT_TRUE(session.Echo());
  }
}

TEST(PasswordPrompt, AFirstLineOverTheLimitIsRefusedOnStandardInput) {
  const std::string longest(1024, 'k');
  const struct {
    std::string input;
    std::string password;  // empty: refused as too long
  } cases[] = {
      {longest + "\n", longest},
      {longest + "\r\n", longest},
      {longest, longest},
      {longest + "k\n", ""},
      {longest + "k\r\n", ""},
      {longest + std::string(5000, 'k') + "\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.size());
    std::istringstream in(c.input);
    const PasswordInput read = ReadPasswordLine(in);
    if (c.password.empty()) {
      EXPECT_FALSE(read.password.has_value());
      EXPECT_EQ(read.error, "--admin-password-stdin: the password is longer than 1024 characters; nothing was changed");
    } else {
      EXPECT_EQ(read.password.value_or("<none>"), c.password);
    }
  }
}

}  // namespace
