#pragma once
// The stores of a test run over the test database: the data sets in "Sample Information",
// the step table "Test Stresses" and the rows of "Stress Data", through the data module's
// tables and queries. The run control and the sequencer see only their store interfaces.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "RunControl.h"
#include "TestSequencerStores.h"

class Clock;
class TDataSet;
class TData_Module;
class RawDataCollector;

// A "Sample Information" row: its columns' names and values.
using SampleRow = std::vector<std::pair<std::string, Variant>>;
// The value of a row's column `name`; nullptr when the row has no such column.
const Variant* SampleRowValue(const SampleRow& row, const std::string& name);

// Data sets: look-up, the next sample number, the new "Sample Information" row, and the delete
// of an overwritten data set with its stress rows and raw-data file.
class DbRunDataStore final : public IRunDataStore {
public:
  explicit DbRunDataStore(TData_Module& module) : m_(module) {}

  bool SampleExists(const std::string& product, const std::string& batch, const std::string& sample) override;
  void DeleteDataSet(const std::string& product, const std::string& batch, const std::string& sample) override;
  // The largest sample number of the product and batch that reads as an integer, plus 1.
  std::string NextSampleNumber(const std::string& product, const std::string& batch) override;
  int AppendSampleInformation(const std::vector<Variant>& values) override;
  // Under the database's write lock from the number to the row.
  int AppendNextSample(std::vector<Variant>& values) override;
  // One transaction of the database connection (BEGIN IMMEDIATE, so the one wait for a lock
  // held elsewhere is at its start); a raw-data file of an overwritten data set is removed at
  // the commit, and the tables shown are read again after an undo.
  void BeginRunStart() override;
  void EndRunStart(bool commit) override;
  // The data module's run mark claims the data set within the start's transaction (a mark, or a
  // note in the database when no mark can be written); an undone start abandons it.
  void ClaimRun(int sampleID, const std::string& product, const std::string& batch, const std::string& sample,
                int steps) override;

  // The file name of a data set's files: product_batch_sample, each part without the
  // characters a file name cannot hold (\ / : ? " < > |) and without points.
  static std::string DataSetFileName(const std::string& product, const std::string& batch, const std::string& sample);
  // The raw-data file of a data set: the shared folder + DataSetFileName + ".RAW".
  static std::string RawDataFile(const std::string& product, const std::string& batch, const std::string& sample);
  // The names the database holds now for the data set `sampleID` (another program may have
  // renamed it since a table was read); false when it holds no such data set.
  static bool StoredNames(TData_Module& module, int sampleID, std::string& product, std::string& batch,
                          std::string& sample);
  // Whether `file` exists and holds the readings of another data set than `sampleID` (a data
  // set of the same product, batch and sample names). A damaged file holds nothing worth keeping.
  static bool RawFileOfAnotherDataSet(const std::string& file, int sampleID);

  // The row of the last data set this store appended, as the database took it (empty before).
  const SampleRow& RunRow() const { return runRow_; }
  // Notes for that row, typed while its data set is missing from the database: a data set stored
  // again from the row carries them.
  void SetRunRowNotes(const std::string& notes);

private:
  TData_Module& m_;
  SampleRow runRow_;
  bool runStart_ = false;
  bool claimed_ = false;  // the run start claimed its data set
  std::vector<std::string> filesAtCommit_;
};

class DbStressDataStore;

// The step table in Qry_TestStresses.
class DbStepTableStore final : public IStepTableStore {
public:
  explicit DbStepTableStore(TData_Module& module) : m_(module) {}

  std::vector<StepRow> Rows() const override;
  // Written with the display places of SetupTestType.
  void Replace(const std::vector<StepRow>& rows) override;
  // A run's changes: through the stress store's kept writes when one is given (a lock keeps
  // them in memory as it keeps step results), else written at once.
  void SetLoadStpt(int stepNumber, double load) override;
  void AppendStep(const StepRow& row) override;
  void KeepWritesWith(DbStressDataStore* keeper) { keeper_ = keeper; }

private:
  TData_Module& m_;
  DbStressDataStore* keeper_ = nullptr;
};

