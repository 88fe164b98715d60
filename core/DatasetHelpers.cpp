/*
 * Gives the other parts of the program one way to append, re-read and empty datasets and to report
 * what failed. Database trouble ends in ReportDataError, which logs the message before it opens
 * the dialog, and the caller gets false instead of an exception; ClearTable alone stays silent.
 * The log sink is a single pointer shared by the whole program, and its owner must keep the sink
 * alive until it is replaced.
 */
#include "DatasetHelpers.h"

#include "CoreHelpers.h"
#include "DbDataSets.h"
#include "Dialogs.h"
#include "Exceptions.h"

namespace {

class NullLog final : public ILogSink {
public:
  void LogLine(const std::string&) override {}
};

NullLog nullLog;
// Never null, so ProgramLog can hand out a reference without a check.
ILogSink* currentLog = &nullLog;

}  // namespace

ILogSink& ProgramLog() { return *currentLog; }

ILogSink* SetProgramLog(ILogSink* sink) {
  // The built-in sink is reported as nullptr, which restores it when passed back in, so nested
  // replacements unwind correctly.
  ILogSink* previous = currentLog == &nullLog ? nullptr : currentLog;
  currentLog = sink ? sink : &nullLog;
  return previous;
}

void ReportDataError(const std::string& message) {
  ProgramLog().LogLine(message);
  MessageDlg(message, mtError, {mbOK});
}

bool AppendRecordValues(TDataSet& dataSet, const std::vector<Variant>& values) {
  try {
    dataSet.AppendRecord(values);
  } catch (const EDatabaseError& e) {
    // A failed post can leave the new record in edit; cancelling it frees the dataset for its next
    // use.
    if (dataSet.State() == dsInsert || dataSet.State() == dsEdit) dataSet.Cancel();
    ReportDataError(std::string("Adding a record:") + " " + "Error adding a record." + "  " + e.Message());
    return false;
  }
  return true;
}

namespace {

bool ReopenWithParams(TDataSet& dataSet, std::span<const Variant> values, bool pause) {
  dataSet.DisableControls();
  try {
    dataSet.Close();
    if (auto* query = dynamic_cast<TDbQuery*>(&dataSet)) {
      const int count = query->Parameters.Count();
      if (count > 0) {
        // All parameters are emptied first, so one without a new value cannot keep that of the
        // previous query. Surplus values are ignored.
        for (int i = 0; i < count; ++i) query->Parameters[i].Clear();
        for (int i = 0; i < count && i < static_cast<int>(values.size()); ++i)
          query->Parameters[i].SetValue(values[i]);
        if (pause) DelayMs(100);
      }
    }
    dataSet.Open();
  } catch (const Exception&) {
    if (dataSet.Active()) dataSet.Close();
    // Enabled before the error dialog opens, so the controls are not left frozen behind it.
    dataSet.EnableControls();
    ReportDataError("Error updating query: " + dataSet.Name);
    return false;
  }
  dataSet.EnableControls();
  return true;
}

}  // namespace

bool RequeryWithParams(TDataSet& dataSet, std::span<const Variant> values) {
  return ReopenWithParams(dataSet, values, true);
}

bool OpenWithParams(TDataSet& dataSet, std::initializer_list<Variant> values) {
  return ReopenWithParams(dataSet, std::span<const Variant>(values.begin(), values.size()), false);
}

void ClearTable(TDataSet& table) {
  try {
    if (table.LockType == ltBatchOptimistic) table.UpdateBatch(arAll);
    // A whole table is emptied in the database, so rows that other datasets wrote since it was
    // opened go as well; the dataset is read again to show the empty table.
    auto* db = dynamic_cast<TDbTable*>(&table);
    // Only an open, unfiltered table takes the single DELETE. With a filter set, the loop below
    // removes just the records the dataset shows.
    if (db && db->Active() && !db->Filtered() && db->Connection && db->Connection->Connected() &&
        !db->TableName.empty()) {
      db->Connection->ExecuteRaw("DELETE FROM " + QuoteIdent(db->TableName));
      db->Close();
      db->Open();
      return;
    }
    // The first record is deleted until none is left, so the loop relies on Delete lowering
    // RecordCount.
    while (table.RecordCount() > 0) {
      table.First();
      table.Delete();
    }
    if (table.LockType == ltBatchOptimistic) table.UpdateBatch(arAll);
  } catch (const Exception&) {
    // Emptying is best effort: the tables are emptied again at the next shutdown.
  }
}

void SetDisplayDecimals(TDataSet& dataSet, std::initializer_list<const char*> fieldNames, int decimals) {
  const std::string mask = DecimalsMask(decimals);
  for (const char* name : fieldNames)
    if (TField* f = dataSet.FindField(name)) f->DisplayFormat = mask;
}

double CompressibilityRatio(double fillDensity, double maxDensity) {
  return fillDensity > 0 ? maxDensity / fillDensity : 0.0;
}

double CompressibilityIndex(double fillDensity, double maxDensity) {
  return maxDensity > 0 ? (1.0 - fillDensity / maxDensity) * 100.0 : 0.0;
}
