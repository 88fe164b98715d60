#pragma once
// The stores of a test run over the test database: the data sets in "Sample Information",
// the step table "Test Stresses" and the rows of "Stress Data", through the data module's
// tables and queries. The run control and the sequencer see only their store interfaces.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RunControl.h"
#include "TestSequencerStores.h"

class Clock;
class TData_Module;
class RawDataCollector;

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

  // The file name of a data set's files: product_batch_sample, each part without the
  // characters a file name cannot hold (\ / : ? " < > |) and without points.
  static std::string DataSetFileName(const std::string& product, const std::string& batch, const std::string& sample);
  // The raw-data file of a data set: the shared folder + DataSetFileName + ".RAW".
  static std::string RawDataFile(const std::string& product, const std::string& batch, const std::string& sample);

private:
  TData_Module& m_;
  bool runStart_ = false;
  std::vector<std::string> filesAtCommit_;
};

// The step table in Qry_TestStresses.
class DbStepTableStore final : public IStepTableStore {
public:
  explicit DbStepTableStore(TData_Module& module) : m_(module) {}

  std::vector<StepRow> Rows() const override;
  // Written with the display places of SetupTestType.
  void Replace(const std::vector<StepRow>& rows) override;
  void SetLoadStpt(int stepNumber, double load) override;
  void AppendStep(const StepRow& row) override;

private:
  TData_Module& m_;
};

// Stress rows through the stress-data query of the current data set (Qry_CurrData) and the
// rows of one locus through Qry_StressByLocus.
class DbStressDataStore final : public IStressDataStore {
public:
  explicit DbStressDataStore(TData_Module& module) : m_(module) {}

  // How long a run goes on while another program holds the database: its rows wait in memory
  // and are written once the lock goes; a lock held longer ends the test as a full disk does.
  static constexpr std::int64_t kLockBoundMs = 60 * 1000;
  // The clock the lock's time is measured by; without one a lock ends the test at once.
  void SetClock(Clock* clock) { clock_ = clock; }
  // Told, while rows wait for a lock, what the window shows ("" when the wait is over).
  std::function<void(const std::string&)> OnBusy;

  // A row that the database refuses for a lock is kept and the run goes on (true); for a full
  // disk or a failing device the row is kept and EDatabaseError ends the run.
  bool AppendStressRow(const StressRow& row) override;
  std::vector<StressRow> LocusRows(int sampleID, int locusNo) const override;
  void Reopen(int sampleID) override;

private:
  bool ShowSample(int sampleID);
  void EndBusy();

  TData_Module& m_;
  int shownSampleID_ = -1;
  Clock* clock_ = nullptr;
  std::int64_t busySinceMs_ = -1;  // -1: no row waits for a lock
  // The rows not yet in the database (also in the query, pending), until a write succeeds.
  std::vector<StressRow> kept_;
};

// The raw rows of the run go into the data module's raw-data query as well, where they stay
// in memory until the data set is saved with its raw data. Opens the query empty.
void AttachRawDataQuery(TData_Module& module, RawDataCollector& raw);
// The raw-data plot redraws the rows the raw-data query shows (after a raw-data file was loaded
// into it or it was emptied): the collector reads them in the query, where they live, and
// keeps no copy of its own until the next run collects rows again.
void ShowRawDataQueryRows(TData_Module& module, RawDataCollector& raw);
