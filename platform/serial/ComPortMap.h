#pragma once
// Directory of COM numbers: which device path a COM number stands for. Numbers without an
// entry map to /dev/ttyS<n-1>; USB serial adapters and pseudo-terminals are registered by
// number. The entries live in a small text file ("COM<n>=<path>" lines) whose location is
// $SARNIX_COMPORTS, else $XDG_RUNTIME_DIR/sarnix-comports, else sarnix-comports in the folder
// "sarnix-<uid>" of $TMPDIR (or /tmp), which is made rwx------ and used only while it is this
// account's own, not a link and closed to every other account.
// The list itself is read only when it is a plain file (not a link, not a pipe) of this account
// or root: a list another account put there is not used.
// Entries whose device path no longer exists, or whose owner process has ended, are dropped
// when the file is read (and so left out when it is next written).
#include <map>
#include <string>

// Location of the directory file.
std::string ComPortMapFile();

// Empty when the list is used (or there is none); otherwise why it is not (its folder or the
// file is another account's, a link, ...). A refused list maps every number to /dev/ttyS<n-1>.
std::string ComPortListRefusal();

// The device path of COM `n` (1..256); empty for a number outside that range.
std::string ComPortDevicePath(int n);

// Maps COM `n` to `path`, replacing an older entry. Throws EInOutError when the file cannot be
// written or the list is refused. The file is rewritten atomically. With `ownerPid` the entry lasts only while that
// process runs ("OWNER<n>=<pid>" line): a pseudo-terminal's node can outlive its master's
// process for a moment, and its number is soon reused, so the device path alone does not say
// whether a killed simulator's entry is stale.
void RegisterComPort(int n, const std::string& path, long ownerPid = 0);
// Removes the entry of COM `n`; nothing happens when there is none.
void UnregisterComPort(int n);
// The registered entries.
std::map<int, std::string> RegisteredComPorts();
// The first number from `from` upward without a registered entry and without a device at its
// default path; 0 when none is left.
int FirstFreeComNumber(int from = 1);

// The device path for a device name as the port passes it: "\\.\COM<n>" and "COM<n>" go
// through the directory, any other name is taken as a path.
std::string ResolveComDeviceName(const std::string& name);
