#include "UnsavedRunMark.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "DataModule.h"
#include "Exceptions.h"
#include "FolderDoor.h"
#include "SqlStatement.h"
#include "UnmarkedRuns.h"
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

// A token no other program has or can guess: 16 hexadecimal digits from the system's random
// source.
std::string RandomToken() {
  std::uint64_t random = 0;
  std::size_t got = 0;
  while (got < sizeof random) {
    const ssize_t n = ::getrandom(reinterpret_cast<char*>(&random) + got, sizeof random - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < sizeof random) {
    std::random_device device;
    random = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }
  char token[17];
  std::snprintf(token, sizeof token, "%016llx", static_cast<unsigned long long>(random));
  return token;
}

// The SampleID a mark's name says ("<prefix>.<SampleID>-<token>"); none for another name, such
// as the marks of earlier versions (named after a process id) and the single mark before them.
std::optional<int> SampleIDNamedBy(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() + 1 || name.rfind(prefix + ".", 0) != 0) return std::nullopt;
  const std::string rest = name.substr(prefix.size() + 1);
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos || dash > 9 || rest.size() != dash + 17) return std::nullopt;
  int id = 0;
  for (std::size_t i = 0; i < dash; ++i) {
    if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
    id = id * 10 + (rest[i] - '0');
  }
  for (std::size_t i = dash + 1; i < rest.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(rest[i]))) return std::nullopt;
  return id;
}

// The lock call every mark goes through (flock unless a test put another in its place).
UnsavedRunMark::LockCall lockCall = nullptr;

