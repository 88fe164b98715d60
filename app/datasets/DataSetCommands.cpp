#include "DataSetCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "reports/AnalysisReportCommands.h"
#include "ConvUtils.h"
#include "CoreHelpers.h"
#include "DataSetXlsExport.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "DbFailure.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "ExchangeFiles.h"
#include "FileDialogSetup.h"
#include "FileUtils.h"
#include "FolderDoor.h"
#include "LinkEnd.h"
#include "ProgramState.h"
#include "RunStore.h"
#include "Units.h"
#include "UnsavedRunMark.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCorruptRawData = "The Raw Data is corrupt and cannot be displayed.";

// The hourglass for the life of a command, on every path out of it.
class BusyCursor {
public:
  explicit BusyCursor(IProgressView& p) : p_(p) { p_.SetBusyCursor(true); }
  ~BusyCursor() { p_.SetBusyCursor(false); }

private:
  IProgressView& p_;
};

// The settings stay as the user left them while a command changes the window on its own.
class SettingsWritesHeld {
public:
  explicit SettingsWritesHeld(IDataSetView& v) : v_(v) { v_.HoldSettingsWrites(true); }
  ~SettingsWritesHeld() { v_.HoldSettingsWrites(false); }

private:
  IDataSetView& v_;
};

// A sheet in front that the command takes away comes back to the front when it is offered again
// (see IDataSetView::KeepSheetsInFront).
class KeptInFront {
public:
  explicit KeptInFront(IDataSetView& v) : v_(v) { v_.KeepSheetsInFront(true); }
  ~KeptInFront() { v_.KeepSheetsInFront(false); }

private:
  IDataSetView& v_;
};

std::string TypeName(int testType, const char* const (&names)[4]) {
  return testType >= 0 && testType <= 3 ? names[testType] : "";
}

// Raises EDatabaseError when a stress row of the data set in memory is not in the database.
void CheckStoredRows(TData_Module& m, int sampleID) {
  TDbQuery& q = m.Qry_CurrData;
  // Only the rows the query holds for this data set are counted.
  const TParameter* shown = q.Parameters.FindParam("SampleID");
  if (!q.Active() || q.Filtered() || !shown || shown->Value().IsNull() || shown->Value().AsInteger() != sampleID)
    return;
  TSqlStatement count(m.SX_Connect.Handle(), "SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = ?");
  count.Bind(1, Variant(sampleID));
  count.Step();
  const long long stored = count.Column(0).AsInteger();
  if (stored != q.RecordCount())
    throw EDatabaseError("The database holds " + std::to_string(stored) + " of the " +
                         std::to_string(q.RecordCount()) + " stress data rows of the data set.");
}

}  // namespace

std::string OpenedTestTypeName(int testType) {
  static const char* const names[4] = {"Vuzi Function", "Time Consolidated Vuzi Function", "Wall Friction",
                                       "Bulk Density Curve"};
  return TypeName(testType, names);
}

std::string ImportedTestTypeName(int testType) {
  static const char* const names[4] = {"Vuzi Function", "Time Vuzi Function", "Wall Friction", "Density Curve"};
  return TypeName(testType, names);
}

TDataSetCommands::TDataSetCommands(TData_Module& module, IDataSetView& view, IProgressView& progress)
    : m_(module), view_(view), progress_(progress) {}

bool TDataSetCommands::LocateSample(int sampleID, bool asStored) {
  TDataSet& t = m_.Tbl_SampInfo;
  if (!t.Active()) t.Open();
  if (sampleID <= 0) return false;
  // The table holds the rows as they were when it was read: a data set stored or changed since
  // (by another operator on the shared database, or by the console) is found as it is now once
  // it is read again. Rows not yet written to the database are never dropped for this.
  const bool mayReread = !t.UpdatesPending() && t.State() == dsBrowse;
  if (asStored && mayReread) {
    t.Requery();
    return t.Locate("SampleID", {sampleID});
  }
  if (t.Locate("SampleID", {sampleID})) return true;
  if (!mayReread) return false;
  t.Requery();
  return t.Locate("SampleID", {sampleID});
}

bool TDataSetCommands::StoredNames(int sampleID, std::string& product, std::string& batch, std::string& sample) {
  return DbRunDataStore::StoredNames(m_, sampleID, product, batch, sample);
}

void TDataSetCommands::ShowStoredNames(int sampleID) {
  if (sampleID <= 0 || SlotSampleIDs.empty() || sampleID != SlotSampleIDs[0]) return;
  std::string product, batch, sample;
  try {
    if (!StoredNames(sampleID, product, batch, sample)) return;
  } catch (const EDatabaseError&) {
    return;  // not readable now (a lock held elsewhere): the names shown stay until the next look
  }
  // Shown as Open or Import showed them, unless the data set has other names now.
  const std::string shown = view_.StatusPanel(1);
  if (shown != product + " / " + batch + " / " + sample && shown != product + "/" + batch + "/" + sample)
    view_.SetStatusPanel(1, product + " / " + batch + " / " + sample);
  if (OnStoredNames) OnStoredNames(sampleID, product, batch, sample);
}

