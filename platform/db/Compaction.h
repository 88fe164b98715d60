#pragma once
// Compaction of a database file: the live content is copied into a fresh file with
// VACUUM INTO, which is flushed and then renamed over the original. The whole copy and rename
// run under an exclusive lock of the database, so no other connection is open on it at that
// time (an open connection in WAL mode keeps a shared lock); when the lock cannot be had
// within the busy time-out, nothing is done. Until the rename the original is untouched; a
// failure at any step leaves it as it was and removes the copy.
#include <functional>
#include <string>

// Copies the database into destination (which must not exist) as one compact file.
// The WAL of the source is checkpointed first. EDatabaseError on failure.
void VacuumDatabaseInto(const std::string& source, const std::string& destination);

enum class TCompactionResult { Compacted, InUse };

// The steps of a compaction, reported to the step callback as they are done.
enum class TCompactionStep { Locked, Copied, CopySynced, Replaced };

struct TCompactionOptions {
  int BusyTimeoutMs = 5000;
  std::function<void(TCompactionStep)> OnStep;
};

// Compacts fileName in place through tempName (a file in the same folder; an old leftover of
// that name is deleted first). InUse when another connection holds the database for longer
// than the busy time-out: the file is then left as it was. EDatabaseError on failure.
TCompactionResult CompactDatabaseFile(const std::string& fileName, const std::string& tempName,
                                      const TCompactionOptions& options = {});