// Stress rows through the stress-data query of the current data set (Qry_CurrData) and the
// rows of one locus through Qry_StressByLocus.
//
// Every write of a run (its stress rows and the changes of its step table) goes one path: it is
// tried at once, without waiting for a lock another program holds; what cannot be written is
// kept in memory (pending in its query, shown with the rest) and tried again on the run's clock
// (about every second under a lock, ever less often on a full disk or a failing device), and at
// each later write, until the database takes it. The window's thread never waits for the lock.
class DbStressDataStore final : public IStressDataStore {
public:
  explicit DbStressDataStore(TData_Module& module) : m_(module) {}
  ~DbStressDataStore() override;
  DbStressDataStore(const DbStressDataStore&) = delete;
  DbStressDataStore& operator=(const DbStressDataStore&) = delete;

  // How long a run goes on while another program holds the database: its rows wait in memory
  // and are written once the lock goes; a lock held longer ends the test as a full disk does.
  // Counted from the first write the lock refused to now, and started afresh by every write
  // that goes through.
  static constexpr std::int64_t kLockBoundMs = 60 * 1000;
  // How often kept writes are tried again: every kRetryMs under a lock; for any other failure (a
  // full disk, a failing device) first after kRetryMs, then after twice the last wait each time,
  // up to kMaxRetryMs.
  static constexpr std::int64_t kRetryMs = 1000;
  static constexpr std::int64_t kMaxRetryMs = 64 * 1000;
  // The wait between the retries now (kRetryMs when nothing waits).
  std::int64_t RetryIntervalMs() const { return retryMs_; }
  // The cause of a storage failure in a few words, for the status and the log: "the database is
  // locked", "the disk is full" or "the database could not be written".
  static std::string CauseOf(const std::string& failure);
  // The clock the lock's time is measured and the retries run by; without one a lock ends the
  // test at once (after the connection's usual wait).
  void SetClock(Clock* clock);
  // Told, while rows wait during the run, what the window shows: the lock and how long it has
  // lasted, or the cause that keeps them ("" when the wait is over).
  std::function<void(const std::string&)> OnBusy;
  // Told what still waits (WaitingText) when it changes after the test's end, and "" when every
  // kept write has reached the database (or was written by Save).
  std::function<void(const std::string&)> OnWaitingChanged;

  // A row that the database refuses for a lock is kept and the run goes on (true); for a full
  // disk or a failing device the row is kept and EDatabaseError ends the run (the retries go on).
  bool AppendStressRow(const StressRow& row) override;
  std::vector<StressRow> LocusRows(int sampleID, int locusNo) const override;
  // At the end of a test: writes what is kept; under a lock the rows stay kept (the retries go
  // on) and the query is not shown afresh.
  void Reopen(int sampleID) override;
  int RowsWaiting() const override { return static_cast<int>(kept_.size()); }
  // "2 step results are not stored yet (the database is locked)", "the results are waiting for
  // the database (...)" when only the analysis waits, or "" when nothing waits.
  std::string WaitingText() const override;

  // The analysis at the test's end goes the same path. `analyse(wait)` fills the result pages
  // and stores their rows in one transaction; when the database does not take them (a lock held
  // elsewhere refuses the transaction's start, at once or after the connection's usual wait when
  // `wait`; a full disk or a refused row fails a write) it stores nothing, shows no box and
  // returns the failure. When nothing else is kept it is tried at once; kept (for any such
  // failure, or after step results still kept), the retry runs it right after the kept writes,
  // once the database takes them, and Save runs it too. A kept analysis of a data set that is
  // no longer the current one is dropped.
  using Analysis = std::function<std::string(bool wait)>;
  void WriteAnalysis(int sampleID, Analysis analyse);
  bool AnalysisWaiting() const { return static_cast<bool>(analysis_); }
  // Save: runs a kept analysis now, with the connection's usual wait for a lock; throws
  // EDatabaseError (nothing stored) when the database still refuses.
  void WriteKeptAnalysis();

