// Whether another account's process still runs, told through /proc: a /proc that hides other
// accounts' processes (hidepid) says nothing of theirs, wherever it is mounted among the /proc
// entries, so a process missing there is never taken for one that has ended.
#include "ProcessIdentity.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "OtherAccount.h"

namespace {

TEST(ProcessIdentityMounts, AnyProcWithHidepidMayHideOthers) {
  const std::string plain = "proc /proc proc rw,nosuid,nodev,noexec,relatime 0 0\n";
  const std::string hidden = "proc /proc proc rw,nosuid,nodev,noexec,relatime,hidepid=invisible 0 0\n";
  const std::string other = "sysfs /sys sysfs rw,relatime 0 0\ntmpfs /run tmpfs rw,hidepid=2 0 0\n";
  const struct {
    const char* what;
    std::string mounts;
    bool mayHide;
  } cases[] = {
      {"a plain /proc", other + plain, false},
      {"a /proc with hidepid", other + hidden, true},
      {"hidepid in numbers", "proc /proc proc rw,hidepid=2,gid=27 0 0\n", true},
      {"hidepid=0 and hidepid=off show all", "proc /proc proc rw,hidepid=0 0 0\nproc /proc proc rw,hidepid=off 0 0\n",
       false},
      // A sandbox's or a service's private /proc mounted over the plain one: the last is in force.
      {"a /proc with hidepid over a plain one", plain + other + hidden, true},
      {"a plain /proc over one with hidepid", hidden + plain, true},
      {"hidepid on a /proc elsewhere only", "proc /srv/proc proc rw,hidepid=2 0 0\n" + plain, false},
      {"no /proc at all", other, true},
      {"nothing read", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ProcessIdentity::MountsMayHideOthers(c.mounts), c.mayHide) << c.what;
}

// A program of root runs (this test); another account looks from a mount namespace in which a
// /proc with hidepid is mounted over the plain one, as a sandbox or a service has it. Root's
// process is missing from that /proc: whether it runs cannot be told, never "ended".
TEST(ProcessIdentityMounts, AProcessHiddenByAStackedProcIsNeverTakenForEnded) {
  otheraccount::Account other;
  std::string why;
  if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
  const ProcessIdentity running = ProcessIdentity::OfThisProcess();
  ASSERT_GT(running.StartTicks, 0);
  ASSERT_EQ(ProcessIdentity::OfThisProcess().SeenFromHere(), ProcessIdentity::Liveness::Running);
  enum : int { kRunning = 10, kEnded = 11, kUnknown = 12, kNoNamespace = 13, kNoProc = 14, kNoSwitch = 15 };
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      ::_exit(kNoNamespace);
    if (::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, "hidepid=2") != 0) ::_exit(kNoProc);
    if (::setresgid(other.gid, other.gid, other.gid) != 0 || ::setresuid(other.uid, other.uid, other.uid) != 0)
      ::_exit(kNoSwitch);
    switch (running.SeenFromHere()) {
      case ProcessIdentity::Liveness::Running: ::_exit(kRunning);
      case ProcessIdentity::Liveness::Ended: ::_exit(kEnded);
      case ProcessIdentity::Liveness::Unknown: ::_exit(kUnknown);
    }
    ::_exit(1);
  }
  const int result = otheraccount::Wait(child);
  if (result == kNoNamespace || result == kNoProc) GTEST_SKIP() << "no /proc can be mounted in a namespace of its own here";
  EXPECT_EQ(result, kUnknown) << "10: running, 11: ended, 15: the account could not be taken";
}

}  // namespace
