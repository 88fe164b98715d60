#pragma once
// The commands on the current data set (SlotSampleIDs[0], SlotTestTypes[0]): Open, Save,
// Clear, Delete, Import, Details and Save Log, the save question that guards every command
// that would drop an unsaved data set, and the enabling of the data-set items.
//
// The raw-data file of a data set (SharedFolder + DataSetFileName + ".RAW") is the raw-data
// query persisted as a recordset file; each row carries its SampleID. The main window is seen
// through IDataSetView; the open-data dialog through IDataSetChooser.
#include <functional>
#include <string>
#include <vector>

struct UnsavedRun;

class TData_Module;
class IProgressView;

class IDataSetView {
public:
  virtual ~IDataSetView() = default;
  // details_bitem, cleardata_bitem, deldata_bitem, export_bitem, raw_exp_bitem,
  // savedata_bitem, ckbx_SaveRawData, lbl_SaveRawData.
  virtual void SetItemEnabled(const std::string& name, bool enabled) = 0;
  virtual bool SaveRawDataChecked() const = 0;
  virtual void SetSaveRawDataChecked(bool checked) = 0;
  // current_stat: panel 1 the data set's name, panel 3 its test type.
  virtual void SetStatusPanel(int panel, const std::string& text) = 0;
  virtual std::string StatusPanel(int panel) const = 0;
  // The analysis view emptied: C1DataGrid to its header row, the seven plots cleared and laid
  // out, the result labels, the separate density and hopper files, the analysis warning.
  virtual void ClearAnalysisView() = 0;
  // The raw-data panes withdrawn (EnablePaneBoxes(False, ckbx_RG1, ckbx_RD1)).
  virtual void WithdrawRawDataPanes() = 0;
  // The raw-data plot redrawn from all rows of Qry_RawData, scaled when it auto-scales.
  virtual void RedrawRawData() = 0;
  virtual void ConfigureResultPages(int testType) = 0;
  // Recomputes and shows the results of the current data set.
  virtual void AnalyzeDataSet() = 0;
  // DebugMemo.
  virtual void AppendLog(const std::string& line) = 0;
  virtual std::vector<std::string> LogLines() const = 0;
  // The selected item of the comparison list lvw_plotlist, -1 for none.
  virtual int SelectedComparisonItem() const = 0;
  // ShowDataDetails (the details window, modal).
  virtual void ShowDataDetails(int sampleID, const std::string& caption) = 0;
  // While kept (calls nest), a sheet in front that clearing takes away comes back to the front
  // when it is offered again, by this command or a later one (the Open clears the data set
  // shown, then shows another; an Open after a Clear shows what the Clear took away).
  virtual void KeepSheetsInFront(bool) {}
  // While held (calls nest), what the window shows changing writes no settings: the Open and
  // Clear change pages, panes and plots on their own, and their questions are no settings.
  virtual void HoldSettingsWrites(bool) {}
  // While held (calls nest), the pages are neither painted nor laid out: the Open clears what
  // they show and asks its question before it fills them again, and they are laid out and
  // painted once, filled, after it.
  virtual void HoldPaints(bool) {}
};

// The open-data dialog as Open uses it: the chosen SampleID, -1 when cancelled or nothing
// was chosen.
class IDataSetChooser {
public:
  virtual ~IDataSetChooser() = default;
  virtual int ChooseDataSet(const std::string& title) = 0;
};

// The status bar's test-type texts after Open and after Import.
std::string OpenedTestTypeName(int testType);
std::string ImportedTestTypeName(int testType);

class TDataSetCommands {
public:
  TDataSetCommands(TData_Module& module, IDataSetView& view, IProgressView& progress);

  // Set by the window once the open-data dialog exists; Open does nothing without it.
  IDataSetChooser* Chooser = nullptr;
  // In Save, first: stores the current data set again when it was removed from the database
  // while its test ran (its row and step results, kept in memory); throws EDatabaseError saying
  // what could not be stored, and Save reports the data set not saved.
  std::function<void()> StoreRemovedDataSet;
  // In Save, after the rows: stores what else of the current data set waits for the database
  // (the analysis at a test's end); throws EDatabaseError when it cannot, and Save reports
  // the data set not saved.
  std::function<void()> StoreWaitingResults;
  // After a save of the current data set went through.
  std::function<void()> OnSaved;
  // Offers the data set of a run the administrator released (Delete), as the start offers a run
  // whose program has ended: kept as an incomplete data set or deleted.
  std::function<void(const UnsavedRun& run)> OfferReleasedRun;
  // Told the names the database holds for a data set the page shows (ShowStoredNames), so that
  // what else names it (the run's names and status) follows a rename made elsewhere.
  std::function<void(int sampleID, const std::string& product, const std::string& batch, const std::string& sample)>
      OnStoredNames;

