#pragma once
// A SELECT run again and again with new parameter values (a look-up by key), read straight
// from its prepared statement instead of through a dataset. The statement is kept in the
// connection's cache; its column descriptions are read once and again only when SQLite
// prepared it anew (a schema change) or the connection was opened again. Values read as a
// dataset's field of the same column reads them (the column's declared type decides), and a
// column named by the same text is found without comparing names again.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FieldTypes.h"
#include "Variant.h"

class TDbConnection;
class TSqlStatement;

struct TKeptColumn {
  std::string Name;
  TFieldType Type = ftUnknown;
  TColKind Kind = TColKind::Any;
  // Where the column comes from (empty for expressions).
  std::string OriginDatabase, OriginTable, OriginColumn;
};

class TKeptSelect {
public:
  // name: the owner, in front of every error message. The text is in the program's dialect; it
  // may not attach other files.
  TKeptSelect(TDbConnection& connection, std::string name, const std::string& accessSql);
  TKeptSelect(const TKeptSelect&) = delete;
  TKeptSelect& operator=(const TKeptSelect&) = delete;

  const std::string& Name() const { return name_; }
  int ParamCount() const { return static_cast<int>(paramCount_); }

  // Runs the statement with one value per parameter and keeps its first maxRows rows; returns
  // how many it kept. The statement is reset before this returns (also on failure), so it holds
  // no read lock between look-ups.
  int Open(const std::vector<Variant>& params, int maxRows = 1 << 30);
  int RowCount() const { return rows_; }

  // The columns of the last Open.
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  const TKeptColumn& Column(int index) const { return columns_.at(static_cast<std::size_t>(index)); }
  // Case-insensitive, the first of that name; -1 when there is none.
  int FindColumn(const char* name) const;
  // Raises EDatabaseError "<owner>: Field 'X' not found".
  int ColumnOf(const char* name) const;
  // Changes whenever the column descriptions were read anew.
  std::uint64_t Layout() const { return layout_; }

  // A value of a kept row, as a dataset field of the column holds it.
  const Variant& Value(int row, int column) const;
  // As a field's AsFloat and AsInteger read it: Null reads 0.
  double AsFloat(int row, int column) const;
  std::int64_t AsInteger(int row, int column) const;

private:
  void ReadColumns(TSqlStatement& stmt, int reprepared);

  TDbConnection& connection_;
  std::string name_;
  std::string sql_;
  std::size_t paramCount_ = 0;
  // What the column descriptions were read from.
  const TSqlStatement* stmt_ = nullptr;
  std::uint64_t generation_ = 0;
  int reprepared_ = -1;
  std::uint64_t layout_ = 0;
  std::vector<TKeptColumn> columns_;
  // Names asked for, by the address of their text, and the column found.
  mutable std::vector<std::pair<const char*, int>> asked_;
  std::vector<Variant> values_;  // rows_ x columns_, row by row
  int rows_ = 0;
};
