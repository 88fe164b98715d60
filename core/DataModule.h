#pragma once
// TData_Module: the one owner of the test database. It holds the connection SX_Connect and
// every table and query of the program, compacts the database when due, upgrades older
// databases, rewrites the built-in templates and opens the tables the main window needs.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "DateTimeType.h"
#include "DbDataSets.h"

// Module variables: the folder of the database (SharedFolder at creation) and the date of
// the last compaction (set from the settings file before the module is created, written back
// at shutdown).
extern std::string DataFolder;
extern TDateTime MaintDate;

inline constexpr const char* kDatabasePassword = "KDRT418QZ";

// "DSN=VTQ_Sarnix;DBQ=<file>;UID=admin;PWD=<password>": the connection text of a test
// database (only the file part is used by the database layer).
std::string DatabaseConnectionText(const std::string& databaseFile);

class UnsavedRunMark;

// The "please wait" box as the module uses it. The default does nothing, so tests and tools
// run without a screen; the main window passes SplashProgressView().
class IProgressView {
public:
  virtual ~IProgressView() = default;
  virtual void ShowProgress(const std::string& text, int seconds, bool stayOnTop) = 0;
  virtual void HideProgress() = 0;
  virtual void SetBusyCursor(bool busy) = 0;
};
// The program's progress box (ShowSplashScreen / HideSplashScreen) and the hourglass cursor.
IProgressView& SplashProgressView();

class TData_Module {
public:
  // Runs the start-up (DataModuleCreate). A database that cannot be opened raises
  // EDatabaseError with a clear message (after a log line); the caller reports it and ends.
  explicit TData_Module(IProgressView* progress = nullptr);
  ~TData_Module();
  TData_Module(const TData_Module&) = delete;
  TData_Module& operator=(const TData_Module&) = delete;

  TDbConnection SX_Connect;
  std::string ConnectionText;

  // Tables.
  TDbTable Tbl_SampInfo{"Tbl_SampInfo"}, Tbl_SampTemps{"Tbl_SampTemps"}, Tbl_TestTemps{"Tbl_TestTemps"},
      Tbl_ReportTemps{"Tbl_ReportTemps"}, Tbl_ConsLoci{"Tbl_ConsLoci"}, Tbl_ZuriCurve{"Tbl_ZuriCurve"},
      Tbl_Displacements{"Tbl_Displacements"}, Tbl_WallAngle{"Tbl_WallAngle"}, Tbl_Density{"Tbl_Density"},
      Tbl_ResultSets{"Tbl_ResultSets"}, Tbl_Statistics{"Tbl_Statistics"}, Tbl_BackupInfo{"Tbl_BackupInfo"};

