#include "ShownNumbers.h"

#include <span>

#include "FloatFormat.h"

#include "CoreHelpers.h"
#include "LeastSquares.h"
#include "CurveHelpers.h"
#include "DatasetHelpers.h"
#include "NumberHelpers.h"

#include "ResultIds.h"

#include "reports/StatsReport.h"
#include "DataModule.h"
#include "Units.h"

#include "reports/CompareReport.h"

#include <QAbstractItemModel>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "AnalysisDriver.h"
#include "AnalysisEngine.h"
#include "AnalysisMessages.h"
#include "pages/AnalysisPages.h"
#include "reports/AnalysisRepForm.h"
#include "reports/AnalysisReport.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "Metafile.h"
#include "NumEdit.h"
#include "layout/RbBandReport.h"
#include "output/RbPrinter.h"
#include "AnalysisStore.h"
#include "pages/AnalysisWidgetView.h"
#include "CalculateButtons.h"
#include "Comparison.h"
#include "ComparisonStore.h"
#include "Exceptions.h"
#include "ProgramState.h"
#include "RecordingAnalysisView.h"
#include "pages/ResultGrids.h"
#include "pages/ResultPagesWidgetView.h"
#include "StringGrid.h"
#include "WindowDriver.h"

namespace e2e {

namespace {

std::string WithDecimals(double value, int decimals) { return FormatFloat(DecimalsMask(decimals), value); }

using Rows = std::vector<std::vector<std::string>>;

Rows GridTexts(QTableView& grid) {
  Rows rows;
  const QAbstractItemModel& model = *grid.model();
  for (int r = 0; r < model.rowCount(); ++r) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int c = 0; c < model.columnCount(); ++c) row.push_back(model.data(model.index(r, c)).toString().toStdString());
  }
  return rows;
}

void Compare(WindowDriver& w, const std::string& where, const std::string& shown, const std::string& computed) {
  if (shown == computed) return;
  w.Fail(where + (shown.empty() ? ": blank where the analysis gives \"" + computed + "\""
                                : ": shows \"" + shown + "\", the analysis gives \"" + computed + "\""));
}

// The inputs are read from the edits' numbers: each must be the number the edit shows.
void CheckEditsShowTheirNumbers(WindowDriver& w, const std::string& page, const std::string& step) {
  for (const char* edit : {"nedt_ArchFF", "nedt_BinDim", "nedt_BinHt", "nedt_ZuriIndex", "nedt_PFMaxSlope",
                           "nedt_PFMinSlope", "nedt_PFMaxInt", "nedt_PFMinInt"}) {
    const std::string name = edit + page;
    auto* number = dynamic_cast<TNumEdit*>(w.Window().Widgets().Widget(name));
    if (!number) continue;
    std::string shown = number->QLineEdit::text().toStdString();
    shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
    char* end = nullptr;
    const double value = std::strtod(shown.c_str(), &end);
    const std::optional<double> read = number->Value();
    if (shown.empty() || *end != '\0' || !read || std::fabs(*read - value) > 1e-9 * std::max(1.0, std::fabs(value)))
      w.Fail(step + ": " + name + " shows \"" + shown + "\", the analysis reads " +
             (read ? std::to_string(*read) : std::string("nothing")));
  }
}

}  // namespace

