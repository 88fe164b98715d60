#pragma once
// SQLite reaches every file it opens (the database, its journal, WAL and shared-memory files,
// a super-journal, a folder it syncs) through the folder door's rules (FolderDoor.h), and
// deletes only the side files of the databases this process opened:
//  - only regular files are opened, a FIFO or device never blocks (refused at once); in a
//    folder others may write, a file with another name (a hard link) only when every account
//    that may write the folder may change it anyway (TFolderDoor::OneNameHere), and a journal,
//    WAL or shared-memory file found there (not made by this open) only when every account that
//    may write it may write its database and every account that may read it may read the
//    database (the same owner, or a file of the database's group where that group may write the
//    database, with no rights beyond the database's); one this account may not write is
//    refused, not read alone;
//  - a link is followed only under the door's rule for links (none in a folder others may write
//    without the sticky bit); the database's own name is resolved under the same rules, so the
//    journal lies beside the file the name reaches (as SQLite's own resolution would);
//  - a file is deleted only when it is "<database>-journal", "-wal", "-shm" or a super-journal
//    "<database>-mj..." of a database this process opened: the super-journal a planted hot
//    journal names is never deleted, whatever it names.
// UseFolderDoorForSqlite installs this once for the process (a VFS over the default one,
// made the default, and the default VFS's open call); every opener of SQLite calls it first.
#include <string>

void UseFolderDoorForSqlite();

// Why the last of this thread's SQLite opens refused a file (a sentence naming it), cleared by
// the call; empty when none was refused since the last call.
std::string TakeSqliteDoorRefusal();

// That sentence in place of `message` (SQLite's own words, which name nothing, such as "unable to
// open database file"), when there is one (taking it); `message` otherwise.
std::string SqliteDoorRefusalOr(const std::string& message);
// Whether this thread's last SQLite open was refused by the door (the refusal is kept).
bool SqliteDoorRefused();
