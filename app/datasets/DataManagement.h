#pragma once
// The operations of the data management wizard: export of chosen data sets as analysis-report
// spreadsheets or exchange files, import of exchange files, backup or archive of chosen data
// sets into a database file, and restore from one. Each asks for its data sets through the
// selection list and for its file or folder through a file dialog, shows the progress box while
// it works and a short completion note when it is done. A failure hides the progress box and
// reaches the caller (the application's error handler) naming the data set it stopped at; no
// completion note follows it.
#include <functional>
#include <string>
#include <vector>

class IProgressView;
class TData_Module;
class TDataSetSelection;

// The wizard's selection list as the operations use it.
class IDataSetListDialog {
public:
  virtual ~IDataSetListDialog() = default;
  virtual TDataSetSelection& Selection() = 0;
  // Shows the list modally: true when it closed with OK.
  virtual bool ShowList() = 0;
};

struct DataManagementParts {
  TData_Module* module = nullptr;
  IDataSetListDialog* list = nullptr;
  IProgressView* progress = nullptr;
  // The folder holding "BlankSX.mdb", with a trailing "/".
  std::string programFolder{};
  std::function<void(const std::string&)> log{};
  // Writes the analysis report of a data set as a spreadsheet file; false when nothing was
  // written (already reported).
  std::function<bool(int sampleID, const std::string& file)> exportSpreadsheet{};
  // Told when an operation has changed the working database's data sets (archive, restore,
  // import; also when it failed part way): the SampleIDs whose stored data were rewritten.
  // Data sets that were removed are simply no longer stored.
  std::function<void(const std::vector<int>& rewritten)> storedDataSetsChanged{};
};

class TDataManagement {
public:
  explicit TDataManagement(DataManagementParts parts);

  // Kind 1: analysis-report spreadsheets (".XLS"); kind 2: exchange files (".ADTG").
  void ExportDataSets(int kind);
  void ImportDataSets();
  void BackupDataSets(bool archive);
  void RestoreDataSets();

private:
  std::string WorkingDatabase() const;
  void TellStoredDataSetsChanged(const std::vector<int>& rewritten) const;
  void Log(const std::string& line) const;

  DataManagementParts p_;
};
