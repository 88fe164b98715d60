#pragma once
// Durable file replacement (FileUtils.h has the plain file operations) for the database layer: flush a file to disk, then rename it over
// its target and flush the folder, so that after a power loss either the old or the new
// file is there, never a part of one.
#include <string>

namespace dbfile {

// Raises EDatabaseError when the file cannot be flushed.
void SyncFile(const std::string& path);
// rename(2) of source over target plus a flush of the target's folder.
void ReplaceFile(const std::string& source, const std::string& target);
// A new empty file next to target with a unique name (target + suffix + random letters).
std::string MakeTempFile(const std::string& target, const std::string& suffix);

}  // namespace dbfile
