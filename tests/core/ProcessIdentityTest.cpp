// Whether another account's process still runs, told through /proc: a /proc that hides other
// accounts' processes (hidepid) says nothing of theirs, wherever it is mounted among the /proc
// entries, so a process missing there is never taken for one that has ended; one that has ended
// is told as such whatever /proc shows.
#include "ProcessIdentity.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "OtherAccount.h"

namespace {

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
  // A process of root that has ended, seen the same way: ended.
  ProcessIdentity ended = running;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(0, otheraccount::Wait(gone));
  ended.Pid = gone;
  const pid_t looking = ::fork();
  if (looking == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, "hidepid=2") != 0 ||
        ::setresgid(other.gid, other.gid, other.gid) != 0 || ::setresuid(other.uid, other.uid, other.uid) != 0)
      ::_exit(kNoSwitch);
    ::_exit(ended.SeenFromHere() == ProcessIdentity::Liveness::Ended ? kEnded : kUnknown);
  }
  EXPECT_EQ(otheraccount::Wait(looking), kEnded);
}

}  // namespace
