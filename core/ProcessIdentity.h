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
  // same process-id namespace: Ended when no process of its id is there, Running when /proc shows
  // it with its start time, Unknown while a process of its id is there that /proc hides (hidepid,
  // whichever /proc is in force). Anywhere else Unknown.
  Liveness SeenFromHere() const;

};
