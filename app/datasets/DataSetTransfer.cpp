#include "DataSetTransfer.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "Connection.h"
#include "Exceptions.h"
#include "ExchangeFiles.h"
#include "FileSync.h"
#include "FileUtils.h"
#include "FolderDoor.h"
#include "RunStore.h"
#include "Schema.h"
#include "SqlStatement.h"
#include "UnsavedRunMark.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAlias = "transfer_db";
constexpr const char* kSampleTable = "Sample Information";
constexpr const char* kStressTable = "Stress Data";
// Data sets of a backup committed together.
constexpr std::size_t kBackupGroupSize = 250;

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Copies the file `source` into the open file `fd`; empty when done, else what failed.
std::string CopyBytes(const std::string& source, int fd) {
  const int in = TFolderDoor::OpenPath(source, O_RDONLY);
  if (in < 0) return TFolderDoor::LastRefusal();
  char buffer[65536];
  std::string failed;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = std::strerror(errno);
    if (n <= 0) break;
    for (ssize_t done = 0; done < n && failed.empty();) {
      const ssize_t w = ::write(fd, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) failed = std::strerror(w < 0 ? errno : ENOSPC);
      else done += w;
    }
    if (!failed.empty()) break;
  }
  ::close(in);
  return failed;
}
std::string In(const std::string& schema, const std::string& table) { return Quoted(schema) + "." + Quoted(table); }

std::vector<std::string> Columns(TDbConnection& c, const std::string& schema, const std::string& table) {
  std::vector<std::string> names;
  TSqlStatement st(c.Handle(), "SELECT name FROM pragma_table_info(?, ?)");
  st.Bind(1, Variant(table));
  st.Bind(2, Variant(schema));
  while (st.Step()) names.push_back(st.Column(0).AsString());
  return names;
}

// The columns both tables hold, SampleID first.
std::vector<std::string> SharedColumns(TDbConnection& c, const std::string& from, const std::string& to,
                                       const std::string& table) {
  const std::vector<std::string> target = Columns(c, to, table);
  std::vector<std::string> shared{"SampleID"};
  for (const std::string& name : Columns(c, from, table))
    if (name != "SampleID" && std::find(target.begin(), target.end(), name) != target.end()) shared.push_back(name);
  return shared;
}

// INSERT INTO to.table (SampleID, c...) SELECT ?1, c... FROM from.table WHERE SampleID = ?2, the
// columns both tables hold.
std::unique_ptr<TSqlStatement> CopyStatement(TDbConnection& c, const std::string& from, const std::string& to,
                                             const std::string& table) {
  const std::vector<std::string> cols = SharedColumns(c, from, to, table);
  std::string list, rest;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    list += (i ? ", " : "") + Quoted(cols[i]);
    if (i) rest += ", " + Quoted(cols[i]);
  }
  return std::make_unique<TSqlStatement>(c.Handle(), "INSERT INTO " + In(to, table) + " (" + list + ") SELECT ?1" +
                                                         rest + " FROM " + In(from, table) + " WHERE SampleID = ?2");
}

void CopyRows(TSqlStatement& st, int id, int newID) {
  st.Reset();
  st.BindInt(1, newID);
  st.BindInt(2, id);
  st.Execute();
}

}  // namespace

// The statements of one transfer, each prepared once; they go before the file is detached.
struct TransferStatements {
  explicit TransferStatements(TDbConnection& connection) : c(connection) {}
  TSqlStatement& Get(const std::string& sql) {
    std::unique_ptr<TSqlStatement>& st = byText[sql];
    if (st)
      st->Reset();
    else
      st = std::make_unique<TSqlStatement>(c.Handle(), sql);
    return *st;
  }
  TDbConnection& c;
  std::map<std::string, std::unique_ptr<TSqlStatement>> byText;
};