std::string TDataSetCommands::RawDataFileOf(int sampleID) {
  // The names the database holds decide, not those the table read before: a data set renamed
  // meanwhile has its readings where Open looks for them.
  if (std::string product, batch, sample; StoredNames(sampleID, product, batch, sample))
    return DbRunDataStore::RawDataFile(product, batch, sample);
  if (!LocateSample(sampleID)) return {};
  const TDataSet& t = m_.Tbl_SampInfo;
  return DbRunDataStore::RawDataFile(t.FieldByName("ProductName").AsString(), t.FieldByName("BatchNumber").AsString(),
                                     t.FieldByName("SampleNumber").AsString());
}

std::string TDataSetCommands::FindRawDataFile(int sampleID, std::string& lookedFor) {
  lookedFor = RawDataFileOf(sampleID);
  if (lookedFor.empty()) return {};
  std::error_code ec;
  if (fs::exists(lookedFor, ec)) return lookedFor;
  // Renamed behind the program's back: the readings carry their data set's key, and a file named
  // after no stored data set whose readings are all this one's is its file.
  std::vector<std::string> names;
  try {
    const TFolderDoor door(SharedFolder);
    if (!door.List(names)) return {};
  } catch (const Exception&) {
    return {};
  }
  const std::string ext = std::string(".") + FileKindExts[4];
  std::vector<std::string> named;
  try {
    TSqlStatement all(m_.SX_Connect.Handle(), "SELECT ProductName, BatchNumber, SampleNumber FROM \"Sample Information\"");
    while (all.Step()) {
      const auto text = [&](int column) { return all.Column(column).IsNull() ? "" : all.Column(column).AsString(); };
      named.push_back(DbRunDataStore::RawDataFile(text(0), text(1), text(2)));
    }
  } catch (const EDatabaseError&) {
    return {};  // which files are other data sets' cannot be told now
  }
  std::sort(named.begin(), named.end());
  for (const std::string& name : names) {
    if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) continue;
    const std::string path = SharedFolder + name;
    if (std::binary_search(named.begin(), named.end(), path)) continue;
    if (WholeRawDataReadings(path, sampleID) > 0) return path;
  }
  return {};
}

int TDataSetCommands::PromptSaveData() {
  if (DataSaved) return mrIgnore;
  const int answer = MessageDlg(
      "The current data is unsaved.\rContinuing without saving will result in the loss of this data.\r"
      "Do you want to save the data now?",
      mtConfirmation, mbYesNoCancel);
  if (answer == mrYes) {
    // A save that failed keeps the data set unsaved: the command it guards does not go on.
    if (!Save()) return mrCancel;
  } else if (answer == mrNo) {
    // Stress rows still waiting for the database go with their data set.
    if (m_.Qry_CurrData.Active() && m_.Qry_CurrData.UpdatesPending()) m_.Qry_CurrData.CancelBatch(arAll);
    if (LocateSample(SlotSampleIDs[0])) {
      TDataSet& t = m_.Tbl_SampInfo;
      try {
        t.Delete();
        if (t.LockType == ltBatchOptimistic) t.UpdateBatch(arAll);
      } catch (const EDatabaseError&) {
        if (t.Active() && t.UpdatesPending()) t.CancelBatch(arAll);
        // Removed already (behind the run's back, as the table read before did not know): there
        // is nothing left to discard.
        t.Requery();
        if (t.Locate("SampleID", {SlotSampleIDs[0]})) throw;
      }
    }
    DataSaved = true;
  }
  return answer;
}

void TDataSetCommands::EnableDataSetItems(bool enabled) {
  for (const char* item : {"details_bitem", "cleardata_bitem", "export_bitem", "raw_exp_bitem"})
    view_.SetItemEnabled(item, enabled);
  view_.SetItemEnabled("deldata_bitem", enabled && !SecureMode);
}

void TDataSetCommands::EnableSaveItems(bool enabled, bool rawAvailable) {
  view_.SetItemEnabled("savedata_bitem", enabled);
  view_.SetSaveRawDataChecked(false);
  view_.SetItemEnabled("ckbx_SaveRawData", enabled && rawAvailable);
  view_.SetItemEnabled("lbl_SaveRawData", enabled && rawAvailable);
}

