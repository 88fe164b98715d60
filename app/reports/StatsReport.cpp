/*
 * Builds the statistical report form from its band table and runs it for the preview or for a
 * spreadsheet. One form is held at a time: PrintStatsReport sets it up with the title and result
 * ids, and ExportStatsReport goes on with that same form. ResultIDs is a flat list read four to a
 * group; as the detail rows reach a new group, the group band turns the page and refills the
 * column captions, statistics and settings memo.
 */
#include "StatsReport.h"

#include <memory>

#include "CoreHelpers.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "Dialogs.h"
#include "Field.h"
#include "FloatFormat.h"
#include "LxDictionaries.h"
#include "ProgressBox.h"
#include "layout/RbBand.h"
#include "layout/RbGroup.h"
#include "controls/RbLabel.h"
#include "output/RbPrinter.h"
#include "controls/RbSysData.h"
#include "xls/RbXLSFilter.h"
#include "ResultIds.h"
#include "Units.h"
#include "LxTranslator.h"
#include "TranslationHook.h"

namespace {
// The form outlives the call that built it, which is how ExportStatsReport finds it after
// PrintStatsReport returns. The pointer is null until a form is built and after
// ReleaseStatsReportForm.
std::unique_ptr<TStats_Report>& StatsFormVariable() {
  static std::unique_ptr<TStats_Report> form;
  return form;
}

// Runs parallel to kStatFields: entry k names the controls that show field k, so "avg" and column
// 2 give avg2, filled from Average.
const char* const kStatNames[4] = {"min", "max", "avg", "stddev"};
const char* const kStatFields[4] = {"Minimum", "Maximum", "Average", "StdDev"};

std::string NumberedName(const char* prefix, int column) { return prefix + std::to_string(column); }

// The texts of each sheet column: a control name, or "Band|Caption" for a fixed caption.
const std::vector<std::vector<const char*>>& StatsSheetColumns() {
  // The position in the outer list is the sheet column. The entries must match the names and
  // captions in StatsReportBands, because LayOutStatsColumns uses each control it looks up
  // directly. Captions without a name there, such as Minimum, need the band form, while
  // lbl_Maximum has a name.
  static const std::vector<std::vector<const char*>> columns{
      {"AppName", "RbGroup1|Sample Description", "ChildBand2|#", "lbl_linenum"},
      {"ChildBand2|Product Name", "lbl_product", "SettingsMemo"},
      {"ChildBand2|Batch Number", "lbl_batch"},
      {"ChildBand2|Sample #", "lbl_sample"},
      {"RbLabel2", "ChildBand2|Test Type", "lbl_testtype", "FooterBand1|Minimum", "lbl_Maximum", "FooterBand1|Average",
       "FooterBand1|Standard Deviation"},
      {"RbGroup1|Results", "Func1", "units1", "res1", "min1", "max1", "avg1", "stddev1"},
      {"Func2", "units2", "res2", "min2", "max2", "avg2", "stddev2"},
      {"Func3", "units3", "res3", "min3", "max3", "avg3", "stddev3"},
      {"CompName", "Func4", "units4", "res4", "min4", "max4", "avg4", "stddev4"},
  };
  return columns;
}
}  // namespace

TStats_Report::TStats_Report(TComponent* owner, TData_Module& dm)
    : TReportForm(owner, dm, "Stats_Report",
                  ReportPageSetup{.Landscape = true, .FirstPageHeader = true, .PrintIfEmpty = true, .CompressPdf = false},
                  {&dm.Qry_StatRep}) {
  // The bands come first: everything below reaches its controls and bands by the names this
  // creates.
  builder_->Build(StatsReportBands());
  DataRep->SetDataSet(builder_->DataView("Qry_StatRep"));
  DataRep->SetUnits(TRbUnit::Inches);
  static_cast<TRbSysData*>(Control("RbSysData2"))->SetText("Page ");
  // A long test type name takes a second line rather than running into the results, and long
  // names of a data set (30 characters) take more lines rather than being cut.
  for (const char* name : {"lbl_testtype", "lbl_product", "lbl_batch", "lbl_sample"}) {
    Label(name)->SetWordWrap(true);
    Label(name)->SetAutoStretch(true);
  }
  DataRep->BeforePrint = [this](TCustomBandReport&, bool&) { StatsRepBeforePrint(); };
  DataRep->AfterPrint = [this](TCustomBandReport&) { StatsRepAfterPrint(); };
  PrintDisplayTexts({"DetailBand1"}, {});
  // Group 0 is already filled by StatsRepBeforePrint, which also sets LastGroup to 0, so the first
  // page turned here belongs to the next group. A missing grouping field counts as group 0.
  Band("RbGroup1")->BeforePrint = [this](TRbCustomBand&, bool&) {
    TField* grouping = dm_.Qry_StatRep.FindField("grouping");
    const auto g = static_cast<std::int16_t>(grouping ? grouping->AsInteger() : 0);
    if (g == LastGroup) return;
    DataRep->NewPage();
    // The footer stays at 4 pixels from the start of a run or group until its own BeforePrint
    // gives it back the 92 of the band table.
    SetFooterHeight(4);
    FillGroupStatistics(g);
    LastGroup = g;
  };
  Band("FooterBand1")->BeforePrint = [this](TRbCustomBand&, bool&) { SetFooterHeight(92); };
  // The form's translator for dictionary "Dictionary1" (captions and hints of every control);
  // it opens only when a dictionary exists, so as shipped no text changes.
  AddFormTranslator(*this, "Dictionary1", {{"", "Hint"}, {"", "Caption"}});
  TranslateForm(*this, "Dictionary1");
}

