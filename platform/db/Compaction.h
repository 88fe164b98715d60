#pragma once
// Compaction of a database file: the file is rebuilt in place by VACUUM under an exclusive
// lock of the database, then its log is checkpointed and truncated. The file itself is never
// replaced: another process may hold it open without holding any lock (a connection between
// two statements), and a file renamed over it would leave that process writing into the
// unlinked old one, its rows lost. VACUUM is one transaction of the database itself, so a
// failure or a kill at any point leaves every row, and every other connection sees the
// compacted content. When the lock cannot be had within the busy time-out, nothing is done.
#include <functional>
#include <string>

enum class TCompactionResult { Compacted, InUse };

// The steps of a compaction, reported to the step callback as they are done.
enum class TCompactionStep { Locked, Vacuumed, Checkpointed };

struct TCompactionOptions {
  int BusyTimeoutMs = 5000;
  std::function<void(TCompactionStep)> OnStep;
};

// Compacts fileName in place. tempName is the name an older, copying compaction used beside
// the database; a leftover of that name is deleted. InUse when another connection holds the database for longer
// than the busy time-out: the file is then left as it was. EDatabaseError on failure.
TCompactionResult CompactDatabaseFile(const std::string& fileName, const std::string& tempName,
                                      const TCompactionOptions& options = {});
