#pragma once
// The stores of a test run over the test database: the data sets in "Sample Information",
// the step table "Test Stresses" and the rows of "Stress Data", through the data module's
// tables and queries. The run control and the sequencer see only their store interfaces.
#include <string>

#include "RunControl.h"
#include "TestSequencerStores.h"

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

  // The file name of a data set's files: product_batch_sample, each part without the
  // characters a file name cannot hold (\ / : ? " < > |) and without points.
  static std::string DataSetFileName(const std::string& product, const std::string& batch, const std::string& sample);
  // The raw-data file of a data set: the shared folder + DataSetFileName + ".RAW".
  static std::string RawDataFile(const std::string& product, const std::string& batch, const std::string& sample);

private:
  TData_Module& m_;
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

  bool AppendStressRow(const StressRow& row) override;
  std::vector<StressRow> LocusRows(int sampleID, int locusNo) const override;
  void Reopen(int sampleID) override;

private:
  bool ShowSample(int sampleID);

  TData_Module& m_;
  int shownSampleID_ = -1;
};

// The raw rows of the run go into the data module's raw-data query as well, where they stay
// in memory until the data set is saved with its raw data. Opens the query empty.
void AttachRawDataQuery(TData_Module& module, RawDataCollector& raw);
// The raw-data plot redraws the rows the raw-data query shows (after a raw-data file was loaded
// into it or it was emptied): the collector reads them in the query, where they live, and
// keeps no copy of its own until the next run collects rows again.
void ShowRawDataQueryRows(TData_Module& module, RawDataCollector& raw);
