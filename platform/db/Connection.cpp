#include "Connection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>

#include "DbFailure.h"
#include "Exceptions.h"
#include "FileSync.h"
#include "FileUtils.h"
#include "SqliteFolderDoor.h"

namespace {

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TDbConnection::~TDbConnection() { Close(); }

std::string TDbConnection::FileFromConnectionString(const std::string& text) {
  if (text.find('=') == std::string::npos) return Trim(text);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    const size_t eq = part.find('=');
    if (eq != std::string::npos) {
      const std::string key = Upper(Trim(part.substr(0, eq)));
      if (key == "DBQ" || key == "DATA SOURCE") return Trim(part.substr(eq + 1));
    }
    start = end + 1;
  }
  return {};
}

void TDbConnection::Open(const std::string& connectionString) {
  ConnectionString = connectionString;
  Open();
}

void TDbConnection::Open() {
  Close();
  UseFolderDoorForSqlite();
  const std::string file = FileFromConnectionString(ConnectionString);
  if (file.empty()) throw EDatabaseError("The connection text names no database file (DBQ=)");
  const bool inMemory = file == ":memory:";
  struct stat st;
  const bool exists = !inMemory && ::stat(file.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) throw EDatabaseError("Cannot open database '" + file + "': it is a folder");
  if (!inMemory && !exists && !CreateIfMissing)
    throw EDatabaseError("Cannot open database '" + file + "': the file does not exist");
  // A file marked read-only is refused here, once, rather than at every write; the mode bits
  // are asked as well because they do not stop a privileged user.
  if (exists && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    throw EDatabaseError("The database '" + file + "' is read-only");
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
  // A compaction elsewhere replaces the file by a rename while holding its exclusive lock; a
  // file opened just before that rename would be the old, unlinked one. The first read waits
  // for the lock, so a file whose identity changed by then is opened again under its name.
  for (int attempt = 0;; ++attempt) {
    sqlite3* db = nullptr;
    TakeSqliteDoorRefusal();
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
      // The door's refusal names the file and what stands in the way; said alone.
      const bool refused = SqliteDoorRefused();
      const std::string msg = SqliteDoorRefusalOr(db ? sqlite3_errmsg(db) : "out of memory");
      sqlite3_close(db);
      throw EDatabaseError(refused ? msg : "Cannot open database '" + file + "': " + msg);
    }
    db_ = db;
    fileName_ = file;
    try {
      if (sqlite3_db_readonly(db_, "main") == 1) throw EDatabaseError("The database '" + file + "' is read-only");
      // A lock held elsewhere is waited for in short sleeps, the program's hook running between
      // them (it repaints the windows), and for BusyTimeoutMs at most.
      sqlite3_busy_handler(
          db_, [](void* self, int count) { return DatabaseBusyWait(static_cast<TDbConnection*>(self)->BusyTimeoutMs, count); },
          this);
      sqlite3_extended_result_codes(db_, 1);
      // Reading the schema fails on a file that is not a database, before anything is written.
      // A side file the door refused there (its WAL or shared memory) is said by the door's
      // sentence alone, which names it.
      sqlite3_stmt* probe = nullptr;
      int rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_step(probe) == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(db_);
      sqlite3_finalize(probe);
      if (rc != SQLITE_OK) {
        const bool refused = SqliteDoorRefused();
        const std::string msg = SqliteFailureText(db_, rc);
        throw EDatabaseError(refused ? msg : "Cannot open database '" + file + "': " + msg);
      }
      struct stat now;
      if (exists && attempt < 3 && ::stat(file.c_str(), &now) == 0 &&
          (now.st_ino != st.st_ino || now.st_dev != st.st_dev)) {
        Close();
        st = now;
        continue;
      }
      if (CheckBeforeWrite) CheckBeforeWrite(*this);
      ExecuteRaw("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;");
      return;
    } catch (...) {
      Close();
      throw;
    }
  }
}

