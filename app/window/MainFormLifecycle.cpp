#include "MainFormLifecycle.h"

#include <memory>

#include "admin/AdminKey.h"
#include "admin/AdminLogin.h"
#include "Application.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "DatasetHelpers.h"
#include "DbFailure.h"
#include "Dialogs.h"
#include "FileSync.h"
#include "FileUtils.h"
#include "Format.h"
#include "ProgramState.h"
#include "Screen.h"
#include "Settings.h"
#include "SpecialFolders.h"

namespace {

// The result tables emptied at every close, in this order.
std::vector<TDataSet*> ResultTables(TData_Module& dm) {
  return {&dm.Tbl_ConsLoci,  &dm.Tbl_ZuriCurve,  &dm.Tbl_Density,   &dm.Tbl_WallAngle,
          &dm.Tbl_Displacements, &dm.Tbl_Statistics, &dm.Tbl_ResultSets};
}

void EmptyStepTable(TDataSet& steps) {
  try {
    if (!RequeryWithParams(steps)) return;
    steps.UpdateBatch(arAll);
    while (!steps.IsEmpty()) {
      steps.First();
      steps.Delete();
    }
    steps.UpdateBatch(arAll);
  } catch (const Exception&) {
    // Like the result tables, the step table is emptied again at the next close.
  }
}

}  // namespace

FolderSource SpecialFolderSource() {
  auto folders = std::make_shared<TSpecialFolders>();
  folders->SetName("SpecialFolders");
  return {[folders] { return folders->AppData(); }, [folders] { return folders->CommonDocuments(); },
          [folders] { return folders->Personal(); }};
}

std::vector<std::string> SettingsSeedFiles() {
  std::vector<std::string> files{kSettingsFileName};
  for (int i = 1; i <= 10; ++i) files.push_back(Format("user~plt%d.cfg", {i}));
  return files;
}

MainFormLifecycle::MainFormLifecycle(MainFormParts parts) : parts_(std::move(parts)) {
  if (!parts_.adminLogin) parts_.adminLogin = [](const std::string& subKey) { return AdminLogin(subKey); };
  if (!parts_.programFolder.empty()) parts_.programFolder = IncludeTrailingPathDelimiter(parts_.programFolder);
}

std::string MainFormLifecycle::FolderOrFail(const std::function<std::string()>& folder, const char* what) {
  std::string path = folder ? folder() : std::string();
  // The fallback text is a message, not a folder: nothing may be created under it.
  if (path.empty() || path == kPathNotAvailable) {
    const std::string message = std::string("The ") + what +
                                " folder is not available on this system, so Sarnix Vuzi Pro cannot start.";
    parts_.view.AppendLog(message);
    throw EStartupError(message);
  }
  return IncludeTrailingPathDelimiter(path);
}

void MainFormLifecycle::SeedSettingsFolder() {
  // Only what is missing is copied; an existing file is never replaced, a failed copy is
  // silent (the program runs on defaults).
  for (const std::string& file : SettingsSeedFiles())
    if (!FileExists(SettingsFolder + file)) CopyFile(parts_.programFolder + file, SettingsFolder + file, true);
}

void MainFormLifecycle::FormCreate() {
  Screen->SetCursor(crHourGlass);
  try {
    CreateSteps();
  } catch (...) {
    // A start that ends here shows its message with the ordinary pointer.
    Screen->SetCursor(crDefault);
    throw;
  }
}

