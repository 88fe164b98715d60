#pragma once
// Column-wise storage of a dataset's rows. Each column keeps one vector of its kind plus a
// null bit per row, so a million rows of numbers cost a little over eight bytes per value.
#include <cstdint>
#include <string>
#include <vector>

#include "FieldTypes.h"
#include "Variant.h"

struct TStoreColumn {
  std::string Name;
  TFieldType Type = ftUnknown;
  int Size = 0;
  TColKind Kind = TColKind::Any;
  // Where the column comes from, for writing changes back (empty for expressions).
  std::string OriginDatabase, OriginTable, OriginColumn;

  std::vector<std::int64_t> Ints;  // Int and Bool
  std::vector<double> Doubles;     // Float and DateTime
  std::vector<std::string> Texts;  // Text
  std::vector<Variant> Anys;       // Any
  std::vector<bool> Nulls;  // a bit a row
};

class TRecordStore {
public:
  std::vector<TStoreColumn> Columns;

  int ColumnCount() const { return static_cast<int>(Columns.size()); }
  int FindColumn(const std::string& name) const;  // case-insensitive; -1 when absent
  std::uint32_t RowCount() const { return rows_; }

  void AddColumn(TStoreColumn column);
  void Reserve(std::size_t rows);
  // Appends a row of nulls and returns its index.
  std::uint32_t AppendRow();
  // Row count `rows`: new rows are nulls, rows beyond it are dropped.
  void Resize(std::uint32_t rows);
  Variant Get(std::uint32_t row, int col) const;
  bool IsNull(std::uint32_t row, int col) const { return Columns[col].Nulls[row]; }
  // Stores a value converted to the column's kind. A value that the kind cannot hold without
  // loss turns the column into a variant column, so nothing read from a file is lost.
  void Set(std::uint32_t row, int col, const Variant& value);
  // Set of a float or an integer value, without making a Variant of it first.
  void SetFloat(std::uint32_t row, int col, double value);
  void SetInteger(std::uint32_t row, int col, std::int64_t value);
  // What Get gives back for a value Set into a column of this kind (for readers that take
  // values straight from a statement and must read them as a store would).
  static Variant StoredValue(TColKind kind, const Variant& value);
  void Clear();
  std::size_t BytesUsed() const;

private:
  void MakeAny(TStoreColumn& c);
  std::uint32_t rows_ = 0;
};
