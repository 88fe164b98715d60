#include "Compaction.h"

#include <sqlite3.h>

#include "Exceptions.h"
#include "FileSync.h"
#include "FileUtils.h"
#include "SqlStatement.h"
#include "SqliteFolderDoor.h"

namespace {

// A connection that holds the database's exclusive lock from Lock() until it is closed.
class ExclusiveHold {
public:
  explicit ExclusiveHold(const std::string& file) : file_(file) {
    UseFolderDoorForSqlite();
    TakeSqliteDoorRefusal();
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      const std::string msg = SqliteDoorRefusalOr(db_ ? sqlite3_errmsg(db_) : "out of memory");
      Close();
      throw EDatabaseError("Cannot open database '" + file + "': " + msg);
    }
    sqlite3_extended_result_codes(db_, 1);
  }
  ~ExclusiveHold() { Close(); }
  ExclusiveHold(const ExclusiveHold&) = delete;
  ExclusiveHold& operator=(const ExclusiveHold&) = delete;

  // In exclusive locking mode the lock of the first write transaction is kept after it ends;
  // for a WAL database it is taken at the first read and needs every other connection closed.
  // False when another connection holds the database for longer than the time-out.
  bool Lock(int busyTimeoutMs) {
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    Exec("PRAGMA locking_mode = EXCLUSIVE");
    const int rc = sqlite3_exec(db_, "BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    if (rc != SQLITE_OK) throw EDatabaseError(sqlite3_errmsg(db_));
    return true;
  }
  void Exec(const std::string& sql) {
    TSqlStatement st(db_, sql);
    while (st.Step()) {
    }
  }
  sqlite3* Handle() const { return db_; }
  void Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

private:
  std::string file_;
  sqlite3* db_ = nullptr;
};

}  // namespace

TCompactionResult CompactDatabaseFile(const std::string& fileName, const std::string& tempName,
                                      const TCompactionOptions& options) {
  auto step = [&](TCompactionStep s) {
    if (options.OnStep) options.OnStep(s);
  };
  try {
    if (!FileExists(fileName)) throw EDatabaseError("Database file '" + fileName + "' not found");
    ExclusiveHold hold(fileName);
    if (!hold.Lock(options.BusyTimeoutMs)) return TCompactionResult::InUse;
    step(TCompactionStep::Locked);
    dbfile::RemoveLeftoverFile(tempName);
    hold.Exec("VACUUM");
    step(TCompactionStep::Vacuumed);
    hold.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    step(TCompactionStep::Checkpointed);
    hold.Close();
    return TCompactionResult::Compacted;
  } catch (const EDatabaseError& e) {
    throw EDatabaseError("Compacting '" + fileName + "' failed: " + e.Message());
  }
}
