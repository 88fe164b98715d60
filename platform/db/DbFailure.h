#pragma once
// Failures of writes to the database: their cause in the user's words, how to tell a write that
// failed for want of space, a lock or the device from a row refused for its content, and how a
// connection is brought back to a known state after a failed commit or rollback.
#include <exception>
#include <functional>
#include <string>

#include "Exceptions.h"

struct sqlite3;
class TDbConnection;

// A failure a data set raised: its message leads with the data set's name, for the log; the
// cause alone is what the operator is told, who knows nothing of the program's data sets.
class EDataSetError : public EDatabaseError {
public:
  EDataSetError(const std::string& dataSet, const std::string& cause)
      : EDatabaseError(dataSet.empty() ? cause : dataSet + ": " + cause), cause_(cause) {}
  const std::string& Cause() const noexcept { return cause_; }

private:
  std::string cause_;
};

// The text of a failure for a message to the operator: a data set's failure without the data
// set's name, any other one as it is.
std::string OperatorText(const std::exception& e);

// SQLite's message for a failure with result code rc, led by its cause when the database could
// not be written: "The disk is full: ", "The database is locked by another program: " or "The
// disk could not be written: " (with the system's cause, see WithSystemCause), with the
// database file named.
std::string SqliteFailureText(sqlite3* db, int rc);

// `message` with SQLite's "disk I/O error" replaced by the system's words for the cause, as the
// other writers say it ("File too large", "No space left on device", ...): the error number the
// connection `db` kept, else "File too large" when `file` or its journal stands at the process's
// file-size limit (a write refused there may leave no error number). Unchanged otherwise.
std::string WithSystemCause(sqlite3* db, const std::string& file, const std::string& message);

// True for the message of a write that failed for want of space, a lock or the device (also
// after a data set's name was put in front of it): the data it carried is still wanted and is
// kept for a later attempt, unlike a row the database refuses for its content.
bool IsStorageFailure(const std::string& message);
// True for the message of a write that failed because another connection or program held the
// database's lock: the write may succeed once the lock is gone.
bool IsLockFailure(const std::string& message);

// Ends an open transaction by rolling it back; when even that fails, the connection is opened
// afresh, which drops what was not committed. Raises EDatabaseError only when the file cannot
// be opened again.
void ResetTransaction(TDbConnection& connection);

// Called, on the waiting thread, every few milliseconds while a statement waits for a lock that
// another connection or program holds, with the milliseconds waited so far (0 at the start of a
// wait). The program repaints its windows here; the wait itself ends after the connection's
// BusyTimeoutMs with the failure "The database is locked by another program: ...".
void SetDatabaseBusyHook(std::function<void(int waitedMs)> hook);
// The busy handler each connection installs: waits in short sleeps, runs the hook, and gives up
// once timeoutMs have passed since the wait began.
int DatabaseBusyWait(int timeoutMs, int count);
