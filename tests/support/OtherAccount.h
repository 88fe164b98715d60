#pragma once
// Another operator of the same PC, for the tests of what one account can do to another
// through a folder they share: a child process that runs as the account "nobody" (or, for a
// second operator, "daemon"), sharing only one group with the test (the group of the shared
// folder). Only a test run as root may switch
// accounts; elsewhere Available says why not, and the test is skipped with that reason.
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace otheraccount {

// The group the shared folders of these tests belong to: "users", which "nobody" is not in.
inline constexpr gid_t kSharedGroup = 100;

struct Account {
  uid_t uid = 0;
  gid_t gid = 0;
};

// "nobody" with the group "nogroup", or nothing with the reason in `why`.
inline bool Available(Account& account, std::string& why) {
  if (::geteuid() != 0) {
    why = "switching to another account needs root";
    return false;
  }
  const passwd* pw = ::getpwnam("nobody");
  const group* gr = ::getgrnam("nogroup");
  if (!pw || !gr) {
    why = "no account nobody or group nogroup on this machine";
    return false;
  }
  account = {pw->pw_uid, pw->pw_gid};
  return true;
}

// A second other account, "daemon" with the group "daemon", for what one operator does to
// another while the test (root) stands aside; or nothing with the reason in `why`.
inline bool AvailableSecond(Account& account, std::string& why) {
  Account first;
  if (!Available(first, why)) return false;
  const passwd* pw = ::getpwnam("daemon");
  const group* gr = ::getgrnam("daemon");
  if (!pw || !gr || pw->pw_uid == 0 || pw->pw_uid == first.uid) {
    why = "no account daemon or group daemon on this machine";
    return false;
  }
  account = {pw->pw_uid, gr->gr_gid};
  return true;
}

// Starts `body` in a child process as `account` with the one supplementary group
// kSharedGroup; the child ends with body's result (0: done). Only system calls belong in
// `body`: the child is a copy of a process that may have other threads.
inline pid_t Start(const Account& account, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const gid_t groups[] = {kSharedGroup};
  if (::setgroups(1, groups) != 0 || ::setresgid(account.gid, account.gid, account.gid) != 0 ||
      ::setresuid(account.uid, account.uid, account.uid) != 0)
    ::_exit(125);
  ::umask(022);
  ::_exit(body());
}

// Waits for a child Start began; its exit status, or -1 when it did not end by itself.
inline int Wait(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends a child that loops until stopped.
inline void Stop(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

// Until the end of the scope this thread opens, creates and removes files as `account` would (its
// user and its group; the thread's other groups stay, so the test's shared group is not among
// them), as another operator's program on the same files does: the system checks those
// accesses as that account's. The rest of the process, and what this thread has open, stay as
// they are. Only a test run as root (Available) may switch.
class FilesAs {
public:
  explicit FilesAs(const Account& account) {
    ::setfsgid(account.gid);
    ::setfsuid(account.uid);
  }
  ~FilesAs() {
    ::setfsuid(0);
    ::setfsgid(0);
  }
  FilesAs(const FilesAs&) = delete;
  FilesAs& operator=(const FilesAs&) = delete;
};

// Runs `body` as `account` and waits for it: its result.
inline int Run(const Account& account, const std::function<int()>& body) { return Wait(Start(account, body)); }

// A folder shared the way the machine's common data folder is: root's, in kSharedGroup,
// set-group-id and group-writable (rwxrwsr-x), with no sticky bit.
inline bool MakeSharedFolder(const std::string& folder) {
  return (::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST) && ::chown(folder.c_str(), 0, kSharedGroup) == 0 &&
         ::chmod(folder.c_str(), 02775) == 0;
}

// Runs `round` over and over for `span` in each of `count` child processes of this account, as
// a few programs starting at once on a busy machine would: how many of them ended their span and
// said so within three seconds after it. A child still held up then (on a FIFO, say) is killed.
inline int ChildrenThatFinish(int count, std::chrono::milliseconds span, const std::function<void()>& round) {
  struct Child {
    pid_t pid = -1;
    int said = -1;
  };
  std::vector<Child> children(static_cast<std::size_t>(count));
  for (Child& child : children) {
    int channel[2];
    if (::pipe(channel) != 0) continue;
    child.pid = ::fork();
    if (child.pid == 0) {
      long rounds = 0;
      for (const auto end = std::chrono::steady_clock::now() + span; std::chrono::steady_clock::now() < end; ++rounds)
        round();
      ::_exit(::write(channel[1], &rounds, sizeof rounds) == static_cast<ssize_t>(sizeof rounds) ? 0 : 1);
    }
    ::close(channel[1]);
    child.said = channel[0];
  }
  const auto due = std::chrono::steady_clock::now() + span + std::chrono::seconds(3);
  int finished = 0;
  for (Child& child : children) {
    if (child.pid <= 0) {
      if (child.said >= 0) ::close(child.said);
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
    pollfd done{child.said, POLLIN, 0};
    long rounds = 0;
    if (::poll(&done, 1, static_cast<int>(std::max<long long>(0, left.count()))) == 1 &&
        ::read(child.said, &rounds, sizeof rounds) == static_cast<ssize_t>(sizeof rounds) && rounds > 0)
      ++finished;
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, nullptr, 0);
    ::close(child.said);
  }
  return finished;
}

}  // namespace otheraccount
