#pragma once
// sarnix-setup --system: the machine's common data folder, where every operator's program keeps
// the one test database of the PC. The folder is made when missing and, as far as this process
// may, given to the group "sarnix" (when that group exists), set-group-id and group-writable
// (rwxrwsr-x), with everything below it group-writable and in that group, so that what one
// operator stores the next one can read and change. Permissions are only ever added.
#include <string>
#include <vector>

// One line per step: "created: <folder>", "found: <folder>", "group sarnix: <path>",
// "permissions rwxrwsr-x: <path>", "note: ..." (the group does not exist), or
// "not usable: ..." (kNotUsable) when the folder or an item below it could not be shared.
// Raises EInOutError when the folder cannot be made.
std::vector<std::string> PrepareSystemCommonFolder(const std::string& folder);
