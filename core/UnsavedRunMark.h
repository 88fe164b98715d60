#pragma once
// The data set of a run that has not been saved yet, marked in a small file next to the test
// database. A run writes its "Sample Information" row when it starts and a stress row after
// every step; Save adds the raw data and the data set's results. A program that ends before
// Save (a crash, a kill, a power cut) leaves the mark behind with whatever reached the
// database, often a whole test.
//
// Each running program marks its run in a file of its own and holds a lock on it for as long as
// it runs (the system drops the lock when the process ends, however it ends). The next start
// finds the marks whose lock is free and offers their data sets to be kept or deleted; a mark
// whose lock is held belongs to a program still running on the same database and is left alone.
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
  // "Product / Batch / Sample".
  std::string Identity() const;
  // "12 of 14 steps stored", or "12 steps stored" when the run's number is not known or is
  // below the steps stored (a mark not rewritten after the run added steps).
  std::string StoredText() const;
};

class UnsavedRunMark {
public:
  // The marks of the database of `dataModule` are named after its file, with ".unsaved-run."
  // and the process id appended.
  explicit UnsavedRunMark(TData_Module& dataModule);
  ~UnsavedRunMark();
  UnsavedRunMark(const UnsavedRunMark&) = delete;
  UnsavedRunMark& operator=(const UnsavedRunMark&) = delete;

  // The run's row is written and the run begins: its data set is not saved yet. The mark is
  // locked until Clear or the end of the process. False when the mark could not be written
  // (a crash would then not be offered at the next start); Failure says why.
  bool Set(const UnsavedRun& run);
  const std::string& Failure() const { return failure_; }
  // The run set has `steps` steps now (it added its tangent-load steps): its mark says so. True
  // when there is no mark to rewrite; false, with Failure, when the rewrite failed (the mark
  // written before stays, locked).
  bool SetSteps(int steps);
  // Saved, or removed by the operator, or the program closes as it should.
  void Clear();
  const std::string& FileName() const { return file_; }

  // The runs of marks whose program has ended and whose "Sample Information" row (same
  // SampleID, product, batch and sample) is still there, with the steps they stored. A mark
  // whose row is gone is removed; a mark another running program holds is not touched.
  std::vector<UnsavedRun> LeftBehind();
  // What the last LeftBehind passed over at a mark's name, a sentence each naming it (a FIFO,
  // a device, another account's link): it is left as it is.
  const std::vector<std::string>& PassedOver() const { return passedOver_; }
  // Keeps the data set of a run left behind: its notes say it is incomplete and its mark goes.
  // Raises EDatabaseError when the database refuses; the mark then stays for the next start.
  void Keep(const UnsavedRun& run);
  // Removes the data set of a run left behind (its row and stress data, in one transaction)
  // and its mark. Raises EDatabaseError when the database refuses; the mark then stays.
  void Delete(const UnsavedRun& run);

  // The words put in front of the notes of a data set kept this way.
  static std::string IncompleteNote(const UnsavedRun& run);

  // The run of another program still running on this database (its mark locked) whose data set
  // is `sampleID`; none when no program that is still running tests it. This program's own run
  // is not another's, and a mark whose program has ended (its lock free) is no running test.
  std::optional<UnsavedRun> RunningElsewhere(int sampleID);
  // Raises EDatabaseError when another program runs a test on the data set `sampleID`: "The
  // data set P / B / S cannot be <notDone>: a test is running on it in another program. Nothing
  // was changed."
  void RefuseIfRunningElsewhere(int sampleID, const std::string& notDone);
  // That sentence for `run`.
  static std::string RunningElsewhereText(const UnsavedRun& run, const std::string& notDone);

private:
  TData_Module& m_;
  std::string base_;  // database file + ".unsaved-run"
  std::string file_;  // this program's mark
  std::string name_;  // its name in the database's folder
  int fd_ = -1;       // open (and locked) while the mark is set
  UnsavedRun run_;    // what the mark says while it is set
  std::string failure_;  // why the last Set failed ("" when it did not)
  std::unique_ptr<TFolderDoor> door_;
  std::vector<std::string> passedOver_;

  // The database's folder, opened once; null (with `why`) when it cannot be opened.
  const TFolderDoor* Door(std::string& why);
  bool Write(const UnsavedRun& run);
  bool Failed(const std::string& what);
  void RemoveMark(const std::string& file);
  // Each mark in the database's folder but this program's own, opened once without waiting, with
  // its name and descriptor (closed after the visit); what lies at a mark's name but cannot be
  // opened as a file is said in `passedOver` when given.
  void VisitMarks(const TFolderDoor& door, const std::function<void(const std::string& name, int fd)>& visit,
                  std::vector<std::string>* passedOver);
};
