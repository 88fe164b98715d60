#pragma once
// Which process this is, told so that another process can later say whether it still runs: the
// machine, its boot, the process-id namespace, the process id and the process's start time. A
// process id alone says nothing (two containers, two sandboxes or two computers on one shared
// folder hand out the same ids, and an id is used again once its process has ended).
#include <string>

struct ProcessIdentity {
  std::string Machine;    // /etc/machine-id
  std::string Boot;       // /proc/sys/kernel/random/boot_id
  std::string Namespace;  // the process-id namespace, "pid:[4026531836]"
  long long Pid = 0;
  long long StartTicks = 0;  // field 22 of /proc/<pid>/stat: clock ticks after the boot
  long long Uid = -1;        // the account it runs as

  // This process. A part the system does not tell stays empty (or 0), and the identity then
  // tells nobody whether the process runs (Unknown).
  static ProcessIdentity OfThisProcess();

  enum class Liveness { Running, Ended, Unknown };
  // Whether the process still runs, as this process can tell: only on the same machine, and
  // there Ended once the machine has been started again since; within the boot only from the
  // same process-id namespace, through a /proc that shows it (a /proc that hides other accounts'
  // processes says nothing of theirs). Anywhere else Unknown.
  Liveness SeenFromHere() const;

  // Whether a /proc mounted as the text of /proc/self/mounts `mounts` says may leave out the
  // processes of other accounts (hidepid on any /proc, or no /proc there): a process missing from
  // it may be one of theirs that runs.
  static bool MountsMayHideOthers(const std::string& mounts);
};