void CheckAnalysisNumbers(TAnalysisPages& pages, TDbConnection& connection, WindowDriver& w, const std::string& step) {
  TResultPagesWidgetView& view = pages.View();
  // What the page shows now.
  std::map<std::string, Rows> grids;
  for (const ResultGridQuery& q : AnalysisGridQueries())
    if (QTableView* grid = view.Grid(q.Grid)) grids[q.Grid] = GridTexts(*grid);
  const char* const labelNames[] = {"lbl_SSGradient", "lbl_SSCohesion", "lbl_SSAngle", "lbl_FillStress",
                                    "lbl_FillDens",   "lbl_CompIndx",   "lbl_CompRatio"};
  std::map<std::string, std::string> labels;
  for (const char* name : labelNames) labels[name] = view.Caption(name);
  std::vector<std::vector<std::string>> profile;
  if (auto* grid = dynamic_cast<TStringGrid*>(w.Find("C1DataGrid")))
    for (int row = 1; row < grid->RowCount(); ++row) {
      std::vector<std::string>& cells = profile.emplace_back();
      for (int column = 0; column < grid->ColCount(); ++column) cells.push_back(grid->Cells(column, row));
    }

  // The inputs the edits show, and the page's choices besides them.
  CheckEditsShowTheirNumbers(w, "1", step);
  AnalysisPageInputs inputs;
  try {
    inputs = pages.Reader().AnalysisPage();
  } catch (const EConvertError& e) {
    w.Fail(step + ": the page's edits hold no valid inputs: " + e.Message());
    return;
  }
  AnalysisStore store{connection};
  AnalysisMessages messages;
  ProgramDisplayUnits units;
  AnalysisEngine engine{store, messages, units};
  const AnalysisEngine& shownBy = pages.Engine();
  engine.ZuriYChoice = shownBy.ZuriYChoice;
  engine.WallFrictAxis = shownBy.WallFrictAxis;
  engine.StandardIndexTicked = shownBy.StandardIndexTicked;
  engine.Files = shownBy.Files;
  RecordingAnalysisView recorder;
  AnalyzeDataSet(engine, recorder, inputs, "check");

  const int sampleId = SlotSampleIDs.at(0);
  for (const ResultGridQuery& q : AnalysisGridQueries()) {
    QTableView* grid = view.Grid(q.Grid);
    if (!grid) continue;
    const Rows computed = ResultRowTexts(connection, q, sampleId, 0, grid->model()->columnCount(), units);
    const Rows& shown = grids[q.Grid];
    if (shown.size() != computed.size()) {
      w.Fail(step + ": " + q.Grid + " shows " + std::to_string(shown.size()) + " rows, the analysis gives " +
             std::to_string(computed.size()));
      continue;
    }
    for (std::size_t r = 0; r < shown.size(); ++r)
      for (std::size_t c = 0; c < shown[r].size() && c < computed[r].size(); ++c)
        Compare(w, step + ": " + q.Grid + " row " + std::to_string(r + 1) + " column " + std::to_string(c),
                shown[r][c], computed[r][c]);
  }

  std::map<std::string, std::string> expected{{"lbl_SSGradient", engine.Labels().SSGradient},
                                              {"lbl_SSCohesion", engine.Labels().SSCohesion},
                                              {"lbl_SSAngle", engine.Labels().SSAngle},
                                              {"lbl_FillStress", engine.Labels().FillStress},
                                              {"lbl_FillDens", engine.Labels().FillDensity}};
  if (const auto& density = engine.DensityCurve()) {
    expected["lbl_CompIndx"] = density->CompIndexText;
    expected["lbl_CompRatio"] = density->CompRatioText;
  }
  if (const auto& wall = engine.WallLoci(); wall && !wall->MaxGradientText.empty()) {
    expected["lbl_SSGradient"] = wall->MaxGradientText;
    expected["lbl_SSCohesion"] = wall->MaxCohesionText;
    expected["lbl_SSAngle"] = wall->MaxAngleText;
  }
  for (const auto& [name, text] : expected) Compare(w, step + ": " + name, labels[name], text);

  if (const auto& rathole = engine.Rathole())
    for (const GridCell& cell : rathole->Grid)
      if (cell.Row >= 1 && static_cast<std::size_t>(cell.Row) <= profile.size() &&
          static_cast<std::size_t>(cell.Column) < profile[static_cast<std::size_t>(cell.Row - 1)].size())
        Compare(w, step + ": C1DataGrid row " + std::to_string(cell.Row) + " column " + std::to_string(cell.Column),
                profile[static_cast<std::size_t>(cell.Row - 1)][static_cast<std::size_t>(cell.Column)], cell.Text);
}