// Takes the lock `operation` (LOCK_NB added) on the mark open at `fd`: 0, or -1 with errno set
// (EWOULDBLOCK while another descriptor holds it; ENOLCK and the like when it cannot be taken at
// all, as on a network file system without locks).
int LockMark(int fd, int operation) {
  int locked;
  do locked = (lockCall ? lockCall : ::flock)(fd, operation | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  return locked;
}


// Who may remove the file `file` from the folder `folder`, as the system decides: in a sticky
// folder its owner, the folder's owner and root; else every account that may write the folder.
std::string WhoMayRemove(const struct stat& folder, const struct stat& file) {
  std::vector<std::string> who;
  const auto add = [&who](uid_t uid) {
    const std::string account = OwnerAccountText(uid);
    if (uid != 0 && std::find(who.begin(), who.end(), account) == who.end()) who.push_back(account);
  };
  const bool sticky = (folder.st_mode & S_ISVTX) != 0;
  if ((folder.st_mode & 0002) != 0 && !sticky) return "any account";
  if (sticky) add(file.st_uid);
  add(folder.st_uid);
  if (!sticky && (folder.st_mode & 0020) != 0) {
    std::string group = "group id " + std::to_string(folder.st_gid);
    if (const ::group* g = ::getgrgid(folder.st_gid)) group = std::string(g->gr_name) + " (" + group + ")";
    who.push_back("any account of the group " + group);
  }
  std::string text;
  for (const std::string& one : who) text += one + ", ";
  return text.empty() ? "root" : text.substr(0, text.size() - 2) + " or root";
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
    : m_(dataModule), base_(dataModule.SX_Connect.FileName() + ".unsaved-run") {}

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

void UnsavedRunMark::SetLockCall(LockCall call) { lockCall = call; }

bool UnsavedRunMark::Set(const UnsavedRun& run) { return Write(run); }

void UnsavedRunMark::Claim(const UnsavedRun& run) {
  failure_.clear();
  // A note of this program's earlier run goes within the transaction (that run is not running
  // any more); undone with it, it is removed later.
  if (noted_ != 0) notesLeft_.push_back(noted_);
  noted_ = 0;
  removedInStart_ = notesLeft_;
  if (!notesLeft_.empty()) {
    for (const int id : notesLeft_) unmarkedruns::Remove(m_.SX_Connect, id);
    notesLeft_.clear();
  }
  if (Write(run)) return;
  // Put in place and locked, only not flushed to the disk: marked (Failure says so).
  if (fd_ >= 0 && run_.SampleID == run.SampleID) return;
  const std::string cause = failure_;
  DropOwnMark();
  unmarkedruns::Note(m_.SX_Connect, run, cause);
  failure_ = cause;
  noted_ = run.SampleID;
  run_ = run;
  run_.Unmarked = true;
}

void UnsavedRunMark::Abandon() {
  DropOwnMark();
  // The transaction that took the notes away was undone: they are there again.
  for (const int id : removedInStart_)
    if (std::find(notesLeft_.begin(), notesLeft_.end(), id) == notesLeft_.end()) notesLeft_.push_back(id);
  removedInStart_.clear();
  noted_ = 0;
  run_ = UnsavedRun{};
}

bool UnsavedRunMark::SetSteps(int steps) {
  failure_.clear();
  if (fd_ < 0 || run_.Steps == steps) return true;
  UnsavedRun run = run_;
  run.Steps = steps;
  return Write(run);
}

bool UnsavedRunMark::Write(const UnsavedRun& run) {
  failure_.clear();
  // The mark of the same run is rewritten under its name; a new run's mark gets a name of its own.
  const bool rewrite = fd_ >= 0 && run.SampleID == run_.SampleID;
  const std::string file = rewrite ? file_ : base_ + "." + std::to_string(run.SampleID) + "-" + RandomToken();
  const std::string name = fs::path(file).filename().string();
  std::string why;
  const TFolderDoor* door = Door(why);
  if (!door) {
    failure_ = "The run's mark " + file + " was not written (" + why + ")";
    return false;
  }
  // Written aside, locked and renamed, so that a crash leaves the old mark or the new one,
  // whole, and the mark is never seen unlocked while this program runs. The part is a new
  // file under a name nobody can guess: in a folder other accounts may write, a name known
  // beforehand could be a link planted there to a file of ours.
  std::string part;
  const int fd = door->CreateUnique(name + ".", ".new", part, 0644);
  if (fd < 0) return Failed(file, "it cannot be created");
  const auto drop = [&](const std::string& what) {
    Failed(file, what);
    ::close(fd);
    door->Remove(part);
    return false;
  };
  // A mark other programs could take the lock of would tell them this program had ended.
  if (LockMark(fd, LOCK_EX) != 0) return drop("it cannot be locked");
  // Other accounts' programs read the mark and take its lock: it is readable whatever this
  // account's umask.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || ((st.st_mode & 0444) != 0444 && ::fchmod(fd, (st.st_mode & 07777) | 0444) != 0))
    return drop("it cannot be made readable to other accounts");
  const std::string text = std::to_string(run.SampleID) + '\n' + run.Product + '\n' + run.Batch + '\n' + run.Sample +
                           '\n' + std::to_string(run.Steps) + '\n';
  errno = 0;
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0)
    return drop("it cannot be written");
  if (!door->Rename(part, name)) return drop("it cannot be put in place");
  // The new name reaches the disk with the folder's entries, as the mark's text did.
  const bool synced = door->Sync();
  if (fd_ >= 0) {
    // The mark of this program's earlier run goes before its lock.
    if (!rewrite) door->Remove(name_);
    ::close(fd_);
  }
  fd_ = fd;
  file_ = file;
  name_ = name;
  run_ = run;
  if (!synced)
    failure_ = "The run's mark " + file_ + " was written, but may be lost to a power cut (" +
               TFolderDoor::LastRefusal() + ")";
  return synced;
}

bool UnsavedRunMark::Failed(const std::string& file, const std::string& what) {
  // errno of the call that failed; a short write leaves it as it was, so it is named as such.
  const int error = errno;
  failure_ = "The run's mark " + file + " was not written (" + what + ": " +
             (error != 0 ? std::strerror(error) : "short write") + ")";
  return false;
}

void UnsavedRunMark::RemoveMark(const std::string& file) {
  std::string why;
  if (const TFolderDoor* door = Door(why)) door->Remove(fs::path(file).filename().string());
}

void UnsavedRunMark::DropOwnMark() {
  if (fd_ < 0) return;
  RemoveMark(file_);
  ::close(fd_);
  fd_ = -1;
  file_.clear();
  name_.clear();
}

bool UnsavedRunMark::Clear() {
  failure_.clear();
  DropOwnMark();
  if (noted_ != 0) notesLeft_.push_back(noted_);
  noted_ = 0;
  removedInStart_.clear();
  run_ = UnsavedRun{};
  if (notesLeft_.empty()) return true;
  try {
    for (const int id : notesLeft_) unmarkedruns::Remove(m_.SX_Connect, id);
    notesLeft_.clear();
    return true;
  } catch (const EDatabaseError& e) {
    failure_ = "The note of the run in the test database was not removed (" + e.Message() +
               "); it is tried again at the next Save or close.";
    return false;
  }
}

bool UnsavedRunMark::VisitMarks(const TFolderDoor& door,
                                const std::function<void(const std::string& name, int fd)>& visit,
                                const std::function<void(const std::string& name, int error)>& refused) {
  const std::string prefix = fs::path(base_).filename().string();
  std::vector<std::string> names;
  if (!door.List(names)) return false;
  for (const std::string& name : names) {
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
      const int error = errno;
      if (error != ENOENT && refused) refused(name, error);
      continue;
    }
    visit(name, fd);
    ::close(fd);
  }
  return true;
}

