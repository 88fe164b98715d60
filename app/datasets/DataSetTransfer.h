#pragma once
// Whole data sets ("Sample Information" row with its "Stress Data" rows) copied between the
// working database and a backup or archive database file, which is attached to the working
// connection with its name bound as a parameter.
//
// Each data set is copied in a transaction of its own, so a failure leaves both files as they
// were for that data set and the data sets before it stay copied. A backup commits its data
// sets in groups: after a failure the group's data sets before the failed one are copied
// again; should that (or a group's commit) fail, the backup stopped at the group's first data
// set, and the error names that one. A data set keeps its SampleID
// where it can: the one in the receiving file with the same SampleID is replaced only when it
// is the same data set (product, batch, sample and test date); when that SampleID belongs to
// another data set there, the incoming one gets a new SampleID and a log line says so. Nothing
// else in the receiving file is deleted.
#include <functional>
#include <string>
#include <vector>

class TDbConnection;
class TSqlStatement;
class UnsavedRunMark;
struct TransferStatements;

class TDataSetTransfer {
public:
  using LogLine = std::function<void(const std::string&)>;
  // `working`: the open working database. `runs`, when given, tells the data sets other programs
  // are running tests on: an archive that would remove one, or a restore that would replace one,
  // is refused naming it before anything is copied.
  TDataSetTransfer(TDbConnection& working, LogLine log, UnsavedRunMark* runs = nullptr);

  // Copies the data sets into `target`, which is made from the blank database `blank` when it
  // does not exist: a new backup file is filled under a temporary name and takes the target's
  // name once complete and on the disk (with the data sets copied before a failure, if one
  // came). `archive`: each copied data set is removed from the working database after
  // its copy is stored (a new archive file has its name from the start). Raises EDatabaseError naming the data set it stopped at; a blank database that is
  // missing or not one of this program, or a target that is not, is refused before anything is
  // copied.
  void Backup(const std::string& target, const std::string& blank, const std::vector<int>& ids, bool archive);
  // Copies the data sets of `source` into the working database.
  void Restore(const std::string& source, const std::vector<int>& ids);

  // The SampleIDs the data sets received in the last run, in the order given (0: not found).
  const std::vector<int>& StoredIDs() const { return stored_; }

  // Raises EDatabaseError naming the file unless it is a database of this program (read
  // through the working connection, so a read-only file is fine).
  void CheckDatabaseFile(const std::string& file);

private:
  // `shownName`: the file as messages name it. `freshFile`: a backup file made for this backup
  // under a temporary name, which nothing else reads until it is complete.
  void Transfer(const std::string& file, const std::string& shownName, const std::vector<int>& ids, bool toFile,
                bool archive, bool freshFile = false);
  int CopyOne(TransferStatements& statements, const std::string& from, const std::string& to, int id,
              const std::string& fileName, TSqlStatement& copySample, TSqlStatement& copyStress, bool log);

  TDbConnection& working_;
  LogLine log_;
  UnsavedRunMark* runs_;
  std::vector<int> stored_;
  // The last transfer into a fresh file left it complete and in its journal mode.
  bool freshFileDone_ = false;
};
