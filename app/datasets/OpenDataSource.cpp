/*
 * Browses one table through three dependent queries and looks up a single row in it. Connect
 * decides whether the table name carries an alias, SetFilter turns the choices into a date and a
 * type condition and writes them into the three queries, and the list calls bind values, reopen a
 * query and read one column. The table name reaches those queries only through SetFilter, so it
 * has to be called after Connect and before the first list is read. Locate builds its own query
 * from the same stored conditions.
 */
#include "OpenDataSource.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Connection.h"
#include "DateUtils.h"
#include "DatasetHelpers.h"
#include "DbDataSets.h"
#include "Exceptions.h"
#include "SqlStatement.h"

namespace {

// The alias of another database file while it is browsed.
constexpr const char* kSourceAlias = "opendata_src";
// SQLite's day number of the stored dates' day 0 (1899-12-30).
constexpr const char* kDayZeroSql = "julianday('1899-12-30')";

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  // Without an error the two paths are known to be different files. With one, for example a
  // missing file, the normalised paths are compared instead, which works even if their last parts
  // do not exist.
  return !ec ? false : std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// Pads with empty lines until the index exists, then overwrites, so repeated calls replace a line
// instead of appending to the text.
void SetLine(TDbQuery& q, int index, const std::string& text) {
  while (q.SQL.Count() <= index) q.SQL.Add("");
  q.SQL.Set(index, text);
}

}  // namespace