std::vector<UnsavedRun> UnsavedRunMark::LeftBehind() {
  std::vector<UnsavedRun> runs;
  passedOver_.clear();
  std::string why;
  const TFolderDoor* door = Door(why);
  if (!door) passedOver_.push_back(why);
  const auto present = [this](const UnsavedRun& run) {
    if (run.SampleID <= 0) return false;
    TSqlStatement info(m_.SX_Connect.Handle(),
                       std::string("SELECT COUNT(*) FROM \"Sample Information\"") + kIdentityWhere);
    BindIdentity(info, run);
    return info.Step() && info.Column(0).AsInteger() > 0;
  };
  const auto stored = [this](UnsavedRun& run) {
    TSqlStatement steps(m_.SX_Connect.Handle(),
                        "SELECT COUNT(DISTINCT StepNumber) FROM \"Stress Data\" WHERE SampleID = ?");
    steps.BindInt(1, run.SampleID);
    run.StepsStored = steps.Step() ? static_cast<int>(steps.Column(0).AsInteger()) : 0;
  };
  if (door) SweepParts(*door);
  if (door &&
      !VisitMarks(*door, [&](const std::string& name, int fd) {
        if (LockMark(fd, LOCK_EX) != 0) {
          // A lock held: the program that wrote the mark still runs. A lock that cannot be
          // taken says nothing: the mark is left as it is.
          if (errno != EWOULDBLOCK)
            passedOver_.push_back("The mark \"" + door->PathOf(name) + "\" cannot be locked: " +
                                  std::strerror(errno) + "; whether its program still runs cannot be told.");
          return;
        }
        UnsavedRun run;
        ReadMark(fd, run);
        run.MarkFile = door->PathOf(name);
        if (!present(run)) {
          door->Remove(name);
          return;
        }
        stored(run);
        runs.push_back(run);
      }, [&](const std::string&, int) { passedOver_.push_back(TFolderDoor::LastRefusal()); }))
    passedOver_.push_back(TFolderDoor::LastRefusal());
  // The runs noted in the database whose process has ended, as far as this computer can tell.
  for (const UnmarkedRun& note : unmarkedruns::All(m_.SX_Connect)) {
    if (note.Run.SampleID == noted_ || note.Process.SeenFromHere() != ProcessIdentity::Liveness::Ended) continue;
    UnsavedRun run = note.Run;
    if (!present(run)) {
      unmarkedruns::Remove(m_.SX_Connect, run.SampleID);
      continue;
    }
    stored(run);
    runs.push_back(run);
  }
  return runs;
}

void UnsavedRunMark::SweepParts(const TFolderDoor& door) {
  const std::string prefix = fs::path(base_).filename().string();
  std::vector<std::string> names;
  if (!door.List(names)) return;
  const auto hex = [](const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
  };
  for (const std::string& name : names) {
    // "<mark's name>.<8 hexadecimal digits>.new": the part a mark is written into before its
    // rename. Nothing else is touched.
    constexpr std::size_t kTail = 1 + 8 + 4;
    if (name.size() <= kTail || !name.ends_with(".new") || name[name.size() - kTail] != '.' ||
        !hex(name.substr(name.size() - kTail + 1, 8)) ||
        !SampleIDNamedBy(name.substr(0, name.size() - kTail), prefix))
      continue;
    const int fd = door.OpenFile(name, O_RDONLY);
    if (fd < 0) continue;
    // Its lock free, its program has ended (or has only just made it: a part written within the
    // last minute is left to its program).
    struct stat open {}, here {};
    const bool ended = ::fstat(fd, &open) == 0 && ::time(nullptr) - open.st_mtime > 60 &&
                       LockMark(fd, LOCK_EX) == 0 && door.Stat(name, here) &&
                       here.st_dev == open.st_dev && here.st_ino == open.st_ino;
    if (ended) door.Remove(name);
    ::close(fd);
  }
}

