#include "RunStore.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "FolderDoor.h"
#include "Connection.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "DbFailure.h"
#include "Exceptions.h"
#include "NoLockWait.h"
#include "Clock.h"
#include "ProgramState.h"
#include "RawDataCollector.h"
#include "SqlStatement.h"
#include "TestStressesTable.h"
#include "UnsavedRunMark.h"

namespace {

constexpr const char* kIdentityKey = "ProductName;BatchNumber;SampleNumber";
constexpr const char* kRowsKept =
    "\rThe stress data collected so far is kept in memory: remove the cause, then save the data set.";

void EnsureOpen(TDataSet& ds) {
  if (!ds.Active()) ds.Open();
}

void Commit(TDataSet& ds) {
  if (ds.LockType == ltBatchOptimistic) ds.UpdateBatch(arAll);
}

std::optional<long long> WholeNumber(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(' ');
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  if (*begin == '+') ++begin;
  long long n = 0;
  const auto [p, ec] = std::from_chars(begin, end, n);
  if (ec != std::errc() || p != end) return std::nullopt;
  return n;
}

std::string FileNamePart(std::string s) {
  std::erase_if(s, [](char c) { return std::string_view("\\/:?\"<>|.").find(c) != std::string_view::npos; });
  return s;
}

StressRow ReadStressRow(const TDataSet& ds) {
  StressRow r;
  r.SampleID = static_cast<int>(ds.FieldByName("SampleID").AsInteger());
  r.StepNumber = static_cast<int>(ds.FieldByName("StepNumber").AsInteger());
  r.StepType = static_cast<int>(ds.FieldByName("StepType").AsInteger());
  r.StressStpt = ds.FieldByName("StressStpt").AsFloat();
  r.LocusNo = static_cast<int>(ds.FieldByName("LocusNo").AsInteger());
  r.ConditionStpt = ds.FieldByName("ConditionStpt").AsFloat();
  r.NormalStress = static_cast<float>(ds.FieldByName("NormalStress").AsFloat());
  r.ShearStress = static_cast<float>(ds.FieldByName("ShearStress").AsFloat());
  r.Density = static_cast<float>(ds.FieldByName("Density").AsFloat());
  r.Temperature = static_cast<float>(ds.FieldByName("Temperature").AsFloat());
  r.Humidity = static_cast<float>(ds.FieldByName("Humidity").AsFloat());
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Data sets

std::string DbRunDataStore::DataSetFileName(const std::string& product, const std::string& batch,
                                            const std::string& sample) {
  std::string name = FileNamePart(product) + "_" + FileNamePart(batch) + "_" + FileNamePart(sample);
  // A file name holds at most 255 bytes; the extension, the temporary name a file is written
  // under and the journal beside it add up to 40 more. A longer name is cut at a character
  // boundary and ends in a number made from the whole name, so that long names differing only
  // in their ends still give different files.
  constexpr std::size_t kMaxBytes = 255 - 40;
  if (name.size() <= kMaxBytes) return name;
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  char tail[10];
  std::snprintf(tail, sizeof tail, "~%08X", static_cast<unsigned>(hash));
  std::size_t cut = kMaxBytes - 9;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + tail;
}

std::string DbRunDataStore::RawDataFile(const std::string& product, const std::string& batch,
                                        const std::string& sample) {
  return SharedFolder + DataSetFileName(product, batch, sample) + "." + FileKindExts[4];
}

bool DbRunDataStore::StoredNames(TData_Module& module, int sampleID, std::string& product, std::string& batch,
                                 std::string& sample) {
  if (sampleID <= 0) return false;
  TSqlStatement names(module.SX_Connect.Handle(),
                      "SELECT ProductName, BatchNumber, SampleNumber FROM \"Sample Information\" WHERE SampleID = ?");
  names.Bind(1, Variant(sampleID));
  if (!names.Step()) return false;
  const auto text = [&](int column) { return names.Column(column).IsNull() ? "" : names.Column(column).AsString(); };
  product = text(0);
  batch = text(1);
  sample = text(2);
  return true;
}

bool DbRunDataStore::RawFileOfAnotherDataSet(const std::string& file, int sampleID) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return false;
  TDataSet existing("ExistingRawData");
  try {
    existing.LoadFromFile(file);
    existing.First();
    return !existing.Eof() && existing.FieldByName("SampleID").AsInteger() != sampleID;
  } catch (const Exception&) {
    return false;  // a damaged file holds nothing worth keeping
  }
}

bool DbRunDataStore::SampleExists(const std::string& product, const std::string& batch, const std::string& sample) {
  TDataSet& t = m_.Tbl_SampInfo;
  EnsureOpen(t);
  return t.Locate(kIdentityKey, {product, batch, sample}, loCaseInsensitive);
}

void DbRunDataStore::DeleteDataSet(const std::string& product, const std::string& batch, const std::string& sample) {
  TDataSet& t = m_.Tbl_SampInfo;
  EnsureOpen(t);
  while (t.Locate(kIdentityKey, {product, batch, sample}, loCaseInsensitive)) {
    const auto id = t.FieldByName("SampleID").AsInteger();
    // Not the data set of another program's running test (the start is undone).
    m_.RunMark().RefuseIfRunningElsewhere(static_cast<int>(id), "overwritten by a new test");
    // The stress rows go with their data set; they are removed explicitly as well, for a
    // database whose relation does not cascade.
    TDbQuery& q = m_.tmp_query;
    q.Close();
    q.SQL.SetText("DELETE FROM \"Stress Data\" WHERE SampleID = " + std::to_string(id));
    q.ExecSQL();
    t.Delete();
    Commit(t);
  }
  if (runStart_) {
    filesAtCommit_.push_back(RawDataFile(product, batch, sample));
    return;
  }
  TFolderDoor::RemovePath(RawDataFile(product, batch, sample));
}

void DbRunDataStore::BeginRunStart() {
  EndRunStart(false);
  m_.SX_Connect.BeginTrans();
  runStart_ = true;
  claimed_ = false;
}

void DbRunDataStore::ClaimRun(int sampleID, const std::string& product, const std::string& batch,
                              const std::string& sample, int steps) {
  UnsavedRun run;
  run.SampleID = sampleID;
  run.Product = product;
  run.Batch = batch;
  run.Sample = sample;
  run.Steps = steps;
  claimed_ = true;
  m_.RunMark().Claim(run);
}

void DbRunDataStore::EndRunStart(bool commit) {
  if (!runStart_) return;
  runStart_ = false;
  std::vector<std::string> files;
  files.swap(filesAtCommit_);
  TDbConnection& c = m_.SX_Connect;
  if (commit) {
    try {
      c.CommitTrans();
    } catch (const EDatabaseError&) {
      runStart_ = true;  // the caller undoes the rest
      throw;
    }
    claimed_ = false;
    for (const std::string& file : files) TFolderDoor::RemovePath(file);
    return;
  }
  if (c.InTransaction()) ResetTransaction(c);
  // The data set the start claimed is gone with it.
  if (claimed_) m_.RunMark().Abandon();
  claimed_ = false;
  // The tables may show rows that the undo removed.
  for (TDataSet* ds : {static_cast<TDataSet*>(&m_.Tbl_SampInfo), static_cast<TDataSet*>(&m_.Qry_TestStresses)}) {
    try {
      if (ds->Active()) {
        if (ds->LockType == ltBatchOptimistic) ds->CancelBatch(arAll);
        ds->Requery();
      }
    } catch (const Exception&) {
      ds->Close();
    }
  }
}

std::string DbRunDataStore::NextSampleNumber(const std::string& product, const std::string& batch) {
  TDataSet& q = m_.Qry_AllSamp;
  long long largest = 0;
  if (RequeryWithParams(q, {product, batch}))
    for (q.First(); !q.Eof(); q.Next())
      if (const auto n = WholeNumber(q.FieldByName("SampleNumber").AsString())) largest = std::max(largest, *n);
  return std::to_string(largest + 1);
}

int DbRunDataStore::AppendSampleInformation(const std::vector<Variant>& values) {
  TDataSet& t = m_.Tbl_SampInfo;
  EnsureOpen(t);
  if (!AppendRecordValues(t, values)) return 0;
  if (t.LockType == ltBatchOptimistic) {
    try {
      t.UpdateBatch(arCurrent);
    } catch (const EDatabaseError& e) {
      // A data set that cannot be stored is not started, and its row is not left pending for
      // a later write of the table.
      t.CancelBatch(arCurrent);
      ReportDataError("The data set could not be stored: " + e.Message());
      return 0;
    }
  }
  // Kept, for a data set removed from the database while its test runs to be stored again.
  runRow_.clear();
  for (int i = 0; i < t.FieldCount(); ++i)
    if (const TField& f = t.Fields(i); !f.Calculated) runRow_.emplace_back(f.FieldName, f.Value());
  return static_cast<int>(t.FieldByName("SampleID").AsInteger());
}

const Variant* SampleRowValue(const SampleRow& row, const std::string& name) {
  for (const auto& [column, value] : row)
    if (column == name) return &value;
  return nullptr;
}

void DbRunDataStore::SetRunRowNotes(const std::string& notes) {
  if (runRow_.empty()) return;
  for (auto& [name, value] : runRow_)
    if (name == "Notes") {
      value = Variant(notes);
      return;
    }
  runRow_.emplace_back("Notes", Variant(notes));
}

int DbRunDataStore::AppendNextSample(std::vector<Variant>& values) {
  TDbConnection& c = m_.SX_Connect;
  const bool own = !c.InTransaction();
  try {
    // BEGIN IMMEDIATE: no other program writes a row between the number read and the row written.
    if (own) c.BeginTrans();
    values[3] = NextSampleNumber(values[1].AsString(), values[2].AsString());
    const int id = AppendSampleInformation(values);
    if (own) {
      if (id == 0)
        c.RollbackTrans();
      else
        c.CommitTrans();
    }
    return id;
  } catch (const EDatabaseError& e) {
    if (own && c.InTransaction()) c.RollbackTrans();
    // The table may show a row that the rollback removed.
    try {
      if (m_.Tbl_SampInfo.Active()) m_.Tbl_SampInfo.Requery();
    } catch (const EDatabaseError&) {
      m_.Tbl_SampInfo.Close();
    }
    ReportDataError("The data set could not be stored: " + e.Message());
    return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Step table

std::vector<StepRow> DbStepTableStore::Rows() const {
  TDataSet& ds = m_.Qry_TestStresses;
  if (ds.Active()) ds.Requery(); else ds.Open();
  std::vector<StepRow> rows;
  for (ds.First(); !ds.Eof(); ds.Next())
    rows.push_back({static_cast<int>(ds.FieldByName("StepNumber").AsInteger()),
                    static_cast<int>(ds.FieldByName("LocusNo").AsInteger()), ds.FieldByName("ConditionStpt").AsFloat(),
                    ds.FieldByName("StressStpt").AsFloat(), ds.FieldByName("LoadStpt").AsFloat(),
                    static_cast<int>(ds.FieldByName("StepTime").AsInteger()), ds.FieldByName("TorsionSpeed").AsFloat(),
                    static_cast<int>(ds.FieldByName("Action").AsInteger())});
  std::stable_sort(rows.begin(), rows.end(), [](const StepRow& a, const StepRow& b) { return a.StepNumber < b.StepNumber; });
  return rows;
}

void DbStepTableStore::Replace(const std::vector<StepRow>& rows) {
  StepTable table;
  table.Rows = rows;
  WriteTestStresses(m_.Qry_TestStresses, table, SetupTestType);
}

void DbStepTableStore::SetLoadStpt(int stepNumber, double load) {
  TDataSet& ds = m_.Qry_TestStresses;
  EnsureOpen(ds);
  if (!ds.Locate("StepNumber", {stepNumber})) return;
  const auto change = [&ds, load] {
    ds.Edit();
    ds.FieldByName("LoadStpt").SetValue(load);
    try {
      ds.Post();
    } catch (...) {
      ds.Cancel();
      throw;
    }
  };
  if (keeper_) {
    keeper_->WriteStepTableChange(ds, change);
    return;
  }
  change();
  Commit(ds);
}

void DbStepTableStore::AppendStep(const StepRow& r) {
  TDataSet& ds = m_.Qry_TestStresses;
  EnsureOpen(ds);
  const std::vector<Variant> values{r.StepNumber, r.LocusNo, r.ConditionStpt, r.StressStpt, r.LoadStpt, r.StepTime,
                                    r.TorsionSpeed, r.Action};
  if (keeper_) {
    keeper_->WriteStepTableChange(ds, [&ds, &values] { ds.AppendRecord(values); });
    return;
  }
  if (AppendRecordValues(ds, values)) Commit(ds);
}

// ---------------------------------------------------------------------------------------------
// Stress data

std::string DbStressDataStore::CauseOf(const std::string& failure) {
  if (IsLockFailure(failure)) return "the database is locked";
  if (failure.find("The disk is full") != std::string::npos || failure.find("disk is full") != std::string::npos)
    return "the disk is full";
  return "the database could not be written";
}

DbStressDataStore::~DbStressDataStore() { StopRetry(); }

void DbStressDataStore::SetClock(Clock* clock) {
  StopRetry();
  clock_ = clock;
  clockSerial_ = clock ? clock->Serial() : 0;
}

bool DbStressDataStore::ShowSample(int sampleID) {
  TDataSet& q = m_.Qry_CurrData;
  if (q.Active() && shownSampleID_ == sampleID) return true;
  shownSampleID_ = -1;
  // The rows of a removed data set go with the query shown afresh (it was cleared or discarded).
  if (removedSampleID_ != 0) {
    removedSampleID_ = 0;
    kept_.clear();
  }
  if (!RequeryWithParams(q, {sampleID})) return false;
  shownSampleID_ = sampleID;
  return true;
}

DbStressDataStore::Outcome DbStressDataStore::Write(TDataSet& ds, const std::function<void()>& change,
                                                    std::string& failure) {
  // Tried at once: with the run's clock the window's thread never waits for a lock.
  NoLockWait noWait(m_.SX_Connect, clock_ != nullptr);
  // The change is tried in the database as it is made, unless writes are already kept for a
  // lock (the write below tries them all). A trial that fails for a lock, a full disk or the
  // device makes the change unchecked: it is the write that says what became of it.
  const bool verify = ds.VerifyOnPost;
  struct RestoreVerify {
    TDataSet& ds;
    bool verify;
    ~RestoreVerify() { ds.VerifyOnPost = verify; }
  } restore{ds, verify};
  if (busySinceMs_ >= 0) ds.VerifyOnPost = false;
  failure.clear();
  ended_ = false;
  try {
    change();
  } catch (const EDatabaseError& e) {
    if (!IsStorageFailure(e.Message())) {
      if (&ds == &m_.Qry_CurrData && ShownSampleGone()) {
        // Kept in memory with the data set's other rows.
        ds.VerifyOnPost = false;
        change();
        KeepRemovedDataSet();
        return Outcome::Removed;
      }
      ReportDataError(std::string("Adding a record: Error adding a record.  ") + e.Message());
      return Outcome::Refused;
    }
    failure = e.Message();
    ds.VerifyOnPost = false;
    change();
  }
  if (&ds == &m_.Qry_TestStresses) ++keptSteps_;
  if (failure.empty()) {
    failure = WriteKept();
    if (refusedIn_ == &ds) return Outcome::Refused;
  }
  if (failure.empty()) {
    if (busySinceMs_ >= 0 || retryTimer_ != 0) Settled();
    return Outcome::Written;
  }
  lastFailure_ = failure;
  return Outcome::Kept;
}

std::string DbStressDataStore::WriteKept() {
  std::string failure;
  refusedIn_ = nullptr;
  const auto write = [this, &failure](TDataSet& ds, const std::function<void()>& written) {
    if (!ds.Active() || !ds.UpdatesPending()) {
      written();
      return;
    }
    try {
      ds.UpdateBatch(arAll);
      written();
    } catch (const EDatabaseError& e) {
      if (IsStorageFailure(e.Message())) {
        if (failure.empty()) failure = e.Message();
        return;
      }
      // The data set's row is gone: its rows stay kept.
      if (&ds == &m_.Qry_CurrData && ShownSampleGone()) {
        KeepRemovedDataSet();
        return;
      }
      // A row the database refuses for its content (its key is taken): it is dropped, the test
      // goes on.
      ds.CancelBatch(arAll);
      written();
      refusedIn_ = &ds;
      ReportDataError(std::string("Adding a record: Error adding a record.  ") + e.Message());
    }
  };
  if (keptSteps_ > 0) write(m_.Qry_TestStresses, [this] { keptSteps_ = 0; });
  // The rows of a removed data set wait for Save.
  if (removedSampleID_ == 0) write(m_.Qry_CurrData, [this] { kept_.clear(); });
  if (!failure.empty()) lastFailure_ = failure;
  return failure;
}

void DbStressDataStore::Kept(const std::string& failure) {
  // A full disk or a failing device ends the test: the rows stay in memory, pending, so that
  // Save writes them once the cause is gone, and the caller ends the run with this message.
  // The retries go on whatever the cause: what is kept is written once the database takes it
  // again (or by Save before that).
  if (!IsLockFailure(failure) || !clock_) {
    busySinceMs_ = -1;
    ended_ = true;
    StartRetry();
    if (OnBusy) OnBusy("");
    throw EDatabaseError(failure + kRowsKept);
  }
  // Another program holds the database: the test goes on, the rows wait in memory and are
  // written by the retry once the lock is gone; a lock held past the bound ends the test as a
  // full disk does (the retries go on: what the lock kept is written when it goes).
  const std::int64_t now = clock_->MonotonicMs();
  if (busySinceMs_ < 0) busySinceMs_ = now;
  // The bound is measured by retries about every second.
  RetryEvery(kRetryMs);
  const std::int64_t waited = now - busySinceMs_;
  if (waited >= kLockBoundMs) {
    if (OnBusy) OnBusy("");
    throw EDatabaseError(failure + "\rIt has been locked for " + std::to_string(waited / 1000) + " s." + kRowsKept);
  }
  ShowBusy();
}

void DbStressDataStore::ShowBusy() {
  // After the test's end its step text says what waits.
  if (!OnBusy || !clock_ || ended_) return;
  if (!lastFailure_.empty() && !IsLockFailure(lastFailure_)) {
    OnBusy("Database not written (" + CauseOf(lastFailure_) + "): " + WaitingWhat() + " kept and written when it can be.");
    return;
  }
  if (busySinceMs_ < 0) return;
  const std::int64_t waited = clock_->MonotonicMs() - busySinceMs_;
  // Short enough to stand on the status line beside the step and the time at 1024 px.
  OnBusy("Database locked for " + std::to_string(waited / 1000) + " s: " + WaitingWhat() +
         " kept and written when it is free.");
}

std::string DbStressDataStore::WaitingWhat() const {
  const int rows = static_cast<int>(kept_.size());
  std::string what;
  if (rows > 0 || keptSteps_ == 0) what = std::to_string(rows) + (rows == 1 ? " step result" : " step results");
  if (keptSteps_ > 0)
    what += (rows > 0 ? " and " : "") + std::to_string(keptSteps_) +
            (keptSteps_ == 1 ? " change of the step table" : " changes of the step table");
  return what + (rows + keptSteps_ == 1 ? " is" : " are");
}

void DbStressDataStore::WriteAnalysis(int sampleID, Analysis analyse) {
  analysis_ = std::move(analyse);
  analysisSampleID_ = sampleID;
  // After the step results kept before it: whatever writes them (the retry, or Save) runs it.
  if (!kept_.empty() || keptSteps_ > 0) return;
  if (RunAnalysis(false).empty() || !clock_) return;
  // Locked: the retry runs it once the database is free; the test's end says that it waits.
  if (busySinceMs_ < 0) busySinceMs_ = clock_->MonotonicMs();
  ended_ = true;
  StartRetry();
  if (OnBusy) OnBusy("");
}

void DbStressDataStore::WriteKeptAnalysis() {
  if (const std::string failure = RunAnalysis(true); !failure.empty())
    throw EDatabaseError("The results of the analysis could not be stored: " + failure);
}

std::string DbStressDataStore::RunAnalysis(bool wait) {
  if (!analysis_) return {};
  Analysis analyse;
  analyse.swap(analysis_);
  if (SlotSampleIDs[0] != analysisSampleID_) return {};
  // Without the run's clock nothing retries: it waits as long as the connection does.
  const std::string failure = analyse(wait || !clock_);
  // Kept again, unless the analysis itself gave a newer one.
  if (!failure.empty()) {
    if (!analysis_) analysis_.swap(analyse);
    lastFailure_ = failure;
  }
  return failure;
}

void DbStressDataStore::Settled() {
  // A kept analysis of a data set that is no longer the current one waits no more.
  if (analysis_ && SlotSampleIDs[0] != analysisSampleID_) analysis_ = nullptr;
  busySinceMs_ = -1;
  ended_ = false;
  StopRetry();
  retryMs_ = kRetryMs;
  if (OnBusy) OnBusy("");
  if (OnWaitingChanged) OnWaitingChanged("");
}

void DbStressDataStore::StartRetry() {
  if (retryTimer_ != 0 || !clock_) return;
  retryTimer_ = clock_->StartTimer(retryMs_, true, [this] { RetryKept(); });
}

void DbStressDataStore::RetryEvery(std::int64_t ms) {
  if (retryTimer_ != 0 && ms == retryMs_) return;
  StopRetry();
  retryMs_ = ms;
  StartRetry();
}

void DbStressDataStore::StopRetry() {
  if (retryTimer_ != 0 && clock_ && Clock::Exists(clock_, clockSerial_)) clock_->StopTimer(retryTimer_);
  retryTimer_ = 0;
}

void DbStressDataStore::RetryKept() {
  // What Save wrote, or what went with a data set cleared unsaved, waits no more.
  if (!(m_.Qry_CurrData.Active() && m_.Qry_CurrData.UpdatesPending())) {
    kept_.clear();
    removedSampleID_ = 0;
  }
  if (!(m_.Qry_TestStresses.Active() && m_.Qry_TestStresses.UpdatesPending())) keptSteps_ = 0;
  if (kept_.empty() && keptSteps_ == 0 && !analysis_) {
    Settled();
    return;
  }
  // A query being edited is left for the next round.
  for (const TDataSet* ds :
       {static_cast<const TDataSet*>(&m_.Qry_CurrData), static_cast<const TDataSet*>(&m_.Qry_TestStresses)})
    if (ds->State() == dsEdit || ds->State() == dsInsert) return;
  const std::string before = WaitingText();
  std::string failure;
  {
    NoLockWait noWait(m_.SX_Connect, clock_ != nullptr);
    failure = WriteKept();
  }
  SayRemoved();
  // The step results of a removed data set, and the analysis after them, wait for Save.
  if (failure.empty() && removedSampleID_ != 0) {
    busySinceMs_ = -1;
    StopRetry();
    retryMs_ = kRetryMs;
    if (OnBusy) OnBusy("");
    return;
  }
  // The analysis at the test's end comes after the step results it analyses.
  if (failure.empty()) {
    failure = RunAnalysis(false);
    if (failure.empty()) {
      Settled();
      return;
    }
  }
  // Whatever keeps the writes from the database, they are tried again: under a lock about every
  // second (the run's lock bound is measured by it), for a full disk or a failing device after
  // twice the last wait each time, up to kMaxRetryMs, so that a long wait costs next to nothing.
  RetryEvery(IsLockFailure(failure) ? kRetryMs : std::min(retryMs_ * 2, kMaxRetryMs));
  if (IsLockFailure(failure) && busySinceMs_ < 0 && clock_) busySinceMs_ = clock_->MonotonicMs();
  // The status names the cause in force.
  if (ended_ && OnWaitingChanged && WaitingText() != before) OnWaitingChanged(WaitingText());
  ShowBusy();
}

std::string DbStressDataStore::WaitingText() const {
  if (removedSampleID_ != 0)
    return WaitingWhat() + " kept in memory: the data set was removed from the database, and " + StoredAgainBy +
           " stores it again";
  const std::string cause = " (" + CauseOf(lastFailure_) + ")";
  if (kept_.empty() && keptSteps_ == 0)
    // Under a lock the analysis has not run yet; any other failure came as its results were
    // written, and they are stored as they were computed.
    return !analysis_ ? std::string()
           : IsLockFailure(lastFailure_)
               ? "the results are waiting for the database" + cause + " and are analysed when it is free"
               : "the results are computed and waiting for the database" + cause +
                     ": they are stored as computed when it takes them";
  return WaitingWhat() + " not stored yet" + cause + (analysis_ ? "; the results are analysed once they are" : "");
}

bool DbStressDataStore::AppendStressRow(const StressRow& r) {
  if (!ShowSample(r.SampleID)) return false;
  TDataSet& q = m_.Qry_CurrData;
  const std::vector<Variant> values{r.SampleID, r.StepNumber, r.StepType, r.StressStpt, r.LocusNo, r.ConditionStpt,
                                    static_cast<double>(r.NormalStress), static_cast<double>(r.ShearStress),
                                    static_cast<double>(r.Density), static_cast<double>(r.Temperature),
                                    static_cast<double>(r.Humidity)};
  if (removedSampleID_ == r.SampleID) {
    // Its data set is gone from the database: the row waits in memory with the others for Save.
    const bool verify = q.VerifyOnPost;
    q.VerifyOnPost = false;
    try {
      q.AppendRecord(values);
    } catch (...) {
      q.VerifyOnPost = verify;
      throw;
    }
    q.VerifyOnPost = verify;
    kept_.push_back(r);
    return true;
  }
  std::string failure;
  const Outcome outcome = Write(q, [&q, &values] { q.AppendRecord(values); }, failure);
  SayRemoved();
  switch (outcome) {
    case Outcome::Written:
    case Outcome::Removed: return true;
    case Outcome::Refused: return false;
    case Outcome::Kept: break;
  }
  kept_.push_back(r);
  Kept(failure);
  return true;
}

void DbStressDataStore::WriteStepTableChange(TDataSet& table, const std::function<void()>& change) {
  std::string failure;
  const Outcome outcome = Write(table, change, failure);
  SayRemoved();
  if (outcome != Outcome::Kept) return;
  Kept(failure);
}

bool DbStressDataStore::ShownSampleGone() const {
  if (shownSampleID_ <= 0) return false;
  TSqlStatement count(m_.SX_Connect.Handle(), "SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = ?");
  count.BindInt(1, shownSampleID_);
  return count.Step() && count.Column(0).AsInteger() == 0;
}

void DbStressDataStore::KeepRemovedDataSet() {
  removedSampleID_ = shownSampleID_;
  // The rows written before went with the data set (or lie in the database without it): every
  // row the query shows is kept.
  TDataSet& q = m_.Qry_CurrData;
  kept_.clear();
  q.DisableControls();
  const int at = q.RecNo();
  for (q.First(); !q.Eof(); q.Next()) kept_.push_back(ReadStressRow(q));
  if (at > 0) q.SetRecNo(at);
  q.EnableControls();
  sayRemoved_ = true;
}

void DbStressDataStore::SayRemoved() {
  if (!sayRemoved_) return;
  sayRemoved_ = false;
  ReportDataError("The data set " + CurrentProductName + " / " + CurrentBatchNumber + " / " + CurrentSampleNumber +
                  " is no longer in the test database: it was removed while its test was running.\rThe test goes "
                  "on. Its step results are kept in memory, and " +
                  StoredAgainBy + " stores the data set again with them.");
}

void DbStressDataStore::ForgetRemovedDataSetUnlessCurrent() {
  if (removedSampleID_ == 0) return;
  if (SlotSampleIDs[0] == removedSampleID_ && shownSampleID_ == removedSampleID_ && m_.Qry_CurrData.Active() &&
      m_.Qry_CurrData.UpdatesPending())
    return;
  removedSampleID_ = 0;
  kept_.clear();
}

void DbStressDataStore::StoreRemovedDataSet(const SampleRow& row) {
  // A removed data set cleared or discarded since is not stored again.
  ForgetRemovedDataSetUnlessCurrent();
  if (removedSampleID_ == 0) return;
  const int id = removedSampleID_;
  const auto column = [&row](const std::string& name) -> const Variant* {
    for (const auto& [n, v] : row)
      if (n == name) return &v;
    return nullptr;
  };
  const Variant* key = column("SampleID");
  if (!key || key->IsNull() || key->AsInteger() != id)
    throw EDatabaseError("The data set was removed from the database, and its sample information is not known: its " +
                         std::to_string(kept_.size()) + " step results could not be stored.");
  TDbConnection& c = m_.SX_Connect;
  {
    TDbTransaction transaction(c);
    {
      TSqlStatement taken(c.Handle(), "SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = ?");
      taken.BindInt(1, id);
      if (taken.Step() && taken.Column(0).AsInteger() > 0)
        throw EDatabaseError("The data set was removed from the database, and its SampleID " + std::to_string(id) +
                             " now belongs to another data set: its " + std::to_string(kept_.size()) +
                             " step results could not be stored.");
    }
    // Rows left without their data set (removed with the relation checks off) are this run's
    // own: a SampleID is never given twice.
    TSqlStatement orphans(c.Handle(), "DELETE FROM \"Stress Data\" WHERE SampleID = ?");
    orphans.BindInt(1, id);
    orphans.Execute();
    std::string names, marks;
    for (const auto& [name, value] : row) {
      names += (names.empty() ? "\"" : ", \"") + name + "\"";
      marks += marks.empty() ? "?" : ", ?";
    }
    TSqlStatement info(c.Handle(), "INSERT INTO \"Sample Information\" (" + names + ") VALUES (" + marks + ")");
    for (std::size_t i = 0; i < row.size(); ++i) info.Bind(static_cast<int>(i + 1), row[i].second);
    info.Execute();
    TSqlStatement stress(c.Handle(),
                         "INSERT INTO \"Stress Data\" (SampleID, StepNumber, StepType, StressStpt, LocusNo, "
                         "ConditionStpt, NormalStress, ShearStress, Density, Temperature, Humidity) VALUES "
                         "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const StressRow& r : kept_) {
      stress.Reset();
      stress.BindInt(1, id);
      stress.BindInt(2, r.StepNumber);
      stress.BindInt(3, r.StepType);
      stress.BindDouble(4, r.StressStpt);
      stress.BindInt(5, r.LocusNo);
      stress.BindDouble(6, r.ConditionStpt);
      stress.BindDouble(7, r.NormalStress);
      stress.BindDouble(8, r.ShearStress);
      stress.BindDouble(9, r.Density);
      stress.BindDouble(10, r.Temperature);
      stress.BindDouble(11, r.Humidity);
      stress.Execute();
    }
    transaction.Commit();
  }
  // Stored: the query shows the rows as the database holds them.
  removedSampleID_ = 0;
  kept_.clear();
  m_.Qry_CurrData.CancelBatch(arAll);
  shownSampleID_ = -1;
  ShowSample(id);
}

std::vector<StressRow> DbStressDataStore::LocusRows(int sampleID, int locusNo) const {
  TDataSet& q = m_.Qry_StressByLocus;
  std::vector<StressRow> rows;
  if (!RequeryWithParams(q, {sampleID, locusNo})) return rows;
  for (q.First(); !q.Eof(); q.Next()) rows.push_back(ReadStressRow(q));
  // Rows still waiting for a lock to go count as well: a tangent point is worked out from all
  // the rows of the locus.
  bool added = false;
  for (const StressRow& k : kept_)
    if (k.SampleID == sampleID && k.LocusNo == locusNo &&
        std::none_of(rows.begin(), rows.end(), [&](const StressRow& x) { return x.StepNumber == k.StepNumber; })) {
      rows.push_back(k);
      added = true;
    }
  if (added)
    std::stable_sort(rows.begin(), rows.end(), [](const StressRow& a, const StressRow& b) { return a.StepNumber < b.StepNumber; });
  return rows;
}

void DbStressDataStore::Reopen(int sampleID) {
  TDataSet& q = m_.Qry_CurrData;
  // The rows of a removed data set stay as they are, for Save; only the step table's kept
  // changes are written.
  if (removedSampleID_ != 0 && removedSampleID_ == sampleID) {
    if (keptSteps_ > 0) {
      NoLockWait noWait(m_.SX_Connect, clock_ != nullptr);
      WriteKept();
    }
    ended_ = true;
    return;
  }
  if (q.Active() || keptSteps_ > 0) {
    std::string failure;
    {
      NoLockWait noWait(m_.SX_Connect, clock_ != nullptr);
      failure = WriteKept();
    }
    SayRemoved();
    // Found removed just now: its rows stay as they are, for Save.
    if (removedSampleID_ != 0 && removedSampleID_ == sampleID) {
      ended_ = true;
      return;
    }
    if (!failure.empty()) {
      // Shown afresh the data set would lose the rows not yet written: they stay as they are.
      // A lock's rows are written by the retries once it goes; the status says they wait.
      if (IsLockFailure(failure) && clock_) {
        if (busySinceMs_ < 0) busySinceMs_ = clock_->MonotonicMs();
        StartRetry();
        ended_ = true;
        if (OnBusy) OnBusy("");
        return;
      }
      // A full disk or a failing device: said at once; the retries go on, and write them once
      // the database takes them again (or Save does).
      if (clock_) {
        busySinceMs_ = -1;
        ended_ = true;
        StartRetry();
        if (OnBusy) OnBusy("");
      }
      ReportDataError(failure + kRowsKept);
      return;
    }
    if (busySinceMs_ >= 0 || retryTimer_ != 0) Settled();
  }
  shownSampleID_ = -1;
  ShowSample(sampleID);
}

void ShowRawDataQueryRows(TData_Module& module, RawDataCollector& raw) {
  TDataSet& q = module.Qry_RawData;
  raw.ShowRowsOf(q);
  if (q.Active()) q.First();
}

void AttachRawDataQuery(TData_Module& module, RawDataCollector& raw) {
  OpenWithParams(module.Qry_RawData, {0});
  raw.Recordset = &module.Qry_RawData;
}