  // Queries.
  TDbQuery Qry_CurrData{"Qry_CurrData"}, Qry_ReportData{"Qry_ReportData"}, Qry_BackupData{"Qry_BackupData"},
      Qry_StressByLocus{"Qry_StressByLocus"}, Qry_RawData{"Qry_RawData"}, Qry_SampInfo{"Qry_SampInfo"},
      Qry_TestStresses{"Qry_TestStresses"}, Qry_CustomTests{"Qry_CustomTests"}, Qry_StandTests{"Qry_StandTests"},
      Qry_Reports{"Qry_Reports"}, Qry_RepDataSets{"Qry_RepDataSets"}, Qry_RepDataInfo{"Qry_RepDataInfo"},
      Qry_ProdNames{"Qry_ProdNames"}, Qry_BatchNos{"Qry_BatchNos"}, Qry_SampleNos{"Qry_SampleNos"},
      Qry_AllProd{"Qry_AllProd"}, Qry_AllBatch{"Qry_AllBatch"}, Qry_AllSamp{"Qry_AllSamp"},
      Qry_ALoci{"Qry_ALoci"}, Qry_C1Loci{"Qry_C1Loci"}, Qry_C2Loci{"Qry_C2Loci"}, Qry_C3Loci{"Qry_C3Loci"},
      Qry_C4Loci{"Qry_C4Loci"}, Qry_C5Loci{"Qry_C5Loci"}, Qry_C6Loci{"Qry_C6Loci"}, Qry_C7Loci{"Qry_C7Loci"},
      Qry_C8Loci{"Qry_C8Loci"}, Qry_StatLoci{"Qry_StatLoci"}, Qry_C1Density{"Qry_C1Density"},
      Qry_C2Density{"Qry_C2Density"}, Qry_C3Density{"Qry_C3Density"}, Qry_C4Density{"Qry_C4Density"},
      Qry_C5Density{"Qry_C5Density"}, Qry_C6Density{"Qry_C6Density"}, Qry_C7Density{"Qry_C7Density"},
      Qry_C8Density{"Qry_C8Density"}, Qry_CompLoci{"Qry_CompLoci"}, Qry_CompInfo{"Qry_CompInfo"},
      Qry_HopAngles{"Qry_HopAngles"}, Qry_AFLCurve{"Qry_AFLCurve"}, Qry_CFLCurve{"Qry_CFLCurve"},
      Qry_StatFLCurve{"Qry_StatFLCurve"}, Qry_StatDensity{"Qry_StatDensity"}, Qry_CompDensity{"Qry_CompDensity"},
      Qry_ADisplace{"Qry_ADisplace"}, Qry_DispDisplace{"Qry_DispDisplace"}, Qry_StatDisplace{"Qry_StatDisplace"},
      Qry_AWAngle{"Qry_AWAngle"}, Qry_MWAngle{"Qry_MWAngle"}, Qry_ADensity{"Qry_ADensity"},
      Qry_ResByDataID{"Qry_ResByDataID"}, Qry_ResByResID{"Qry_ResByResID"}, Qry_OneRes{"Qry_OneRes"},
      Qry_StatRep{"Qry_StatRep"}, Qry_StressExternal{"Qry_StressExternal"},
      Qry_ReportExternal{"Qry_ReportExternal"}, tmp_query{"tmp_query"};

  TDbCommand cmd_Transfer{"cmd_Transfer"};

  // Qry_C1Loci .. Qry_C8Loci, Qry_C1Density .. Qry_C8Density: slot n's loci are entry n - 1,
  // its densities entry n + 7.
  std::vector<TDbQuery*> ComparisonQueries;

  // The unit entry (1..13) of a statistics result id, for the texts of Qry_StatRep; the
  // analysis puts its result table here. Without it results show in entry 12 (ratio).
  std::function<int(int resultID)> ResultUnitEntry;

  // Every dataset of the module, and one by component name (nullptr when unknown).
  const std::vector<TDataSet*>& DataSets() const { return all_; }
  TDataSet* FindDataSet(const std::string& name) const;

  // Compacts Folder + FileName in place, with its numbered log lines and the progress box.
  // False when it was skipped because another program holds the database open (logged, no
  // dialog); true when it ran, whether it succeeded or failed (a failure shows its dialog).
  bool CompactDatabase(const std::string& folder, const std::string& fileName);
  // Adds the columns and indexes older databases lack and rewrites the built-in templates.
  void UpgradeSchema();
  // Creates the indexes older databases lack (silently left out when the database refuses).
  void AddIndexes();
  // ALTER TABLE "T" ADD C Y, then UPDATE "T" SET C = 'D'; false on any error, silently.
  bool AddColumn(const std::string& table, const std::string& column, const std::string& columnType,
                 const std::string& defaultText);
  bool InitMaxStress();
  bool InitFillStress();
  // Renames the old raw-data files (*.ADTG with the raw-data columns) in DataFolder to ".RAW".
  void RenameRawFiles();
  // Display decimals of every display field from the unit types (after BuildUnitTypes).
  void SetupDisplayFormats();

  // Closes the dataset, assigns its parameters and opens it again without the pause of
  // RequeryWithParams; a failure is reported as RequeryWithParams reports it.
  bool ReopenQuiet(TDataSet& dataSet, std::initializer_list<Variant> values);

  // The mark of this program's run on the database (made at the first call): what tells this
  // program's run from the runs of other programs on the same database.
  UnsavedRunMark& RunMark();

private:
  void DataModuleCreate();
  void OpenDatabase(const std::string& file);
  void DefineDataSets();
  void Register(TDbDataSet& ds);
  void ShowProgress(const std::string& text, int seconds, bool onTop);
  void HideProgress();

  IProgressView* progress_;
  std::vector<TDataSet*> all_;
  std::unique_ptr<UnsavedRunMark> runMark_;
};
