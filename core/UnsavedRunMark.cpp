#include "UnsavedRunMark.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "DataModule.h"
#include "FileSync.h"
#include "FileUtils.h"
#include "SqlStatement.h"

namespace {

namespace fs = std::filesystem;

// True when no running process holds the lock of the mark `file` (its program has ended): the
// lock can be taken here, and is dropped again at once.
bool MarkIsStale(const std::string& file) {
  const int hold = dbfile::HoldTempFile(file);
  dbfile::ReleaseTempFile(hold);
  return hold >= 0;
}

bool ReadMark(const std::string& file, UnsavedRun& run) {
  std::ifstream in(file);
  if (!in) return false;
  std::string id, steps;
  std::getline(in, id);
  std::getline(in, run.Product);
  std::getline(in, run.Batch);
  std::getline(in, run.Sample);
  std::getline(in, steps);
  try {
    run.SampleID = std::stoi(id);
  } catch (const std::exception&) {
    run.SampleID = 0;
  }
  try {
    run.Steps = steps.empty() ? 0 : std::stoi(steps);
  } catch (const std::exception&) {
    run.Steps = 0;
  }
  run.MarkFile = file;
  return true;
}

}  // namespace

std::string UnsavedRun::Identity() const { return Product + " / " + Batch + " / " + Sample; }

std::string UnsavedRun::StoredText() const {
  const std::string stored = std::to_string(StepsStored);
  const std::string unit = (Steps > 0 ? Steps : StepsStored) == 1 ? " step stored" : " steps stored";
  return Steps > 0 ? stored + " of " + std::to_string(Steps) + unit : stored + unit;
}

UnsavedRunMark::UnsavedRunMark(TData_Module& dataModule)
    : m_(dataModule),
      base_(dataModule.SX_Connect.FileName() + ".unsaved-run"),
      file_(base_ + "." + std::to_string(::getpid())) {}

UnsavedRunMark::~UnsavedRunMark() {
  // The mark stays for the next start unless it was cleared; only the lock goes.
  if (fd_ >= 0) ::close(fd_);
}

bool UnsavedRunMark::Set(const UnsavedRun& run) {
  failure_.clear();
  // Written aside, locked and renamed, so that a crash leaves the old mark or the new one,
  // whole, and the mark is never seen unlocked while this program runs. The part is a new
  // file under a name nobody can guess: in a folder other accounts may write, a name known
  // beforehand could be a link planted there to a file of ours.
  std::string part;
  const int fd = CreateUniqueFile(file_ + ".", ".new", part, 0644);
  if (fd < 0) return Failed("it cannot be created");
  ::flock(fd, LOCK_EX | LOCK_NB);
  const std::string text = std::to_string(run.SampleID) + '\n' + run.Product + '\n' + run.Batch + '\n' + run.Sample +
                           '\n' + std::to_string(run.Steps) + '\n';
  errno = 0;
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
    Failed("it cannot be written");
    ::close(fd);
    ::unlink(part.c_str());
    return false;
  }
  if (::rename(part.c_str(), file_.c_str()) != 0) {
    Failed("it cannot be put in place");
    ::close(fd);
    ::unlink(part.c_str());
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return true;
}

bool UnsavedRunMark::Failed(const std::string& what) {
  // errno of the call that failed; a short write leaves it as it was, so it is named as such.
  const int error = errno;
  failure_ = "The run's mark " + file_ + " was not written (" + what + ": " +
             (error != 0 ? std::strerror(error) : "short write") + ")";
  return false;
}

void UnsavedRunMark::Clear() {
  std::error_code ec;
  fs::remove(file_, ec);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::vector<UnsavedRun> UnsavedRunMark::LeftBehind() {
  std::vector<UnsavedRun> runs;
  const fs::path base(base_);
  std::error_code ec;
  const std::string prefix = base.filename().string();
  std::vector<std::string> marks;
  for (const fs::directory_entry& entry : fs::directory_iterator(base.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    // This program's own mark, the marks of other programs, and the single mark earlier
    // versions wrote; not the parts being written.
    if (name.rfind(prefix, 0) != 0) continue;
    if (name.size() != prefix.size() && name[prefix.size()] != '.') continue;
    if (name.ends_with(".new")) continue;
    marks.push_back(entry.path().string());
  }
  for (const std::string& mark : marks) {
    if (mark == file_ && fd_ >= 0) continue;
    if (!MarkIsStale(mark)) continue;
    UnsavedRun run;
    if (!ReadMark(mark, run)) continue;
    bool present = false;
    if (run.SampleID > 0) {
      TSqlStatement info(m_.SX_Connect.Handle(),
                         "SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = ? AND ProductName = ? AND "
                         "BatchNumber = ? AND SampleNumber = ?");
      info.BindInt(1, run.SampleID);
      info.Bind(2, Variant(run.Product));
      info.Bind(3, Variant(run.Batch));
      info.Bind(4, Variant(run.Sample));
      present = info.Step() && info.Column(0).AsInteger() > 0;
    }
    if (!present) {
      fs::remove(mark, ec);
      continue;
    }
    TSqlStatement steps(m_.SX_Connect.Handle(),
                        "SELECT COUNT(DISTINCT StepNumber) FROM \"Stress Data\" WHERE SampleID = ?");
    steps.BindInt(1, run.SampleID);
    run.StepsStored = steps.Step() ? static_cast<int>(steps.Column(0).AsInteger()) : 0;
    runs.push_back(run);
  }
  return runs;
}

std::string UnsavedRunMark::IncompleteNote(const UnsavedRun& run) {
  return "Incomplete test: the program ended before it was finished or saved (" + run.StoredText() + ").";
}

void UnsavedRunMark::Keep(const UnsavedRun& run) {
  TSqlStatement notes(m_.SX_Connect.Handle(),
                      "UPDATE \"Sample Information\" SET Notes = ? || CASE WHEN COALESCE(Notes, '') = '' THEN '' "
                      "ELSE char(13, 10) || Notes END WHERE SampleID = ?");
  notes.Bind(1, Variant(IncompleteNote(run)));
  notes.BindInt(2, run.SampleID);
  notes.Execute();
  std::error_code ec;
  fs::remove(run.MarkFile, ec);
}

void UnsavedRunMark::Delete(const UnsavedRun& run) {
  TDbConnection& db = m_.SX_Connect;
  db.BeginTrans();
  try {
    TSqlStatement info(db.Handle(),
                       "DELETE FROM \"Sample Information\" WHERE SampleID = ? AND ProductName = ? AND "
                       "BatchNumber = ? AND SampleNumber = ?");
    info.BindInt(1, run.SampleID);
    info.Bind(2, Variant(run.Product));
    info.Bind(3, Variant(run.Batch));
    info.Bind(4, Variant(run.Sample));
    if (info.Execute() > 0)
      for (const char* table : {"Stress Data", "Raw Data"}) {
        TSqlStatement rows(db.Handle(), std::string("DELETE FROM \"") + table + "\" WHERE SampleID = ?");
        rows.BindInt(1, run.SampleID);
        rows.Execute();
      }
    db.CommitTrans();
  } catch (...) {
    if (db.InTransaction()) db.RollbackTrans();
    throw;
  }
  std::error_code ec;
  fs::remove(run.MarkFile, ec);
}
