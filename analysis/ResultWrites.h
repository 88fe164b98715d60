#pragma once
// The result writes of one analysis, recorded as they are made (statement, values, rows
// changed), so that results the database did not take (a full disk, a failing device, a lock
// met at the commit) can be stored again later without analysing the data set again. The
// analysis's own errors and warnings are kept with them, to be shown once the results are
// stored.
#include <string>
#include <vector>

#include "Variant.h"

class TDbConnection;

class ResultWrites {
public:
  struct Write {
    std::string sql;
    std::vector<Variant> binds;
    int changed = -1;  // rows the statement changed; -1: it failed
  };

  // What storing a recording again came to.
  enum class Replayed {
    Stored,    // every write went through as before and was committed
    Changed,   // a write changed other rows than before, or was refused for its content: the
               // database is not as the analysis found it, nothing was stored
    ProbePassed,  // a recording cut short by a failed write went through up to and with that
                  // write (rolled back): the database takes writes again
  };

  // Nothing recorded, nothing kept.
  void Clear();
  void Add(std::string sql, std::vector<Variant> binds, int changed);
  // The write that failed, as the last one of a recording cut short.
  void AddFailed(std::string sql, std::vector<Variant> binds);
  // The recording is kept for a later try (its analysis's messages with it).
  void Keep(std::string errors, std::string warnings);

  bool Kept() const { return kept_; }
  bool Complete() const { return kept_ && !cutShort_; }
  const std::vector<Write>& Writes() const { return writes_; }
  const std::string& Errors() const { return errors_; }
  const std::string& Warnings() const { return warnings_; }

  // Runs the kept writes again in one transaction of `connection` (begun without waiting for a
  // lock held elsewhere when `atOnce`): a complete recording is committed when every write
  // changes the rows it changed before, and rolled back otherwise; a recording cut short is
  // always rolled back. A failure to store (a lock, a full disk, ...) is thrown as
  // EDatabaseError; the recording stays kept.
  Replayed Replay(TDbConnection& connection, bool atOnce) const;

private:
  std::vector<Write> writes_;
  std::string errors_, warnings_;
  bool cutShort_ = false;
  bool kept_ = false;
};