void TDataSetCommands::ClearDataSet() {
  SlotSampleIDs[0] = 0;
  SlotTestTypes[0] = 0;
  // The raw rows in memory are dropped by opening the raw-data query on no data set; nothing
  // is read from a file, so a missing blank raw-data file does no harm.
  TDataSet& raw = m_.Qry_RawData;
  raw.SetFiltered(false);
  raw.SetFilter("");
  if (raw.Active() && raw.UpdatesPending()) raw.CancelBatch(arAll);
  m_.ReopenQuiet(raw, {0});
  for (TDataSet* q : {static_cast<TDataSet*>(&m_.Qry_CurrData), static_cast<TDataSet*>(&m_.Qry_ALoci),
                      static_cast<TDataSet*>(&m_.Qry_DispDisplace), static_cast<TDataSet*>(&m_.Qry_MWAngle),
                      static_cast<TDataSet*>(&m_.Qry_AWAngle), static_cast<TDataSet*>(&m_.Qry_ADensity),
                      static_cast<TDataSet*>(&m_.Qry_AFLCurve)})
    m_.ReopenQuiet(*q, {0});
  m_.ReopenQuiet(m_.Qry_HopAngles, {0, 0, 0, 0, 0});
  view_.ClearAnalysisView();
  DensityFileID = 0;
  HopperFileID = 0;
  view_.SetStatusPanel(1, "");
  view_.SetStatusPanel(3, "");
  RawDataPresent = false;
  view_.WithdrawRawDataPanes();
  EnableDataSetItems(false);
  EnableSaveItems(false, false);
}

void TDataSetCommands::Clear() {
  SettingsWritesHeld held(view_);
  // The sheet the Clear takes away comes back to the front when a later Open offers it again.
  KeptInFront keptInFront(view_);
  if (PromptSaveData() != mrCancel) ClearDataSet();
}

void TDataSetCommands::LoadRawData(int sampleID, const std::string& file) {
  TDataSet& raw = m_.Qry_RawData;
  try {
    raw.LoadFromFile(file);
  } catch (const Exception& e) {
    view_.AppendLog(kCorruptRawData);
    ProgramLog().LogLine(e.Message());
    m_.ReopenQuiet(raw, {0});
    progress_.HideProgress();
    // The refusal names the file and, for a damaged cell, its row and column.
    MessageDlg(std::string(kCorruptRawData) + "\r" + OperatorText(e), mtError, {mbOK});
    return;
  }
  // Names of different data sets can give one file name ("A/B" and "AB"): rows of another
  // data set are not shown.
  // The rows are read where they stand, without moving the cursor through them (every move
  // would tell the controls bound to the readings).
  std::size_t foreign = 0;
  const int rowSampleID = raw.FieldByName("SampleID").Index();
  // Whole numbers straight from the store are the integers the field reads, taken a stretch at
  // a time (a copy of the whole column would outlive the Open as free heap); anything else is
  // read value by value.
  constexpr std::size_t kStretch = 4096;
  const std::size_t records = static_cast<std::size_t>(raw.RecordCount());
  std::vector<double> ids;
  bool whole = true;
  for (std::size_t first = 0; whole && first < records; first += kStretch) {
    whole = raw.NumbersInView(rowSampleID, first, std::min(kStretch, records - first), ids) &&
            std::all_of(ids.begin(), ids.end(), [](double v) { return std::fabs(v) < 9.0e15 && std::trunc(v) == v; });
    if (whole)
      for (const double id : ids) foreign += id != static_cast<double>(sampleID);
  }
  if (!whole) {
    foreign = 0;
    for (int i = 0, n = raw.RecordCount(); i < n; ++i) {
      const Variant id = raw.FieldValueAt(i, rowSampleID);
      const std::int64_t value = id.IsNull() ? 0 : id.Type() == TVarType::Boolean ? id.RawInt() : id.AsInteger();
      foreign += value != sampleID;
    }
  }
  if (foreign != 0) {
    raw.SetFilter("SampleID = " + std::to_string(sampleID));
    raw.SetFiltered(true);
    const std::string warning = "The Raw Data file " + file + " holds " + std::to_string(foreign) +
                                " readings of another data set; they are not displayed.";
    view_.AppendLog(warning);
    progress_.HideProgress();
    MessageDlg(warning, mtWarning, {mbOK});
  }
  raw.First();
  view_.RedrawRawData();
  RawDataPresent = !raw.IsEmpty();
}

