#pragma once
// The connection to one SQLite database file, opened from the program's connection text.
// Every connection runs with foreign keys on, a busy time-out and the WAL journal.
// Opening refuses a file marked read-only and runs the caller's schema check before the
// first write, so a file that is refused keeps every byte it had.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SqlStatement.h"
#include "SqlTranslator.h"
#include "Variant.h"

struct sqlite3;

class TDbConnection {
public:
  TDbConnection() = default;
  explicit TDbConnection(std::string connectionString) : ConnectionString(std::move(connectionString)) {}
  ~TDbConnection();
  TDbConnection(const TDbConnection&) = delete;
  TDbConnection& operator=(const TDbConnection&) = delete;

  // "DSN=...;DBQ=<file>;UID=...;PWD=..." (only DBQ= is used; "Data Source=" is accepted too),
  // or a plain file name. Changing it while connected takes effect at the next Open.
  std::string ConnectionString;
  int BusyTimeoutMs = 5000;
  // The program creates no database; tools and tests may.
  bool CreateIfMissing = false;
  // Run by Open after the file is opened and before anything is written to it (the journal
  // mode included); it may only read, and raises EDatabaseError to refuse the file.
  std::function<void(TDbConnection&)> CheckBeforeWrite;

  static std::string FileFromConnectionString(const std::string& text);

  // Raises EDatabaseError naming the file when it is missing (unless CreateIfMissing), a
  // folder, read-only, not a database or refused by CheckBeforeWrite.
  void Open();
  void Open(const std::string& connectionString);
  void Close();
  bool Connected() const { return db_ != nullptr; }
  const std::string& FileName() const { return fileName_; }

  // Runs one statement of the program's SQL dialect with positional parameter values.
  // Returns the number of changed rows. Attachments named by IN 'file' are made for the
  // statement and removed after it.
  int Execute(const std::string& accessSql, const std::vector<Variant>& params = {});
  // Runs SQLite SQL as it is (several statements allowed, no parameters).
  void ExecuteRaw(const std::string& sqliteSql);

  void BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const;

  // ATTACH DATABASE ? AS alias, the file name bound as a parameter.
  void Attach(const std::string& fileName, const std::string& alias);
  void Detach(const std::string& alias);

  // The main database as the bytes of a database file in WAL journal mode (as Open leaves every
  // file): a database made in memory is written out by its maker, whose file SQLite then never
  // opens by a name, so no side file is ever made beside it.
  std::string Image() const;

  std::int64_t LastInsertRowId() const;
  int Changes() const;
  sqlite3* Handle() const;

  // A prepared statement kept for the life of the connection (for the dataset writes).
  TSqlStatement& Cached(const std::string& sqliteSql);
  // Counts the closes: a statement taken from Cached under another count is gone.
  std::uint64_t CacheGeneration() const { return cacheGeneration_; }

private:
  sqlite3* db_ = nullptr;
  std::string fileName_;
  std::map<std::string, std::unique_ptr<TSqlStatement>> cache_;
  std::uint64_t cacheGeneration_ = 0;
};

// A transaction for the life of the scope: begun at construction (BEGIN IMMEDIATE), rolled back
// when the scope is left without Commit (a failed rollback is not raised from the destructor).
class TDbTransaction {
public:
  explicit TDbTransaction(TDbConnection& conn);
  ~TDbTransaction();
  TDbTransaction(const TDbTransaction&) = delete;
  TDbTransaction& operator=(const TDbTransaction&) = delete;
  void Commit();
  void Rollback();

private:
  TDbConnection& conn_;
  bool open_ = true;
};

// Attaches the files of a translated statement for the life of the scope.
class TAttachScope {
public:
  TAttachScope(TDbConnection& conn, const std::vector<TAttachedFile>& files);
  ~TAttachScope();
  TAttachScope(const TAttachScope&) = delete;
  TAttachScope& operator=(const TAttachScope&) = delete;

private:
  TDbConnection& conn_;
  std::vector<std::string> aliases_;
};
