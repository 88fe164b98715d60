/*
 * Keeps one database row per run that has no mark file, holding the run's identity and that of the
 * process behind it. Note creates the table on demand and writes the row, while Remove, Find and
 * All treat a missing table as holding no notes. Writing and reading share one column list and
 * rely on its order. No function here begins or commits a transaction, so a note stands or falls
 * with the caller's.
 */
#include "UnmarkedRuns.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "Connection.h"
#include "DateUtils.h"
#include "SqlStatement.h"
#include "Variant.h"

namespace {

// The quotes belong to the SQL identifier, which contains a space; TableExists compares the bare
// name as text.
constexpr const char* kTable = "\"Unmarked Runs\"";
// Note binds its parameters in this order counting from 1, and Read takes columns counting from 0:
// Uid is parameter 14 and column 13. A new column has to be added in all three places and in the
// CREATE TABLE.
constexpr const char* kColumns =
    "SampleID, ProductName, BatchNumber, SampleNumber, Steps, Account, Host, Started, Machine, Boot, PidNamespace, "
    "Pid, StartTicks, Uid, Cause";

// Asked before each read or delete, because preparing a statement on a missing table fails.
bool TableExists(TDbConnection& db) {
  TSqlStatement st(db.Handle(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'Unmarked Runs'");
  return st.Step();
}

std::string ThisAccount() {
  // A user id without an account entry gives a null pointer; the number then stands in for the
  // name.
  if (const passwd* pw = ::getpwuid(::getuid())) return pw->pw_name;
  return "user " + std::to_string(::getuid());
}

std::string ThisHost() {
  // Zero-filled and passed one byte short, so the name stays terminated even when it is cut off.
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "an unnamed computer";
  return name;
}

UnmarkedRun Read(const TSqlStatement& st) {
  UnmarkedRun n;
  n.Run.SampleID = static_cast<int>(st.Column(0).AsInteger());
  n.Run.Product = st.Column(1).AsString();
  n.Run.Batch = st.Column(2).AsString();
  n.Run.Sample = st.Column(3).AsString();
  n.Run.Steps = static_cast<int>(st.Column(4).AsInteger());
  // Not a column: being in this table implies it. Keep and Delete in UnsavedRunMark use it to
  // remove the note instead of a mark file.
  n.Run.Unmarked = true;
  n.Account = st.Column(5).AsString();
  n.Host = st.Column(6).AsString();
  n.Started = st.Column(7).AsFloat();
  n.Process.Machine = st.Column(8).AsString();
  n.Process.Boot = st.Column(9).AsString();
  n.Process.Namespace = st.Column(10).AsString();
  n.Process.Pid = st.Column(11).AsInteger();
  n.Process.StartTicks = st.Column(12).AsInteger();
  // A missing user id becomes -1, since 0 would mean root.
  n.Process.Uid = st.Column(13).Type() == TVarType::Null ? -1 : st.Column(13).AsInteger();
  n.Cause = st.Column(14).AsString();
  return n;
}

}  // namespace

std::string UnmarkedRun::Who() const {
  return "by a program of " + (Account.empty() ? std::string("an unknown account") : Account) + " on " +
         (Host.empty() ? std::string("an unknown computer") : Host) + (Started > 0 ? " at " + DateTimeToStr(Started) : "");
}

// False only if both machines and the noted host are known and both comparisons differ. In doubt
// the answer is true, which leaves RunElsewhere::Computer empty, so Release refuses the data set.
bool UnmarkedRun::MayBeThisComputer() const {
  const ProcessIdentity here = ProcessIdentity::OfThisProcess();
  return Process.Machine.empty() || here.Machine.empty() || Process.Machine == here.Machine || Host.empty() ||
         Host == ThisHost();
}

namespace unmarkedruns {

void Note(TDbConnection& db, const UnsavedRun& run, const std::string& cause) {
  db.ExecuteRaw(std::string("CREATE TABLE IF NOT EXISTS ") + kTable +
                " (SampleID INTEGER PRIMARY KEY, ProductName TEXT, BatchNumber TEXT, SampleNumber TEXT, Steps INTEGER, "
                "Account TEXT, Host TEXT, Started FLOAT, Machine TEXT, Boot TEXT, PidNamespace TEXT, Pid INTEGER, "
                "StartTicks INTEGER, Uid INTEGER, Cause TEXT)");
  const ProcessIdentity self = ProcessIdentity::OfThisProcess();
  // SampleID is the primary key, so a second note for the same run replaces the first instead of
  // failing.
  TSqlStatement st(db.Handle(), std::string("INSERT OR REPLACE INTO ") + kTable + " (" + kColumns +
                                    ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  st.BindInt(1, run.SampleID);
  st.Bind(2, Variant(run.Product));
  st.Bind(3, Variant(run.Batch));
  st.Bind(4, Variant(run.Sample));
  st.BindInt(5, run.Steps);
  st.Bind(6, Variant(ThisAccount()));
  st.Bind(7, Variant(ThisHost()));
  st.BindDouble(8, Now());
  st.Bind(9, Variant(self.Machine));
  st.Bind(10, Variant(self.Boot));
  st.Bind(11, Variant(self.Namespace));
  st.BindInt(12, self.Pid);
  st.BindInt(13, self.StartTicks);
  st.BindInt(14, self.Uid);
  st.Bind(15, Variant(cause));
  st.Execute();
}

void Remove(TDbConnection& db, int sampleID) {
  if (!TableExists(db)) return;
  TSqlStatement st(db.Handle(), std::string("DELETE FROM ") + kTable + " WHERE SampleID = ?");
  st.BindInt(1, sampleID);
  st.Execute();
}

std::optional<UnmarkedRun> Find(TDbConnection& db, int sampleID) {
  if (!TableExists(db)) return std::nullopt;
  TSqlStatement st(db.Handle(), std::string("SELECT ") + kColumns + " FROM " + kTable + " WHERE SampleID = ?");
  st.BindInt(1, sampleID);
  if (!st.Step()) return std::nullopt;
  return Read(st);
}

// Collects the rows before returning, so LeftBehind can remove notes while it walks the result.
std::vector<UnmarkedRun> All(TDbConnection& db) {
  std::vector<UnmarkedRun> notes;
  if (!TableExists(db)) return notes;
  TSqlStatement st(db.Handle(), std::string("SELECT ") + kColumns + " FROM " + kTable + " ORDER BY SampleID");
  while (st.Step()) notes.push_back(Read(st));
  return notes;
}

}  // namespace unmarkedruns
