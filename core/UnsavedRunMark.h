#pragma once
// The data set of a run that has not been saved yet, marked in a small file next to the test
// database. A run writes its "Sample Information" row when it starts and a stress row after
// every step; Save adds the raw data and the data set's results. A program that ends before
// Save (a crash, a kill, a power cut) leaves the mark behind with whatever reached the
// database, often a whole test.
//
// The run's mark is written in the transaction that writes its row, before the row is
// committed: no program ever sees the data set without its mark. Each mark is a file of its
// own, named after the data set's SampleID and a random token made at the run's start (never
// after the process id, which another program on a shared folder, in a container or a sandbox
// may have as well), and locked for as long as the run's program runs (the system drops the
// lock when the process ends, however it ends). The next start finds the marks whose lock is
// free and offers their data sets to be kept or deleted; a mark whose lock is held belongs to a
// program still running on the same database and is left alone. Marks of earlier versions
// (named after their process id) are read the same way.
//
// A run whose mark cannot be written or locked is noted in the test database instead (see
// UnmarkedRuns.h). And a program that cannot tell whether a data set's test still runs (a mark
// it may not read or lock, a note of a process on another computer) treats it as running.
//
// The marks lie in the database's folder, which every operator may write: they are opened,
// created, renamed and removed through the folder's door only (a FIFO, device or another
// account's link at a mark's name is passed over at once, never waited on or followed).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TData_Module;
class TFolderDoor;
struct UnmarkedRun;

struct UnsavedRun {
  int SampleID = 0;
  std::string Product;
  std::string Batch;
  std::string Sample;
  // The steps the run had when its mark was last written (the tangent-load steps a run adds
  // included; 0 when the mark does not say) and the steps whose rows reached the database
  // (filled in when a mark left behind is found).
  int Steps = 0;
  int StepsStored = 0;
  // The mark file that named the run (filled in when a mark left behind is found).
  std::string MarkFile;
  // The run was noted in the test database, its mark not written (UnmarkedRuns.h).
  bool Unmarked = false;
  // The computer of the note the administrator released the run from (Release); "" otherwise.
  std::string ReleasedFrom;
  // "Product / Batch / Sample".
  std::string Identity() const;
  // "12 of 14 steps stored", or "12 steps stored" when the run's number is not known or is
  // below the steps stored (a mark not rewritten after the run added steps).
  std::string StoredText() const;
};

// What this program can tell of a test on a data set in another program.
struct RunElsewhere {
  enum class Kind {
    None,      // no program that still runs tests it, as far as this program can see
    Running,   // another program that still runs tests it: Run says which
    Unknown,   // whether another program tests it cannot be told: Why says why not
  };
  Kind State = Kind::None;
  UnsavedRun Run;
  std::string Why;
  // Unknown only because a note of a program on another computer names the data set: that
  // computer's name (the administrator may release the data set, see Release); else "".
  std::string Computer;
};

class UnsavedRunMark {
public:
  // The marks of the database of `dataModule` are named after its file, with ".unsaved-run."
  // and the data set's SampleID and the run's token appended.
  explicit UnsavedRunMark(TData_Module& dataModule);
  ~UnsavedRunMark();
  UnsavedRunMark(const UnsavedRunMark&) = delete;
  UnsavedRunMark& operator=(const UnsavedRunMark&) = delete;

  // The run's row is written, in a transaction of the data module's connection that is not
  // committed yet: the run claims its data set. Its mark is written (Set); when no mark could be
  // written or locked, the run is noted in the database within the transaction instead
  // (Unmarked, with Failure saying why the mark was not written). Raises EDatabaseError when the
  // note is refused too; the caller then undoes the start and calls Abandon. A mark or note of an
  // earlier run of this program goes (that run is not running any more).
  void Claim(const UnsavedRun& run);
  // The start that claimed the data set was undone: its mark goes; its note went with the
  // transaction.
  void Abandon();
  // The run's row is written and the run begins: its data set is not saved yet. The mark is
  // locked until Clear or the end of the process. False when the mark could not be written
  // (a crash would then not be offered at the next start); Failure says why. A mark that was
  // put in place but whose folder could not be flushed is kept (Marked) and said in Failure.
  bool Set(const UnsavedRun& run);
  const std::string& Failure() const { return failure_; }
  // This program's run is marked: its mark is in place and locked.
  bool Marked() const { return fd_ >= 0; }
  // This program's run is noted in the database instead of marked.
  bool Unmarked() const { return noted_ != 0; }
  // The run set has `steps` steps now (it added its tangent-load steps): its mark says so. True
  // when there is no mark to rewrite; false, with Failure, when the rewrite failed (the mark
  // written before stays, locked).
  bool SetSteps(int steps);
  // Saved, or removed by the operator, or the program closes as it should: the mark goes, and
  // the note of an unmarked run. False, with Failure, when the database refused to remove the
  // note (tried again at the next Clear or Claim).
  bool Clear();
  // This program's mark ("" while none is set).
  const std::string& FileName() const { return file_; }

