#pragma once
// Where the sequencer reads its step table and writes its stress rows. The data module's
// datasets stand behind them in the program; the in-memory stores serve tests and tools.
#include <string>
#include <vector>

#include "StepResults.h"
#include "TestSettings.h"

class IStepTableStore {
public:
  virtual ~IStepTableStore() = default;
  // Every row, in step-number order.
  virtual std::vector<StepRow> Rows() const = 0;
  virtual void Replace(const std::vector<StepRow>& rows) = 0;
  virtual void SetLoadStpt(int stepNumber, double load) = 0;
  virtual void AppendStep(const StepRow& row) = 0;
};

class IStressDataStore {
public:
  virtual ~IStressDataStore() = default;
  // Appends and commits one row; a failure has been reported and gives false.
  virtual bool AppendStressRow(const StressRow& row) = 0;
  // The rows of one locus of a data set.
  virtual std::vector<StressRow> LocusRows(int sampleID, int locusNo) const = 0;
  // Writes what is pending and shows the data set's rows afresh (at the end of a test).
  virtual void Reopen(int sampleID) = 0;
  // Step results shown but kept in memory, not yet in the database, and what the status says
  // of them ("" when none waits).
  virtual int RowsWaiting() const { return 0; }
  virtual std::string WaitingText() const { return {}; }
};

class MemoryStepTable final : public IStepTableStore {
public:
  std::vector<StepRow> Rows() const override;
  void Replace(const std::vector<StepRow>& rows) override { rows_ = rows; }
  void SetLoadStpt(int stepNumber, double load) override;
  void AppendStep(const StepRow& row) override { rows_.push_back(row); }

private:
  std::vector<StepRow> rows_;
};

// The steps of the running test: the rows written at Run Test, kept by the run. The shared
// table (which the step grid shows, and which the window rewrites when another template is
// chosen or empties at close) receives every change but is never read back during the run, so
// nothing written there by anyone else changes the steps of a test under way.
class RunStepTable final : public IStepTableStore {
public:
  explicit RunStepTable(IStepTableStore& shared) : shared_(shared) {}
  // The run's rows once Replace has run; before that the shared table's.
  std::vector<StepRow> Rows() const override;
  void Replace(const std::vector<StepRow>& rows) override;
  void SetLoadStpt(int stepNumber, double load) override;
  void AppendStep(const StepRow& row) override;

private:
  IStepTableStore& shared_;
  MemoryStepTable own_;
  bool loaded_ = false;
};

class MemoryStressData final : public IStressDataStore {
public:
  bool AppendStressRow(const StressRow& row) override;
  std::vector<StressRow> LocusRows(int sampleID, int locusNo) const override;
  void Reopen(int) override {}
  // Removes the rows of a data set (an overwritten data set).
  void DeleteSample(int sampleID);

  std::vector<StressRow> Rows;
};