TStats_Report::~TStats_Report() = default;

void TStats_Report::SetFooterHeight(int pixels) { SetBandPixelHeight(*Band("FooterBand1"), pixels); }

// Group g shows the ids at g * 4 to g * 4 + 3, so group 1 reads positions 4 to 7. All columns are
// blanked first, so that a column without a result does not keep the previous group's texts.
void TStats_Report::FillGroupStatistics(std::int16_t group) {
  for (int column = 1; column <= 4; ++column) {
    SetCaption(NumberedName("Func", column), "");
    SetCaption(NumberedName("units", column), "");
    for (const char* stat : kStatNames) SetCaption(NumberedName(stat, column), "");
  }
  bool zuriFunction = false, zuriIndexStress = false, hopperShape = false, binSize = false, wallAngleStress = false,
       compressibility = false;
  TDataSet& stats = dm_.Tbl_Statistics;
  if (!stats.Active()) stats.Open();
  for (int i = 0; i < 4; ++i) {
    const std::size_t pos = static_cast<std::size_t>(group) * 4 + static_cast<std::size_t>(i);
    if (group < 0 || pos >= ResultIDs.size()) continue;
    const int id = ResultIDs[pos];
    // An id out of range or without a statistics row leaves its column blank and adds no settings
    // line. When Locate succeeds, the table stands on the row whose fields are read below.
    if (id < 1 || id > kResultCount || !stats.Locate("ResultID", {id})) continue;
    const ResultRec& rec = ResultRecOf(id);
    // Each flag asks for the settings its results depend on. Id 3 sets both this one and
    // zuriIndexStress, so the memo gets both lines; ids 12 to 14, 16 and 17 ask for none.
    zuriFunction = zuriFunction || id <= 3;
    zuriIndexStress = zuriIndexStress || id == 3;
    hopperShape = hopperShape || (id >= 4 && id <= 7);
    binSize = binSize || (id >= 8 && id <= 11);
    wallAngleStress = wallAngleStress || id == 15;
    compressibility = compressibility || id >= 18;
    const int column = i + 1;
    SetCaption(NumberedName("Func", column), TranslateString(rec.Caption));
    // A ratio (a slope, an index) has no unit: nothing in parentheses.
    const std::string unit = TranslateString(UnitTypes[rec.UnitType].Caption);
    SetCaption(NumberedName("units", column), unit.empty() ? std::string() : "(" + unit + ")");
    const std::string mask = DecimalsMask(UnitTypes[rec.UnitType].DisplayPlaces);
    for (int k = 0; k < 4; ++k) {
      TField& field = stats.FieldByName(kStatFields[k]);
      // A null statistic prints as blank, not as zero.
      SetCaption(NumberedName(kStatNames[k], column), field.IsNull() ? "" : FormatFloat(mask, field.AsFloat()));
    }
  }

  std::vector<std::string> lines;
  // With no flag set even the heading is left out, and the empty list clears the memo of the
  // previous group's lines.
  if (zuriFunction || zuriIndexStress || hopperShape || binSize || wallAngleStress || compressibility) {
    lines.push_back("Calculation Settings:");
    if (zuriFunction)
      lines.push_back(BetweenPointsFlags[3] ? "Vuzi Function: Straight line between points"
                                            : "Vuzi Function: Straight line over all points");
    if (zuriIndexStress)
      lines.push_back("Vuzi Index Stress: " + ShownIn(utSetupStress, ZuriIndexStresses[2]) + " " +
                      UnitCaption(utSetupStress));
    if (hopperShape) {
      lines.push_back(ConicalFlags[2] ? "Hopper Shape: Conical" : "Hopper Shape: Planar");
      lines.push_back("Arching Vuzi Factor: " + ReportFixed(ArchZuriFactors[2], 2));
    }
    if (binSize) {
      lines.push_back("Bin Diameter: " + ShownIn(utDimension, BinDiameters[2]) + " " + UnitCaption(utDimension));
      lines.push_back("Bin Height: " + ShownIn(utDimension, BinHeights[2]) + " " + UnitCaption(utDimension));
    }
    if (wallAngleStress)
      lines.push_back("Wall Angle Stress: " + ShownIn(utSetupStress, StatWallAngleStress) + " " +
                      UnitCaption(utSetupStress));
    if (compressibility)
      lines.push_back("Compressibility using densities at: " + ShownIn(utNormalStress, StatGroupMaxStress) + " " +
                      UnitCaption(utNormalStress));
  }
  static_cast<TRbMemo*>(Control("SettingsMemo"))->SetLines(lines);
}

