#pragma once
// The machine's common data folder, shared by every user of the PC: the installed package
// makes /var/lib/sarnix, owned by the group "sarnix", set-group-id and group-writable, so that
// whatever one operator's program stores there the next operator's program can read and change.
// The files and folders a program makes there get the group's rights one by one (the folder is
// set-group-id and group-writable: ShareWithFolderGroup in FileUtils.h); the process umask is
// left alone, so what a user keeps in folders of their own stays as private as they chose.
// $SARNIX_COMMON_DATA_DIR names another place for it (a throwaway root, a test).
#include <string>

inline constexpr const char* kSystemCommonDataFolder = "/var/lib/sarnix";
inline constexpr const char* kCommonDataGroup = "sarnix";

// Where the machine's common data folder belongs, whether it exists or not; no trailing "/".
std::string SystemCommonDataFolder();

// True when the machine's common data folder exists (as a folder).
bool SystemCommonDataFolderExists();
