/*
 * Reads SQL results into a dataset's record store and writes changed rows back to one table
 * through generated INSERT, UPDATE and DELETE statements. Opening a query or table ends in
 * FetchSql, which translates the text, binds the parameters by position and copies columns and
 * rows. Writing starts from ResolveTarget, which works out the table, its columns and its key from
 * the origins SQLite reports, and keeps the answer until the next fetch. A batch is bracketed by
 * BeginApply and either CommitApply or RollbackApply, which share savepointDepth_ to know who owns
 * the transaction.
 */
#include "DbDataSets.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <strings.h>

#include "DbFailure.h"
#include "Exceptions.h"

namespace {

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Drops blank parts, so "City; ;Name" gives two names and a trailing semicolon does no harm.
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ';')) {
    while (!part.empty() && part.front() == ' ') part.erase(0, 1);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

// SQLite returns a null pointer for the declared type and the origin of a computed column, and a
// std::string must not be built from one.
const char* Text(const char* p) { return p ? p : ""; }

}  // namespace

// ---------------------------------------------------------------- parameters

TParameter& TParameters::operator[](int index) {
  if (index < 0 || index >= Count()) throw EListError("Parameter index out of bounds (" + std::to_string(index) + ")");
  return items_[index];
}

// The pointer leads into the list and becomes invalid when Rebuild replaces it.
TParameter* TParameters::FindParam(const std::string& name) {
  for (auto& p : items_)
    if (SameName(p.Name, name)) return &p;
  return nullptr;
}

TParameter& TParameters::ParamByName(const std::string& name) {
  if (TParameter* p = FindParam(name)) return *p;
  throw EDatabaseError("Parameter '" + name + "' not found");
}

void TParameters::SetByName(const std::string& name, const Variant& value) {
  // Called just for its exception when the name does not occur; the loop alone would pass over
  // that silently.
  ParamByName(name);
  for (auto& p : items_)
    if (SameName(p.Name, name)) p.SetValue(value);
}

void TParameters::Rebuild(const std::vector<std::string>& names) {
  std::vector<TParameter> fresh(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    fresh[i].Name = names[i];
    // A value survives only if the same name stands at the same position. When :A, :B becomes :B,
    // position 0 held A, so the value of B is dropped. The whole parameter is copied, declared
    // type included.
    if (i < items_.size() && SameName(items_[i].Name, names[i])) fresh[i] = items_[i];
  }
  items_ = std::move(fresh);
}

// A parameter set to null counts as assigned; one never set, or cleared, does not. The number in
// the message counts from 1.
void TParameters::CheckAssigned(const std::string& owner) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].Assigned())
      throw EDatabaseError((owner.empty() ? "" : owner + ": ") + "Parameter '" + items_[i].Name + "' (number " +
                           std::to_string(i + 1) + ") has no value");
}

// Keeps text order with one value per occurrence, which is the order FetchSql binds them in.
std::vector<Variant> TParameters::Values() const {
  std::vector<Variant> v;
  v.reserve(items_.size());
  for (const auto& p : items_) v.push_back(p.Value());
  return v;
}

// ---------------------------------------------------------------- SQL lines

const std::string& TSqlLines::operator[](int index) const {
  if (index < 0 || index >= Count()) throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  return lines_[index];
}

void TSqlLines::Set(int index, const std::string& line) {
  if (index < 0 || index >= Count()) throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  lines_[index] = line;
  // In a TDbQuery this closes the dataset and parses the whole text again, so several edits in a
  // row cost one parse each, while SetText reports once.
  Changed();
}

void TSqlLines::Add(const std::string& line) {
  lines_.push_back(line);
  Changed();
}

void TSqlLines::Clear() {
  lines_.clear();
  Changed();
}

// Accepts CR, LF and CR LF as one break each and keeps blank lines inside the text: "a\r\n\nb"
// gives "a", "" and "b".
void TSqlLines::SetText(const std::string& text) {
  lines_.clear();
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines_.push_back(line);
      line.clear();
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  // Only a last line without a break is left over here, so a text ending in a break gets no extra
  // empty line.
  if (!line.empty()) lines_.push_back(line);
  Changed();
}

