#pragma once
// Another operator of the same PC, for the tests of what one account can do to another
// through a folder they share: a child process that runs as the account "nobody", sharing only
// one group with the test (the group of the shared folder). Only a test run as root may switch
// accounts; elsewhere Available says why not, and the test is skipped with that reason.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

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

// Runs `body` as `account` and waits for it: its result.
inline int Run(const Account& account, const std::function<int()>& body) { return Wait(Start(account, body)); }

// A folder shared the way the machine's common data folder is: root's, in kSharedGroup,
// set-group-id and group-writable (rwxrwsr-x), with no sticky bit.
inline bool MakeSharedFolder(const std::string& folder) {
  return (::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST) && ::chown(folder.c_str(), 0, kSharedGroup) == 0 &&
         ::chmod(folder.c_str(), 02775) == 0;
}

}  // namespace otheraccount