  // The run's data set gone from the database while the run writes it (another program removed
  // it, or someone by hand): from the write that finds it gone, every step result of the data
  // set (those written before as well) is kept in memory and none is tried in the database; one
  // message says so, the run goes on, the analysis waits with the rows, and Save stores the data
  // set again with StoreRemovedDataSet.
  bool DataSetRemoved() const { return removedSampleID_ != 0; }
  // Who stores a removed data set again, as the messages name it: the window's Save; a run
  // that stores it itself when the test ends names itself.
  std::string StoredAgainBy = "Save";
  // Save: stores the removed data set again, under its SampleID, from `row` (its "Sample
  // Information" row as the run wrote it) and every step result kept, in one transaction, and
  // shows the rows stored. Throws EDatabaseError saying what could not be stored (nothing is, and
  // everything stays kept). Nothing happens when no data set was removed.
  void StoreRemovedDataSet(const SampleRow& row);

  // A change of the step table (`change` edits or appends a row of `table`) on the same path
  // as the stress rows.
  void WriteStepTableChange(TDataSet& table, const std::function<void()>& change);
  int StepTableChangesWaiting() const { return keptSteps_; }
  // The retry: writes the kept rows when the database is free (the timer calls it).
  void RetryKept();

private:
  enum class Outcome { Written, Kept, Refused, Removed };
  // Whether the "Sample Information" row of the data set the query shows is gone.
  bool ShownSampleGone() const;
  // From now on every row of the data set the query shows is kept, none tried in the database.
  void KeepRemovedDataSet();
  // Says once, after the write that found it, that the data set was removed.
  void SayRemoved();
  // A removed data set that is no longer the current one shown with its rows waiting (cleared,
  // discarded or another opened) waits no more.
  void ForgetRemovedDataSetUnlessCurrent();
  bool ShowSample(int sampleID);
  Outcome Write(TDataSet& ds, const std::function<void()>& change, std::string& failure);
  // Writes every kept change; "" when all went, else the storage failure.
  std::string WriteKept();
  // A write was kept for `failure`: a lock lets the run go on (up to the bound), anything else
  // ends it with EDatabaseError.
  void Kept(const std::string& failure);
  void ShowBusy();
  // "2 step results are", "1 change of the step table is", ...
  std::string WaitingWhat() const;
  // Runs the kept analysis: "" when it ran (or was dropped), else the lock failure that keeps
  // it.
  std::string RunAnalysis(bool wait);
  void Settled();
  void StartRetry();
  // The retry from now on every `ms` (restarted when that is another wait).
  void RetryEvery(std::int64_t ms);
  void StopRetry();

  TData_Module& m_;
  int shownSampleID_ = -1;
  Clock* clock_ = nullptr;
  std::uint64_t clockSerial_ = 0;
  std::uint64_t retryTimer_ = 0;
  std::int64_t retryMs_ = kRetryMs;
  std::int64_t busySinceMs_ = -1;  // -1: nothing waits for a lock
  bool ended_ = false;             // the test ended with writes kept
  std::string lastFailure_;
  // The rows not yet in the database (also in the query, pending), until a write succeeds.
  std::vector<StressRow> kept_;
  // Step-table changes not yet in the database (pending in Qry_TestStresses).
  int keptSteps_ = 0;
  // The analysis at the test's end, kept until the database takes its results, and its data set.
  Analysis analysis_;
  int analysisSampleID_ = 0;
  // The query whose rows the last write dropped for their content (reported).
  const TDataSet* refusedIn_ = nullptr;
  // The data set found gone from the database while the run wrote it (0: none); kept_ holds
  // every step result of it.
  int removedSampleID_ = 0;
  bool sayRemoved_ = false;
};

// The raw rows of the run go into the data module's raw-data query as well, where they stay
// in memory until the data set is saved with its raw data. Opens the query empty.
void AttachRawDataQuery(TData_Module& module, RawDataCollector& raw);
// The raw-data plot redraws the rows the raw-data query shows (after a raw-data file was loaded
// into it or it was emptied): the collector reads them in the query, where they live, and
// keeps no copy of its own until the next run collects rows again.
void ShowRawDataQueryRows(TData_Module& module, RawDataCollector& raw);