std::string TSqlLines::Text() const {
  std::string t;
  // The break after each line also keeps the last word of one line from running into the first
  // word of the next.
  for (const auto& l : lines_) t += l + "\n";
  return t;
}

// ---------------------------------------------------------------- database dataset

TDbConnection& TDbDataSet::Conn() const {
  if (!Connection) Error("No connection assigned");
  if (!Connection->Connected()) Error("Connection is not open");
  return *Connection;
}

void TDbDataSet::FetchSql(TRecordStore& store, const std::string& accessSql, const std::vector<Variant>& params) {
  TDbConnection& conn = Conn();
  // Without KeepPrepared the text is translated at every open; with it, only when it differs from
  // the one kept.
  if (!KeepPrepared || keptText_ != accessSql || keptTranslation_.Sql.empty()) {
    // Cleared before translating, so that if TranslateSql throws, the old text is not left
    // standing for a translation that was never made.
    keptText_.clear();
    keptTranslation_ = TranslateSql(accessSql);
    if (KeepPrepared) keptText_ = accessSql;
  }
  const TTranslatedSql& t = keptTranslation_;
  // Must come before the statement is prepared, since the SQL names the attached files. Being
  // declared outside the try block, it also outlives the statement that uses them.
  TAttachScope attach(conn, t.Attachments);
  try {
    const bool kept = KeepPrepared && t.Attachments.empty();
    std::optional<TSqlStatement> own;
    // A statement of its own is finalised at the end of the block; a kept one belongs to the
    // connection's cache and is merely reset.
    if (!kept) own.emplace(conn.Handle(), t.Sql);
    TSqlStatement& stmt = kept ? conn.Cached(t.Sql) : *own;
    // A kept statement is reset when done (or failed), so it holds no read lock until the next open.
    struct ResetKept {
      TSqlStatement& stmt;
      bool kept;
      ~ResetKept() {
        if (kept) stmt.Reset();
      }
    } resetKept{stmt, kept};
    // SQLite numbers parameters from 1. at() throws if the caller passed fewer values than the
    // text has parameters.
    for (size_t i = 0; i < t.ParamNames.size(); ++i) stmt.Bind(static_cast<int>(i + 1), params.at(i));
    // The first step comes before the columns are read: it prepares a kept statement again when
    // the schema changed since (a column added by an upgrade).
    bool row = stmt.Step();
    sqlite3_stmt* h = stmt.Handle();
    const int n = stmt.ColumnCount();
    store.Columns.reserve(store.Columns.size() + static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      TStoreColumn c;
      c.Name = Text(sqlite3_column_name(h, i));
      c.Type = KeepPrepared ? KeptFieldType(Text(sqlite3_column_decltype(h, i)), c.Size)
                            : FieldTypeFromDeclared(Text(sqlite3_column_decltype(h, i)), c.Size);
      // A type already set on the dataset's own field wins over the one declared in the database.
      if (const TField* f = FindField(c.Name); f && !f->Calculated && f->DataType != ftUnknown) c.Type = f->DataType;
      c.OriginDatabase = Text(sqlite3_column_database_name(h, i));
      c.OriginTable = Text(sqlite3_column_table_name(h, i));
      c.OriginColumn = Text(sqlite3_column_origin_name(h, i));
      store.AddColumn(std::move(c));
    }
    // The first row was already fetched by the step above, so the loop steps after storing. An
    // empty result still leaves the columns in the store.
    for (; row; row = stmt.Step()) {
      const std::uint32_t r = store.AppendRow();
      for (int i = 0; i < n; ++i) store.Set(r, i, stmt.Column(i));
    }
  } catch (const EDatabaseError& e) {
    Error(e.Message());
  }
  // The store's columns may have changed, so the column numbers held in target_ no longer count.
  targetResolved_ = false;
}