void TDataSetCommands::Open() {
  SettingsWritesHeld held(view_);
  if (PromptSaveData() == mrCancel) return;
  if (!Chooser) return;
  const int chosen = Chooser->ChooseDataSet("Open Stress Data File");
  if (chosen <= 0) return;
  BusyCursor busy(progress_);
  // The sheet in front stays in front when the data set opened offers it again (the Raw Data
  // sheet when its raw data is shown): clearing the data set shown withdraws it for a moment.
  KeptInFront keptInFront(view_);
  // The page cleared, the question and the page filled again are painted as one change.
  struct PaintsHeld {
    IDataSetView& view;
    explicit PaintsHeld(IDataSetView& v) : view(v) { view.HoldPaints(true); }
    ~PaintsHeld() { view.HoldPaints(false); }
  } paintsHeld(view_);
  ClearDataSet();
  // Its names as the table last read them: a data set gone since is named by them.
  std::string names = "chosen";
  if (TDataSet& t = m_.Tbl_SampInfo; t.Active() && t.Locate("SampleID", {chosen}))
    names = t.FieldByName("ProductName").AsString() + " / " + t.FieldByName("BatchNumber").AsString() + " / " +
            t.FieldByName("SampleNumber").AsString();
  // What the page shows is the data set as the database holds it now.
  if (!LocateSample(chosen, true)) {
    TSqlStatement stored(m_.SX_Connect.Handle(), "SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = ?");
    stored.Bind(1, Variant(chosen));
    stored.Step();
    MessageDlg(stored.Column(0).AsInteger() == 0
                   ? "The data set " + names +
                         " is no longer in the test database; another operator may have deleted it. No data set "
                         "was opened."
                   : "The data set " + names +
                         " could not be opened: the table of data sets holds a change not yet written. Save it, "
                         "then open the data set again.",
               mtError, {mbOK});
    return;
  }
  const TDataSet& t = m_.Tbl_SampInfo;
  const std::string product = t.FieldByName("ProductName").AsString();
  const std::string batch = t.FieldByName("BatchNumber").AsString();
  const std::string sample = t.FieldByName("SampleNumber").AsString();
  const int testType = static_cast<int>(t.FieldByName("TestType").AsInteger());

  std::string lookedFor;
  const std::string file = FindRawDataFile(chosen, lookedFor);
  if (file.empty() && !lookedFor.empty())
    view_.AppendLog("The data set " + product + " / " + batch + " / " + sample + " opens without Raw Data: there is no " +
                    lookedFor + ", nor another raw-data file of its readings.");
  else if (file != lookedFor)
    view_.AppendLog("The Raw Data of " + product + " / " + batch + " / " + sample + " is in " + file +
                    ", the file of names it had before.");
  if (!file.empty() &&
      MessageDlg("Do you want to display the Raw Data?", mtConfirmation, {mbYes, mbNo}) == mrYes) {
    progress_.ShowProgress("Loading the Raw Data...", 200, false);
    LoadRawData(chosen, file);
  }
  progress_.HideProgress();

  EnableDataSetItems(true);
  EnableSaveItems(false, false);
  view_.SetStatusPanel(1, product + " / " + batch + " / " + sample);
  SlotSampleIDs[0] = chosen;
  SlotTestTypes[0] = static_cast<std::uint8_t>(testType);
  view_.SetStatusPanel(3, OpenedTestTypeName(testType));
  RequeryWithParams(m_.Qry_CurrData, {chosen});
  view_.ConfigureResultPages(testType);
  view_.AnalyzeDataSet();
}

long long TDataSetCommands::WholeRawDataReadings(const std::string& file, int sampleID) {
  TDataSet readings("RawDataCheck");
  try {
    readings.LoadFromFile(file);
    const TField* owner = readings.FindField("SampleID");
    if (!owner || readings.IsEmpty()) return -1;
    const int column = owner->Index();
    for (int i = 0, n = readings.RecordCount(); i < n; ++i) {
      const Variant id = readings.FieldValueAt(i, column);
      if (id.IsNull() || id.AsInteger() != sampleID) return -1;
    }
    return readings.RecordCount();
  } catch (const std::exception&) {
    return -1;
  }
}

std::vector<std::string> TDataSetCommands::UnfinishedRawFiles(const std::string& raw) {
  std::vector<std::string> files;
  const fs::path path(raw);
  const std::string prefix = path.filename().string() + ".unfinished";
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name == prefix || (name.rfind(prefix + "-", 0) == 0 && name.size() > prefix.size() + 1 &&
                           name.find_first_not_of("0123456789", prefix.size() + 1) == std::string::npos))
      files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool TDataSetCommands::UnfinishedRawFileIsOwnedBy(const std::string& unfinished, const std::string& raw,
                                                  int sampleID) {
  TDataSet readings("UnfinishedRawData");
  try {
    readings.LoadFromFile(unfinished);
    readings.First();
    if (!readings.Eof()) {
      const TField* owner = readings.FindField("SampleID");
      return owner && !owner->IsNull() && owner->AsInteger() == sampleID;
    }
  } catch (const Exception&) {
    // Cut off part way: whose it is shows only in the names it is filed under.
  }
  TSqlStatement others(m_.SX_Connect.Handle(),
                       "SELECT ProductName, BatchNumber, SampleNumber FROM \"Sample Information\" WHERE SampleID <> ?");
  others.Bind(1, Variant(sampleID));
  while (others.Step()) {
    const auto text = [&](int column) { return others.Column(column).IsNull() ? "" : others.Column(column).AsString(); };
    if (DbRunDataStore::RawDataFile(text(0), text(1), text(2)) == raw) return false;
  }
  return true;
}