namespace {

void DeleteDataSet(TransferStatements& c, const std::string& schema, int id) {
  // The stress rows are removed explicitly as well, for a file whose relation does not cascade.
  for (const char* table : {kStressTable, kSampleTable}) {
    TSqlStatement& st = c.Get("DELETE FROM " + In(schema, table) + " WHERE SampleID = ?");
    st.BindInt(1, id);
    st.Execute();
  }
}

struct Identity {
  bool found = false;
  std::string text;  // "product / batch / sample"
};

Identity IdentityOf(TransferStatements& c, const std::string& schema, int id) {
  // Empty fields (data sets of older installations) read as empty texts.
  TSqlStatement& st = c.Get("SELECT COALESCE(ProductName, ''), COALESCE(BatchNumber, ''), COALESCE(SampleNumber, '') "
                            "FROM " + In(schema, kSampleTable) + " WHERE SampleID = ?");
  st.BindInt(1, id);
  Identity r;
  if (st.Step()) {
    r.found = true;
    r.text = st.Column(0).AsString() + " / " + st.Column(1).AsString() + " / " + st.Column(2).AsString();
  }
  st.Reset();
  return r;
}

// Whether the receiving file's row `id` is the same data set as the sending file's row `id`.
bool SameDataSet(TransferStatements& c, const std::string& from, const std::string& to, int id) {
  TSqlStatement& st = c.Get("SELECT COUNT(*) FROM " + In(to, kSampleTable) + " d, " + In(from, kSampleTable) +
                                   " s WHERE d.SampleID = ?1 AND s.SampleID = ?1 AND d.ProductName IS s.ProductName"
                                   " AND d.BatchNumber IS s.BatchNumber AND d.SampleNumber IS s.SampleNumber"
                                   " AND d.TestDate IS s.TestDate");
  st.BindInt(1, id);
  st.Step();
  const bool same = st.Column(0).AsInteger() > 0;
  st.Reset();
  return same;
}

std::int64_t NumberOf(TDbConnection& c, const std::string& sql) {
  TSqlStatement st(c.Handle(), sql);
  return st.Step() ? st.Column(0).AsInteger() : 0;
}

// A new backup file that is to hold every data set of the working database takes the two tables
// whole, their row records as they are (what a per-data-set copy would give, as no SampleID can
// meet another in an empty file). Only when both files hold the same columns in the same order,
// every SampleID is asked for and every stress row belongs to a data set. True when copied; on
// false nothing was copied and the data sets go one by one (which names one that fails).
bool CopyWholeTables(TDbConnection& c, const std::vector<int>& ids) {
  for (const char* table : {kSampleTable, kStressTable})
    if (Columns(c, "main", table) != Columns(c, kAlias, table)) return false;
  std::vector<int> wanted = ids;
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  std::vector<int> present;
  {
    TSqlStatement st(c.Handle(), "SELECT SampleID FROM " + In("main", kSampleTable) + " ORDER BY SampleID");
    while (st.Step()) present.push_back(static_cast<int>(st.Column(0).AsInteger()));
  }
  if (present.empty() || present != wanted) return false;
  if (NumberOf(c, "SELECT (SELECT COUNT(*) FROM " + In(kAlias, kSampleTable) + ") + (SELECT COUNT(*) FROM " +
                      In(kAlias, kStressTable) + ")") != 0)
    return false;
  if (NumberOf(c, "SELECT COUNT(*) FROM (SELECT DISTINCT SampleID FROM " + In("main", kStressTable) +
                      ") WHERE SampleID NOT IN (SELECT SampleID FROM " + In("main", kSampleTable) + ")") != 0)
    return false;
  try {
    TDbTransaction t(c);
    for (const char* table : {kSampleTable, kStressTable})
      c.ExecuteRaw("INSERT INTO " + In(kAlias, table) + " SELECT * FROM " + In("main", table));
    t.Commit();
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}

int NextFreeID(TransferStatements& c, const std::string& schema) {
  TSqlStatement& st = c.Get("SELECT COALESCE(MAX(SampleID), 0) + 1 FROM " + In(schema, kSampleTable));
  st.Step();
  const int next = static_cast<int>(st.Column(0).AsInteger());
  st.Reset();
  return next;
}


}  // namespace

TDataSetTransfer::TDataSetTransfer(TDbConnection& working, LogLine log, UnsavedRunMark* runs)
    : working_(working), log_(std::move(log)), runs_(runs) {}

void TDataSetTransfer::CheckDatabaseFile(const std::string& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) throw EDatabaseError("\"" + file + "\" does not exist.");
  bool attached = false;
  try {
    working_.Attach(file, kAlias);
    attached = true;
    std::vector<std::string> present;
    TSqlStatement st(working_.Handle(), "SELECT name FROM " + In(kAlias, "sqlite_master") + " WHERE type = 'table'");
    while (st.Step()) present.push_back(st.Column(0).AsString());
    for (const char* table : kSchemaTables)
      if (std::none_of(present.begin(), present.end(),
                       [&](const std::string& name) { return strcasecmp(name.c_str(), table) == 0; }))
        throw EDatabaseError("it lacks the table \"" + std::string(table) + "\"");
  } catch (const EDatabaseError& e) {
    // A file the folder door refused to open (its sentence, "Cannot open ...", names the file and
    // what stands in the way) is said to be that, not to be no database.
    if (!attached && e.Message().rfind("Cannot ", 0) == 0) throw;
    if (attached) working_.Detach(kAlias);
    throw EDatabaseError("\"" + file + "\" is not a Sarnix Vuzi Pro database (" + e.Message() + ").");
  }
  working_.Detach(kAlias);
}

