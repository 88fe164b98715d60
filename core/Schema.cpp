#include "Schema.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "CommonDataFolder.h"
#include "Connection.h"
#include "Exceptions.h"
#include "FileSync.h"
#include "FileUtils.h"
#include "FolderDoor.h"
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

namespace {

TNewDatabaseFileHook newDatabaseFileHook;

void NewDatabaseFileStep(const std::string& step, const std::string& temp) {
  if (newDatabaseFileHook) newDatabaseFileHook(step, temp);
}

// The refusal when something other than a file stands at the database's name `name` (`st`,
// what stands there) by the time the new database is to go there: said as what it is, with the
// way out; a file there is a database another program made meanwhile.
std::string StandsAtTheName(const struct stat& st, const std::string& fileName) {
  const char* what = S_ISDIR(st.st_mode)    ? "a folder"
                     : S_ISLNK(st.st_mode)  ? "a link"
                     : S_ISFIFO(st.st_mode) ? "a FIFO"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                     : S_ISREG(st.st_mode)  ? nullptr
                                            : "a device";
  if (!what) return "The database \"" + fileName + "\" exists already";
  return "Cannot create the database \"" + fileName + "\": it is " + what +
         ", not a file (put there while the database was made); move it away and run again.";
}

}  // namespace

TNewDatabaseFileHook SetNewDatabaseFileHook(TNewDatabaseFileHook hook) {
  return std::exchange(newDatabaseFileHook, std::move(hook));
}

void CreateDatabaseFile(const std::string& fileName) {
  const std::string name = ExtractFileName(fileName);
  const std::string failed = "Cannot create the database \"" + fileName + "\": ";
  // Everything below goes through the folder, opened once: a name swapped for a link meanwhile
  // (in the machine's common folder, by any operator) leads nowhere.
  std::unique_ptr<TFolderDoor> door;
  try {
    door = std::make_unique<TFolderDoor>(ExtractFilePath(fileName));
  } catch (const EFOpenError& e) {
    throw EDatabaseError(failed + e.Message());
  }
  struct stat st {};
  if (door->Stat(name, st)) {
    if (S_ISLNK(st.st_mode)) {
      // A link of the user's own (or root's, or in a folder nobody else may write) names where
      // the database goes, as it did; another account's link in a shared folder is refused.
      std::string resolved;
      if (!TFolderDoor::Resolve(fileName, resolved)) throw EDatabaseError(failed + TFolderDoor::LastRefusal());
      if (resolved != fileName) return CreateDatabaseFile(resolved);
    }
    throw EDatabaseError(StandsAtTheName(st, fileName));
  }
  // Made whole in memory and written to a new file under a name nobody can tell beforehand,
  // through the descriptor it was made with. SQLite never opens the new file by a name, so no
  // journal, WAL or shared-memory file is made beside it, where another account of the folder
  // could have put something first. The file is this account's alone until it is written,
  // flushed, read back whole and put in place: nobody else can write into it meanwhile (in the
  // machine's common folder any operator could otherwise write their bytes into the file root
  // is making, or open it then to write later). It is put in place where it never replaces
  // anything that stands at the name by then, so nothing is ever made where a link points; only
  // when the name leads to it does it get the folder's permissions (0666 less the umask, and the
  // group's in the common folder), and only then is it the new database.
  std::string image;
  {
    TDbConnection memory(":memory:");
    memory.CreateIfMissing = true;
    memory.Open();
    CreateSchema(memory);
    image = memory.Image();
  }
  std::string temp;
  const int fd = door->CreateUniquePrivate("." + name + ".new-", "", temp);
  if (fd < 0) throw EDatabaseError(failed + TFolderDoor::LastRefusal());
  int error = 0;
  for (std::size_t done = 0; done < image.size() && error == 0;) {
    const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n == 0 || errno != EINTR)
      error = n == 0 ? EIO : errno;
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  bool whole = error == 0;
  if (whole) {
    std::string back(image.size() + 1, '\0');
    std::size_t got = 0;
    for (ssize_t n = 0; got < back.size() && (n = ::pread(fd, back.data() + got, back.size() - got,
                                                          static_cast<off_t>(got))) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        break;
      }
      got += static_cast<std::size_t>(n);
    }
    whole = error == 0 && got == image.size() && back.compare(0, got, image) == 0;
  }
  // Only while the name still leads to the file made is it renamed in or removed: whatever was
  // put in its place is not ours.
  struct stat made {}, named {};
  const auto leadsToMade = [&](const std::string& at) {
    return door->Stat(at, named) && made.st_dev == named.st_dev && made.st_ino == named.st_ino;
  };
  NewDatabaseFileStep("written", door->PathOf(temp));
  const bool same = ::fstat(fd, &made) == 0 && leadsToMade(temp);
  const std::string swapped = "another file was put in place of \"" + door->PathOf(temp) + "\" while it was written";
  if (error != 0 || !whole || !same) {
    ::close(fd);
    if (same) door->Remove(temp);
    throw EDatabaseError(failed + (error != 0 ? std::string(std::strerror(error))
                                   : !whole   ? "it did not read back as written; nothing was put in place"
                                              : swapped + "; nothing was put in place"));
  }
  if (!door->RenameNoReplace(temp, name)) {
    const int renameError = errno;
    const std::string why = TFolderDoor::LastRefusal();
    ::close(fd);
    if (leadsToMade(temp)) door->Remove(temp);
    struct stat there {};
    if (renameError == EEXIST && door->Stat(name, there)) throw EDatabaseError(StandsAtTheName(there, fileName));
    throw EDatabaseError(renameError == EEXIST ? "The database \"" + fileName + "\" exists already" : failed + why);
  }
  NewDatabaseFileStep("renamed", door->PathOf(temp));
  // Put in place is only the file made here: a file swapped in at the temporary name just
  // before the rename went in instead, and is not called a new database.
  if (!leadsToMade(name)) {
    ::close(fd);
    throw EDatabaseError(failed + swapped + "; what stands at \"" + fileName + "\" is not the new database");
  }
  const bool shared = ::fchmod(fd, static_cast<mode_t>(door->NewFileMode())) == 0;
  const int chmodError = errno;
  ::close(fd);
  door->Sync();
  if (!shared)
    throw EDatabaseError(failed + "it was made, but cannot be given its permissions: " + std::strerror(chmodError));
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
