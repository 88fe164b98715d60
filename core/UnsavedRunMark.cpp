#include "UnsavedRunMark.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include "DataModule.h"
#include "Exceptions.h"
#include "FolderDoor.h"
#include "SqlStatement.h"
#include "Variant.h"

namespace {

namespace fs = std::filesystem;

// The "Sample Information" row a mark names: its key and its three names, as a mark wrote them.
constexpr const char* kIdentityWhere = " WHERE SampleID = ? AND ProductName = ? AND BatchNumber = ? AND SampleNumber = ?";

void BindIdentity(TSqlStatement& statement, const UnsavedRun& run) {
  statement.BindInt(1, run.SampleID);
  statement.Bind(2, Variant(run.Product));
  statement.Bind(3, Variant(run.Batch));
  statement.Bind(4, Variant(run.Sample));
}

// The names in the door's folder, sorted; none when it cannot be listed.
std::vector<std::string> NamesIn(const TFolderDoor& door) {
  std::vector<std::string> names;
  door.List(names);
  return names;
}

// A mark is a few short lines; anything longer is not one of ours and is read no further.
constexpr std::size_t kMostMarkBytes = 64 * 1024;

// Reads the mark open at `fd` (from its start).
void ReadMark(int fd, UnsavedRun& run) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() >= kMostMarkBytes) break;
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (lines.size() < 5 && start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  lines.resize(5);
  run.Product = lines[1];
  run.Batch = lines[2];
  run.Sample = lines[3];
  try {
    run.SampleID = std::stoi(lines[0]);
  } catch (const std::exception&) {
    run.SampleID = 0;
  }
  try {
    run.Steps = lines[4].empty() ? 0 : std::stoi(lines[4]);
  } catch (const std::exception&) {
    run.Steps = 0;
  }
}

}  // namespace

std::string UnsavedRun::Identity() const { return Product + " / " + Batch + " / " + Sample; }

std::string UnsavedRun::StoredText() const {
  const std::string stored = std::to_string(StepsStored);
  // More steps stored than the mark says: the run added steps its mark was not rewritten with.
  const bool known = Steps > 0 && Steps >= StepsStored;
  const std::string unit = (known ? Steps : StepsStored) == 1 ? " step stored" : " steps stored";
  return known ? stored + " of " + std::to_string(Steps) + unit : stored + unit;
}

UnsavedRunMark::UnsavedRunMark(TData_Module& dataModule)
    : m_(dataModule),
      base_(dataModule.SX_Connect.FileName() + ".unsaved-run"),
      file_(base_ + "." + std::to_string(::getpid())),
      name_(fs::path(file_).filename().string()) {}

UnsavedRunMark::~UnsavedRunMark() {
  // The mark stays for the next start unless it was cleared; only the lock goes.
  if (fd_ >= 0) ::close(fd_);
}

const TFolderDoor* UnsavedRunMark::Door(std::string& why) {
  if (!door_) try {
      const std::string folder = fs::path(base_).parent_path().string();
      door_ = std::make_unique<TFolderDoor>(folder.empty() ? std::string(".") : folder);
    } catch (const Exception& e) {
      why = e.Message();
      return nullptr;
    }
  return door_.get();
}

bool UnsavedRunMark::Set(const UnsavedRun& run) { return Write(run); }

bool UnsavedRunMark::SetSteps(int steps) {
  failure_.clear();
  if (fd_ < 0 || run_.Steps == steps) return true;
  UnsavedRun run = run_;
  run.Steps = steps;
  return Write(run);
}

bool UnsavedRunMark::Write(const UnsavedRun& run) {
  failure_.clear();
  std::string why;
  const TFolderDoor* door = Door(why);
  if (!door) {
    failure_ = "The run's mark " + file_ + " was not written (" + why + ")";
    return false;
  }
  // Written aside, locked and renamed, so that a crash leaves the old mark or the new one,
  // whole, and the mark is never seen unlocked while this program runs. The part is a new
  // file under a name nobody can guess: in a folder other accounts may write, a name known
  // beforehand could be a link planted there to a file of ours.
  std::string part;
  const int fd = door->CreateUnique(name_ + ".", ".new", part, 0644);
  if (fd < 0) return Failed("it cannot be created");
  ::flock(fd, LOCK_EX | LOCK_NB);
  const std::string text = std::to_string(run.SampleID) + '\n' + run.Product + '\n' + run.Batch + '\n' + run.Sample +
                           '\n' + std::to_string(run.Steps) + '\n';
  errno = 0;
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
    Failed("it cannot be written");
    ::close(fd);
    door->Remove(part);
    return false;
  }
  if (!door->Rename(part, name_)) {
    Failed("it cannot be put in place");
    ::close(fd);
    door->Remove(part);
    return false;
  }
  // The new name reaches the disk with the folder's entries, as the mark's text did.
  const bool synced = door->Sync();
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  run_ = run;
  if (!synced)
    failure_ = "The run's mark " + file_ + " was written, but may be lost to a power cut (" +
               TFolderDoor::LastRefusal() + ")";
  return synced;
}

