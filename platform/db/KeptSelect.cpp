/*
 * Runs one translated SELECT with fresh parameters and copies its rows into a flat array that
 * outlives the statement's reset. Open takes the statement from the connection's cache, binds,
 * steps, has ReadColumns describe the columns again if the statement changed, and converts each
 * cell to its column's kind. The look-up and value methods work on those copies alone, so they
 * find nothing before a successful Open, and the next Open overwrites what they read.
 */
#include "KeptSelect.h"

#include <sqlite3.h>
#include <strings.h>

#include "Connection.h"
#include "DbFailure.h"
#include "Exceptions.h"
#include "RecordStore.h"
#include "SqlStatement.h"
#include "SqlTranslator.h"

namespace {

const char* KeptText(const char* p) { return p ? p : ""; }

// Names asked for by more distinct texts than this are looked up without being remembered.
constexpr std::size_t kAskedNames = 64;

}  // namespace

TKeptSelect::TKeptSelect(TDbConnection& connection, std::string name, const std::string& accessSql)
    : connection_(connection), name_(std::move(name)) {
  TTranslatedSql t = TranslateSql(accessSql);
  if (!t.Attachments.empty()) throw EDatabaseError(name_ + ": a kept statement cannot read another database file");
  sql_ = std::move(t.Sql);
  paramCount_ = t.ParamNames.size();
}

// A maxRows of 0 still takes the first step and describes the columns, but keeps nothing. Values
// beyond paramCount_ are ignored; too few make at() raise std::out_of_range.
int TKeptSelect::Open(const std::vector<Variant>& params, int maxRows) {
  rows_ = 0;
  if (!connection_.Connected()) throw EDatabaseError(name_ + ": Connection is not open");
  try {
    TSqlStatement& stmt = connection_.Cached(sql_);
    struct ResetWhenDone {
      TSqlStatement& stmt;
      ~ResetWhenDone() { stmt.Reset(); }
    } resetWhenDone{stmt};
    for (std::size_t i = 0; i < paramCount_; ++i) stmt.Bind(static_cast<int>(i + 1), params.at(i));
    // The first step prepares the statement again when the schema changed since; the columns
    // are looked at after it.
    bool row = stmt.Step();
    const int reprepared = sqlite3_stmt_status(stmt.Handle(), SQLITE_STMTSTATUS_REPREPARE, 0);
    // A reopened connection could hand out a new statement at the old address, so the pointer
    // alone is not enough. The counter is read without being reset, so it differs from the
    // remembered one after a new preparation.
    if (&stmt != stmt_ || connection_.CacheGeneration() != generation_ || reprepared != reprepared_)
      ReadColumns(stmt, reprepared);
    const std::size_t n = columns_.size();
    while (row && rows_ < maxRows) {
      const std::size_t base = static_cast<std::size_t>(rows_) * n;
      // The array only grows, so repeated look-ups reuse its room, and rows_ bounds what counts.
      // With 3 columns, row 2 starts at 6 and needs 9 elements.
      if (values_.size() < base + n) values_.resize(base + n);
      for (std::size_t i = 0; i < n; ++i)
        values_[base + i] = TRecordStore::StoredValue(columns_[i].Kind, stmt.Column(static_cast<int>(i)));
      ++rows_;
      // Once maxRows rows are kept no further step is made: a look-up of one row steps once.
      if (rows_ < maxRows) row = stmt.Step();
    }
  } catch (const EDatabaseError& e) {
    rows_ = 0;
    throw EDataSetError(name_, e.Message());
  }
  return rows_;
}

void TKeptSelect::ReadColumns(TSqlStatement& stmt, int reprepared) {
  sqlite3_stmt* h = stmt.Handle();
  const int n = stmt.ColumnCount();
  std::vector<TKeptColumn> columns(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    TKeptColumn& c = columns[static_cast<std::size_t>(i)];
    c.Name = KeptText(sqlite3_column_name(h, i));
    int size = 0;
    c.Type = FieldTypeFromDeclared(KeptText(sqlite3_column_decltype(h, i)), size);
    c.Kind = KindOfFieldType(c.Type);
    c.OriginDatabase = KeptText(sqlite3_column_database_name(h, i));
    c.OriginTable = KeptText(sqlite3_column_table_name(h, i));
    c.OriginColumn = KeptText(sqlite3_column_origin_name(h, i));
  }
  columns_ = std::move(columns);
  // The remembered indexes belong to the old columns.
  asked_.clear();
  stmt_ = &stmt;
  generation_ = connection_.CacheGeneration();
  reprepared_ = reprepared;
  ++layout_;
}

int TKeptSelect::FindColumn(const char* name) const {
  // Equal addresses are only a hint, since a buffer may be refilled with another name; comparing
  // with the column's name confirms it.
  for (const auto& [text, column] : asked_)
    if (text == name && strcasecmp(columns_[static_cast<std::size_t>(column)].Name.c_str(), name) == 0) return column;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (strcasecmp(columns_[i].Name.c_str(), name) == 0) {
      if (asked_.size() < kAskedNames) asked_.emplace_back(name, static_cast<int>(i));
      return static_cast<int>(i);
    }
  return -1;
}

int TKeptSelect::ColumnOf(const char* name) const {
  const int column = FindColumn(name);
  if (column < 0) throw EDatabaseError(name_ + ": Field '" + name + "' not found");
  return column;
}

// The reference holds until the next Open, which may overwrite or move the array.
const Variant& TKeptSelect::Value(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= ColumnCount())
    throw EDatabaseError(name_ + ": no value at row " + std::to_string(row) + ", column " + std::to_string(column));
  return values_[static_cast<std::size_t>(row) * columns_.size() + static_cast<std::size_t>(column)];
}

double TKeptSelect::AsFloat(int row, int column) const {
  const Variant& v = Value(row, column);
  if (v.IsNull()) return 0;
  if (v.Type() == TVarType::Boolean) return static_cast<double>(v.RawInt());
  return v.AsFloat();
}

std::int64_t TKeptSelect::AsInteger(int row, int column) const {
  const Variant& v = Value(row, column);
  if (v.IsNull()) return 0;
  if (v.Type() == TVarType::Boolean) return v.RawInt();
  return v.AsInteger();
}