TFieldType TDbDataSet::KeptFieldType(const std::string& declared, int& size) {
  for (const KeptType& k : keptTypes_)
    if (k.declared == declared) {
      size = k.size;
      return k.type;
    }
  const TFieldType type = FieldTypeFromDeclared(declared, size);
  keptTypes_.push_back({declared, type, size});
  return type;
}

// Takes UpdateTable, or else the table of the first column that has an origin. Columns of other
// tables stay out of t.columns and so are never written. The result is stored at the very end, so
// a failure on the way leaves nothing half resolved.
const TDbDataSet::Target& TDbDataSet::ResolveTarget() {
  if (targetResolved_) return target_;
  const TRecordStore& store = Store();
  Target t;
  std::string table = UpdateTable, database;
  for (const auto& c : store.Columns) {
    if (c.OriginTable.empty()) continue;
    if (table.empty()) table = c.OriginTable;
    if (SameName(c.OriginTable, table)) {
      database = c.OriginDatabase;
      break;
    }
  }
  if (table.empty()) Error("The dataset has no table to write changes to");
  if (database.empty()) database = "main";
  t.qualified = QuoteIdent(database) + "." + QuoteIdent(table);
  for (int i = 0; i < store.ColumnCount(); ++i) {
    const auto& c = store.Columns[i];
    if (SameName(c.OriginTable, table) && SameName(c.OriginDatabase, database)) t.columns.push_back(i);
  }
  if (t.columns.empty()) Error("No column of the update table " + table + " in the dataset");
  // Matches the name in the table, not the name in the result, so a column selected under an alias
  // is still found. Gives -1 when the dataset does not hold it.
  auto storeColumnOf = [&](const std::string& origin) {
    for (int i : t.columns)
      if (SameName(store.Columns[i].OriginColumn, origin)) return i;
    return -1;
  };
  // primary key and rowid alias from the table's description
  std::vector<std::pair<int, std::string>> pk;
  std::string pkType;
  {
    TSqlStatement info(Conn().Handle(), "PRAGMA " + QuoteIdent(database) + ".table_info(" + QuoteIdent(table) + ")");
    while (info.Step()) {
      // Column 5 of table_info is the place within the primary key, counted from 1, and 0 for
      // columns outside it. Sorting the pairs later restores the key's own order.
      const int order = static_cast<int>(info.Column(5).RawInt());
      if (order > 0) {
        pk.push_back({order, info.Column(1).RawString()});
        pkType = info.Column(2).IsNull() ? "" : info.Column(2).RawString();
      }
    }
  }
  std::sort(pk.begin(), pk.end());
  // SQLite makes a column an alias of the rowid only when it is the sole primary key and declared
  // exactly INTEGER; INT does not qualify.
  if (pk.size() == 1 && SameName(pkType, "INTEGER")) t.rowidColumn = storeColumnOf(pk[0].second);
  if (!KeyFields.empty()) {
    for (const auto& name : SplitFields(KeyFields)) {
      const int col = store.FindColumn(name);
      if (col < 0) Error("Key field '" + name + "' not found");
      t.keys.push_back(col);
    }
  } else {
    for (const auto& [order, name] : pk) {
      const int col = storeColumnOf(name);
      // Part of a key could pick several rows: with a key of order and line, the order alone fits
      // all its lines. So an incomplete key is given up and the row is found by all its columns.
      if (col < 0) {
        t.keys.clear();
        break;
      }
      t.keys.push_back(col);
    }
  }
  target_ = std::move(t);
  targetResolved_ = true;
  return target_;
}