  // Ignore (mrIgnore) when nothing is unsaved, else the answer to the save question: Yes
  // saves, No discards the unsaved data set's "Sample Information" row; Cancel abandons.
  int PromptSaveData();
  void EnableDataSetItems(bool enabled);
  void EnableSaveItems(bool enabled, bool rawAvailable);
  void ClearDataSet();

  void Open();
  // True when the data set was saved (also its raw data when asked for).
  bool Save();
  void Clear();
  void Delete();
  void Import();
  void Details();
  void DetailsComparison();
  void SaveLog();
  // "Export Raw Data" (raw_exp_bitem): the raw readings of the current data set as a
  // spreadsheet file, each field's label given its unit once. True when a file was written.
  bool ExportRawData();
  // Each raw-data field with a unit tag whose label has no unit yet gets " (unit)": the base
  // unit of its quantity, in which it holds its values.
  void AddRawDataUnits();

  // The raw-data file of a data set by its key, under the names the database holds now (another
  // program may have renamed it since the table was read); empty when the data set is not stored.
  std::string RawDataFileOf(int sampleID);
  // The raw-data file holding the readings of the stored data set `sampleID`: the one of the names
  // the database holds when it exists; else, for a data set renamed since its Save by a program
  // that left the file under its former names, the raw-data file of the shared folder that no
  // stored data set is named after and whose readings are all this data set's. Empty when there
  // is none; `lookedFor` is then the file of its present names (empty when it is not stored).
  std::string FindRawDataFile(int sampleID, std::string& lookedFor);
  // The names the database holds for the data set (product, batch, sample); false when it holds
  // no such data set.
  bool StoredNames(int sampleID, std::string& product, std::string& batch, std::string& sample);
  // The current data set `sampleID` renamed in the database (by another program, or by hand) is
  // shown under the names the database holds: the status bar, and OnStoredNames.
  void ShowStoredNames(int sampleID);
  // The readings of a raw-data file that reads whole (its row count, fields and every row's
  // values check, as at Open) and holds only readings of `sampleID`; -1 otherwise.
  static long long WholeRawDataReadings(const std::string& file, int sampleID);
  // What a Save that did not finish left of a data set's raw-data file `raw` and a start kept
  // beside it: raw + ".unfinished", ".unfinished-2", ...
  static std::vector<std::string> UnfinishedRawFiles(const std::string& raw);
  // Whether `file` exists and holds the readings of another data set than `sampleID` (a data
  // set of the same product, batch and sample names). A damaged file holds nothing worth keeping.
  static bool RawFileOfAnotherDataSet(const std::string& file, int sampleID);
  // Whether the unfinished raw-data file `unfinished` (of the raw-data file `raw`) is the
  // data set `sampleID`'s to delete with it: its readings are that data set's, or none of it can
  // be read and no other stored data set has the same raw-data file.
  bool UnfinishedRawFileIsOwnedBy(const std::string& unfinished, const std::string& raw, int sampleID);

  // After stored data sets were changed elsewhere (archived, restored, overwritten by an
  // import): a current data set no longer in the working database is let go as after Delete,
  // with a log line, and so are separate density and hopper files; a current data set among
  // `rewritten` is shown again as it is now stored.
  void StoredDataSetsChanged(const std::vector<int>& rewritten);

private:
  // Moves the table of data sets to the data set. `asStored`: the table is read again first, so
  // that its fields are the database's now (unless it holds a change not yet written).
  bool LocateSample(int sampleID, bool asStored = false);
  // The raw-data file a Save writes, once the operator agreed to replace another data set's
  // file of that name; empty when the raw data is not to be written.
  std::string RawDataFileToWrite(int sampleID);
  bool SaveRawData(const std::string& file);
  void LoadRawData(int sampleID, const std::string& file);

  TData_Module& m_;
  IDataSetView& view_;
  IProgressView& progress_;
};