std::string TDataSetCommands::RawDataFileToWrite(int sampleID) {
  const std::string file = RawDataFileOf(sampleID);
  if (file.empty()) {
    MessageDlg("The Raw Data could not be saved: the data set is not stored.", mtError, {mbOK});
    return {};
  }
  // A file of another data set with the same name is replaced only when the operator agrees.
  if (RawFileOfAnotherDataSet(file, sampleID) &&
      MessageDlg("The file " + file + " holds the Raw Data of another data set.\rDo you want to replace it?",
                 mtWarning, {mbYes, mbNo}) != mrYes)
    return {};
  return file;
}

bool TDataSetCommands::RawFileOfAnotherDataSet(const std::string& file, int sampleID) {
  return DbRunDataStore::RawFileOfAnotherDataSet(file, sampleID);
}

bool TDataSetCommands::SaveRawData(const std::string& file) {
  view_.AppendLog("Raw Data File: " + file);
  try {
    // Written to a temporary file that replaces the old one only when complete.
    m_.Qry_RawData.SaveToFile(file);
  } catch (const Exception& e) {
    view_.AppendLog("The Raw Data could not be saved: " + OperatorText(e));
    MessageDlg("The Raw Data could not be saved.\r" + OperatorText(e), mtError, {mbOK});
    return false;
  }
  return true;
}

bool TDataSetCommands::Save() {
  {
    BusyCursor busy(progress_);
    const int sampleID = SlotSampleIDs[0];
    // A data set removed while its test ran is stored again before anything asks for it.
    try {
      if (StoreRemovedDataSet) StoreRemovedDataSet();
    } catch (const EDatabaseError& e) {
      view_.AppendLog("The data could not be saved: " + OperatorText(e));
      MessageDlg("The data could not be saved.\r" + OperatorText(e), mtError, {mbOK});
      return false;
    }
    // The question comes before any write; the rows are written first and the raw-data file
    // only after them, so a Save the database refuses leaves the disk as it was.
    std::string rawFile;
    if (view_.SaveRawDataChecked()) {
      rawFile = RawDataFileToWrite(sampleID);
      if (rawFile.empty()) return false;
    }
    try {
      TDataSet& t = m_.Tbl_SampInfo;
      t.Close();
      t.Open();
      LocateSample(sampleID);
      TDataSet& q = m_.Qry_CurrData;
      if (q.Active() && q.UpdatesPending()) q.UpdateBatch(arAll);
      if (!LocateSample(sampleID)) throw EDatabaseError("The data set is not stored in the database.");
      CheckStoredRows(m_, sampleID);
      if (StoreWaitingResults) StoreWaitingResults();
    } catch (const EDatabaseError& e) {
      // Nothing is reported saved that is not on disk; the rows stay in memory for another try.
      view_.AppendLog("The data could not be saved: " + OperatorText(e));
      MessageDlg("The data could not be saved.\r" + OperatorText(e), mtError, {mbOK});
      return false;
    }
    // Renamed by another program while the rows were written: the readings go under the names
    // the database holds now.
    if (!rawFile.empty() && RawDataFileOf(sampleID) != rawFile) {
      rawFile = RawDataFileToWrite(sampleID);
      if (rawFile.empty()) return false;
    }
    if (!rawFile.empty() && !SaveRawData(rawFile)) return false;
    DataSaved = true;
    EnableSaveItems(false, false);
    ShowStoredNames(sampleID);
  }
  if (OnSaved) OnSaved();
  MessageDlg("Data Saved", mtInformation, {mbOK});
  return true;
}