std::string UnsavedRunMark::IdentityOf(int sampleID) {
  TSqlStatement info(m_.SX_Connect.Handle(),
                     "SELECT ProductName, BatchNumber, SampleNumber FROM \"Sample Information\" WHERE SampleID = ?");
  info.BindInt(1, sampleID);
  if (!info.Step()) return "of SampleID " + std::to_string(sampleID);
  UnsavedRun run;
  run.Product = info.Column(0).AsString();
  run.Batch = info.Column(1).AsString();
  run.Sample = info.Column(2).AsString();
  return run.Identity();
}

RunElsewhere UnsavedRunMark::RunStateOf(int sampleID) {
  RunElsewhere found;
  if (sampleID <= 0) return found;
  // The first reason kept; a mark of a program still running outweighs any.
  const auto unknown = [&found](const std::string& why) {
    if (found.State != RunElsewhere::Kind::None) return;
    found.State = RunElsewhere::Kind::Unknown;
    found.Why = why;
  };
  std::string why;
  const TFolderDoor* door = Door(why);
  if (!door) {
    unknown("the marks of running tests beside the test database cannot be looked at: " + why);
  } else {
    const std::string prefix = fs::path(base_).filename().string();
    const bool listed = VisitMarks(*door, [&](const std::string& name, int fd) {
      if (found.State == RunElsewhere::Kind::Running) return;
      // A shared lock is refused only while the program that wrote the mark holds its own; taken,
      // it goes with the descriptor and keeps nobody from the mark.
      if (LockMark(fd, LOCK_SH) == 0) return;
      const int error = errno;
      UnsavedRun run;
      ReadMark(fd, run);
      run.MarkFile = door->PathOf(name);
      if (run.SampleID != sampleID) return;
      if (error == EWOULDBLOCK) {
        found.State = RunElsewhere::Kind::Running;
        found.Run = run;
        found.Why.clear();
        return;
      }
      unknown("its mark " + run.MarkFile + " cannot be locked here: " + std::strerror(error));
    }, [&](const std::string& name, int error) {
      // What lies at a name of a mark's form for this data set and cannot be opened here may be the
      // mark of its running test: a mark this account may not read, or one given a second name
      // (which the door refuses to open). Another name is no mark, nor anything but a regular file
      // (a FIFO, a device, a folder, a link): no run writes one.
      const std::optional<int> named = SampleIDNamedBy(name, prefix);
      if (!named || *named != sampleID) return;
      const std::string refusal = TFolderDoor::LastRefusal();
      struct stat st {}, folder {};
      if (!door->Stat(name, st) || !S_ISREG(st.st_mode) || ::fstat(door->Fd(), &folder) != 0) return;
      const std::string file = door->PathOf(name);
      if (error == EMLINK) {
        unknown("the mark " + file + ", made by " + OwnerAccountText(st.st_uid) +
                ", has another name as well and is not opened here. " + refusal +
                " Once it has one name again, this refusal ends");
        return;
      }
      unknown("the mark " + file + ", made by " + OwnerAccountText(st.st_uid) + ", cannot be read by this account: " +
              std::strerror(error) + "; if no test runs on the data set, removing that file ends this refusal, which " +
              WhoMayRemove(folder, st) + " may do");
    });
    if (!listed)
      unknown("the marks of running tests beside the test database cannot be listed: " + TFolderDoor::LastRefusal());
  }
  if (found.State == RunElsewhere::Kind::Running || sampleID == noted_) return found;
  if (const std::optional<UnmarkedRun> note = unmarkedruns::Find(m_.SX_Connect, sampleID)) {
    switch (note->Process.SeenFromHere()) {
      case ProcessIdentity::Liveness::Running:
        found.State = RunElsewhere::Kind::Running;
        found.Run = note->Run;
        found.Why.clear();
        break;
      case ProcessIdentity::Liveness::Ended: break;
      case ProcessIdentity::Liveness::Unknown:
        // A mark's reason found first stands (and keeps the data set from being released).
        if (found.State != RunElsewhere::Kind::None) break;
        found.State = RunElsewhere::Kind::Unknown;
        found.Run = note->Run;
        found.Why = NoteWhy(*note);
        if (!note->MayBeThisComputer()) found.Computer = note->Host.empty() ? "an unknown computer" : note->Host;
        break;
    }
  }
  return found;
}