  // The runs of marks whose program has ended and whose "Sample Information" row (same
  // SampleID, product, batch and sample) is still there, with the steps they stored; and the
  // runs noted in the database whose process has ended, as far as this computer can tell. A mark
  // or note whose row is gone is removed; a mark another running program holds is not touched.
  // The part file of a mark whose program ended before it was put in place is removed.
  std::vector<UnsavedRun> LeftBehind();
  // What the last LeftBehind passed over at a mark's name, a sentence each naming it (a FIFO,
  // a device, another account's link, a mark that cannot be locked): it is left as it is.
  const std::vector<std::string>& PassedOver() const { return passedOver_; }
  // Keeps the data set of a run left behind: its notes say it is incomplete and its mark (or
  // note) goes. Raises EDatabaseError when the database refuses; the mark then stays for the
  // next start.
  void Keep(const UnsavedRun& run);
  // Removes the data set of a run left behind (its row and stress data, and the note of an
  // unmarked run, in one transaction) and its mark. Raises EDatabaseError when the database
  // refuses; the mark then stays.
  void Delete(const UnsavedRun& run);

  // The words put in front of the notes of a data set kept this way.
  static std::string IncompleteNote(const UnsavedRun& run);

  // Whether another program tests the data set `sampleID`: Running when the mark of a program
  // still running names it (locked) or a note names it whose process this computer sees
  // running; Unknown when a mark that names it cannot be locked, a regular file at a mark's name
  // for `sampleID` cannot be opened here (this account may not read it, or it has a second name),
  // the marks cannot be looked at, or a note names it whose process cannot be checked from here;
  // else None. A name that is no mark's name for a data set marks nothing. This
  // program's own run is not another's, and a mark or note whose program has ended is no running
  // test. Raises EDatabaseError when the notes cannot be read.
  RunElsewhere RunStateOf(int sampleID);
  // The run of another program still running whose data set is `sampleID` (RunStateOf Running).
  std::optional<UnsavedRun> RunningElsewhere(int sampleID);
  // Why the data set `sampleID` cannot be <notDone> (RunStateOf not None): "The data set P / B /
  // S cannot be <notDone>: a test is running on it in another program. Nothing was changed.", or
  // "...: whether a test is running on it in another program cannot be told (<why>). Nothing was
  // changed."; none when it may.
  std::optional<std::string> Refusal(int sampleID, const std::string& notDone);
  // Raises EDatabaseError with that sentence.
  void RefuseIfRunningElsewhere(int sampleID, const std::string& notDone);
  // The first sentence for `run`.
  static std::string RunningElsewhereText(const UnsavedRun& run, const std::string& notDone);

  // The administrator's way out of a note a program on another computer left (RunStateOf Unknown
  // with Computer set; a computer that was replaced or reinstalled never clears it): the run of
  // the data set `sampleID`, with the steps it stored, to be offered as a run whose program has
  // ended (Keep or Delete, which remove the note). Changes nothing itself. Raises EDatabaseError
  // for any other state: a data set that may be tested on this computer is never released so.
  UnsavedRun Release(int sampleID);

  // The lock call each mark's lock goes through: flock, or a stand-in (a lock refused with ENOLCK,
  // as on a network file system without locks); null puts flock back.
  using LockCall = int (*)(int fd, int operation);
  static void SetLockCall(LockCall call);

private:
  TData_Module& m_;
  std::string base_;  // database file + ".unsaved-run"
  std::string file_;  // this program's mark ("" while none is set)
  std::string name_;  // its name in the database's folder
  int fd_ = -1;       // open (and locked) while the mark is set
  UnsavedRun run_;    // what the mark (or the note) says while it is set
  int noted_ = 0;     // the SampleID of this program's note in the database (0: none)
  std::vector<int> notesLeft_;  // notes of this program that Clear could not remove
  std::vector<int> removedInStart_;  // notes the last Claim removed (back when it is undone)
  std::string failure_;  // why the last Set failed ("" when it did not)
  std::unique_ptr<TFolderDoor> door_;
  std::vector<std::string> passedOver_;

  // The database's folder, opened once; null (with `why`) when it cannot be opened.
  const TFolderDoor* Door(std::string& why);
  bool Write(const UnsavedRun& run);
  bool Failed(const std::string& file, const std::string& what);
  void RemoveMark(const std::string& file);
  // The mark of this program's earlier run goes (its name, lock and note).
  void DropOwnMark();
  // Each mark in the database's folder but this program's own, opened once without waiting, with
  // its name and descriptor (closed after the visit). What lies at a mark's name but cannot be
  // opened goes to `refused` with the error, when given; false when the folder cannot be listed.
  bool VisitMarks(const TFolderDoor& door, const std::function<void(const std::string& name, int fd)>& visit,
                  const std::function<void(const std::string& name, int error)>& refused);
  // Why the note of an unmarked run does not tell whether its program runs, and who can tell.
  static std::string NoteWhy(const UnmarkedRun& note);
  // Removes the part files of marks (written aside before their rename) whose program ended
  // before the rename.
  void SweepParts(const TFolderDoor& door);
  // "P / B / S" of the data set `sampleID` as the database holds it.
  std::string IdentityOf(int sampleID);
};
