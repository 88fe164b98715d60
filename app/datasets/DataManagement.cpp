#include "DataManagement.h"

#include <filesystem>

#include "Connection.h"
#include "CoreHelpers.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "DataSetSelection.h"
#include "DataSetTransfer.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "ExchangeFiles.h"
#include "FileDialogSetup.h"
#include "LxDictionaries.h"
#include "ProgramState.h"
#include "SqlStatement.h"

namespace fs = std::filesystem;

namespace {

constexpr int kProgressSeconds = 240;
constexpr int kNoteSeconds = 2;
constexpr const char* kDatabaseFilterName = "Sarnix Vuzi Pro Database";
constexpr const char* kArchiveQuestion =
    "Are you sure you want to archive the chosen data?\rOnce the data is copied to the archive database,\rit will "
    "be deleted from the main database.";

std::string Filter(const std::string& name, const std::string& ext) {
  return name + " (*." + ext + ")|*." + ext;
}

// The progress box and the hourglass of one operation: on every way out the cursor comes back
// and, unless the operation ended with its completion note, the box goes.
class Working {
public:
  Working(IProgressView& p, const std::string& text, bool onTop) : p_(p) {
    p_.ShowProgress(text, kProgressSeconds, onTop);
    p_.SetBusyCursor(true);
  }
  ~Working() {
    if (!done_) {
      p_.SetBusyCursor(false);
      p_.HideProgress();
    }
  }
  void Complete(const std::string& note) {
    p_.SetBusyCursor(false);
    p_.ShowProgress(note, kNoteSeconds, true);
    done_ = true;
  }

private:
  IProgressView& p_;
  bool done_ = false;
};

// At the end of an operation, however it ends, the working "Sample Information" table shows
// what the database holds.
struct ReopenAtEnd {
  TData_Module& m;
  ~ReopenAtEnd() {
    try {
      m.Tbl_SampInfo.Close();
      m.Tbl_SampInfo.Open();
    } catch (...) {
    }
  }
};

// Runs its call when the operation ends, however it ends.
struct AtEnd {
  std::function<void()> call;
  ~AtEnd() { call(); }
};

}  // namespace

TDataManagement::TDataManagement(DataManagementParts parts) : p_(std::move(parts)) {}

std::string TDataManagement::WorkingDatabase() const { return p_.module->SX_Connect.FileName(); }

void TDataManagement::Log(const std::string& line) const {
  if (p_.log) p_.log(line);
}

void TDataManagement::TellStoredDataSetsChanged(const std::vector<int>& rewritten) const {
  if (!p_.storedDataSetsChanged) return;
  try {
    p_.storedDataSetsChanged(rewritten);
  } catch (const std::exception& e) {
    Log(std::string("Showing the changed data sets failed: ") + e.what());
  }
}

void TDataManagement::ExportDataSets(int kind) {
  const std::string ext = kind == 1 ? FileKindExts[2] : FileKindExts[1];
  const std::string filterName = kind == 1 ? "Excel Files" : "External Stress Data Files";
  RecentFolders[1] = ExistingFolderOrDefault(RecentFolders[1]);
  TSaveDialog dialog;
  SetupFileDialog(dialog, TranslateString(FileOperationNames[1]), ext, RecentFolders[1], "{destination folder}",
                  Filter(filterName, ext));
  if (!p_.list->ShowList()) return;
  if (!dialog.Execute()) return;
  const fs::path folder = fs::path(dialog.FileName).parent_path();
  Working working(*p_.progress, "Exporting Files, Please Wait...", true);
  TSqlStatement find(p_.module->SX_Connect.Handle(),
                     "SELECT COALESCE(ProductName, ''), COALESCE(BatchNumber, ''), COALESCE(SampleNumber, '') "
                     "FROM \"Sample Information\" WHERE SampleID = ?");
  // A data set that cannot be written does not stop the ones after it; each is named at the end.
  std::string refused;
  for (int id : p_.list->Selection().ChosenIDs) {
    find.Reset();
    find.BindInt(1, id);
    if (!find.Step()) continue;
    const std::string name =
        (folder / (DataSetFileName(find.Column(0).AsString(), find.Column(1).AsString(), find.Column(2).AsString()) +
                   "." + ext))
            .string();
    if (kind == 1) {
      // A sheet that could not be written has said why in a message of its own.
      if (p_.exportSpreadsheet && !p_.exportSpreadsheet(id, name)) refused += "\r" + name;
    } else {
      try {
        WriteExchangeFile(*p_.module, id, name);
      } catch (const std::exception& e) {
        Log("Export of " + name + ": " + e.what());
        refused += std::string("\r") + e.what();
      }
    }
  }
  RecentFolders[1] = ExistingFolderOrDefault(dialog.FileName);
  if (!refused.empty()) {
    working.Complete("Export Incomplete");
    MessageDlg("Not every data set was exported." + refused, mtWarning, {mbOK});
    return;
  }
  working.Complete("Export Complete");
}

