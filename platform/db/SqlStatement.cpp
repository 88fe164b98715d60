/*
 * Compiles one SQL text into a prepared SQLite statement, binds values to it, runs it and reads
 * its rows. Bind belongs before the first Step, and a statement that has returned a row needs
 * Reset before it is bound again; Execute does its own reset. Step moves to a row, which Column
 * then reads with a 0-based index, while Bind counts from 1.
 */
#include "SqlStatement.h"

#include <sqlite3.h>

#include "DbFailure.h"
#include "Exceptions.h"

void RaiseSqliteError(sqlite3* db, const std::string& context) {
  std::string msg = db ? SqliteFailureText(db, sqlite3_extended_errcode(db)) : "out of memory";
  if (!context.empty()) msg = context + ": " + msg;
  throw EDatabaseError(msg);
}

TSqlStatement::TSqlStatement(sqlite3* db, const std::string& sql) : db_(db), sql_(sql) {
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    // A constructor that throws gets no destructor call, so the statement is released here.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    RaiseSqliteError(db, "");
  }
  // SQLite accepts blank or comment-only text with SQLITE_OK and a null statement.
  if (!stmt_) throw EDatabaseError("Empty SQL statement");
}

TSqlStatement::~TSqlStatement() { sqlite3_finalize(stmt_); }

void TSqlStatement::Bind(int index, const Variant& v) {
  int rc = SQLITE_OK;
  switch (v.Type()) {
    case TVarType::Null: rc = sqlite3_bind_null(stmt_, index); break;
    case TVarType::Boolean:
    case TVarType::Integer: rc = sqlite3_bind_int64(stmt_, index, v.RawInt()); break;
    case TVarType::Float:
    case TVarType::DateTime: rc = sqlite3_bind_double(stmt_, index, v.RawDouble()); break;
    case TVarType::String:
      // SQLITE_TRANSIENT has SQLite copy the bytes at once, so the Variant may go away before
      // Step.
      rc = sqlite3_bind_text(stmt_, index, v.RawString().data(), static_cast<int>(v.RawString().size()),
                             SQLITE_TRANSIENT);
      break;
  }
  if (rc != SQLITE_OK) RaiseSqliteError(db_, "Binding parameter " + std::to_string(index));
}

void TSqlStatement::BindDouble(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
void TSqlStatement::BindInt(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

int TSqlStatement::ParamCount() const { return sqlite3_bind_parameter_count(stmt_); }

bool TSqlStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const std::string msg = SqliteFailureText(db_, rc);
  sqlite3_reset(stmt_);
  throw EDatabaseError(msg);
}

void TSqlStatement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int TSqlStatement::Execute() {
  while (Step()) {
  }
  const int changes = sqlite3_changes(db_);
  // The bindings outlive this reset, so a second Execute runs with the same values unless they are
  // bound anew.
  sqlite3_reset(stmt_);
  return changes;
}

int TSqlStatement::ColumnCount() const { return sqlite3_column_count(stmt_); }

Variant TSqlStatement::Column(int i) const {
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: return Variant(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(stmt_, i));
    case SQLITE_NULL: return Variant();
    default: {
      // The text is fetched before its length, as the fetch may convert the value. BLOBs land here
      // too and come back as String.
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
      return Variant(std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i))));
    }
  }
}
