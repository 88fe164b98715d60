#pragma once
// The machine's common data folder, shared by every user of the PC: the installed package
// makes /var/lib/sarnix, owned by the group "sarnix", set-group-id and group-writable, so that
// whatever one operator's program stores there the next operator's program can read and change.
// $SARNIX_COMMON_DATA_DIR names another place for it (a throwaway root, a test).
#include <string>

inline constexpr const char* kSystemCommonDataFolder = "/var/lib/sarnix";
inline constexpr const char* kCommonDataGroup = "sarnix";

// Where the machine's common data folder belongs, whether it exists or not; no trailing "/".
std::string SystemCommonDataFolder();

// True when the machine's common data folder exists (as a folder).
bool SystemCommonDataFolderExists();

// When the machine's common data folder exists, the files and folders this process creates from
// now on give the group what they give the owner (the umask keeps no bit of the group's), so
// that the other operators of the PC can work on them; true when the umask was changed. A
// program that runs on a developer's own folder leaves the umask as it is.
bool ShareNewFilesWithGroup();
