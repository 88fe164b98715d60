#pragma once
// The machine's common data folder, shared by every user of the PC: the installed package
// makes /var/lib/sarnix, owned by the group "sarnix", set-group-id and group-writable, so that
// whatever one operator's program stores there the next operator's program can read and change.
// The files and folders a program makes there get the group's rights one by one (the folder is
// set-group-id and group-writable: ShareWithFolderGroup in FileUtils.h); the process umask is
// left alone, so what a user keeps in folders of their own stays as private as they chose.
// $SARNIX_COMMON_DATA_DIR names another place for it (a throwaway root, a test).
#include <string>

#include "GroupAccess.h"

inline constexpr const char* kSystemCommonDataFolder = "/var/lib/sarnix";
inline constexpr const char* kCommonDataGroup = "sarnix";

// Where the machine's common data folder belongs, whether it exists or not; no trailing "/".
std::string SystemCommonDataFolder();

// True when the machine's common data folder exists (as a folder).
bool SystemCommonDataFolderExists();

// Why this account may not change the test data in `file` (the test database, a raw-data file)
// or make files beside it, in words an operator can act on, as for the instrument's ports: the
// group that may, and the command that adds the account to it (the machine's common data folder
// belongs to the group "sarnix"). Empty when it may, when the group may not either (then no
// group helps), or when the file does not exist.
std::string DataAccessProblem(const std::string& file);
// The advice for the facts of the file or its folder: empty when it may be used.
std::string DataAccessAdvice(const GroupAccessFacts& facts);
