#include "Schema.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <map>
#include <memory>

#include "CommonDataFolder.h"
#include "Connection.h"
#include "Exceptions.h"
#include "FileSync.h"
#include "FileUtils.h"
#include "SqlStatement.h"
#include "SqlTranslator.h"

namespace {

struct SchemaCatalogue {
  std::map<std::string, std::vector<TSchemaColumn>> tables;
  std::map<std::string, TSchemaColumn> byName;  // first occurrence, in table order
};

// Reads the column descriptions by creating the schema in a private in-memory database.
SchemaCatalogue BuildCatalogue() {
  SchemaCatalogue cat;
  TDbConnection mem(":memory:");
  mem.CreateIfMissing = true;
  mem.Open();
  mem.ExecuteRaw(SchemaSql());
  for (const char* table : kSchemaTables) {
    auto& cols = cat.tables[table];
    TSqlStatement st(mem.Handle(), "SELECT name, type FROM pragma_table_info(?)");
    st.Bind(1, Variant(std::string(table)));
    while (st.Step()) {
      TSchemaColumn c;
      c.Table = table;
      c.Name = st.Column(0).AsString();
      c.Declared = st.Column(1).AsString();
      c.Type = FieldTypeFromDeclared(c.Declared, c.Size);
      cols.push_back(c);
      cat.byName.emplace(c.Name, c);
    }
  }
  return cat;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

const SchemaCatalogue& Catalogue() {
  static const SchemaCatalogue cat = BuildCatalogue();
  return cat;
}

}  // namespace

const std::string& SchemaSql() {
  static const std::string text =
#include "SchemaText.inc"
      ;
  return text;
}

void CreateSchema(TDbConnection& connection) {
  connection.BeginTrans();
  try {
    connection.ExecuteRaw(SchemaSql());
    connection.CommitTrans();
  } catch (...) {
    connection.RollbackTrans();
    throw;
  }
}

void CreateDatabaseFile(const std::string& fileName) {
  if (FileExists(fileName)) throw EDatabaseError("The database \"" + fileName + "\" exists already");
  TDbConnection conn(fileName);
  conn.CreateIfMissing = true;
  try {
    conn.Open();
    // SQLite makes a new file rw-r--r-- whatever the umask. A database gets what every other
    // new file gets, and in the machine's common folder the operators' group may write it too.
    // The file is changed through a descriptor of the file itself, never through a link.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::fchmod(fd, 0666 & ~mask);
      ShareWithFolderGroup(fd, ExtractFilePath(fileName));
      ::close(fd);
    }
    CreateSchema(conn);
    conn.Close();
  } catch (...) {
    conn.Close();
    DeleteFile(fileName);
    DeleteFile(fileName + "-wal");
    DeleteFile(fileName + "-shm");
    throw;
  }
}

const std::vector<TSchemaColumn>& SchemaColumns(const std::string& table) {
  static const std::vector<TSchemaColumn> none;
  const auto& t = Catalogue().tables;
  auto it = t.find(table);
  return it == t.end() ? none : it->second;
}

const TSchemaColumn* FindSchemaColumn(const std::string& name) {
  const auto& m = Catalogue().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

std::vector<std::string> TableColumnNames(TDbConnection& connection, const std::string& table) {
  std::vector<std::string> names;
  TSqlStatement st(connection.Handle(), "SELECT name FROM pragma_table_info(?)");
  st.Bind(1, Variant(table));
  while (st.Step()) names.push_back(st.Column(0).AsString());
  return names;
}

void CheckTestDatabase(TDbConnection& connection) {
  std::vector<std::string> present;
  TSqlStatement st(connection.Handle(), "SELECT name FROM sqlite_master WHERE type = 'table'");
  while (st.Step()) present.push_back(st.Column(0).AsString());
  std::string missing;
  std::size_t missingCount = 0;
  for (const char* table : kSchemaTables) {
    bool found = false;
    for (const auto& name : present) found = found || SameName(name, table);
    if (found) continue;
    missing += std::string(missing.empty() ? "" : ", ") + "\"" + table + "\"";
    ++missingCount;
  }
  if (missing.empty()) return;
  const std::string what = "\"" + connection.FileName() + "\" is not a Sarnix database";
  if (present.empty()) throw EDatabaseError(what + " (it holds no tables)");
  if (missingCount == std::size(kSchemaTables)) throw EDatabaseError(what + " (it holds none of the program's tables)");
  throw EDatabaseError(what + " (it lacks the tables " + missing + ")");
}

void OpenTestDatabase(TDbConnection& connection, const std::string& connectionText) {
  connection.ConnectionString = connectionText;
  connection.CheckBeforeWrite = CheckTestDatabase;
  // A file the machine's operators share but this account may not change: which group may.
  const std::string file = TDbConnection::FileFromConnectionString(connectionText);
  try {
    connection.Open();
  } catch (const EDatabaseError& e) {
    const std::string advice = DataAccessProblem(file);
    if (advice.empty()) throw;
    throw EDatabaseError(e.Message() + "\n" + advice);
  }
  // Opened, but this account could not make its journal or a raw-data file beside it: refused
  // now rather than at the first write.
  if (const std::string advice = DataAccessProblem(file); !advice.empty()) {
    connection.Close();
    throw EDatabaseError("The database '" + file + "' is read-only\n" + advice);
  }
}
