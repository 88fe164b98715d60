#include "DbFailure.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

#include "Connection.h"
#include "Exceptions.h"

namespace {

constexpr const char* kDiskFull = "The disk is full: ";
constexpr const char* kLocked = "The database is locked by another program: ";
constexpr const char* kNotWritten = "The disk could not be written: ";

}  // namespace

std::string SqliteFailureText(sqlite3* db, int rc) {
  std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
  const char* cause = nullptr;
  switch (rc & 0xff) {
    case SQLITE_FULL: cause = kDiskFull; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: cause = kLocked; break;
    case SQLITE_IOERR: cause = kNotWritten; break;
    default: return msg;
  }
  const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
  return std::string(cause) + msg + (file && *file ? std::string(" (") + file + ")" : std::string());
}

bool IsStorageFailure(const std::string& message) {
  for (const char* cause : {kDiskFull, kLocked, kNotWritten})
    if (message.find(cause) != std::string::npos) return true;
  return false;
}

bool IsLockFailure(const std::string& message) { return message.find(kLocked) != std::string::npos; }

void ResetTransaction(TDbConnection& c) {
  if (!c.InTransaction()) return;
  try {
    c.ExecuteRaw("ROLLBACK");
    return;
  } catch (const EDatabaseError&) {
  }
  // The rollback failed too: the file is opened afresh, which drops what was not committed.
  const std::string file = c.FileName();
  try {
    c.Open();
  } catch (const EDatabaseError& e) {
    throw EDatabaseError("The database '" + file + "' could not be returned to its last saved state: " + e.Message());
  }
}


namespace {

std::function<void(int)>& BusyHook() {
  static std::function<void(int)> hook;
  return hook;
}

}  // namespace

void SetDatabaseBusyHook(std::function<void(int waitedMs)> hook) { BusyHook() = std::move(hook); }

int DatabaseBusyWait(int timeoutMs, int count) {
  using Clock = std::chrono::steady_clock;
  thread_local Clock::time_point since;
  if (count == 0) since = Clock::now();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
  if (waited >= timeoutMs) return 0;
  if (const auto& hook = BusyHook()) hook(static_cast<int>(waited));
  sqlite3_sleep(static_cast<int>(std::min<long long>(20, timeoutMs - waited)));
  return 1;
}