void TDbConnection::Close() {
  cache_.clear();
  ++cacheGeneration_;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

sqlite3* TDbConnection::Handle() const {
  if (!db_) throw EDatabaseError("Connection is not open");
  return db_;
}

void TDbConnection::ExecuteRaw(const std::string& sql) {
  char* err = nullptr;
  if (const int rc = sqlite3_exec(Handle(), sql.c_str(), nullptr, nullptr, &err); rc != SQLITE_OK) {
    std::string msg = SqliteFailureText(db_, sqlite3_extended_errcode(db_));
    // The statement's own text when it is not the connection's (which the failure text holds,
    // its "disk I/O error" given the system's cause).
    if (err && msg.find(err) == std::string::npos && std::string(err) != sqlite3_errmsg(db_)) msg = err;
    sqlite3_free(err);
    throw EDatabaseError(msg);
  }
}

int TDbConnection::Execute(const std::string& accessSql, const std::vector<Variant>& params) {
  const TTranslatedSql t = TranslateSql(accessSql);
  if (params.size() < t.ParamNames.size())
    throw EDatabaseError("Parameter " + t.ParamNames[params.size()] + " has no value");
  TAttachScope attach(*this, t.Attachments);
  TSqlStatement stmt(Handle(), t.Sql);
  for (size_t i = 0; i < t.ParamNames.size(); ++i) stmt.Bind(static_cast<int>(i + 1), params[i]);
  return stmt.Execute();
}

void TDbConnection::BeginTrans() { ExecuteRaw("BEGIN IMMEDIATE"); }
void TDbConnection::CommitTrans() {
  try {
    ExecuteRaw("COMMIT");
  } catch (const EDatabaseError&) {
    // A commit that failed (a full disk, a lock) may leave the transaction open, and every later
    // write would only nest in it and be lost at close: it is rolled back here.
    ResetTransaction(*this);
    throw;
  }
}

// Does nothing when no transaction is open (SQLite rolls back by itself after some failures).
void TDbConnection::RollbackTrans() { ResetTransaction(*this); }
bool TDbConnection::InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

void TDbConnection::Attach(const std::string& fileName, const std::string& alias) {
  // SQLite would create a missing file; a statement naming another database needs it to exist.
  if (!FileExists(fileName)) throw EDatabaseError("Could not find file '" + fileName + "'");
  TSqlStatement stmt(Handle(), "ATTACH DATABASE ? AS " + QuoteIdent(alias));
  stmt.Bind(1, Variant(fileName));
  TakeSqliteDoorRefusal();
  try {
    stmt.Execute();
  } catch (const EDatabaseError& e) {
    throw EDatabaseError(SqliteDoorRefusalOr(e.Message()));
  }
}

void TDbConnection::Detach(const std::string& alias) {
  TSqlStatement stmt(Handle(), "DETACH DATABASE " + QuoteIdent(alias));
  stmt.Execute();
}

std::string TDbConnection::Image() const {
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(Handle(), "main", &size, 0);
  if (!bytes) throw EDatabaseError("Cannot copy the database '" + fileName_ + "': out of memory");
  std::string image(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  sqlite3_free(bytes);
  // The file format's write and read versions: 2 is the WAL journal.
  if (image.size() >= 20) image[18] = image[19] = 2;
  return image;
}

std::int64_t TDbConnection::LastInsertRowId() const { return sqlite3_last_insert_rowid(Handle()); }
int TDbConnection::Changes() const { return sqlite3_changes(Handle()); }

TSqlStatement& TDbConnection::Cached(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) it = cache_.emplace(sql, std::make_unique<TSqlStatement>(Handle(), sql)).first;
  it->second->Reset();
  return *it->second;
}

TAttachScope::TAttachScope(TDbConnection& conn, const std::vector<TAttachedFile>& files) : conn_(conn) {
  try {
    for (const auto& f : files) {
      conn_.Attach(f.FileName, f.Alias);
      aliases_.push_back(f.Alias);
    }
  } catch (...) {
    for (const auto& a : aliases_) conn_.Detach(a);
    throw;
  }
}

TAttachScope::~TAttachScope() {
  for (const auto& a : aliases_) {
    try {
      conn_.Detach(a);
    } catch (const EDatabaseError&) {
      // A detach only fails inside an open statement; the alias goes with the connection.
    }
  }
}

TDbTransaction::TDbTransaction(TDbConnection& conn) : conn_(conn) { conn_.BeginTrans(); }

TDbTransaction::~TDbTransaction() {
  if (!open_ || !conn_.InTransaction()) return;
  try {
    conn_.RollbackTrans();
  } catch (...) {
  }
}

void TDbTransaction::Commit() {
  conn_.CommitTrans();
  open_ = false;
}

void TDbTransaction::Rollback() {
  if (open_) conn_.RollbackTrans();
  open_ = false;
}
