#pragma once
// TOpenDataDlg: the one dialog for choosing stored data sets. It keeps the caller's settings
// (title, database file, multi-selection, dates, test types) and the last result between uses
// and creates the "Open Data File" form for each use. ChooseDataSets is what every command that
// picks data sets calls: Open, the comparison list's add and double click, the statistics
// list's add and the hopper design's separate data set.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OpenDataSource.h"

class TDbConnection;
class TDbQuery;
class Topen_data_frm;

// The product, batch and sample last chosen in any use of the dialog (the LAST_FILE values of
// the settings); each use of the dialog starts from them.
extern std::string LastProduct;
extern std::string LastBatch;
extern std::string LastSample;

class TOpenDataDlg {
public:
  // The cascade runs `products`, `batches` and `samples` (the data module's Qry_ProdNames,
  // Qry_BatchNos, Qry_SampleNos) on `connection`, the working database.
  TOpenDataDlg(TDbConnection& connection, TDbQuery& products, TDbQuery& batches, TDbQuery& samples);
  ~TOpenDataDlg();
  TOpenDataDlg(const TOpenDataDlg&) = delete;
  TOpenDataDlg& operator=(const TOpenDataDlg&) = delete;

  std::string Title = "Open Stress Data File";
  // The database file to browse: the working database unless a caller names another.
  std::string SrcDB;
  bool MultiFile = false;
  TDateTime FromDate = 0;  // 1 September 2008 after creation
  TDateTime ToDate = 0;    // today after creation
  bool FromDateChecked = false;
  bool ToDateChecked = false;
  TTestTypes TestTypes = kAllTestTypes;
  // The first chosen SampleID, -1 when none.
  int SampleID = -1;
  const std::vector<int>& SampleIDs() const { return sampleIDs_; }
  // The index-th chosen SampleID; -1 outside 0..count-1.
  int GetSampleID(int index) const;

  // Shows the form modally: true when the operator closed it with "Open" (the choice may be
  // empty). Cancel, or a choice cancelled because a sample was not found, changes nothing.
  // A database file that cannot be browsed is reported and gives false.
  bool Execute();

  // Runs the prepared form modally and says whether it closed with OK; the default shows it.
  // Tests and the end-to-end harness operate the form here instead.
  using FormRunner = std::function<bool(Topen_data_frm&)>;
  FormRunner Runner;
  // Today's date (the clock's by default).
  std::function<TDateTime()> Today;

private:
  TDbConnection& connection_;
  TDbQuery& products_;
  TDbQuery& batches_;
  TDbQuery& samples_;
  std::vector<int> sampleIDs_;
};

// How one command asks for data sets.
struct DataSetChoice {
  std::string Title = "Open Stress Data File";
  bool MultiSelect = false;
  // The test types offered for this use only; nothing keeps the boxes as the operator left
  // them last time.
  std::optional<TTestTypes> TestTypes;
  // Another database file to browse; empty: the working database.
  std::string SourceDatabase;
};

// Runs the dialog for one command: the chosen SampleIDs in list order, empty for Cancel or
// when nothing was chosen. Single selection gives at most one. Multi-selection and a
// restriction of the test types hold for this use only.
std::vector<int> ChooseDataSets(TOpenDataDlg& dialog, const DataSetChoice& choice);

// The choices of the commands that pick data sets.
DataSetChoice OpenDataSetChoice();         // Open: one data set, "Open Stress Data File"
DataSetChoice ComparisonSlotChoice();      // the comparison list's add and double click: one
DataSetChoice StatisticsAddChoice();       // the statistics list's add: several
// The hopper design's separate data set for the button with `tag` (1 density, 2 wall
// friction) while the current data set has `currentTestType`: one data set of that type.
DataSetChoice HopperFileChoiceFor(int tag, int currentTestType);