void CheckComparisonNumbers(TAnalysisPages& pages, TDbConnection& connection, WindowDriver& w, const std::string& step) {
  TResultPagesWidgetView& view = pages.View();
  const bool dimensions = view.ItemIndex("cbx_CZuri_Y") == 1;
  const std::vector<ResultGridQuery>& queries = ComparisonResultQueries(dimensions);
  std::map<std::string, Rows> shown;
  for (const ResultGridQuery& q : queries)
    if (QTableView* grid = view.Grid(q.Grid)) shown[q.Grid] = GridTexts(*grid);
  std::map<int, Rows> densityGrids, flowGrids, frictionGrids;
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot) {
    const std::string n = std::to_string(slot);
    if (QTableView* grid = view.Grid("DCDataGrid" + n)) densityGrids[slot] = GridTexts(*grid);
    if (QTableView* grid = view.Grid("FLCDataGrid" + n)) flowGrids[slot] = GridTexts(*grid);
    if (QTableView* grid = view.Grid("FRCDataGrid" + n)) frictionGrids[slot] = GridTexts(*grid);
  }
  Rows compressibility;
  if (QTableView* grid = view.Grid("DCDensResGrid")) compressibility = GridTexts(*grid);

  CheckEditsShowTheirNumbers(w, "2", step);
  try {
    StoreComparisonPageInputs(pages.Reader().ComparisonPage());
  } catch (const EConvertError& e) {
    w.Fail(step + ": the Comparison page's edits hold no valid inputs: " + e.Message());
    return;
  }
  ComparisonStore store{connection};
  AnalysisMessages messages;
  ProgramDisplayUnits units;
  int flowFunctions = 0;
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot)
    if (SlotSampleIDs.at(slot) > 0 && SlotTestTypes.at(slot) < 2) {
      CompareCriticalValues(store, slot, messages);
      ++flowFunctions;
    }
  // Each slot's density curve worked out again: the points its density grid lists, in the
  // display units of the grid's columns (the stress of a flow function's point is its major
  // principal stress, else the normal stress), and the compressibility of the wall friction and
  // bulk density slots at the group's maximum stress.
  GroupMaxStress = ComparisonGroupMaxStress(store);
  Rows computedCompressibility;
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot) {
    if (SlotSampleIDs.at(slot) <= 0) continue;
    const int type = SlotTestTypes.at(slot);
    // The flow function and friction angle grids: a flow function's points over their major
    // principal stress (the unconfined strength, of the time curve for a time consolidated
    // test, while the graph shows it), a wall friction slot's maximum wall locus points with
    // their wall friction angles over their normal stress.
    auto checkPoints = [&](const std::string& grid, const Rows& rows, const StressPoints& points, int xColumn,
                           const ResultColumn& y) {
      if (rows.size() != points.size())
        return w.Fail(step + ": " + grid + " shows " + std::to_string(rows.size()) + " rows for " +
                      std::to_string(points.size()) + " points");
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string row = step + ": " + grid + " row " + std::to_string(r + 1);
        Compare(w, row + " stress", rows[r].at(static_cast<std::size_t>(xColumn)),
                ResultCellText({utNormalStress, 0, 3, 0}, points[r].X, 0, 0, units));
        Compare(w, row + " value", rows[r].at(2), ResultCellText(y, points[r].Y, 0, 0, units));
      }
    };
    const std::string n = std::to_string(slot);
    if (type < 2) {
      CompareZuriFunction(store, slot, messages);
      if (!dimensions) checkPoints("FLCDataGrid" + n, flowGrids[slot], SlotZuriFunction.at(slot), 1, {utNormalStress, 0, 3, 0});
      checkPoints("FRCDataGrid" + n, frictionGrids[slot], SlotEffectiveAngle.at(slot), 1, {0, 0, 1, 0});
    } else {
      if (type == 2) {
        CompareWallFriction(store, slot, messages);
        const StressPoints& wall = SlotZuriFunction.at(slot);
        StressPoints angles;
        if (wall.size() >= 2) {
          double m = 0, c = 0, r2 = 0;
          NormalizedLinearFit(wall, m, c, r2, true);
          for (const StressPoint& p : wall) angles.push_back({WallFrictionAngleAt(m, c, p.X), p.X});
        }
        checkPoints("FRCDataGrid" + n, frictionGrids[slot], angles, 0, {0, 0, 1, 0});
      }
      CompareDensityCurve(store, slot, messages);
    }
    const StressPoints& curve = SlotDensity.at(slot);
    // Without density steps a slot has no density at the group's stress: its values stay blank.
    if (type >= 2 && curve.size() <= 1) computedCompressibility.push_back({"#" + std::to_string(slot), "", ""});
    if (type >= 2 && curve.size() > 1) {
      const double fill = curve.front().Y;
      const double atGroupStress = static_cast<float>(InterpolateCurve(curve, GroupMaxStress));
      computedCompressibility.push_back(
          {"#" + std::to_string(slot), WithDecimals(RoundToDecimals(2, CompressibilityIndex(fill, atGroupStress)), 2),
           WithDecimals(RoundToDecimals(2, CompressibilityRatio(fill, atGroupStress)), 2)});
    }
    const std::string where = step + ": DCDataGrid" + std::to_string(slot);
    const Rows& rows = densityGrids[slot];
    if (rows.size() != curve.size()) {
      w.Fail(where + " shows " + std::to_string(rows.size()) + " rows for a density curve of " +
             std::to_string(curve.size()) + " points");
      continue;
    }
    const int stressColumn = type < 2 ? 1 : 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::string row = where + " row " + std::to_string(r + 1);
      Compare(w, row + " stress", rows[r].at(stressColumn),
              ResultCellText({utNormalStress, 0, 3, 0}, curve[r].X, 0, 0, units));
      Compare(w, row + " density", rows[r].at(2), ResultCellText({utDensity, 0, 3, 0}, curve[r].Y, 0, 0, units));
    }
  }
  if (compressibility != computedCompressibility)
    w.Fail(step + ": DCDensResGrid shows " + std::to_string(compressibility.size()) + " rows (" +
           (compressibility.empty() ? std::string() : compressibility.front().at(1)) + " ...), the analysis gives " +
           std::to_string(computedCompressibility.size()) + " (" +
           (computedCompressibility.empty() ? std::string() : computedCompressibility.front().at(1)) + " ...)");

  for (const ResultGridQuery& q : queries) {
    QTableView* grid = view.Grid(q.Grid);
    if (!grid) continue;
    Rows computed;
    for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot)
      if (SlotSampleIDs.at(slot) > 0 && SlotTestTypes.at(slot) < 2)
        for (auto& row : ResultRowTexts(connection, q, SlotSampleIDs.at(slot), slot, grid->model()->columnCount(), units))
          computed.push_back(std::move(row));
    const Rows& rows = shown[q.Grid];
    if (static_cast<int>(computed.size()) != flowFunctions || rows.size() != computed.size()) {
      w.Fail(step + ": " + q.Grid + " shows " + std::to_string(rows.size()) + " rows for " +
             std::to_string(flowFunctions) + " compared flow functions");
      continue;
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size() && c < computed[r].size(); ++c)
        Compare(w, step + ": " + q.Grid + " row " + std::to_string(r + 1) + " column " + std::to_string(c), rows[r][c],
                computed[r][c]);
  }
}