void TDataSetCommands::Delete() {
  const int sampleID = SlotSampleIDs[0];
  // The data set of another program's running test stays, with everything around it; so does one
  // whose test this program cannot tell has ended.
  if (const std::optional<std::string> refused = m_.RunMark().Refusal(sampleID, "deleted")) {
    const std::string& said = *refused;
    view_.AppendLog(said);
    const RunElsewhere state = SecureMode ? RunElsewhere{} : m_.RunMark().RunStateOf(sampleID);
    if (state.Computer.empty()) {
      MessageDlg(said, mtError, {mbOK});
      return;
    }
    // Held only by a note of a run on another computer: the administrator may release the data
    // set, having said which computer's test is given up. Not releasing is the default.
    const std::string release = "Release It from " + state.Computer;
    const int chosen =
        QuestionDlg(said + "\r\rRelease the data set from the test started on " + state.Computer +
                        "? Only do this when no program on " + state.Computer +
                        " runs that test any more (the computer was replaced or reinstalled, or the program there "
                        "ended without its note): what a program still running there stores later may be lost. "
                        "Released, the data set is offered as a test that ended: kept as an incomplete data set or "
                        "deleted.",
                    mtWarning, {release, "Do Not Release"}, 1, 1);
    if (chosen != 0) return;
    UnsavedRun run;
    try {
      run = m_.RunMark().Release(sampleID);
    } catch (const EDatabaseError& e) {
      view_.AppendLog(e.Message());
      MessageDlg(e.Message(), mtError, {mbOK});
      return;
    }
    view_.AppendLog("The data set " + run.Identity() + " was released from the test started " +
                    "on " + state.Computer + " by the administrator.");
    if (OfferReleasedRun) OfferReleasedRun(run);
    // Deleted by the offer: it is no longer current.
    if (!LocateSample(sampleID, true)) {
      BusyCursor busy(progress_);
      ClearDataSet();
      DataSaved = true;
    }
    return;
  }
  if (LocateSample(sampleID)) {
    // Its readings, also when they lie under the names it had before a rename behind the table.
    std::string lookedFor;
    const std::string found = FindRawDataFile(sampleID, lookedFor);
    const std::string file = found.empty() ? lookedFor : found;
    TDataSet& t = m_.Tbl_SampInfo;
    // True when the data set is gone; a refused delete (a lock, a full disk) changes nothing and
    // says so.
    const auto deleteRow = [&] {
      if (LocateSample(sampleID)) {
        try {
          t.Delete();
          if (t.LockType == ltBatchOptimistic) t.UpdateBatch(arAll);
        } catch (const EDatabaseError& e) {
          if (t.Active() && t.UpdatesPending()) t.CancelBatch(arAll);
          const std::string said = "The data set was not deleted; nothing was changed.\r" + OperatorText(e);
          view_.AppendLog(said);
          MessageDlg(said, mtError, {mbOK});
          return false;
        }
      }
      // Stress rows still waiting for the database went with their data set.
      if (m_.Qry_CurrData.Active() && m_.Qry_CurrData.UpdatesPending()) m_.Qry_CurrData.CancelBatch(arAll);
      return true;
    };
    // What an unfinished Save left of the raw data goes with the data set; what an unfinished
    // Save of another data set of the same names left stays.
    const auto removeUnfinished = [&] {
      if (file.empty() || LocateSample(sampleID)) return;
      for (const std::string& unfinished : UnfinishedRawFiles(file)) {
        if (!UnfinishedRawFileIsOwnedBy(unfinished, file, sampleID)) {
          view_.AppendLog("The unfinished Raw Data file " + unfinished +
                          " was kept: it may hold the readings of another data set of the same names.");
          continue;
        }
        view_.AppendLog(TFolderDoor::RemovePath(unfinished)
                            ? "The unfinished Raw Data file " + unfinished + " was deleted."
                            : "The unfinished Raw Data file " + unfinished +
                                  " could not be deleted: " + TFolderDoor::LastRefusal());
      }
    };
    // A raw-data file of another data set of the same names is not this one's to delete.
    if (fs::exists(file) && !RawFileOfAnotherDataSet(file, sampleID)) {
      const int answer = MessageDlg(
          "What would you like to delete?\r\rClick \"Yes\" to delete only the Raw Data;\r"
          "Click \"Yes To All\" to delete both the Raw and Stress Data.",
          mtConfirmation, {mbYes, mbCancel, mbYesToAll});
      if (answer != mrYes && answer != mrYesToAll) return;
      if (answer == mrYesToAll && !deleteRow()) return;
      std::string notDeleted;
      {
        BusyCursor busy(progress_);
        // In the common data folder a name goes only through its door: a link on the way that
        // the door refuses, or a folder at the name, stays and is named.
        if (!TFolderDoor::RemovePath(file))
          notDeleted = "The Raw Data file " + file + " was not deleted: " + TFolderDoor::LastRefusal();
        if (answer == mrYesToAll) removeUnfinished();
      }
      if (!notDeleted.empty()) {
        view_.AppendLog(notDeleted);
        MessageDlg(notDeleted, mtWarning, {mbOK});
      }
    } else {
      if (MessageDlg("Are you sure you want to permanently delete this data file?", mtConfirmation, mbOKCancel) !=
          mrOk)
        return;
      if (!deleteRow()) return;
      removeUnfinished();
    }
  }
  BusyCursor busy(progress_);
  ClearDataSet();
  // The data set is no longer current: there is nothing left to offer for saving.
  DataSaved = true;
}

