#pragma once
// Durable file replacement (FileUtils.h has the plain file operations) for the database layer: flush a file to disk, then rename it over
// its target and flush the folder, so that after a power loss either the old or the new
// file is there, never a part of one.
#include <string>
#include <vector>

namespace dbfile {

// Raises EDatabaseError when the file cannot be flushed.
void SyncFile(const std::string& path);
// rename(2) of source over target plus a flush of the target's folder.
void ReplaceFile(const std::string& source, const std::string& target);
// A new empty file next to target with a unique name (target + suffix + random letters).
std::string MakeTempFile(const std::string& target, const std::string& suffix);
// Removes the files of a folder named as MakeTempFile names them (any target + suffix + its
// eight hexadecimal digits, also with a journal's "-journal", "-wal" or "-shm" after them) that
// were last written before this program started: the leftovers of a run that was ended while
// writing. Other files are never touched. Returns the names removed.
std::vector<std::string> RemoveStaleTempFiles(const std::string& folder, const std::string& suffix);

}  // namespace dbfile