void CheckReportNumbers(TAnalysisPages& pages, TData_Module& module, WindowDriver& w, const std::string& step) {
  // The words of the report's pages, every section printed, for mass or for core flow.
  auto printedWords = [&](bool core) {
    std::vector<std::string> words;
    AnalysisReportRequest request;
    request.Title = "Sarnix Vuzi Pro";
    request.SampleID = SlotSampleIDs.at(0);
    request.ResultOpts1 = 0x7FFF8 | (core ? 1 << 22 : 0);
    request.ShowZuriIndex = true;
    request.Preview = false;
    request.PrintPlots = false;
    if (!PrintAnalysisReport(nullptr, module, request)) {
      w.Fail(step + ": no report");
      return words;
    }
    TRbPrinter* printer = AnalysisReportForm()->DataRep->ReportPrinter();
    for (int page = 1; printer && page <= printer->PageTotal(); ++page)
      for (const std::string& text : printer->PageImage(page)->Texts()) {
        // A text may carry its caption or unit in the same field: its words count one by one.
        std::size_t from = 0;
        while (from < text.size()) {
          const std::size_t end = std::min(text.find(' ', from), text.size());
          if (end > from) words.push_back(text.substr(from, end - from));
          from = end + 1;
        }
      }
    return words;
  };
  auto inReport = [&](const std::vector<std::string>& printed, const std::string& where, std::string shown) {
    shown.erase(0, shown.find_first_not_of(' '));
    if (shown.empty()) return;
    // The report may print a length with one decimal more (its own decimals): a number that
    // rounds to the shown text counts.
    const std::size_t point = shown.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(shown.size() - point - 1);
    const bool found = std::any_of(printed.begin(), printed.end(), [&](const std::string& word) {
      if (word == shown) return true;
      char* end = nullptr;
      const double value = std::strtod(word.c_str(), &end);
      if (end == word.c_str() || *end != '\0') return false;
      char rounded[64];
      std::snprintf(rounded, sizeof rounded, "%.*f", decimals, value);
      return shown == rounded;
    });
    if (!found) w.Fail(step + ": " + where + " shows \"" + shown + "\", which the report does not print");
  };
  TResultPagesWidgetView& view = pages.View();
  auto cell = [&](const char* grid, int column) {
    QTableView* table = view.Grid(grid);
    if (!table || table->model()->rowCount() == 0) return std::string();
    return table->model()->data(table->model()->index(0, column)).toString().toStdString();
  };
  auto entry = [&](const char* edit) {
    auto* number = dynamic_cast<TNumEdit*>(w.Find(edit));
    return number ? number->Entry() : std::string();
  };
  const std::vector<std::string> mass = printedWords(false);
  inReport(mass, "the flow function's slope", cell("FL1ResGrid", 1));
  inReport(mass, "the flow function's intercept", cell("FL1ResGrid", 2));
  inReport(mass, "the flow index", cell("FL1ResGrid", 5));
  inReport(mass, "the flow index stress", entry("nedt_ZuriIndex1"));
  inReport(mass, "the arching dimension", cell("M1ResGrid", 0));
  const std::vector<std::string> core = printedWords(true);
  inReport(core, "the rat-hole diameter", cell("C1ResGrid", 0));
  inReport(core, "the bin diameter", entry("nedt_BinDim1"));
  inReport(core, "the bin height", entry("nedt_BinHt1"));
}