void TDataSetCommands::Import() {
  RecentFolders[0] = ExistingFolderOrDefault(RecentFolders[0]);
  TOpenDialog dialog;
  SetupFileDialog(dialog, FileOperationNames[0], FileKindExts[1], RecentFolders[0], "",
                  std::string("External Stress Data Files") + " (*." + FileKindExts[1] + ")|*." + FileKindExts[1]);
  if (!dialog.Execute()) return;
  const std::string file = dialog.FileName;
  if (PromptSaveData() == mrCancel) return;

  // The grid's display, the recent folder and the cursor come back on every path, also when
  // the file is refused with an error.
  struct Restore {
    TDataSetCommands& c;
    const std::string& file;
    ~Restore() {
      c.m_.Qry_CurrData.EnableControls();
      RecentFolders[0] = ExistingFolderOrDefault(file);
      c.progress_.SetBusyCursor(false);
    }
  } restore{*this, file};
  progress_.SetBusyCursor(true);
  m_.Qry_CurrData.DisableControls();
  ClearDataSet();

  int sampleID = SlotSampleIDs[0];
  if (!ImportExternalFile(m_, m_.Qry_CurrData, sampleID, file)) return;
  SlotSampleIDs[0] = sampleID;
  const TDataSet& t = m_.Tbl_SampInfo;
  const int testType = static_cast<int>(t.FieldByName("TestType").AsInteger());
  view_.SetStatusPanel(1, t.FieldByName("ProductName").AsString() + "/" + t.FieldByName("BatchNumber").AsString() +
                              "/" + t.FieldByName("SampleNumber").AsString());
  SlotTestTypes[0] = static_cast<std::uint8_t>(testType);
  view_.SetStatusPanel(3, ImportedTestTypeName(testType));
  view_.ConfigureResultPages(testType);
  view_.AnalyzeDataSet();
  EnableDataSetItems(true);
}

void TDataSetCommands::StoredDataSetsChanged(const std::vector<int>& rewritten) {
  TDataSet& t = m_.Tbl_SampInfo;
  if (t.Active()) t.Requery();
  const int current = SlotSampleIDs.empty() ? 0 : SlotSampleIDs[0];
  if (current != 0 && !LocateSample(current)) {
    view_.AppendLog("The current data set (SampleID " + std::to_string(current) +
                    ") is no longer in the database; it is no longer shown.");
    ClearDataSet();
    DataSaved = true;
  } else if (current != 0 && std::find(rewritten.begin(), rewritten.end(), current) != rewritten.end()) {
    view_.AnalyzeDataSet();
  }
  for (int* file : {&DensityFileID, &HopperFileID})
    if (*file != 0 && !LocateSample(*file)) *file = 0;
}

void TDataSetCommands::Details() {
  ShowStoredNames(SlotSampleIDs[0]);
  view_.ShowDataDetails(SlotSampleIDs[0], "Current Data Set Details");
}

void TDataSetCommands::DetailsComparison() {
  const int i = view_.SelectedComparisonItem();
  if (i < 0 || static_cast<std::size_t>(i + 1) >= SlotSampleIDs.size()) return;
  view_.ShowDataDetails(SlotSampleIDs[static_cast<std::size_t>(i + 1)], "Data Set #" + std::to_string(i + 1));
}