bool UnsavedRunMark::Failed(const std::string& what) {
  // errno of the call that failed; a short write leaves it as it was, so it is named as such.
  const int error = errno;
  failure_ = "The run's mark " + file_ + " was not written (" + what + ": " +
             (error != 0 ? std::strerror(error) : "short write") + ")";
  return false;
}

void UnsavedRunMark::RemoveMark(const std::string& file) {
  std::string why;
  if (const TFolderDoor* door = Door(why)) door->Remove(fs::path(file).filename().string());
}

void UnsavedRunMark::Clear() {
  RemoveMark(file_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  run_ = UnsavedRun{};
}

void UnsavedRunMark::VisitMarks(const TFolderDoor& door,
                                const std::function<void(const std::string& name, int fd)>& visit,
                                std::vector<std::string>* passedOver) {
  const std::string prefix = fs::path(base_).filename().string();
  for (const std::string& name : NamesIn(door)) {
    // This program's own mark, the marks of other programs, and the single mark earlier
    // versions wrote; not the parts being written.
    if (name.rfind(prefix, 0) != 0) continue;
    if (name.size() != prefix.size() && name[prefix.size()] != '.') continue;
    if (name.ends_with(".new")) continue;
    if (name == name_ && fd_ >= 0) continue;
    // Opened once, without waiting (a FIFO is refused, not waited on), and read from the
    // descriptor whose lock says whether its program has ended.
    const int fd = door.OpenFile(name, O_RDONLY);
    if (fd < 0) {
      if (errno != ENOENT && passedOver) passedOver->push_back(TFolderDoor::LastRefusal());
      continue;
    }
    visit(name, fd);
    ::close(fd);
  }
}

std::vector<UnsavedRun> UnsavedRunMark::LeftBehind() {
  std::vector<UnsavedRun> runs;
  passedOver_.clear();
  std::string why;
  const TFolderDoor* door = Door(why);
  if (!door) {
    passedOver_.push_back(why);
    return runs;
  }
  VisitMarks(*door, [&](const std::string& name, int fd) {
    // A lock held: the program that wrote the mark still runs.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return;
    UnsavedRun run;
    ReadMark(fd, run);
    run.MarkFile = door->PathOf(name);
    bool present = false;
    if (run.SampleID > 0) {
      TSqlStatement info(m_.SX_Connect.Handle(),
                         std::string("SELECT COUNT(*) FROM \"Sample Information\"") + kIdentityWhere);
      BindIdentity(info, run);
      present = info.Step() && info.Column(0).AsInteger() > 0;
    }
    if (!present) {
      door->Remove(name);
      return;
    }
    TSqlStatement steps(m_.SX_Connect.Handle(),
                        "SELECT COUNT(DISTINCT StepNumber) FROM \"Stress Data\" WHERE SampleID = ?");
    steps.BindInt(1, run.SampleID);
    run.StepsStored = steps.Step() ? static_cast<int>(steps.Column(0).AsInteger()) : 0;
    runs.push_back(run);
  }, &passedOver_);
  return runs;
}

std::optional<UnsavedRun> UnsavedRunMark::RunningElsewhere(int sampleID) {
  std::optional<UnsavedRun> found;
  std::string why;
  const TFolderDoor* door = Door(why);
  if (!door || sampleID <= 0) return found;
  VisitMarks(*door, [&](const std::string& name, int fd) {
    if (found) return;
    // A shared lock is refused only while the program that wrote the mark holds its own; taken,
    // it goes with the descriptor and keeps nobody from the mark.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
    UnsavedRun run;
    ReadMark(fd, run);
    run.MarkFile = door->PathOf(name);
    if (run.SampleID == sampleID) found = run;
  }, nullptr);
  return found;
}

std::string UnsavedRunMark::RunningElsewhereText(const UnsavedRun& run, const std::string& notDone) {
  return "The data set " + run.Identity() + " cannot be " + notDone +
         ": a test is running on it in another program. Nothing was changed.";
}

void UnsavedRunMark::RefuseIfRunningElsewhere(int sampleID, const std::string& notDone) {
  if (const std::optional<UnsavedRun> run = RunningElsewhere(sampleID))
    throw EDatabaseError(RunningElsewhereText(*run, notDone));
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
  RemoveMark(run.MarkFile);
}

void UnsavedRunMark::Delete(const UnsavedRun& run) {
  TDbConnection& db = m_.SX_Connect;
  db.BeginTrans();
  try {
    TSqlStatement info(db.Handle(), std::string("DELETE FROM \"Sample Information\"") + kIdentityWhere);
    BindIdentity(info, run);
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
  RemoveMark(run.MarkFile);
}