namespace {
// The texts of every page of a report's last run, page by page.
std::vector<std::vector<std::string>> PageTexts(TRbPrinter* printer) {
  std::vector<std::vector<std::string>> pages;
  for (int page = 1; printer && page <= printer->PageTotal(); ++page) pages.push_back(printer->PageImage(page)->Texts());
  return pages;
}
bool Printed(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}
}  // namespace

void CheckCompareReportNumbers(TData_Module& module, WindowDriver& w, const std::string& step) {
  CompareReportRequest request;
  request.Title = "Sarnix Vuzi Pro";
  request.ResultOpts1 = 0xFFC;
  request.ResultOpts2 = 3;
  request.ShowPassFail = true;
  request.ShowZuriIndex = true;
  request.Preview = false;
  request.PrintPlots = false;
  if (!PrintCompareReport(nullptr, module, request)) return w.Fail(step + ": no report");
  std::vector<std::string> all;
  for (const auto& page : PageTexts(CompareReportForm()->DataRep->ReportPrinter()))
    all.insert(all.end(), page.begin(), page.end());
  const int stress = UnitTypes[utNormalStress].DisplayPlaces, density = UnitTypes[utDensity].DisplayPlaces;
  const std::pair<const char*, int> curveColumns[] = {{"Slope", 2},
                                                      {"DispIntercept", stress},
                                                      {"ZuriIndex", UnitTypes[utRatio].DisplayPlaces},
                                                      {"DispAStress", stress},
                                                      {"DispRStress", stress},
                                                      {"DispADim", UnitTypes[utDimension].DisplayPlaces},
                                                      {"DispRDim", UnitTypes[utDimension].DisplayPlaces}};
  const std::pair<const char*, int> lociColumns[] = {
      {"DispSigmaE", stress}, {"DispSigma1", stress}, {"DispSigmaC", stress}, {"DispDensity", density}, {"DeltaJ", 1}};
  auto check = [&](TDataSet& rows, const char* table, std::span<const std::pair<const char*, int>> columns) {
    int n = 0;
    for (rows.First(); !rows.Eof(); rows.Next(), ++n)
      for (const auto& [field, decimals] : columns) {
        TField& f = rows.FieldByName(field);
        // A text the data module gives in place of a number ("------", "no flow") is printed as it is.
        const std::string text = f.DataType == ftFloat && !f.IsNull() && f.DisplayText().find_first_of("0123456789") != std::string::npos
                                     ? WithDecimals(f.AsFloat(), decimals)
                                     : f.DisplayText();
        if (!text.empty() && !Printed(all, text))
          w.Fail(step + ": " + table + " row " + std::to_string(n + 1) + " " + field + " " + text + " is not printed");
      }
    if (n == 0) w.Fail(step + ": the report has no " + table + " rows");
  };
  check(module.Qry_CFLCurve, "flow curve", curveColumns);
  check(module.Qry_CompLoci, "loci", lociColumns);
}

