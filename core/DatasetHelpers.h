#pragma once
// Helpers every subsystem uses to write and re-read the test database, the program's log
// line sink, and the compressibility formulas of the density display fields.
#include <span>
#include <string>
#include <vector>

#include "DataSet.h"
#include "Variant.h"

// Where the program's log lines go (the main window's log). The default sink drops them.
class ILogSink {
public:
  virtual ~ILogSink() = default;
  virtual void LogLine(const std::string& line) = 0;
};

ILogSink& ProgramLog();
// Puts `sink` in place (nullptr restores the default); returns the previous one.
ILogSink* SetProgramLog(ILogSink* sink);

class ScopedProgramLog {
public:
  explicit ScopedProgramLog(ILogSink& sink) : previous_(SetProgramLog(&sink)) {}
  ~ScopedProgramLog() { SetProgramLog(previous_); }
  ScopedProgramLog(const ScopedProgramLog&) = delete;
  ScopedProgramLog& operator=(const ScopedProgramLog&) = delete;

private:
  ILogSink* previous_;
};

// Shows an error dialog with `message` and writes the same text to the program log.
void ReportDataError(const std::string& message);

// Appends one record whose data fields, in field order, take `values` (a Null value leaves
// its field empty, e.g. an auto-numbered key) and posts it. A database error is shown and
// logged as "Adding a record: Error adding a record.  <message>", the append is cancelled and
// false returned; other errors pass on. In batch mode the record waits for UpdateBatch.
bool AppendRecordValues(TDataSet& dataSet, const std::vector<Variant>& values);

// Closes the dataset with its controls disabled, assigns its parameters 0, 1, ... from
// `values`, waits DelayMs(100), opens it and enables the controls. Any failure (also fewer
// values than parameters) is shown and logged as "Error updating query: <name>"; the dataset
// then stays closed and its controls are enabled again. Returns true when it opened.
bool RequeryWithParams(TDataSet& dataSet, std::span<const Variant> values = {});
inline bool RequeryWithParams(TDataSet& dataSet, std::initializer_list<Variant> values) {
  return RequeryWithParams(dataSet, std::span<const Variant>(values.begin(), values.size()));
}
// The same without the wait: opens a query the program keeps open from its start (the
// raw-data query for no data set) with its parameters, reported as RequeryWithParams reports.
bool OpenWithParams(TDataSet& dataSet, std::initializer_list<Variant> values);

// Writes pending batch changes and deletes every record; errors are ignored. An open table
// dataset is emptied by one delete of its whole table (also the rows that other datasets wrote
// since it was opened) and read again.
void ClearTable(TDataSet& table);

// Gives each named numeric field the display format DecimalsMask(decimals). Unknown names
// are skipped.
void SetDisplayDecimals(TDataSet& dataSet, std::initializer_list<const char*> fieldNames, int decimals);

// MaxDensity / FillDensity, 0 when FillDensity <= 0.
double CompressibilityRatio(double fillDensity, double maxDensity);
// (1 - FillDensity / MaxDensity) x 100, 0 when MaxDensity <= 0.
double CompressibilityIndex(double fillDensity, double maxDensity);