std::string IsoDate(TDateTime value) {
  int y = 0, m = 0, d = 0;
  DecodeDate(value, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

OpenDataClause OpenDataDateClause(const OpenDataFilter& filter, TDateTime today) {
  OpenDataClause c;
  if (filter.FromChecked) {
    // Subtracting day 0 turns SQLite's Julian day into the stored scale: 2008-09-01 gives
    // 2454710.5 - 2415018.5 = 39692. The placeholder and its value are added together, so a clause
    // without a lower bound has no FromDate to bind.
    c.Text = std::string("TestDate >= julianday(:FromDate) - ") + kDayZeroSql + " AND ";
    c.Params.emplace_back("FromDate", IsoDate(filter.FromDate));
  }
  // Before the start of the day after the upper date: a date stored with a time of day still
  // belongs to its day.
  c.Text += std::string("TestDate < julianday(:ToDate, '+1 day') - ") + kDayZeroSql;
  // With an upper date of 2008-09-01 the limit is 39693, so a stored 39692.75 still passes.
  c.Params.emplace_back("ToDate", IsoDate(filter.ToChecked ? filter.ToDate : today));
  return c;
}

std::string OpenDataTypeClause(TTestTypes types) {
  std::string list;
  // Bits above ttDensity are ignored. 0x0C has bits 2 and 3 set and gives "2,3".
  for (int t = ttZuri; t <= ttDensity; ++t)
    if (types & TestTypeBit(t)) list += (list.empty() ? "" : ",") + std::to_string(t);
  return list.empty() ? std::string() : "TestType IN (" + list + ")";
}

TOpenDataSource::TOpenDataSource(TDbConnection& connection, TDbQuery& products, TDbQuery& batches,
                                 TDbQuery& samples)
    : connection_(connection), products_(products), batches_(batches), samples_(samples) {}

// An exception leaving a destructor would end the program. The connection and the queries are held
// by reference and must outlive this object.
TOpenDataSource::~TOpenDataSource() {
  try {
    Disconnect();
  } catch (const Exception&) {
  }
}

void TOpenDataSource::Connect(const std::string& databaseFile) {
  // Frees the alias for the next file and leaves alias_ empty, which already means the working
  // database if the next line returns.
  Disconnect();
  if (SameFile(databaseFile, connection_.FileName())) return;
  std::error_code ec;
  // ATTACH would create a missing file; a browse must never write one.
  if (!std::filesystem::is_regular_file(databaseFile, ec))
    throw EDatabaseError("The database file " + databaseFile + " does not exist.");
  try {
    connection_.Attach(databaseFile, kSourceAlias);
  } catch (const Exception& e) {
    throw EDatabaseError("The file " + databaseFile + " is not a test database: " + e.what());
  }
  bool isTestDatabase = false;
  std::string reason;
  try {
    // The statement lives only inside the try block, so it is finalised before the Detach below;
    // SQLite refuses to detach a database that is still being read.
    TSqlStatement check(connection_.Handle(), std::string("SELECT COUNT(*) FROM ") + kSourceAlias +
                                                  ".sqlite_master WHERE type = 'table' AND name = 'Sample Information'");
    isTestDatabase = check.Step() && check.Column(0).AsInteger() > 0;
  } catch (const Exception& e) {
    reason = std::string(": ") + e.what();  // not a database at all
  }
  if (!isTestDatabase) {
    connection_.Detach(kSourceAlias);
    throw EDatabaseError("The file " + databaseFile + " is not a test database" + reason);
  }
  // Set last, so after any failure above Table() still names the working database.
  alias_ = kSourceAlias;
}

void TOpenDataSource::Disconnect() {
  // Open cursors would keep the attached file in use and block the Detach.
  for (TDbQuery* q : {&products_, &batches_, &samples_})
    if (q->Active()) q->Close();
  if (!alias_.empty()) {
    // Cleared before Detach, so if that raises, the destructor does not try it again.
    alias_.clear();
    connection_.Detach(kSourceAlias);
  }
}

std::string TOpenDataSource::Table() const {
  return alias_.empty() ? std::string("\"Sample Information\"") : alias_ + ".\"Sample Information\"";
}

void TOpenDataSource::SetFilter(const OpenDataFilter& filter, TDateTime today) {
  date_ = OpenDataDateClause(filter, today);
  types_ = OpenDataTypeClause(filter.Types);
  RewriteLines();
}

void TOpenDataSource::RewriteLines() {
  for (TDbQuery* q : {&products_, &batches_, &samples_})
    if (q->Active()) q->Close();
  const std::string from = "FROM " + Table();
  // With no type chosen the condition is always false, which keeps the SQL valid while matching no
  // row.
  const std::string types = types_.empty() ? std::string("AND (1 = 0)") : "AND " + types_;
  SetLine(products_, 0, "SELECT DISTINCT ProductName");
  SetLine(products_, 1, from);
  SetLine(products_, 2, "WHERE " + date_.Text);
  SetLine(products_, 3, types);
  SetLine(products_, 4, "ORDER BY ProductName ASC");
  SetLine(batches_, 0, "SELECT DISTINCT BatchNumber");
  SetLine(batches_, 1, from);
  SetLine(batches_, 2, "WHERE ProductName = (:ProductName)");
  SetLine(batches_, 3, "AND " + date_.Text);
  SetLine(batches_, 4, types);
  SetLine(batches_, 5, "ORDER BY BatchNumber ASC");
  SetLine(samples_, 0, "SELECT DISTINCT SampleNumber");
  SetLine(samples_, 1, from);
  SetLine(samples_, 2, "WHERE ProductName = (:ProductName) AND BatchNumber = (:BatchNumber)");
  SetLine(samples_, 3, "AND " + date_.Text);
  SetLine(samples_, 4, types);
  SetLine(samples_, 5, "ORDER BY SampleNumber ASC");
}

bool TOpenDataSource::Requery(TDbQuery& query, const std::vector<std::pair<std::string, std::string>>& values) {
  try {
    if (query.Active()) query.Close();
    query.Connection = &connection_;
    for (const auto& [name, value] : values) query.Parameters.SetByName(name, Variant(value));
    // Each query run through here contains date_.Text, so its parameters are bound every time
    // along with the caller's values.
    for (const auto& [name, value] : date_.Params) query.Parameters.SetByName(name, Variant(value));
    query.Open();
    return true;
  } catch (const Exception&) {
    if (query.Active()) query.Close();
    ReportDataError("Error updating query: " + query.Name);
    return false;
  }
}

std::vector<std::string> TOpenDataSource::Column(TDbQuery& query, const std::string& field) {
  std::vector<std::string> out;
  for (query.First(); !query.Eof(); query.Next()) out.push_back(query.FieldByName(field).AsString());
  // Reading to the end moved the cursor; this puts the query back on its first row.
  query.First();
  return out;
}

std::vector<std::string> TOpenDataSource::Products() {
  // types_ is also empty before the first SetFilter, so no query is opened before its text has
  // been written.
  if (types_.empty() || !Requery(products_, {})) return {};
  return Column(products_, "ProductName");
}

std::vector<std::string> TOpenDataSource::Batches(const std::string& product) {
  if (types_.empty() || !Requery(batches_, {{"ProductName", product}})) return {};
  return Column(batches_, "BatchNumber");
}

std::vector<std::string> TOpenDataSource::Samples(const std::string& product, const std::string& batch) {
  if (types_.empty() || !Requery(samples_, {{"ProductName", product}, {"BatchNumber", batch}})) return {};
  return Column(samples_, "SampleNumber");
}

std::optional<int> TOpenDataSource::Locate(const std::string& product, const std::string& batch,
                                           const std::string& sample) {
  if (types_.empty()) return std::nullopt;
  // A local query leaves the three cascade queries open and on their current rows.
  TDbQuery lookup("Qry_OpenDataLocate");
  lookup.Connection = &connection_;
  lookup.SQL.Add("SELECT SampleID");
  lookup.SQL.Add("FROM " + Table());
  lookup.SQL.Add("WHERE ProductName = (:ProductName) AND BatchNumber = (:BatchNumber) AND SampleNumber = "
                 "(:SampleNumber)");
  lookup.SQL.Add("AND " + date_.Text);
  // types_ cannot be empty here because of the early return, so the AND always has a condition
  // after it.
  lookup.SQL.Add("AND " + types_);
  lookup.SQL.Add("ORDER BY SampleID");
  if (!Requery(lookup, {{"ProductName", product}, {"BatchNumber", batch}, {"SampleNumber", sample}}))
    return std::nullopt;
  if (lookup.IsEmpty()) return std::nullopt;
  lookup.First();
  return static_cast<int>(lookup.FieldByName("SampleID").AsInteger());
}
