#include "DataModule.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BuiltInTemplates.h"
#include "CoreHelpers.h"
#include "DatasetHelpers.h"
#include "DateUtils.h"
#include "Dialogs.h"
#include "Compaction.h"
#include "Exceptions.h"
#include "FileSync.h"
#include "FileUtils.h"
#include "FolderDoor.h"
#include "ProgramState.h"
#include "ProgressBox.h"
#include "Schema.h"
#include "Screen.h"
#include "SqlStatement.h"
#include "Units.h"
#include "UnsavedRunMark.h"

namespace fs = std::filesystem;

std::string DataFolder;
TDateTime MaintDate = 0.0;

std::string DatabaseConnectionText(const std::string& databaseFile) {
  return "DSN=VTQ_Sarnix;DBQ=" + databaseFile + ";UID=admin;PWD=" + kDatabasePassword;
}

namespace {

class NoProgressView final : public IProgressView {
public:
  void ShowProgress(const std::string&, int, bool) override {}
  void HideProgress() override {}
  void SetBusyCursor(bool) override {}
};

class SplashView final : public IProgressView {
public:
  void ShowProgress(const std::string& text, int seconds, bool stayOnTop) override {
    ShowSplashScreen(nullptr, text, seconds, stayOnTop);
  }
  void HideProgress() override { HideSplashScreen(); }
  void SetBusyCursor(bool busy) override { Screen->SetCursor(busy ? crHourGlass : crDefault); }
};

NoProgressView noProgress;

void Log(const std::string& line) { ProgramLog().LogLine(line); }

// One column group of the upgrade chain of a table, and what fills the new column.
enum class AfterAdd { Nothing, InitMaxStress, InitFillStress, RenameRawFiles };
struct ColumnAdd {
  const char* column;
  const char* type;
  const char* defaultText;
};
struct ChainLink {
  std::vector<ColumnAdd> columns;
  AfterAdd after = AfterAdd::Nothing;
};
struct UpgradeChain {
  const char* table;
  std::vector<ChainLink> links;
};

const std::vector<UpgradeChain>& UpgradeChains() {
  static const std::vector<UpgradeChain> chains = {
      {"Sample Information",
       {{{{"OptionsSet2", "SMALLINT", "0"}}},
        {{{"MaxStress", "SINGLE", "0"}}, AfterAdd::InitMaxStress},
        {{{"FillStress", "SINGLE", "0"}}, AfterAdd::InitFillStress}}},
      {"Consolidation Loci",
       {{{{"ArchingDim", "SINGLE", "0"}, {"ArchingDimT", "SINGLE", "0"}, {"HopperAngle", "SINGLE", "0"}}}}},
      {"Vuzi Curves", {{{{"MaxDensity", "SINGLE", "0"}, {"GrpMaxDens", "SINGLE", "0"}}}}},
      {"Report Templates", {{{{"BinHeight", "SINGLE", "8000"}}}, {{{"BinDiameter", "SINGLE", "2000"}}}}},
      {"Result Sets", {{{{"grouping", "SMALLINT", "0"}, {"samporder", "SMALLINT", "0"}}}}},
      {"Wall Angles", {{{{"Depth", "SINGLE", "0"}}}}},
      {"Densities", {{{{"StressNo", "SMALLINT", "0"}}}}},
      {"Test Templates",
       {{{{"OptionsSet2", "SMALLINT", "0"}}}, {{{"MaxStress", "SINGLE", "0"}}, AfterAdd::RenameRawFiles}}},
  };
  return chains;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const auto& n : names)
    if (n == name) return true;
  return false;
}

bool HasExtension(const fs::path& p, const char* ext) {
  std::string e = p.extension().string();
  for (auto& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return e == ext;
}

// True when the recordset file's fields are exactly the raw-data columns.
bool IsRawDataFile(const std::string& file) {
  try {
    TDataSet ds;
    ds.LoadFromFile(file);
    const auto& cols = SchemaColumns("Raw Data");
    if (ds.FieldCount() != static_cast<int>(cols.size())) return false;
    for (size_t i = 0; i < cols.size(); ++i)
      if (ds.Fields(static_cast<int>(i)).FieldName != cols[i].Name) return false;
    return true;
  } catch (const Exception&) {
    return false;
  } catch (const std::exception&) {
    return false;  // a file too large to read is no raw-data file either
  }
}

}  // namespace

IProgressView& SplashProgressView() {
  static SplashView view;
  return view;
}

TData_Module::TData_Module(IProgressView* progress) : progress_(progress ? progress : &noProgress) {
  DefineDataSets();
  DataModuleCreate();
}

UnsavedRunMark& TData_Module::RunMark() {
  if (!runMark_) runMark_ = std::make_unique<UnsavedRunMark>(*this);
  return *runMark_;
}

TData_Module::~TData_Module() {
  for (TDataSet* ds : all_)
    if (ds->Active()) {
      try {
        ds->Close();
      } catch (...) {
      }
    }
  SX_Connect.Close();
}