std::string UnsavedRunMark::NoteWhy(const UnmarkedRun& note) {
  const std::string started = "its test was started " + note.Who() +
                              ", which could not write its mark beside the test database; ";
  if (note.MayBeThisComputer()) {
    const ProcessIdentity here = ProcessIdentity::OfThisProcess();
    // The same boot and process-id namespace: a process of its id is there, hidden from this
    // account.
    if (!here.Namespace.empty() && note.Process.Namespace == here.Namespace && note.Process.Boot == here.Boot)
      return started + "its process is still there on this computer, hidden from this account, which cannot see "
                       "whether it is that program; the account that ran it, " +
             (note.Account.empty() ? std::string("not known") : note.Account) +
             ", or root may, and once the process has ended the next start of any account on this computer offers "
             "the data set";
    return started + "only a program in the same container or sandbox of this computer can tell whether it still "
                     "runs, and there the next start after it has ended offers the data set";
  }
  const std::string host = note.Host.empty() ? std::string("that computer") : note.Host;
  return started + "only a program on " + host + " can tell whether it still runs, and there the next start after "
         "it has ended offers the data set; if no program on " + host + " runs it any more (the computer was "
         "replaced or reinstalled), the administrator can release the data set with Delete, which names the "
         "computer and asks first";
}

UnsavedRun UnsavedRunMark::Release(int sampleID) {
  const RunElsewhere state = RunStateOf(sampleID);
  if (state.State != RunElsewhere::Kind::Unknown || state.Computer.empty())
    throw EDatabaseError("The data set " + IdentityOf(sampleID) +
                         " was not released: only the data set of a test started on another computer, whose "
                         "program only that computer can see, can be released. Nothing was changed.");
  UnsavedRun run = state.Run;
  run.ReleasedFrom = state.Computer;
  TSqlStatement steps(m_.SX_Connect.Handle(),
                      "SELECT COUNT(DISTINCT StepNumber) FROM \"Stress Data\" WHERE SampleID = ?");
  steps.BindInt(1, run.SampleID);
  run.StepsStored = steps.Step() ? static_cast<int>(steps.Column(0).AsInteger()) : 0;
  return run;
}

std::optional<UnsavedRun> UnsavedRunMark::RunningElsewhere(int sampleID) {
  RunElsewhere state = RunStateOf(sampleID);
  if (state.State != RunElsewhere::Kind::Running) return std::nullopt;
  return state.Run;
}

std::string UnsavedRunMark::RunningElsewhereText(const UnsavedRun& run, const std::string& notDone) {
  return "The data set " + run.Identity() + " cannot be " + notDone +
         ": a test is running on it in another program. Nothing was changed.";
}

std::optional<std::string> UnsavedRunMark::Refusal(int sampleID, const std::string& notDone) {
  const RunElsewhere state = RunStateOf(sampleID);
  switch (state.State) {
    case RunElsewhere::Kind::None: return std::nullopt;
    case RunElsewhere::Kind::Running: return RunningElsewhereText(state.Run, notDone);
    case RunElsewhere::Kind::Unknown: break;
  }
  return "The data set " + IdentityOf(sampleID) + " cannot be " + notDone +
         ": whether a test is running on it in another program cannot be told (" + state.Why +
         "). Nothing was changed.";
}

void UnsavedRunMark::RefuseIfRunningElsewhere(int sampleID, const std::string& notDone) {
  if (const std::optional<std::string> refusal = Refusal(sampleID, notDone)) throw EDatabaseError(*refusal);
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
  if (!run.Unmarked) {
    notes.Execute();
    RemoveMark(run.MarkFile);
    return;
  }
  TDbConnection& db = m_.SX_Connect;
  db.BeginTrans();
  try {
    notes.Execute();
    unmarkedruns::Remove(db, run.SampleID);
    db.CommitTrans();
  } catch (...) {
    if (db.InTransaction()) db.RollbackTrans();
    throw;
  }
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
    if (run.Unmarked) unmarkedruns::Remove(db, run.SampleID);
    db.CommitTrans();
  } catch (...) {
    if (db.InTransaction()) db.RollbackTrans();
    throw;
  }
  if (!run.Unmarked) RemoveMark(run.MarkFile);
}
