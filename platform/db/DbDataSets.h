#pragma once
// Datasets over a database connection: TDbQuery (SQL held as lines, parameters by index
// and name), TDbTable (a whole table in index order) and TDbCommand (a statement without
// rows). Changes are written to one update table only: for a join the columns of the other
// tables are never written and their rows never deleted.
#include <string>
#include <vector>

#include "Connection.h"
#include "DataSet.h"
#include "SqlTranslator.h"

class TParameter {
public:
  std::string Name;
  // The declared type of the value (ftUnknown: not declared); set by the parameter's user.
  TFieldType DataType = ftUnknown;
  Variant Value() const { return value_; }
  void SetValue(const Variant& v) {
    value_ = v;
    assigned_ = true;
  }
  bool Assigned() const { return assigned_; }
  void Clear() {
    value_ = Variant();
    assigned_ = false;
  }

private:
  Variant value_;
  bool assigned_ = false;
};

// One parameter per occurrence of :Name in the SQL text, in text order.
class TParameters {
public:
  int Count() const { return static_cast<int>(items_.size()); }
  TParameter& operator[](int index);
  TParameter& Items(int index) { return (*this)[index]; }
  TParameter* FindParam(const std::string& name);
  TParameter& ParamByName(const std::string& name);  // the first occurrence
  // Assigns every occurrence of the name.
  void SetByName(const std::string& name, const Variant& value);
  // Rebuilds the list from the names; values of unchanged positions are kept.
  void Rebuild(const std::vector<std::string>& names);
  // Raises EDatabaseError naming the first parameter without a value.
  void CheckAssigned(const std::string& owner) const;
  std::vector<Variant> Values() const;

private:
  std::vector<TParameter> items_;
};

// SQL text as a list of lines, rewritable by index.
class TSqlLines {
public:
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int index) const;
  void Set(int index, const std::string& line);
  void Add(const std::string& line);
  void Clear();
  void SetText(const std::string& text);  // split at line breaks
  std::string Text() const;               // lines joined with line breaks
  std::function<void()> OnChange;

private:
  void Changed() {
    if (OnChange) OnChange();
  }
  std::vector<std::string> lines_;
};

class TDbDataSet : public TDataSet {
public:
  explicit TDbDataSet(std::string name = {}) : TDataSet(std::move(name)) {}
  TDbConnection* Connection = nullptr;
  // The table that Post, Delete and UpdateBatch write; the table of the first column when empty.
  std::string UpdateTable;
  // Key fields ";"-separated; the table's primary key when empty, and all the update table's
  // columns of the row when the table has none.
  std::string KeyFields;
  // A dataset opened again and again with new parameter values (a look-up by key) keeps its
  // translated text and takes its prepared statement from the connection's cache instead of
  // preparing it at every open. A text that attaches files is prepared each time.
  bool KeepPrepared = false;

protected:
  bool Connected() const override { return Connection && Connection->Connected(); }
  std::optional<std::pair<int, std::int64_t>> ApplyInsert(const std::vector<Variant>& values) override;
  void ApplyUpdate(const std::vector<Variant>& values, const std::vector<Variant>& originals) override;
  void ApplyDelete(const std::vector<Variant>& originals) override;
  void BeginApply() override;
  void CommitApply() override;
  void RollbackApply() override;
  // Runs a translated SELECT into the store.
  void FetchSql(TRecordStore& store, const std::string& accessSql, const std::vector<Variant>& params);
  TDbConnection& Conn() const;

private:
  struct Target {
    std::string qualified;            // "db"."Table"
    std::vector<int> columns;         // store columns that belong to the update table
    std::vector<int> keys;            // store columns of the key ("" = all columns)
    int rowidColumn = -1;             // store column aliasing the rowid, if present
  };
  const Target& ResolveTarget();
  std::string WhereClause(const Target& t, const std::vector<Variant>& originals, std::vector<Variant>& binds) const;
  // Runs the statement (cached by its text) with binds as its parameters 1..n and returns the
  // rows it changed; a database error becomes the data set's error with the same message.
  int ExecuteBound(const std::string& sql, const std::vector<Variant>& binds);
  Target target_;
  bool targetResolved_ = false;
  std::string keptText_;  // the text keptTranslation_ was made from
  TTranslatedSql keptTranslation_;
  // The field type of each declared column type met by a kept dataset, worked out once.
  struct KeptType {
    std::string declared;
    TFieldType type;
    int size;
  };
  std::vector<KeptType> keptTypes_;
  TFieldType KeptFieldType(const std::string& declared, int& size);
  int savepointDepth_ = 0;
  friend class TDbQuery;
  friend class TDbTable;
  void ForgetTarget() { targetResolved_ = false; }
};

class TDbQuery : public TDbDataSet {
public:
  explicit TDbQuery(std::string name = {});
  TSqlLines SQL;
  TParameters Parameters;
  // Runs the statement without rows (INSERT, UPDATE, DELETE, ALTER); returns the changed rows.
  int ExecSQL();

protected:
  void FetchRows(TRecordStore& store) override;
};

class TDbTable : public TDbDataSet {
public:
  explicit TDbTable(std::string name = {}) : TDbDataSet(std::move(name)) {}
  std::string TableName;
  std::string IndexFieldNames;  // ";"-separated order

protected:
  void FetchRows(TRecordStore& store) override;
};

class TDbCommand {
public:
  explicit TDbCommand(std::string name = {}) : Name(std::move(name)) {}
  std::string Name;
  TDbConnection* Connection = nullptr;
  std::string CommandText;
  // With ParamCheck off the text is run without parameters.
  bool ParamCheck = true;
  TParameters Parameters;
  // Re-reads the parameter list from CommandText.
  void RefreshParameters();
  int Execute();
};