void TStats_Report::StatsRepBeforePrint() {
  // The sheet layout is applied only when BeginRun returns true.
  if (BeginRun()) LayOutStatsColumns();
  LastGroup = 0;
  SetFooterHeight(4);
  dm_.ReopenQuiet(dm_.Qry_StatRep, {});
  // The statistics as the last run left them.
  dm_.Tbl_Statistics.Close();
  // FillGroupStatistics opens the table only when it is inactive, so one left open must be closed
  // and opened here to show the latest run.
  dm_.Tbl_Statistics.Open();
  FillGroupStatistics(0);
}

void TStats_Report::StatsRepAfterPrint() { EndRun(); }

void TStats_Report::LayOutStatsColumns() {
  PlaceSheetColumns(*this, 10, StatsSheetColumns());
  for (const std::vector<const char*>& texts : StatsSheetColumns())
    for (const char* text : texts) {
      TRbCustomLabel* label = Text(text);
      // Also undoes the word wrap the constructor gave the data set names and the test type.
      label->SetAutoSize(false);
      label->SetWordWrap(false);
    }
  // The results' names, the data sets' names and the test type reach the sheet whole, on one
  // line wider than their column.
  for (const std::string& text : {NumberedName("Func", 1), NumberedName("Func", 2), NumberedName("Func", 3), NumberedName("Func", 4),
                                  std::string("lbl_product"), std::string("lbl_batch"), std::string("lbl_sample"),
                                  std::string("lbl_testtype")}) {
    TRbCustomLabel& name = *Label(text);
    name.Size().SelectUnits(TRbUnit::Pixels);
    // The width counts in the unit selected at that moment, so pixels are selected for the 300 and
    // the report's own unit is put back afterwards. For a result name that is three times its
    // 100-pixel column.
    name.Size().Set(TRbPrintableSize::WidthIx, 300);
    name.Size().SelectUnits(DataRep->Units());
  }
  // The page header's texts have places in the sheet columns; the page number, page total and date
  // have none, so their band is switched off.
  Band("PageFooterBand1")->SetEnabled(false);
}

TStats_Report* StatsReportForm() { return StatsFormVariable().get(); }

void ReleaseStatsReportForm() { StatsFormVariable().reset(); }

bool PrintStatsReport(TComponent* /*owner*/, TData_Module& dm, const std::string& title,
                      const TResultIDArray& resultIDs, bool preview) {
  return BuildOnNewForm(StatsFormVariable(), dm, [&](TStats_Report& form) {
    form.SetCaption("AppName", title);
    // Set before Preview, because the run's BeforePrint already reads the ids for group 0.
    form.ResultIDs = resultIDs;
    form.UsePrinterPaper();
    form.PreparePageTotal(false);
    HideSplashScreen();
    if (preview) form.DataRep->Preview();
    return true;
  });
}

bool ExportStatsReport(TComponent* owner, TData_Module& dm, const std::string& title, const TResultIDArray& resultIDs,
                       const std::string& fileName) {
  // With preview false this only prepares the form; the report itself is produced by the export
  // below.
  if (!PrintStatsReport(owner, dm, title, resultIDs, false)) return false;
  TStats_Report& form = *StatsFormVariable();
  // StatsRepBeforePrint may lay the columns out again during the export, so LayOutStatsColumns has
  // to give the same result when repeated.
  form.LayOutStatsColumns();
  ExportToSpreadsheet(form, fileName);
  return true;
}