void TDataManagement::ImportDataSets() {
  RecentFolders[0] = ExistingFolderOrDefault(RecentFolders[0]);
  TOpenDialog dialog;
  dialog.Options |= ofAllowMultiSelect;
  SetupFileDialog(dialog, TranslateString(FileOperationNames[0]), FileKindExts[1], RecentFolders[0], "",
                  Filter("External Stress Data Files", FileKindExts[1]));
  if (!dialog.Execute()) return;
  std::vector<std::string> files = dialog.Files;
  if (files.empty() && !dialog.FileName.empty()) files.push_back(dialog.FileName);
  std::string summary;
  {
    bool refused = false;
    // An import that overwrites a data set removes the one stored before.
    AtEnd tell{[this] { TellStoredDataSetsChanged({}); }};
    Working working(*p_.progress, "Importing Files, Please Wait...", false);
    ReopenAtEnd reopen{*p_.module};
    // Every file is tried; a file refused or not imported does not stop the ones after it. The
    // outcome of each is logged and, when any file was refused, listed at the end (a file not
    // imported for the operator's answer or with its failure already shown is listed too).
    for (const std::string& file : files) {
      int sampleID = 0;
      std::string outcome;
      try {
        outcome = ImportExternalFile(*p_.module, p_.module->Qry_BackupData, sampleID, file) ? "imported"
                                                                                            : "not imported";
      } catch (const std::exception& e) {
        outcome = std::string("refused: ") + e.what();
        refused = true;
      }
      Log("Import of " + file + ": " + outcome);
      summary += "\r" + file + ": " + outcome;
    }
    RecentFolders[0] = ExistingFolderOrDefault(dialog.FileName);
    if (!refused) {
      working.Complete("Import Complete");
      return;
    }
  }
  MessageDlg("Not every file was imported." + summary, mtWarning, {mbOK});
}

void TDataManagement::BackupDataSets(bool archive) {
  RecentFolders[2] = ExistingFolderOrDefault(RecentFolders[2]);
  // An existing database may be chosen: it receives the data sets.
  TSaveDialog dialog;
  dialog.Options &= ~ofOverwritePrompt;
  SetupFileDialog(dialog, TranslateString(FileOperationNames[2]), FileKindExts[0], RecentFolders[2], "",
                  Filter(kDatabaseFilterName, FileKindExts[0]));
  if (!p_.list->ShowList()) return;
  if (!dialog.Execute()) return;
  const std::string target = fs::path(dialog.FileName).replace_extension(".MDB").string();
  std::error_code same;
  if (fs::equivalent(target, WorkingDatabase(), same))
    throw EDatabaseError("\"" + target + "\" is the working database: the data sets cannot be " +
                         (archive ? "archived" : "backed up") + " into it. Choose another file.");
  if (archive && MessageDlg(kArchiveQuestion, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
  Working working(*p_.progress, "Copying Data, Please Wait...", true);
  ReopenAtEnd reopen{*p_.module};
  TDataSetTransfer transfer(p_.module->SX_Connect, p_.log, &p_.module->RunMark());
  AtEnd tell{[&] {
    if (archive) TellStoredDataSetsChanged({});
  }};
  transfer.Backup(target, p_.programFolder + kBlankDatabaseFileName, p_.list->Selection().ChosenIDs, archive);
  Log(std::string(archive ? "Archived" : "Backed up") + " " + std::to_string(p_.list->Selection().ChosenIDs.size()) +
      " data sets to " + target);
  RecentFolders[2] = ExistingFolderOrDefault(target);
  working.Complete("Data Backup Complete");
}

void TDataManagement::RestoreDataSets() {
  RecentFolders[2] = ExistingFolderOrDefault(RecentFolders[2]);
  TOpenDialog dialog;
  SetupFileDialog(dialog, TranslateString(FileOperationNames[0]), FileKindExts[0], RecentFolders[2], "",
                  Filter(kDatabaseFilterName, FileKindExts[0]));
  if (!dialog.Execute()) return;
  const std::string file = dialog.FileName;
  // A file that is not a database of this program is refused before the list shows it.
  TDataSetTransfer(p_.module->SX_Connect, p_.log).CheckDatabaseFile(file);
  TDataSetSelection& selection = p_.list->Selection();
  // Afterwards the list shows the working database again.
  struct BackToWorking {
    TDataSetSelection& s;
    std::string working;
    ~BackToWorking() { s.SourceDatabase = working; }
  } back{selection, WorkingDatabase()};
  selection.SourceDatabase = file;
  if (!p_.list->ShowList()) return;
  Working working(*p_.progress, "Copying Data, Please Wait...", true);
  ReopenAtEnd reopen{*p_.module};
  TDataSetTransfer transfer(p_.module->SX_Connect, p_.log, &p_.module->RunMark());
  AtEnd tell{[&] { TellStoredDataSetsChanged(transfer.StoredIDs()); }};
  transfer.Restore(file, selection.ChosenIDs);
  // The restored data sets, as the working database now holds them, stay chosen.
  std::vector<int> restored;
  for (int id : transfer.StoredIDs())
    if (id > 0) restored.push_back(id);
  selection.ChosenIDs = restored;
  Log("Restored " + std::to_string(restored.size()) + " data sets from " + file);
  RecentFolders[2] = ExistingFolderOrDefault(file);
  working.Complete("Import Complete");
}