// Appends the original values to binds, so a caller with parameters earlier in its statement must
// have added those first. The comparison uses IS because "= NULL" is never true in SQL and a row
// holding a null would not be found.
std::string TDbDataSet::WhereClause(const Target& t, const std::vector<Variant>& originals,
                                    std::vector<Variant>& binds) const {
  const TRecordStore& store = Store();
  const auto& cols = t.keys.empty() ? t.columns : t.keys;
  std::string where;
  for (int c : cols) {
    if (!where.empty()) where += " AND ";
    where += QuoteIdent(store.Columns[c].OriginColumn) + " IS ?";
    binds.push_back(originals[c]);
  }
  // Without a key two rows may be identical in all columns; LIMIT 1 makes sure just one of them is
  // changed. If none fits, the subquery gives null and no row is touched.
  if (t.keys.empty()) return "rowid = (SELECT rowid FROM " + t.qualified + " WHERE " + where + " LIMIT 1)";
  return where;
}

int TDbDataSet::ExecuteBound(const std::string& sql, const std::vector<Variant>& binds) {
  try {
    TSqlStatement& stmt = Conn().Cached(sql);
    for (size_t i = 0; i < binds.size(); ++i) stmt.Bind(static_cast<int>(i + 1), binds[i]);
    return stmt.Execute();
  } catch (const EDatabaseError& e) {
    Error(e.Message());
  }
}

