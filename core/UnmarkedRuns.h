#pragma once
// The runs whose mark could not be written beside the test database (a folder this account may
// not create files in, a mark that cannot be locked), noted in the test database itself in the
// table "Unmarked Runs", in the transaction that writes the run's "Sample Information" row. Other
// programs never find the run's mark; the note tells them that the data set belongs to a run,
// and which process runs it, so that they refuse to delete or replace it until the note goes
// (its Save, or the offer at a start after its program has ended).
//
// The table is made by the first note; a database without it holds no unmarked run, and earlier
// versions of the program, which do not know the table, leave it alone.
#include <optional>
#include <string>
#include <vector>

#include "ProcessIdentity.h"
#include "UnsavedRunMark.h"

class TDbConnection;

struct UnmarkedRun {
  UnsavedRun Run;
  std::string Account;  // the account that ran it
  std::string Host;     // the computer's name
  double Started = 0;   // TDateTime of the note
  ProcessIdentity Process;
  std::string Cause;    // why its mark was not written

  // "by a program of nobody on lab-pc-2 at 12/03/2024 10:15:00".
  std::string Who() const;
  // The note may be of a program on this computer: its machine is this one's, or cannot be told
  // (a machine or a computer's name not noted or not known here, or this computer's name).
  bool MayBeThisComputer() const;
};

namespace unmarkedruns {

// The note of `run`, run by this process, whose mark was not written for `cause`; replaces a
// note of the same SampleID. Raises EDatabaseError when the database refuses.
void Note(TDbConnection& db, const UnsavedRun& run, const std::string& cause);
// Removes the note of `sampleID` (none: nothing happens). Raises EDatabaseError.
void Remove(TDbConnection& db, int sampleID);
// The note of `sampleID`, if any.
std::optional<UnmarkedRun> Find(TDbConnection& db, int sampleID);
// Every note, in SampleID order.
std::vector<UnmarkedRun> All(TDbConnection& db);

}  // namespace unmarkedruns
