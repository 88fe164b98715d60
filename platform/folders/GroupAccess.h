#pragma once
// Whether this process may use a file or folder, and when not, what its group could do about
// it: a device or a shared folder belongs to a group (dialout for serial ports, plugdev for the
// instrument's converter, sarnix for the machine's common data folder) whose members may use
// it. An account added to a group counts from its next login, so the group database's list and
// the groups of this login are told apart.
#include <string>

struct GroupAccessFacts {
  std::string path;
  bool mayUse = true;          // the process may use it as asked
  std::string group;           // the item's group ("" when it has no name)
  bool groupMayUse = false;    // the group's permission bits allow that use
  std::string user;            // the account's name
  bool listedInGroup = false;  // the group database lists the account in the group
};

// Read and write, the use of a file or a device.
inline constexpr int kReadWriteUse = 06;
// Make files in it and enter it, the use of a folder one writes into.
inline constexpr int kFolderWriteUse = 03;

// The facts of `path` for this process and `use` (kReadWriteUse, kFolderWriteUse: the bits of
// access(2), R_OK 4, W_OK 2, X_OK 1); mayUse stays true when the item does not exist.
GroupAccessFacts ReadGroupAccessFacts(const std::string& path, int use = kReadWriteUse);

// "The account ben" or "Your account" (no name known), for the advice texts.
std::string AccountText(const GroupAccessFacts& facts);
// The command that adds the account to the group: "adduser ben sarnix" ("USER" with no name).
std::string AddToGroupCommand(const GroupAccessFacts& facts);