void TDataSetCommands::SaveLog() {
  std::string name;
  if (LocateSample(SlotSampleIDs[0])) {
    const TDataSet& t = m_.Tbl_SampInfo;
    name = DataSetFileName(t.FieldByName("ProductName").AsString(), t.FieldByName("BatchNumber").AsString(),
                           t.FieldByName("SampleNumber").AsString());
  }
  TSaveDialog dialog;
  SetupFileDialog(dialog, "Save Log File", "LOG", DocumentsFolder, name.empty() ? "*.LOG" : name, "Log Files|*.LOG");
  dialog.Options |= ofOverwritePrompt;
  if (!dialog.Execute()) return;
  const std::string chosen = dialog.FileName;
  const std::string file = fs::path(chosen).replace_extension(".LOG").string();
  // The dialog confirmed the name typed; a different file reached by the forced extension is
  // confirmed here.
  if (file != chosen && fs::exists(file) &&
      MessageDlg(file + " already exists.\rDo you want to replace it?", mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  // A log saved earlier is read-only; the overwrite was confirmed, so the new text goes to a
  // temporary file that takes the old one's place.
  std::string text;
  for (const std::string& line : view_.LogLines()) text += line + "\n";
  // A log reached through a symbolic link is written where the link points: the name's links
  // are followed one at a time and the folder at the end is held open (LinkEnd.h); the new log
  // is made and renamed in that folder.
  TLinkEnd end;
  try {
    int error = 0;
    end = TLinkEnd::Find(file, error, TFolderDoor::Use::Read);
    // A device, a pipe, a socket or a folder is never replaced by the log.
    if (end.Exists && S_ISDIR(end.St.st_mode)) {
      MessageDlg("The log could not be saved to " + file + ": " + std::strerror(EISDIR) + ".", mtError, {mbOK});
      return;
    }
    if (end.Exists && !S_ISREG(end.St.st_mode))
      throw EFCreateError("Cannot create file \"" + file + "\". " +
                          (end.Path() == file ? std::string("It is not a regular file.")
                                              : "It leads to \"" + end.Path() + "\", which is not a regular file."));
  } catch (const Exception& e) {
    MessageDlg("The log could not be saved to " + file + ": " + e.Message(), mtError, {mbOK});
    return;
  }
  // A new file under a name nobody can tell beforehand, never one a link planted there leads to.
  std::string temp;
  // The first failure's cause (a full disk, the file-size limit, ...) is what the message names.
  int error = 0;
  const auto failed = [&error](bool failure) {
    if (failure && error == 0) error = errno != 0 ? errno : EIO;
    return failure;
  };
  const int fd = end.Door->CreateUnique("." + end.Name + ".tmp", "", temp);
  if (!failed(fd < 0)) {
    std::size_t done = 0;
    while (error == 0 && done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (!failed(n <= 0)) done += static_cast<std::size_t>(n);
    }
    // Read-only before it takes the log's name: the file itself, never what a name leads to.
    if (error == 0) failed(::fchmod(fd, 0444) != 0);
    // On the disk before it takes the old log's place: a crash then leaves one log or the other.
    if (error == 0) failed(::fdatasync(fd) != 0);
    failed(::close(fd) != 0);
  }
  if (error == 0 && !end.Door->Rename(temp, end.Name)) error = errno != 0 ? errno : EIO;
  if (error != 0) {
    if (fd >= 0) end.Door->Remove(temp);
    MessageDlg("The log could not be saved to " + file + ": " + std::strerror(error) + ".", mtError, {mbOK});
    return;
  }
  if (!end.Door->Sync())
    MessageDlg("The log was saved to " + file + ", but not yet for sure: " + TFolderDoor::LastRefusal() +
                   " A power cut may still bring back the old log.",
               mtWarning, {mbOK});
}

void TDataSetCommands::AddRawDataUnits() {
  TDataSet& raw = m_.Qry_RawData;
  for (int i = 0; i < raw.FieldCount(); ++i) {
    TField& field = raw.Fields(i);
    std::string label = field.DisplayName();
    if (field.Tag <= 0) continue;
    // The unit is named anew at each export (the display units may have changed since).
    if (const std::size_t unit = label.find(" ("); unit != std::string::npos) label.erase(unit);
    if (field.Tag == 14) field.DisplayLabel = label + " (%RH)";
    else if (field.Tag == 15) field.DisplayLabel = label + " (mN\u00B7m)";
    // The stored fields hold their quantity in its base unit; the calculated ones ("Disp...")
    // in the display unit chosen.
    else if (field.Tag >= UnitTypeTable::kLow && field.Tag <= UnitTypeTable::kHigh)
      field.DisplayLabel = label + " (" +
                           ConvTypeToDescription(field.Calculated ? UnitTypes[field.Tag].DisplayType
                                                                  : UnitTypes[field.Tag].BaseType) +
                           ")";
  }
}

bool TDataSetCommands::ExportRawData() {
  AddRawDataUnits();
  std::string proposed;
  if (!SlotSampleIDs.empty() && LocateSample(SlotSampleIDs[0])) {
    TDataSet& info = m_.Tbl_SampInfo;
    proposed = DataSetFileName(info.FieldByName("ProductName").AsString(), info.FieldByName("BatchNumber").AsString(),
                               info.FieldByName("SampleNumber").AsString()) +
               "_RAW." + FileKindExts[2];
  }
  const std::optional<std::string> file = AskExportFile(proposed, false);
  if (!file) return false;
  bool written = false;
  {
    const ExportBusyScope busy(progress_, *file);
    progress_.ShowProgress("Exporting the Raw Data to Excel\rPlease Wait...", 200, false);
    struct Hide {
      IProgressView& progress;
      ~Hide() { progress.HideProgress(); }
    } hide{progress_};
    written = ExportDataSetToXLS(m_.Qry_RawData, *file);
  }
  view_.AppendLog("Raw Data File: " + *file);
  return written;
}
