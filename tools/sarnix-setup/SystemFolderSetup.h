#pragma once
// sarnix-setup --system: the machine's common data folder, where every operator's program keeps
// the one test database of the PC. The folder is made when missing and, as far as this process
// may, given to the group "sarnix" (when that group exists), set-group-id and group-writable
// (rwxrwsr-x). Below it only what the lab's programs use is given that group and made
// group-writable, so that what one operator stores the next one can read and change: the folders
// of the shared data folder ("VTQ", "VTQ/Sarnix Vuzi Pro"), and in these folders the databases
// and raw-data files ("*.MDB", "*.RAW", "*.ADTG": SQLite files), their journal, WAL and
// shared-memory files, and the marks of unsaved runs, each judged by its first bytes as well
// as its name. Any other file or folder is left as its owner made it (a folder is not entered)
// and named. Permissions are only ever added, but for the set-user-id and set-group-id bits,
// which what is shared loses (a folder keeps its set-group-id bit).
#include <string>
#include <vector>

// The start of the line naming a file or folder the walk leaves as its owner made it.
inline constexpr const char* kLeftAsMade = "left as its owner made it: ";

// One line per step: "created: <folder>", "found: <folder>", "group sarnix: <path>",
// "permissions rwxrwsr-x: <path>", "note: ..." (the group does not exist), "left as its owner
// made it: <path> (...)" (kLeftAsMade: not what the lab's programs use), or
// "not usable: ..." (kNotUsable) when the folder or an item below it could not be shared.
// Raises EInOutError when the folder cannot be made.
//
// Root never acts on a path inside the folder: the walk goes by descriptors, opening each item
// below its folder's descriptor without following a link, and changes what it opened. Links,
// devices, pipes and sockets are skipped, a file with other names elsewhere (a hard link) is
// left alone ("left alone: ..."), and no folder is entered through a link.
std::vector<std::string> PrepareSystemCommonFolder(const std::string& folder);

// The "not usable: ..." lines for the links another account made on the way to each of
// `paths` (relative to `folder`, each part of the way asked), which the set-up refuses to
// follow; empty when there are none.
std::vector<std::string> ForeignLinksOnTheWay(const std::string& folder, const std::vector<std::string>& paths);