std::optional<std::pair<int, std::int64_t>> TDbDataSet::ApplyInsert(const std::vector<Variant>& values) {
  const Target& t = ResolveTarget();
  const TRecordStore& store = Store();
  std::string names, marks;
  std::vector<Variant> binds;
  for (int c : t.columns) {
    if (values[c].IsNull()) continue;  // the column's default or the auto-number applies
    if (!names.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += QuoteIdent(store.Columns[c].OriginColumn);
    marks += "?";
    binds.push_back(values[c]);
  }
  // SQLite does not accept an empty column list, so a row with nothing but nulls needs this form.
  const std::string sql = names.empty() ? "INSERT INTO " + t.qualified + " DEFAULT VALUES"
                                        : "INSERT INTO " + t.qualified + " (" + names + ") VALUES (" + marks + ")";
  ExecuteBound(sql, binds);
  // Hands back the number SQLite assigned, with its store column, so the row in memory can take it
  // over. When the caller supplied the number there is nothing to report.
  if (t.rowidColumn >= 0 && values[t.rowidColumn].IsNull())
    return std::make_pair(t.rowidColumn, Conn().LastInsertRowId());
  return std::nullopt;
}

void TDbDataSet::ApplyUpdate(const std::vector<Variant>& values, const std::vector<Variant>& originals) {
  const Target& t = ResolveTarget();
  const TRecordStore& store = Store();
  std::string set;
  std::vector<Variant> binds;
  for (int c : t.columns) {
    if (values[c].SameAs(originals[c])) continue;
    if (!set.empty()) set += ", ";
    set += QuoteIdent(store.Columns[c].OriginColumn) + " = ?";
    binds.push_back(values[c]);
  }
  if (set.empty()) return;  // only columns of other tables changed: nothing to write
  // The SET values are already in binds and WhereClause adds the key values behind them, matching
  // the order of the question marks.
  const std::string sql = "UPDATE " + t.qualified + " SET " + set + " WHERE " + WhereClause(t, originals, binds);
  const int changed = ExecuteBound(sql, binds);
  // 0 means the row is gone or its compared columns have changed; more than 1 means the key fields
  // fit several rows.
  if (changed != 1)
    Error("Row cannot be located for updating. Some values may have been changed since it was last read.");
}

void TDbDataSet::ApplyDelete(const std::vector<Variant>& originals) {
  const Target& t = ResolveTarget();
  std::vector<Variant> binds;
  const std::string sql = "DELETE FROM " + t.qualified + " WHERE " + WhereClause(t, originals, binds);
  const int changed = ExecuteBound(sql, binds);
  // The same test as for an update: exactly one row has to go.
  if (changed != 1)
    Error("Row cannot be located for deleting. Some values may have been changed since it was last read.");
}

// Outside a transaction the batch runs in one of its own, begun with the write lock taken at once
// so that a lock held elsewhere is waited for (bounded, see DatabaseBusyWait) before anything is
// read; inside a caller's transaction it is a savepoint of that transaction.
void TDbDataSet::BeginApply() {
  TDbConnection& c = Conn();
  savepointDepth_ = c.InTransaction() ? 1 : 0;  // 0: the batch owns its transaction
  if (savepointDepth_ == 0) c.ExecuteRaw("BEGIN IMMEDIATE");
  try {
    c.ExecuteRaw("SAVEPOINT sx_batch");
  } catch (const EDatabaseError&) {
    // Only a transaction begun here is ended; a caller's own is left to the caller.
    if (savepointDepth_ == 0) ResetTransaction(c);
    throw;
  }
}

// Releasing the savepoint inside a caller's transaction saves nothing for good yet; that happens
// with the caller's commit. If COMMIT fails here, the savepoint is already gone, so RollbackApply
// cannot return to it and resets the transaction instead.
void TDbDataSet::CommitApply() {
  TDbConnection& c = Conn();
  c.ExecuteRaw("RELEASE sx_batch");
  if (savepointDepth_ == 0) c.ExecuteRaw("COMMIT");
}

void TDbDataSet::RollbackApply() {
  TDbConnection& c = Conn();
  bool undone = false;
  try {
    // ROLLBACK TO undoes the changes but leaves the savepoint open, hence the RELEASE after it.
    c.ExecuteRaw("ROLLBACK TO sx_batch; RELEASE sx_batch");
    undone = true;
  } catch (const EDatabaseError&) {
    // the failure that got us here is the one to report
  }
  // The batch's own transaction is rolled back and ended here, also when its commit failed; a
  // savepoint that could not be undone ends the whole transaction: a later write must never nest
  // in it unseen. Inside a caller's transaction that transaction goes too, and the caller's commit
  // reports it.
  if (!undone || (savepointDepth_ == 0 && c.InTransaction())) ResetTransaction(c);
}

// ---------------------------------------------------------------- query, table, command

TDbQuery::TDbQuery(std::string name) : TDbDataSet(std::move(name)) {
  // Runs at each change of the SQL lines. The open rows belong to the old text, so they are closed
  // before the parameters are read from the new one.
  SQL.OnChange = [this] {
    Close();
    Parameters.Rebuild(ParseParamNames(SQL.Text()));
  };
}

void TDbQuery::FetchRows(TRecordStore& store) {
  Parameters.CheckAssigned(Name);
  FetchSql(store, SQL.Text(), Parameters.Values());
}

int TDbQuery::ExecSQL() {
  Parameters.CheckAssigned(Name);
  try {
    return Conn().Execute(SQL.Text(), Parameters.Values());
  } catch (const EDatabaseError& e) {
    Error(e.Message());
  }
}

void TDbTable::FetchRows(TRecordStore& store) {
  if (TableName.empty()) Error("Missing TableName property");
  std::string sql = "SELECT * FROM " + QuoteIdent(TableName);
  const auto order = SplitFields(IndexFieldNames);
  // "City; Name" becomes ORDER BY with the two quoted names separated by a comma; with no index
  // fields the order is left to SQLite.
  for (size_t i = 0; i < order.size(); ++i) sql += (i ? ", " : " ORDER BY ") + QuoteIdent(order[i]);
  // Set at each open, so a table dataset writes to the table it reads, whatever UpdateTable held
  // before.
  UpdateTable = TableName;
  FetchSql(store, sql, {});
}

void TDbCommand::RefreshParameters() { Parameters.Rebuild(ParseParamNames(CommandText)); }

int TDbCommand::Execute() {
  if (!Connection || !Connection->Connected()) throw EDataSetError(Name, "Connection is not open");
  std::vector<Variant> values;
  if (ParamCheck) {
    // The text may have changed since the parameters were set, so the list is read again first.
    // Values stay where name and position still agree; a parameter new to the text then fails the
    // check.
    RefreshParameters();
    Parameters.CheckAssigned(Name);
    values = Parameters.Values();
  }
  return Connection->Execute(CommandText, values);
}
