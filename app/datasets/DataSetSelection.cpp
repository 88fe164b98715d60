/*
 * Reads list rows for given SampleIDs and keeps the selection the user edits. ReadDataSetRows
 * queries the working database or a briefly attached file. TDataSetSelection gets its rows through
 * the lookup it was built with; adding, deleting and sorting change only rows_, and ChosenIDs
 * follows when Ok is called, which is what lets FillList restore the earlier list.
 */
#include "DataSetSelection.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Connection.h"
#include "Exceptions.h"
#include "SqlStatement.h"

namespace {

constexpr const char* kListAlias = "list_source";

// Returns a reference into the row where it can; a test type name is put in the caller's `type`,
// which must outlive the use of the result.
const std::string& SortText(const DataSetListRow& r, int column, std::string& type) {
  switch (column) {
    case 0: return r.Product;
    case 1: return r.Batch;
    case 2: return r.Sample;
    default: type = ListTestTypeName(r.TestType); return type;
  }
}

}  // namespace

std::string ListTestTypeName(int testType) {
  static const char* const names[] = {"Vuzi Function", "Time Consolidated", "Wall Friction", "Bulk Density"};
  return testType >= 0 && testType <= 3 ? names[testType] : "";
}

std::vector<DataSetListRow> ReadDataSetRows(TDbConnection& working, const std::string& sourceFile,
                                            const std::vector<int>& ids) {
  std::vector<DataSetListRow> rows;
  if (ids.empty()) return rows;
  // An empty name or the working file's own name reads from "main", with nothing attached.
  const bool other = !sourceFile.empty() && sourceFile != working.FileName();
  // Attaching a missing file would make an empty one.
  std::error_code ec;
  if (other && !std::filesystem::is_regular_file(sourceFile, ec))
    throw EDatabaseError("\"" + sourceFile + "\" does not exist.");
  if (other) working.Attach(sourceFile, kListAlias);
  // Declared before the statement so that it is destroyed after it: the query is finalized before
  // its database is detached, also when an exception leaves the function.
  struct Detach {
    TDbConnection& c;
    bool on;
    ~Detach() {
      try {
        if (on) c.Detach(kListAlias);
      } catch (...) {
      }
    }
  } detach{working, other};
  TSqlStatement st(working.Handle(), std::string("SELECT ProductName, BatchNumber, SampleNumber, TestType, TestDate "
                                                 "FROM \"") +
                                         (other ? kListAlias : "main") +
                                         "\".\"Sample Information\" WHERE SampleID = ?");
  for (int id : ids) {
    st.Reset();
    st.BindInt(1, id);
    if (!st.Step()) continue;
    // Fields left empty (data sets of older installations, imports) list as empty texts.
    const auto text = [&st](int i) { return st.Column(i).IsNull() ? std::string() : st.Column(i).AsString(); };
    // A missing test type stays -1, which ListTestTypeName turns into an empty text.
    DataSetListRow row{id, text(0), text(1), text(2), -1, 0};
    if (!st.Column(3).IsNull()) row.TestType = static_cast<int>(st.Column(3).AsInteger());
    if (!st.Column(4).IsNull()) row.TestDate = st.Column(4).AsFloat();
    row.DateKnown = !st.Column(4).IsNull();
    rows.push_back(row);
  }
  return rows;
}

void TDataSetSelection::FillList() { rows_ = lookup_(SourceDatabase, ChosenIDs); }

void TDataSetSelection::Add(const std::vector<int>& ids) {
  for (const DataSetListRow& r : lookup_(SourceDatabase, ids)) rows_.push_back(r);
}

void TDataSetSelection::Delete(std::vector<int> positions) {
  // Erasing from the highest position down keeps the lower ones valid: {1, 3, 1} becomes {3, 1},
  // so row 3 goes before row 1.
  std::sort(positions.begin(), positions.end(), std::greater<>());
  // Without this a repeated position would also erase the row that moved into the gap.
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  for (int p : positions)
    if (p >= 0 && p < static_cast<int>(rows_.size())) rows_.erase(rows_.begin() + p);
}

void TDataSetSelection::Ok() {
  ChosenIDs.clear();
  for (const DataSetListRow& r : rows_) ChosenIDs.push_back(r.SampleID);
}

void TDataSetSelection::SortOn(int column) {
  if (column < 1 || column > 5) return;
  SortColumn = column - 1;
  const int c = SortColumn;
  // Stable, so equal rows keep their previous order: sorting on batch and then on product leaves
  // batches ordered within each product.
  std::stable_sort(rows_.begin(), rows_.end(), [c](const DataSetListRow& a, const DataSetListRow& b) {
    // Drops the time of day: 45000.25 and 45000.75 both compare as 45000.
    if (c == 4) return std::floor(a.TestDate) < std::floor(b.TestDate);
    std::string ta, tb;
    return strcasecmp(SortText(a, c, ta).c_str(), SortText(b, c, tb).c_str()) < 0;
  });
}
