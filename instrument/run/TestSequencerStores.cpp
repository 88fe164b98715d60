/*
 * Keeps step and stress rows in plain vectors, and gives a run its own copy of the steps whose
 * changes are passed on to the shared table.
 */
#include "TestSequencerStores.h"

#include <algorithm>

#include "DatasetHelpers.h"

// Sorting a copy lets AppendStep add rows in any order: 9 and 10 appended after 20 come back in
// their places.
std::vector<StepRow> MemoryStepTable::Rows() const {
  std::vector<StepRow> rows = rows_;
  std::stable_sort(rows.begin(), rows.end(), [](const StepRow& a, const StepRow& b) { return a.StepNumber < b.StepNumber; });
  return rows;
}

void MemoryStepTable::SetLoadStpt(int stepNumber, double load) {
  for (StepRow& r : rows_)
    if (r.StepNumber == stepNumber) r.LoadStpt = load;
}

std::vector<StepRow> RunStepTable::Rows() const { return loaded_ ? own_.Rows() : shared_.Rows(); }

// The run's copy is complete before the shared table is touched, so a failure there leaves the
// run's steps intact.
void RunStepTable::Replace(const std::vector<StepRow>& rows) {
  own_.Replace(rows);
  loaded_ = true;
  shared_.Replace(rows);
}

// Before Replace the run's copy is empty, so only the shared table changes.
void RunStepTable::SetLoadStpt(int stepNumber, double load) {
  own_.SetLoadStpt(stepNumber, load);
  shared_.SetLoadStpt(stepNumber, load);
}

void RunStepTable::AppendStep(const StepRow& row) {
  own_.AppendStep(row);
  shared_.AppendStep(row);
}

bool MemoryStressData::AppendStressRow(const StressRow& row) {
  // The table's key is (SampleID, StepNumber).
  for (const StressRow& r : Rows)
    if (r.SampleID == row.SampleID && r.StepNumber == row.StepNumber) {
      ReportDataError("Adding a record: Error adding a record.  The key (SampleID, StepNumber) is already present");
      return false;
    }
  Rows.push_back(row);
  return true;
}

// Rows come in the order they were appended; an unknown locus gives an empty list.
std::vector<StressRow> MemoryStressData::LocusRows(int sampleID, int locusNo) const {
  std::vector<StressRow> rows;
  for (const StressRow& r : Rows)
    if (r.SampleID == sampleID && r.LocusNo == locusNo) rows.push_back(r);
  return rows;
}

void MemoryStressData::DeleteSample(int sampleID) {
  std::erase_if(Rows, [&](const StressRow& r) { return r.SampleID == sampleID; });
}
