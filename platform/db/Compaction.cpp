#include "Compaction.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include "Exceptions.h"
#include "FileSync.h"
#include "FileUtils.h"
#include "SqlStatement.h"

namespace {

bool NonEmptyFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

}  // namespace

void VacuumDatabaseInto(const std::string& source, const std::string& destination) {
  if (!FileExists(source)) throw EDatabaseError("Database file '" + source + "' not found");
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(source.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    const std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw EDatabaseError("Cannot open database '" + source + "': " + msg);
  }
  try {
    sqlite3_busy_timeout(db, 5000);
    {
      TSqlStatement checkpoint(db, "PRAGMA wal_checkpoint(TRUNCATE)");
      while (checkpoint.Step()) {
      }
    }
    TSqlStatement vacuum(db, "VACUUM INTO ?");
    vacuum.Bind(1, Variant(destination));
    vacuum.Execute();
  } catch (const EDatabaseError& e) {
    sqlite3_close_v2(db);
    throw EDatabaseError("Cannot compact database '" + source + "': " + e.Message());
  }
  sqlite3_close_v2(db);
}

void CompactDatabaseFile(const std::string& fileName, const std::string& tempName) {
  DeleteFile(tempName);
  try {
    VacuumDatabaseInto(fileName, tempName);
    // A log that outlives our connection belongs to someone still writing: replacing the
    // file under them would lose their changes.
    if (NonEmptyFile(fileName + "-wal")) throw EDatabaseError("the database is in use");
    dbfile::SyncFile(tempName);
    dbfile::ReplaceFile(tempName, fileName);
  } catch (const EDatabaseError& e) {
    DeleteFile(tempName);
    throw EDatabaseError("Compacting '" + fileName + "' failed: " + e.Message());
  }
}