void MainFormLifecycle::CreateSteps() {
  ProgramTitle = kProgramTitle;
  ModeSuffix.clear();

  SettingsFolder = FolderOrFail(parts_.folders.AppData, "application data") + kProgramSubFolder;
  if (!DirectoryExists(SettingsFolder)) ForceDirectories(SettingsFolder);
  SharedFolder = FolderOrFail(parts_.folders.CommonDocuments, "shared documents") + kProgramSubFolder;
  parts_.view.AppendLog("Shared Path: " + SharedFolder);
  if (!DirectoryExists(SharedFolder)) ForceDirectories(SharedFolder);
  // Raw-data files half written when an earlier run of the program was ended.
  for (const std::string& file : dbfile::RemoveStaleTempFiles(SharedFolder, ".tmp-", SpareTempFile))
    parts_.view.AppendLog("Removed the unfinished file " + file);
  DocumentsFolder = FolderOrFail(parts_.folders.Personal, "documents");
  // Exports and reports are proposed in the documents folder: a new account may not have one
  // yet, and a folder that does not exist would send the file dialogs elsewhere.
  if (!DirectoryExists(DocumentsFolder)) ForceDirectories(DocumentsFolder);
  RecentFolders[1] = RecentFolders[0] = RecentFolders[2] = DocumentsFolder;

  SeedSettingsFolder();
  helpFile_ = parts_.programFolder + kHelpFileName;

  for (const ControlListNames& list : MainFormControlLists()) parts_.view.BuildControlList(list);
  parts_.view.FillAccessoryGrids();

  for (auto* slotList : {&SlotZuriFunction, &SlotTimeZuriFunction, &SlotDensity, &SlotLocusAngle,
                      &SlotEffectiveAngle, &SlotWallLoci, &SlotWallAngles})
    slotList->assign(kSlotCount, StressPoints{});
  SlotSampleIDs.assign(kSlotCount, 0);
  SlotTestTypes.assign(kSlotCount, 0);
  DensityFileID = 0;
  HopperFileID = 0;
  RawDataPresent = false;

  // The data module, created next, compares the maintenance date with today to decide on a
  // compaction, so the date from the settings must be in place first.
  INIinfoRec settings;
  ReadSettings(settings, [this](const std::string& line) { parts_.view.AppendLog(line); });
  MaintDate = settings.MaintDate;
  if (OnApplySettings) OnApplySettings(settings);
  // What the file lacks and the start fills in (the documents folder for a missing folder, the
  // templates chosen) is written by the first write, which leaves a file that holds it all alone.
  written_.reset();

  firstShow_ = true;
}

void MainFormLifecycle::FormShow(TData_Module& dataModule) {
  if (!firstShow_) return;
  parts_.view.PrepareTestsPage();
  dataModule.SetupDisplayFormats();
  parts_.view.AppendLog(ProgramTitle);

  SecureMode = !parts_.adminLogin(kAdminSubKey);
  if (SecureMode) {
    ModeSuffix = std::string(": ") + kSecureModeText;
    for (const char* name : kSecureModeControls) parts_.view.SetControlEnabled(name, false);
    parts_.view.AppendLog(kSecureModeText);
  }
  // The folders, the program and its version, the mode and what the start found: what support
  // asks for first stays in the log however long the program runs.
  parts_.view.KeepLogHeader();
  // As designed the separator stands after the title in both modes, so a locked program shows
  // it twice before "Secure Mode".
  caption_ = ProgramTitle + ": " + ModeSuffix;
  parts_.view.SetCaption(caption_);
  if (Application) Application->Title = caption_;

  firstShow_ = false;
  Screen->SetCursor(crDefault);
}

bool MainFormLifecycle::FormClose(TData_Module& dataModule) {
  for (TDataSet* table : ResultTables(dataModule)) ClearTable(*table);
  EmptyStepTable(dataModule.Qry_TestStresses);
  parts_.view.DisconnectInstrument();
  if (OnCollectSettings) {
    try {
      INIinfoRec settings;
      OnCollectSettings(settings);
      // Written only when changed: a close rewrites nothing the file already holds.
      if (!written_ || !(settings == *written_)) {
        WriteSettings(settings);
        written_ = settings;
      }
    } catch (const std::exception& e) {
      // The program still closes; the next start reads the file it finds.
      parts_.view.AppendLog(std::string("The settings were not saved: ") + e.what());
    }
  }
  parts_.view.ReleaseControlLists();
  ShuttingDown = true;
  return true;
}

void MainFormLifecycle::WriteChangedSettings() {
  if (!OnCollectSettings || ShuttingDown) return;
  try {
    INIinfoRec settings;
    OnCollectSettings(settings);
    if (written_ && settings == *written_) return;
    WriteSettings(settings);
    written_ = settings;
    unsavedCause_.clear();
  } catch (const std::exception& e) {
    // Every input tries again: the failure is logged once while its cause stays the same.
    if (e.what() == unsavedCause_) return;
    unsavedCause_ = e.what();
    parts_.view.AppendLog(std::string("The settings were not saved: ") + e.what());
  }
}

void MainFormLifecycle::ApplicationEventsException(const std::exception& e) {
  Screen->SetCursor(crDefault);
  // A data set's failure is told without the data set's name, which the operator never saw.
  const std::string message = OperatorText(e);
  // Without analysis errors the message stands alone (no empty line, no line ending in ": ").
  if (AnalysisErrorText.empty()) {
    MessageDlg(message, mtError, {mbOK});
    parts_.view.AppendLog(message);
    return;
  }
  MessageDlg(message + "\n" + AnalysisErrorText, mtError, {mbOK});
  parts_.view.AppendLog(message + ": " + AnalysisErrorText);
}