void TDataSetTransfer::Backup(const std::string& target, const std::string& blank, const std::vector<int>& ids,
                              bool archive) {
  // The data set of another program's running test leaves the working database by no archive:
  // such an archive is refused whole, before any file is made.
  if (archive && runs_)
    for (const int id : ids) runs_->RefuseIfRunningElsewhere(id, "archived");
  std::error_code ec;
  if (fs::exists(target, ec)) {
    CheckDatabaseFile(target);
    Transfer(target, target, ids, true, archive);
    return;
  }
  if (!fs::is_regular_file(blank, ec))
    throw EDatabaseError("The blank database \"" + blank +
                         "\" is missing, so no backup file can be made. Run sarnix-setup to put it in place.");
  try {
    CheckDatabaseFile(blank);
  } catch (const EDatabaseError& e) {
    throw EDatabaseError("The blank database cannot be used, so no backup file can be made: " + e.Message());
  }
  // Copied under a new temporary name first, so a failed copy leaves no half file under the
  // name. The target's folder may be one every operator writes: the copy is made through its
  // door, under a name nobody can tell beforehand, and never through a link.
  std::unique_ptr<TFolderDoor> door;
  try {
    door = std::make_unique<TFolderDoor>(ExtractFilePath(target));
  } catch (const EFOpenError& e) {
    throw EDatabaseError("\"" + target + "\" could not be made: " + e.Message());
  }
  const std::string targetName = ExtractFileName(target);
  std::string tempName;
  const int tempFd = door->CreateUnique("." + targetName + ".partial-", "", tempName);
  if (tempFd < 0) throw EDatabaseError("\"" + target + "\" could not be made: " + TFolderDoor::LastRefusal());
  const std::string temp = door->PathOf(tempName);
  auto removeTemp = [&] {
    for (const char* ending : {"", "-journal", "-wal", "-shm"}) door->Remove(tempName + ending);
  };
  std::string failed = CopyBytes(blank, tempFd);
  ::close(tempFd);
  // An archive's data sets leave the working database one by one: the file has its name first
  // (where nothing stands meanwhile: a link put there is not replaced, nor followed).
  if (failed.empty() && archive && !door->RenameNoReplace(tempName, targetName)) failed = TFolderDoor::LastRefusal();
  if (!failed.empty()) {
    removeTemp();
    throw EDatabaseError("\"" + target + "\" could not be made: " + failed);
  }
  if (archive) {
    CheckDatabaseFile(target);
    Transfer(target, target, ids, true, archive);
    return;
  }
  // A new backup file is filled under the temporary name and gets the target's name once it is
  // complete and on the disk. The data sets copied before a failure stay copied: the file is put
  // in place with them, and the failure is reported after.
  std::exception_ptr failure;
  try {
    CheckDatabaseFile(temp);
    Transfer(temp, target, ids, true, false, true);
  } catch (const EDatabaseError&) {
    failure = std::current_exception();
  }
  try {
    if (!freshFileDone_) throw EDatabaseError("it could not be finished");
    dbfile::SyncFile(temp);
    dbfile::ReplaceFile(temp, target);
  } catch (const EDatabaseError& e) {
    removeTemp();
    stored_.clear();
    if (failure) std::rethrow_exception(failure);
    throw EDatabaseError("\"" + target + "\" could not be made: " + e.Message());
  }
  if (failure) std::rethrow_exception(failure);
}

