/*
 * Turns SQLite failures into sentences an operator can act on and helps a connection out of a
 * failed transaction or a lock. The sentences made by SqliteFailureText begin with fixed phrases,
 * and the later tests recognise a failure by finding those phrases in the message, so the two
 * sides must stay in step. DatabaseBusyWait paces the waiting for a lock and tells an optional
 * hook, shared by the whole process, how long it has lasted.
 */
#include "DbFailure.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "Connection.h"
#include "Exceptions.h"
#include "SqliteFolderDoor.h"

namespace {

// These phrases are both shown and searched for. Text that is built elsewhere without them is not
// recognised as a storage or lock failure.
constexpr const char* kDiskFull = "The disk is full: ";
constexpr const char* kLocked = "The database is locked by another program: ";
constexpr const char* kNotWritten = "The disk could not be written: ";

}  // namespace

// Replaces SQLite's general phrase by the system's own reason and keeps the text around it. With
// no such phrase or no reason found, the message comes back unchanged.
std::string WithSystemCause(sqlite3* db, const std::string& file, const std::string& message) {
  const std::string generic = "disk I/O error";
  const auto at = message.find(generic);
  if (at == std::string::npos) return message;
  std::string cause;
  if (const int error = db ? sqlite3_system_errno(db) : 0; error != 0) cause = std::strerror(error);
  // At the limit the write may fail with no error number: the file or its journal standing
  // within a page run of the limit names the cause.
  struct rlimit limit {};
  if (cause.empty() && !file.empty() && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    for (const char* part : {"", "-wal", "-journal"}) {
      struct stat st {};
      // With a limit of 1048576 bytes, a file of 983040 bytes or more counts as the cause. A side
      // file that does not exist fails stat and is passed over.
      if (::stat((file + part).c_str(), &st) == 0 && static_cast<rlim_t>(st.st_size) + 65536 >= limit.rlim_cur) {
        cause = std::strerror(EFBIG);
        break;
      }
    }
  if (cause.empty()) return message;
  return message.substr(0, at) + cause + message.substr(at + generic.size());
}

std::string SqliteFailureText(sqlite3* db, int rc) {
  std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
  const char* cause = nullptr;
  const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
  const std::string file = name ? name : "";
  // A file the folder door refused (a side file in another account's hands, a folder or a FIFO
  // at its name) is named by the door's sentence.
  if (((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_IOERR) &&
      SqliteDoorRefused())
    return SqliteDoorRefusalOr(msg);
  // The low byte is the primary code. Extended codes carry detail above it: SQLITE_IOERR_WRITE is
  // 778, and 778 & 0xff is 10, SQLITE_IOERR.
  switch (rc & 0xff) {
    case SQLITE_FULL: cause = kDiskFull; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: cause = kLocked; break;
    case SQLITE_IOERR:
      cause = kNotWritten;
      msg = WithSystemCause(db, file, msg);
      break;
    default: return msg;
  }
  return std::string(cause) + msg + (file.empty() ? std::string() : " (" + file + ")");
}

std::string OperatorText(const std::exception& e) {
  if (const auto* failure = dynamic_cast<const EDataSetError*>(&e)) return failure->Cause();
  return e.what();
}

bool IsStorageFailure(const std::string& message) {
  // Searches the whole message, so a dataset name put in front does not hide the phrase.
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

// A static inside the function is built at first use, so the hook can be set during start-up of
// other files.
std::function<void(int)>& BusyHook() {
  static std::function<void(int)> hook;
  return hook;
}

}  // namespace

void SetDatabaseBusyHook(std::function<void(int waitedMs)> hook) { BusyHook() = std::move(hook); }

// Returns 1 to try again and 0 to give up, as a SQLite busy handler does. A count of 0 starts the
// clock, which is kept per thread so that waits in different threads do not disturb each other.
int DatabaseBusyWait(int timeoutMs, int count) {
  using Clock = std::chrono::steady_clock;
  thread_local Clock::time_point since;
  if (count == 0) since = Clock::now();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
  if (waited >= timeoutMs) return 0;
  if (const auto& hook = BusyHook()) hook(static_cast<int>(waited));
  // Sleeps at most 20 ms and never past the limit: with a timeout of 50 and 45 already waited, it
  // sleeps 5.
  sqlite3_sleep(static_cast<int>(std::min<long long>(20, timeoutMs - waited)));
  return 1;
}