void CheckStatsReportNumbers(TData_Module& module, WindowDriver& w, const std::string& step) {
  if (!PrintStatsReport(nullptr, module, "Sarnix Vuzi Pro", ChosenResultIDs, false)) return w.Fail(step + ": no report");
  const auto pages = PageTexts(StatsReportForm()->DataRep->ReportPrinter());
  const auto groupOf = [](int resultId) {
    const auto at = std::find(ChosenResultIDs.begin(), ChosenResultIDs.end(), resultId);
    return static_cast<std::size_t>(at - ChosenResultIDs.begin()) / 4;
  };
  const auto onPage = [&](std::size_t group, int resultId, double value, const std::string& what) {
    const std::string text = WithDecimals(value, UnitTypes[ResultRecOf(resultId).UnitType].DisplayPlaces);
    if (group >= pages.size() || !Printed(pages[group], text))
      w.Fail(step + ": " + what + " of result " + std::to_string(resultId) + " (" + text + ") is not on page " +
             std::to_string(group + 1));
  };
  ComparisonStore store(module.SX_Connect);
  const std::vector<StatisticsRow> stats = store.Statistics();
  if (stats.empty()) w.Fail(step + ": the run left no statistics");
  for (const StatisticsRow& r : stats)
    for (const auto& [value, what] : {std::pair{r.Minimum, "minimum"}, std::pair{r.Maximum, "maximum"},
                                      std::pair{r.Average, "average"}, std::pair{r.StdDev, "standard deviation"}})
      onPage(groupOf(r.ResultID), r.ResultID, value, what);
  for (const ResultSetRow& r : store.ResultSets())
    if (!IsArchingResult(r.ResultID) || r.Value != -1) onPage(static_cast<std::size_t>(r.grouping), r.ResultID, r.Value, "a data set's value");
}

}  // namespace e2e
