#pragma once
// The data sets an operation of the data management wizard works on, as the selection list
// shows them: rows drawn from a source database (the working one unless a backup or archive
// file is named), added from the open-data dialog, deleted, sorted, and accepted with OK or
// thrown back to the last OK with Cancel. Every row carries its SampleID, so two data sets of
// one product, batch and sample stay two.
#include <functional>
#include <string>
#include <vector>

#include "DateTimeType.h"

class TDbConnection;

struct DataSetListRow {
  int SampleID = 0;
  std::string Product, Batch, Sample;
  int TestType = 0;
  TDateTime TestDate = 0;
  bool DateKnown = true;  // false: no test date stored (listed empty, sorted first)
};

// "Vuzi Function", "Time Consolidated", "Wall Friction", "Bulk Density"; empty for others.
std::string ListTestTypeName(int testType);

// The rows of `ids` found in `sourceFile` (read through `working`, another file attached with
// its name bound), in the order of `ids`; ids not found are skipped. EDatabaseError naming the
// file when it cannot be read.
std::vector<DataSetListRow> ReadDataSetRows(TDbConnection& working, const std::string& sourceFile,
                                            const std::vector<int>& ids);

class TDataSetSelection {
public:
  using Lookup = std::function<std::vector<DataSetListRow>(const std::string& sourceFile, const std::vector<int>&)>;
  explicit TDataSetSelection(Lookup lookup) : lookup_(std::move(lookup)) {}

  std::string SourceDatabase;    // FSourceDatabase
  std::vector<int> ChosenIDs;    // FChosenIDs: the rows of the last OK, in list order
  int SortColumn = 0;            // FSortColumn: 0 Product .. 4 Test Date

  const std::vector<DataSetListRow>& Rows() const { return rows_; }

  // The rows again from ChosenIDs (the list as the last OK left it).
  void FillList();
  // Appends the data sets found in the source; one already listed is listed again.
  void Add(const std::vector<int>& ids);
  // Removes the rows at these positions.
  void Delete(std::vector<int> positions);
  // ChosenIDs := the rows' SampleIDs in list order.
  void Ok();
  // Back to the last OK.
  void Cancel() { FillList(); }
  // A click on the header of list column `column` (0 "#", 1 Product .. 5 Test Date): the rows
  // sorted ascending on it, texts without regard to case, test dates by day. "#" does nothing.
  void SortOn(int column);

private:
  Lookup lookup_;
  std::vector<DataSetListRow> rows_;
};
