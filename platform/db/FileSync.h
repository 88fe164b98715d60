#pragma once
// Durable file replacement (FileUtils.h has the plain file operations) for the database layer: flush a file to disk, then rename it over
// its target and flush the folder, so that after a power loss either the old or the new
// file is there, never a part of one.
#include <functional>
#include <string>
#include <vector>

namespace dbfile {

// Raises EDatabaseError when the file cannot be flushed, or at once when it is not a regular
// file (a FIFO put at the name is never waited on) or is reached through a link the folder door
// refuses.
void SyncFile(const std::string& path);
// rename(2) of source over target plus a flush of the target's folder: the two names in their
// folders, each held open through the folder door (renameat), so a link on the way that the
// door refuses is never passed and nothing is renamed by a path.
void ReplaceFile(const std::string& source, const std::string& target);
// Removes the regular file at `path` (a leftover of an earlier run) from its folder held open
// through the folder door; a link, FIFO or folder at the name is left as it is. False when
// nothing was removed.
bool RemoveLeftoverFile(const std::string& path);
// Whether anything (a link included, not followed) stands at `path`, looked at through its
// folder's door; a regular file when `regular`.
bool SomethingAt(const std::string& path, bool regular = false);
// A new empty file next to target with a unique name (target + suffix + eight random
// hexadecimal digits), made as CreateUniqueFile makes it.
std::string MakeTempFile(const std::string& target, const std::string& suffix);
// Marks a temporary file as being written by this program: an advisory lock held on it until
// ReleaseTempFile (or the end of the process, however it ends). Returns -1 when the file cannot
// be opened or is not a regular file (as SyncFile); the write goes on unmarked. A save that made
// the file itself holds it from the start instead (HeldTempFile.h).
int HoldTempFile(const std::string& path);
void ReleaseTempFile(int hold);
// The files of a folder named as MakeTempFile names them (any target + suffix + its eight
// hexadecimal digits, also with a journal's "-journal", "-wal" or "-shm" after them) that were
// last written before this program started and that no running program holds: the leftovers
// of a program that was ended while writing. With a target, only that target's files. Each name
// is looked at once through the folder's door, from a descriptor opened without following a link
// and without waiting: a FIFO or a link at a name is passed over at once.
std::vector<std::string> StaleTempFiles(const std::string& folder, const std::string& suffix,
                                        const std::string& target = {});
// Removes the stale temporary files (see StaleTempFiles) for which spare, when given, says
// false. Other files are never touched: each goes from the folder held open (never a folder,
// never what a link leads to). Returns the names removed.
std::vector<std::string> RemoveStaleTempFiles(const std::string& folder, const std::string& suffix,
                                              const std::function<bool(const std::string&)>& spare = {});

}  // namespace dbfile