void TDataSetTransfer::Restore(const std::string& source, const std::vector<int>& ids) {
  CheckDatabaseFile(source);
  Transfer(source, source, ids, false, false);
}

void TDataSetTransfer::Transfer(const std::string& file, const std::string& shownName, const std::vector<int>& ids,
                                bool toFile, bool archive, bool freshFile) {
  stored_.clear();
  freshFileDone_ = false;
  working_.Attach(file, kAlias);
  struct Detach {
    TDbConnection& c;
    ~Detach() {
      try {
        c.Detach(kAlias);
      } catch (...) {
      }
    }
  } detach{working_};
  const std::string from = toFile ? "main" : kAlias;
  const std::string to = toFile ? kAlias : "main";
  // A backup copy is made with the file's syncs left to the end (the data sets stay in the
  // working database, so a crash loses nothing) and commits its data sets in groups, a failed
  // one leaving the group's data sets before it copied; an archive, whose data sets leave the
  // working database, and a restore commit every data set durably on its own.
  const bool quickCopy = toFile && !archive;
  if (quickCopy) working_.ExecuteRaw(std::string("PRAGMA \"") + kAlias + "\".synchronous = NORMAL");
  // A new backup file that nothing else reads before it is complete is written with its rollback
  // journal in memory (a failed group is still undone) and without syncs, and is put back in the
  // journal mode it was made with and flushed whole at the end, whether or not all data sets went.
  struct FinishFreshFile {
    TDataSetTransfer& self;
    bool fresh;
    std::string journalMode;
    ~FinishFreshFile() {
      if (!fresh || journalMode.empty()) return;
      try {
        self.working_.ExecuteRaw(std::string("PRAGMA \"") + kAlias + "\".synchronous = FULL; PRAGMA \"" + kAlias +
                                 "\".journal_mode = " + journalMode);
        self.freshFileDone_ = true;
      } catch (const EDatabaseError&) {
        // freshFileDone_ stays false: the file is not put in place.
      }
    }
  } finishFreshFile{*this, freshFile, {}};
  if (freshFile) {
    {
      TSqlStatement mode(working_.Handle(), std::string("PRAGMA \"") + kAlias + "\".journal_mode");
      finishFreshFile.journalMode = mode.Step() ? mode.Column(0).AsString() : "";
    }
    if (finishFreshFile.journalMode.empty() ||
        finishFreshFile.journalMode.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
      throw EDatabaseError("the journal mode of \"" + shownName + "\" cannot be read");
    working_.ExecuteRaw(std::string("PRAGMA \"") + kAlias + "\".journal_mode = MEMORY; PRAGMA \"" + kAlias +
                        "\".synchronous = OFF");
  }
  // A backup copy is made with the relation checks off: each data set's sample row goes in before
  // its stress rows, in the same transaction, so no check could fail; the working database is not
  // written. The checks are on again before the transfer returns.
  struct RelationChecksOff {
    TDbConnection& c;
    bool off = false;
    ~RelationChecksOff() {
      if (!off) return;
      try {
        c.ExecuteRaw("PRAGMA foreign_keys = ON");
      } catch (const EDatabaseError&) {
      }
    }
  } relationChecksOff{working_};
  if (quickCopy && !working_.InTransaction()) {
    relationChecksOff.off = true;
    working_.ExecuteRaw("PRAGMA foreign_keys = OFF");
  }
  const std::size_t groupSize = quickCopy ? kBackupGroupSize : 1;
  if (freshFile && CopyWholeTables(working_, ids)) {
    stored_ = ids;
    return;
  }
  TransferStatements statements(working_);
  // The data set of another program's running test is replaced by no restore: such a restore is
  // refused whole.
  if (runs_ && !toFile)
    for (const int id : ids)
      if (IdentityOf(statements, to, id).found && SameDataSet(statements, from, to, id))
        runs_->RefuseIfRunningElsewhere(id, "replaced by the one restored");
  const std::unique_ptr<TSqlStatement> copySample = CopyStatement(working_, from, to, kSampleTable);
  const std::unique_ptr<TSqlStatement> copyStress = CopyStatement(working_, from, to, kStressTable);
  std::optional<TDbTransaction> group;
  std::size_t groupStart = 0;  // index in `ids` of the open group's first data set
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const int id = ids[i];
    const Identity identity = IdentityOf(statements, from, id);
    if (!identity.found) {
      stored_.push_back(0);
      continue;
    }
    try {
      if (!group) {
        group.emplace(working_);
        groupStart = i;
      }
      stored_.push_back(CopyOne(statements, from, to, id, shownName, *copySample, *copyStress, true));
      if (i + 1 - groupStart >= groupSize || i + 1 == ids.size()) {
        group->Commit();
        group.reset();
      }
      if (archive) {
        // Removed only once its copy is stored in the archive.
        TDbTransaction t(working_);
        DeleteDataSet(statements, "main", id);
        t.Commit();
      }
    } catch (const EDatabaseError& e) {
      std::size_t stoppedAt = i;
      if (group) {
        // The failed data set goes with the group's transaction; the group's data sets before
        // it are copied again and kept. Should that fail too, the transfer stopped at the
        // group's first data set.
        group->Rollback();
        group.reset();
        stored_.resize(i);
        try {
          TDbTransaction again(working_);
          for (std::size_t j = groupStart; j < i; ++j)
            if (stored_[j] != 0) CopyOne(statements, from, to, ids[j], shownName, *copySample, *copyStress, false);
          again.Commit();
        } catch (const EDatabaseError&) {
          stoppedAt = groupStart;
          stored_.resize(groupStart);
        }
      }
      const int stopID = ids[stoppedAt];
      const std::string text = stoppedAt == i ? identity.text : IdentityOf(statements, from, stopID).text;
      throw EDatabaseError("The data set " + text + " (SampleID " + std::to_string(stopID) + ") could not be " +
                           (archive ? "archived" : "copied") + ": " + e.Message());
    }
  }
  // A data set stored under another SampleID takes its raw readings along, unless the data set
  // it was copied from stays in the working database and keeps them (a backup copy).
  if (!toFile || archive)
    for (std::size_t i = 0; i < stored_.size(); ++i) {
      if (stored_[i] == 0 || stored_[i] == ids[i]) continue;
      TSqlStatement& st = statements.Get("SELECT COALESCE(ProductName, ''), COALESCE(BatchNumber, ''), "
                                         "COALESCE(SampleNumber, '') FROM " + In(to, kSampleTable) +
                                         " WHERE SampleID = ?");
      st.BindInt(1, stored_[i]);
      std::string raw;
      if (st.Step())
        raw = DbRunDataStore::RawDataFile(st.Column(0).AsString(), st.Column(1).AsString(), st.Column(2).AsString());
      st.Reset();
      if (raw.empty()) continue;
      try {
        RetagRawDataFile(raw, ids[i], stored_[i]);
      } catch (const EDatabaseError& e) {
        if (log_) log_(e.Message());
      }
    }
  // Everything copied reaches the disk before the backup is reported done.
  if (quickCopy && !freshFile) working_.ExecuteRaw(std::string("PRAGMA \"") + kAlias + "\".wal_checkpoint(TRUNCATE)");
}

int TDataSetTransfer::CopyOne(TransferStatements& statements, const std::string& from, const std::string& to, int id,
                              const std::string& fileName, TSqlStatement& copySample, TSqlStatement& copyStress,
                              bool log) {
  int newID = id;
  if (IdentityOf(statements, to, id).found) {
    if (SameDataSet(statements, from, to, id)) {
      DeleteDataSet(statements, to, id);
    } else {
      newID = NextFreeID(statements, to);
      if (log && log_)
        log_("SampleID " + std::to_string(id) + " belongs to another data set in " +
             (to == "main" ? std::string("the working database") : "\"" + fileName + "\"") + "; the data set " +
             IdentityOf(statements, from, id).text + " is stored under SampleID " + std::to_string(newID) + ".");
    }
  }
  CopyRows(copySample, id, newID);
  CopyRows(copyStress, id, newID);
  return newID;
}
