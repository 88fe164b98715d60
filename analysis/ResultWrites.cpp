#include "ResultWrites.h"

#include "Connection.h"
#include "DbFailure.h"
#include "Exceptions.h"
#include "NoLockWait.h"
#include "SqlStatement.h"

void ResultWrites::Clear() {
  writes_.clear();
  errors_.clear();
  warnings_.clear();
  cutShort_ = false;
  kept_ = false;
}

void ResultWrites::Add(std::string sql, std::vector<Variant> binds, int changed) {
  writes_.push_back({std::move(sql), std::move(binds), changed});
}

void ResultWrites::AddFailed(std::string sql, std::vector<Variant> binds) {
  writes_.push_back({std::move(sql), std::move(binds), -1});
  cutShort_ = true;
}

void ResultWrites::Keep(std::string errors, std::string warnings) {
  errors_ = std::move(errors);
  warnings_ = std::move(warnings);
  kept_ = true;
}

ResultWrites::Replayed ResultWrites::Replay(TDbConnection& connection, bool atOnce) const {
  // Within a transaction of someone else's the writes could not be told apart from theirs.
  if (connection.InTransaction()) return Replayed::Changed;
  {
    const NoLockWait noWait(connection, atOnce);
    connection.BeginTrans();
  }
  // Whatever ends the replay early leaves the database as it was.
  struct Undo {
    TDbConnection& c;
    ~Undo() {
      if (c.InTransaction()) {
        try {
          ResetTransaction(c);
        } catch (...) {
        }
      }
    }
  } undo{connection};
  for (const Write& w : writes_) {
    int changed = 0;
    try {
      TSqlStatement& stmt = connection.Cached(w.sql);
      for (std::size_t i = 0; i < w.binds.size(); ++i) stmt.Bind(static_cast<int>(i + 1), w.binds[i]);
      changed = stmt.Execute();
    } catch (const EDatabaseError& e) {
      if (IsStorageFailure(e.Message())) throw;
      // A row refused for its content: the database no longer is as the analysis found it.
      return Replayed::Changed;
    }
    if (w.changed < 0) return Replayed::ProbePassed;
    if (changed != w.changed) return Replayed::Changed;
  }
  if (cutShort_) return Replayed::ProbePassed;
  connection.CommitTrans();
  return Replayed::Stored;
}