void TData_Module::Register(TDbDataSet& ds) {
  ds.Connection = &SX_Connect;
  all_.push_back(&ds);
}

TDataSet* TData_Module::FindDataSet(const std::string& name) const {
  for (TDataSet* ds : all_)
    if (ds->Name == name) return ds;
  return nullptr;
}

void TData_Module::ShowProgress(const std::string& text, int seconds, bool onTop) {
  progress_->ShowProgress(text, seconds, onTop);
}
void TData_Module::HideProgress() { progress_->HideProgress(); }

void TData_Module::DataModuleCreate() {
  DataFolder = SharedFolder;
  const std::string file = DataFolder + kDatabaseFileName;
  if (!FileExists(file)) {
    const std::string message = "The test database \"" + file + "\" does not exist. Run sarnix-setup to create it.";
    Log(message);
    throw EDatabaseError(message);
  }

  ConnectionText = DatabaseConnectionText(file);
  // The file is checked before anything touches it: a foreign, empty or read-only file is
  // refused as it is, and never compacted.
  OpenDatabase(file);
  if (std::trunc(std::fabs(Now() - MaintDate)) > 1) {
    SX_Connect.Close();
    // A compaction skipped because another program has the database open is tried again at
    // the next start; one that ran (or failed) waits for the next due date.
    if (CompactDatabase(DataFolder, kDatabaseFileName)) MaintDate = Now();
    OpenDatabase(file);
  }

  UpgradeSchema();

  for (TDbTable* t : {&Tbl_SampTemps, &Tbl_TestTemps, &Tbl_ReportTemps, &Tbl_ConsLoci, &Tbl_ZuriCurve, &Tbl_Density,
                      &Tbl_WallAngle, &Tbl_Displacements, &Tbl_Statistics, &Tbl_ResultSets})
    t->Open();
}

void TData_Module::OpenDatabase(const std::string& file) {
  try {
    OpenTestDatabase(SX_Connect, ConnectionText);
  } catch (const Exception& e) {
    SX_Connect.Close();
    // The reasons of the open path name the file already; it is named once, and "cannot be
    // opened" is said once, not again by the reason.
    std::string reason = e.Message();
    const std::string lead = "Cannot open database '" + file + "': ";
    if (reason.rfind(lead, 0) == 0) reason.erase(0, lead.size());
    if (reason.rfind("Cannot open \"", 0) == 0) reason.erase(0, std::strlen("Cannot open "));
    const std::string message = reason.find(file) != std::string::npos
                                    ? "The test database cannot be opened: " + reason
                                    : "The test database \"" + file + "\" cannot be opened: " + reason;
    Log(message);
    throw EDatabaseError(message);
  }
}

bool TData_Module::CompactDatabase(const std::string& folder, const std::string& fileName) {
  progress_->SetBusyCursor(true);
  Log("1");
  ShowProgress("Performing Database Maintenance\rPlease Wait...", 240, false);
  Log("2");
  const std::string source = folder + fileName;
  Log("3");
  const std::string temp = folder + "TEMP" + fileName;
  Log("4");
  Log("5");
  // A name anyone who may write the folder can predict: only a regular file there is removed,
  // from the folder held open.
  dbfile::RemoveLeftoverFile(temp);
  Log("6");
  Log("7");
  bool failed = false, skipped = false;
  try {
    TCompactionOptions options;
    options.BusyTimeoutMs = SX_Connect.BusyTimeoutMs;
    options.OnStep = [](TCompactionStep step) {
      if (step == TCompactionStep::Vacuumed) Log("8");
      if (step == TCompactionStep::Checkpointed) {
        Log("9");
        Log("10");
      }
    };
    skipped = CompactDatabaseFile(source, temp, options) == TCompactionResult::InUse;
  } catch (const Exception&) {
    failed = true;
  } catch (const std::exception&) {
    failed = true;
  }
  HideProgress();
  Log("11");
  if (!dbfile::SomethingAt(source) && dbfile::SomethingAt(temp, true)) {
    try {
      dbfile::ReplaceFile(temp, source);
    } catch (const Exception&) {
    }
  } else if (failed && dbfile::SomethingAt(source)) {
    dbfile::RemoveLeftoverFile(temp);  // a partial copy; the database itself is intact
  }
  Log("12");
  progress_->SetBusyCursor(false);
  if (skipped) {
    Log("Database maintenance skipped: \"" + source + "\" is in use by another program; it is tried at the next start");
    return false;
  }
  if (failed) {
    MessageDlg("Compacting Error", mtError, {mbOK});
    Log("13");
    Log("Compacting Error");
  }
  return true;
}

