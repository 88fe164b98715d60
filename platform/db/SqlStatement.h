#pragma once
// A prepared SQLite statement that finalizes itself, with Variant binding and reading.
#include <string>

#include "Variant.h"

struct sqlite3;
struct sqlite3_stmt;

class TSqlStatement {
public:
  TSqlStatement(sqlite3* db, const std::string& sql);
  ~TSqlStatement();
  TSqlStatement(const TSqlStatement&) = delete;
  TSqlStatement& operator=(const TSqlStatement&) = delete;

  // index is 1-based as in SQLite. Booleans bind as 0/1, dates as their TDateTime number.
  void Bind(int index, const Variant& value);
  void BindDouble(int index, double value);
  void BindInt(int index, std::int64_t value);
  int ParamCount() const;
  // True while a row is available; raises EDatabaseError on failure.
  bool Step();
  void Reset();
  // Runs to completion; returns the number of changed rows.
  int Execute();

  int ColumnCount() const;
  Variant Column(int index) const;  // by storage class: Null, Integer, Float or String
  sqlite3_stmt* Handle() const { return stmt_; }
  const std::string& Sql() const { return sql_; }

private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string sql_;
};

// Raises EDatabaseError with SQLite's message for the connection.
[[noreturn]] void RaiseSqliteError(sqlite3* db, const std::string& context);
