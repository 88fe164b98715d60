#pragma once
// Compaction of a database file: the live content is copied into a fresh file with
// VACUUM INTO, which is flushed and then renamed over the original. Until the rename the
// original is untouched; a failure at any step leaves it as it was and removes the copy.
#include <string>

// Copies the database into destination (which must not exist) as one compact file.
// The WAL of the source is checkpointed first. EDatabaseError on failure.
void VacuumDatabaseInto(const std::string& source, const std::string& destination);

// Compacts fileName in place through tempName (a file in the same folder; an old leftover of
// that name is deleted first). Refuses a database that another connection holds open.
void CompactDatabaseFile(const std::string& fileName, const std::string& tempName);