bool TData_Module::AddColumn(const std::string& table, const std::string& column, const std::string& columnType,
                             const std::string& defaultText) {
  try {
    tmp_query.Close();
    tmp_query.SQL.SetText("ALTER TABLE \"" + table + "\"\nADD " + column + " " + columnType);
    tmp_query.ExecSQL();
    tmp_query.SQL.SetText("UPDATE \"" + table + "\"\nSET " + column + " = '" + defaultText + "'");
    tmp_query.ExecSQL();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TData_Module::AddIndexes() {
  // Older databases lack the key index of "Result Sets". It only speeds the search of a row, so
  // a database that refuses it is used as it is.
  try {
    tmp_query.Close();
    tmp_query.SQL.SetText("CREATE INDEX IF NOT EXISTS \"Result Sets Key\" ON \"Result Sets\" (SampleID, ResultID)");
    tmp_query.ExecSQL();
  } catch (const Exception&) {
  }
}

bool TData_Module::InitMaxStress() {
  try {
    for (const char* sql : {"UPDATE \"Sample Information\" SET MaxStress = 4.819",
                            "UPDATE \"Sample Information\" SET MaxStress = 13.252 WHERE Trough = '30cc' OR Trough = "
                            "'RZN-405'",
                            "UPDATE \"Sample Information\" SET MaxStress = MaxStress / 2 WHERE TestType = 1"}) {
      tmp_query.SQL.SetText(sql);
      tmp_query.ExecSQL();
    }
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool TData_Module::InitFillStress() {
  try {
    for (const char* sql :
         {"UPDATE \"Sample Information\" SET FillStress = FillDensity * 0.000021769 WHERE TestType < 2",
          "UPDATE \"Sample Information\" SET FillStress = FillDensity * 0.00001905 WHERE TestType >= 2"}) {
      tmp_query.SQL.SetText(sql);
      tmp_query.ExecSQL();
    }
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TData_Module::RenameRawFiles() {
  // The data folder is the common one: its names are read and renamed only through its door.
  std::vector<std::string> names;
  std::unique_ptr<TFolderDoor> door;
  try {
    door = std::make_unique<TFolderDoor>(DataFolder);
  } catch (const EFOpenError& e) {
    Log("The old raw-data files were not renamed: " + e.Message());
    return;
  }
  if (!door->List(names)) {
    Log("The old raw-data files were not renamed: " + TFolderDoor::LastRefusal());
    return;
  }
  for (const std::string& name : names) {
    struct stat st {};
    if (!HasExtension(name, ".ADTG") || !door->Stat(name, st) || !S_ISREG(st.st_mode)) continue;
    // Only recordsets of raw readings are raw-data files; exchange files stay as they are.
    if (!IsRawDataFile(door->PathOf(name))) continue;
    // A name already taken (whatever is there, a link too) keeps what it holds.
    if (!door->RenameNoReplace(name, ChangeFileExt(name, ".RAW")) && errno != EEXIST)
      Log("The old raw-data file " + door->PathOf(name) + " was not renamed: " + TFolderDoor::LastRefusal());
  }
}

void TData_Module::UpgradeSchema() {
  for (const UpgradeChain& chain : UpgradeChains()) {
    const std::vector<std::string> present = TableColumnNames(SX_Connect, chain.table);
    // Only the columns the table lacks are added and filled; stored values stay.
    for (const ChainLink& link : chain.links) {
      bool missing = false;
      for (const ColumnAdd& c : link.columns) missing = missing || !Contains(present, c.column);
      // The raw-data files are renamed before the column that marks the upgrade is added, so
      // an upgrade cut short (a crash, a kill) renames the rest at the next start.
      if (missing && link.after == AfterAdd::RenameRawFiles) RenameRawFiles();
      bool addedAll = false;
      for (const ColumnAdd& c : link.columns)
        if (!Contains(present, c.column)) addedAll = AddColumn(chain.table, c.column, c.type, c.defaultText);
      if (!addedAll) continue;
      switch (link.after) {
        case AfterAdd::InitMaxStress: InitMaxStress(); break;
        case AfterAdd::InitFillStress: InitFillStress(); break;
        case AfterAdd::RenameRawFiles:
        case AfterAdd::Nothing: break;
      }
    }
    const std::vector<std::string> now = TableColumnNames(SX_Connect, chain.table);
    bool complete = !now.empty();
    for (const TSchemaColumn& c : SchemaColumns(chain.table)) complete = complete && Contains(now, c.Name);
    if (!complete) ReportDataError("Error Modifying Database");
  }
  AddIndexes();
  RewriteBuiltInTemplates(*this);
}

bool TData_Module::ReopenQuiet(TDataSet& dataSet, std::initializer_list<Variant> values) {
  try {
    dataSet.Close();
    if (auto* q = dynamic_cast<TDbQuery*>(&dataSet)) {
      int i = 0;
      for (int k = 0; k < q->Parameters.Count(); ++k) q->Parameters[k].Clear();
      for (const Variant& v : values)
        if (i < q->Parameters.Count()) q->Parameters[i++].SetValue(v);
    }
    dataSet.Open();
    return true;
  } catch (const Exception&) {
    if (dataSet.Active()) dataSet.Close();
    ReportDataError("Error updating query: " + dataSet.Name);
    return false;
  }
}
