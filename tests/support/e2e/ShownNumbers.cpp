#include "ShownNumbers.h"
#include "PrivateTempFolder.h"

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

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QProcess>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <cmath>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "AnalysisDriver.h"
#include "AnalysisEngine.h"
#include "AnalysisMessages.h"
#include "pages/AnalysisPages.h"
#include "reports/AnalysisRepForm.h"
#include "reports/AnalysisReport.h"
#include "reports/AnalysisReportWidgetPage.h"
#include "reports/AnalysisReportWiring.h"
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
#include "SqlStatement.h"
#include "Connection.h"
#include "DisplayFields.h"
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

// ---- The check's own formatter: the size of each unit the display may be chosen in, in its
// family's reference unit (Pa, m, g/cm³), and the unit each quantity is stored in. The
// decimals and the chosen display unit come from the unit table (UnitTypes).
double UnitSize(const std::string& caption) {
  static const std::map<std::string, double> sizes{
      {"Pa", 1},       {"kPa", 1000},   {"N/m²", 1},      {"mN/m²", 0.001}, {"dyn/cm²", 0.1},   {"g/mm²", 9806.65},
      {"lb/in²", 6895}, {"lb/ft²", 47.88}, {"m", 1},       {"cm", 0.01},     {"mm", 0.001},      {"in", 0.0254},
      {"ft", 0.3048},  {"g/cm³", 1},    {"g/mm³", 1000},  {"kg/m³", 0.001}, {"lb/ft³", 0.016}};
  const auto found = sizes.find(caption);
  return found == sizes.end() ? 0.0 : found->second;
}

const char* StoredUnit(int entry) {
  switch (entry) {
    case utDistance:
    case utDimension: return "mm";
    case utSetupStress:
    case utNormalStress:
    case utShearStress: return "kPa";
    case utDensity: return "kg/m³";
    default: return "";
  }
}

// A stored value in the display unit chosen for `entry`; NaN when the unit is not known here.
double InDisplayUnit(int entry, double stored) {
  const double from = UnitSize(StoredUnit(entry)), to = UnitSize(UnitTypes[entry].Caption);
  return from > 0 && to > 0 ? stored * from / to : std::nan("");
}

// A number typed in the display unit as stored: converted and kept to the stored decimals.
double InStoredUnit(int entry, double shown) {
  if (entry == 0) return shown;
  const double from = UnitSize(UnitTypes[entry].Caption), to = UnitSize(StoredUnit(entry));
  const double scale = std::pow(10.0, UnitTypes[entry].BasePlaces);
  return std::round(shown * from / to * scale) / scale;
}

// What a cell is expected to show: a number to `decimals` places (the shown text must be it,
// rounded: a float stored on the way may tip a last-place tie), a text, or nothing.
struct Expected {
  enum Kind { Number, Text, Blank, Any } kind = Blank;
  double value = 0;
  int decimals = 0;
  std::string text;
  std::string Describe() const {
    if (kind == Text) return "\"" + text + "\"";
    if (kind == Blank) return "blank";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return "\"" + std::string(buffer) + "\"";
  }
  bool Matches(const std::string& raw) const {
    std::string shown = raw;
    shown.erase(0, shown.find_first_not_of(' '));
    shown.erase(shown.find_last_not_of(' ') + 1);
    if (kind == Any) return true;
    if (kind == Text) return shown == text;
    if (kind == Blank) return shown.empty();
    char* end = nullptr;
    const double number = std::strtod(shown.c_str(), &end);
    if (shown.empty() || *end != '\0') return false;
    const std::size_t point = shown.find('.');
    const int places = point == std::string::npos ? 0 : static_cast<int>(shown.size() - point - 1);
    if (places != decimals) return false;
    return std::fabs(number - value) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-6) + 2e-6 * std::max(1.0, std::fabs(value));
  }
};

// A value not stored (NULL, read as NaN) is shown as a blank cell.
Expected Nothing() { return {}; }
Expected Quantity(int entry, double stored) {
  if (std::isnan(stored)) return Nothing();
  return {Expected::Number, InDisplayUnit(entry, stored), UnitTypes[entry].DisplayPlaces, {}};
}
Expected Plain(double value, int decimals) {
  if (std::isnan(value)) return Nothing();
  return {Expected::Number, value, decimals, {}};
}
Expected TextOf(const std::string& text) { return {Expected::Text, 0, 0, text}; }
Expected Unchecked() { return {Expected::Any, 0, 0, {}}; }

bool IsNone(double v) { return std::fabs(v + 1) < 1e-9; }

// The rows of one query of the check's copy of the database, NULL as NaN.
std::vector<std::vector<double>> Numbers(TDbConnection& db, const std::string& sql, int sampleId, int dataNo = 0) {
  TSqlStatement st(db.Handle(), sql);
  if (st.ParamCount() >= 1) st.BindInt(1, sampleId);
  if (st.ParamCount() >= 2) st.BindInt(2, dataNo);
  std::vector<std::vector<double>> rows;
  while (st.Step()) {
    auto& row = rows.emplace_back();
    for (int c = 0; c < st.ColumnCount(); ++c) {
      const Variant v = st.Column(c);
      row.push_back(v.IsNull() ? std::nan("") : v.AsFloat());
    }
  }
  return rows;
}

Expected Maybe(double v, const std::function<Expected(double)>& shown) { return std::isnan(v) ? Nothing() : shown(v); }

void CompareGrid(WindowDriver& w, const std::string& where, const Rows& shown, const std::vector<std::vector<Expected>>& expected) {
  if (shown.size() != expected.size()) {
    w.Fail(where + " shows " + std::to_string(shown.size()) + " rows, the inputs shown give " +
           std::to_string(expected.size()));
    return;
  }
  for (std::size_t r = 0; r < shown.size(); ++r)
    for (std::size_t c = 0; c < expected[r].size(); ++c) {
      const std::string cell = c < shown[r].size() ? shown[r][c] : std::string();
      if (!expected[r][c].Matches(cell))
        w.Fail(where + " row " + std::to_string(r + 1) + " column " + std::to_string(c) + ": shows \"" + cell +
               "\", the inputs shown give " + expected[r][c].Describe());
    }
}

// The program-wide analysis state the check's own analysis writes (the inputs in force, the
// slots' point lists, the messages): put back as it was when the check ends.
class KeepProgramState {
public:
  KeepProgramState()
      : zuri_(SlotZuriFunction), time_(SlotTimeZuriFunction), density_(SlotDensity), locusAngle_(SlotLocusAngle),
        effective_(SlotEffectiveAngle), wallLoci_(SlotWallLoci), wallAngles_(SlotWallAngles), factors_(ArchZuriFactors),
        diameters_(BinDiameters), heights_(BinHeights), indexStresses_(ZuriIndexStresses), maxSlopes_(PFMaxSlopes),
        minSlopes_(PFMinSlopes), maxIntercepts_(PFMaxIntercepts), minIntercepts_(PFMinIntercepts),
        conical_(ConicalFlags), between_(BetweenPointsFlags), groupStress_(GroupMaxStress), fillDensity_(FillDensityShown),
        fillStress_(FillStressShown), compIndex_(DensityCompIndex), compRatio_(DensityCompRatio),
        recheck_(RecheckFillDensity), error_(AnalysisErrorText), warning_(AnalysisWarningText) {}
  ~KeepProgramState() {
    SlotZuriFunction = zuri_;
    SlotTimeZuriFunction = time_;
    SlotDensity = density_;
    SlotLocusAngle = locusAngle_;
    SlotEffectiveAngle = effective_;
    SlotWallLoci = wallLoci_;
    SlotWallAngles = wallAngles_;
    ArchZuriFactors = factors_;
    BinDiameters = diameters_;
    BinHeights = heights_;
    ZuriIndexStresses = indexStresses_;
    PFMaxSlopes = maxSlopes_;
    PFMinSlopes = minSlopes_;
    PFMaxIntercepts = maxIntercepts_;
    PFMinIntercepts = minIntercepts_;
    ConicalFlags = conical_;
    BetweenPointsFlags = between_;
    GroupMaxStress = groupStress_;
    FillDensityShown = fillDensity_;
    FillStressShown = fillStress_;
    DensityCompIndex = compIndex_;
    DensityCompRatio = compRatio_;
    RecheckFillDensity = recheck_;
    AnalysisErrorText = error_;
    AnalysisWarningText = warning_;
  }

private:
  std::vector<StressPoints> zuri_, time_, density_, locusAngle_, effective_, wallLoci_, wallAngles_;
  std::array<double, 3> factors_, diameters_, heights_, indexStresses_;
  std::array<double, 2> maxSlopes_, minSlopes_, maxIntercepts_, minIntercepts_;
  std::array<bool, 3> conical_;
  std::array<bool, 4> between_;
  double groupStress_;
  float fillDensity_, fillStress_, compIndex_, compRatio_;
  bool recheck_;
  std::string error_, warning_;
};

// The folder of this program's own where the database copies below are made.
testsupport::ProgramTempFolder& ShownNumbersFolder() {
  static testsupport::ProgramTempFolder folder("sarnix-shown-numbers");
  return folder;
}

// A copy of the test database taken at the check's moment: the check's own analysis writes
// there, never into the database the page shows.
class DatabaseCopy {
public:
  explicit DatabaseCopy(TDbConnection& from) {
    static int count = 0;
    path_ = ShownNumbersFolder().Path() / ("shown-numbers-" + std::to_string(++count) + ".db");
    std::filesystem::remove(path_);
    std::string quoted;
    for (char c : path_.string()) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    from.ExecuteRaw("VACUUM INTO '" + quoted + "'");
    connection.Open(path_.string());
  }
  ~DatabaseCopy() {
    connection.Close();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TDbConnection connection;

private:
  std::filesystem::path path_;
};

// The inputs as the edits and buttons of a page show them (suffix "1" the Analysis page, "2"
// the Comparison page), read here from their texts and converted with the check's own units.
std::optional<AnalysisPageInputs> ShownInputs(WindowDriver& w, const std::string& page, const std::string& step) {
  AnalysisPageInputs in;
  bool valid = true;
  auto number = [&](const char* edit, int entry, double otherwise) {
    const std::string name = edit + page;
    auto* box = dynamic_cast<QLineEdit*>(w.Window().Widgets().Widget(name));
    if (!box) return otherwise;  // a page without the field
    std::string shown = box->text().toStdString();
    shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
    char* end = nullptr;
    const double value = std::strtod(shown.c_str(), &end);
    if (shown.empty() || *end != '\0') {
      w.Fail(step + ": " + name + " shows \"" + shown + "\", no number");
      valid = false;
      return 0.0;
    }
    return InStoredUnit(entry, value);
  };
  auto checked = [&](const std::string& name) {
    auto* button = dynamic_cast<QAbstractButton*>(w.Window().Widgets().Widget(name));
    return button && button->isChecked();
  };
  in.ArchZuriFactor = number("nedt_ArchFF", 0, in.ArchZuriFactor);
  in.BinDiameter = number("nedt_BinDim", utDimension, in.BinDiameter);
  in.BinHeight = number("nedt_BinHt", utDimension, in.BinHeight);
  in.ZuriIndexStress = number("nedt_ZuriIndex", utSetupStress, in.ZuriIndexStress);
  in.PFMaxSlope = number("nedt_PFMaxSlope", 0, in.PFMaxSlope);
  in.PFMinSlope = number("nedt_PFMinSlope", 0, in.PFMinSlope);
  in.PFMaxIntercept = number("nedt_PFMaxInt", utSetupStress, in.PFMaxIntercept);
  in.PFMinIntercept = number("nedt_PFMinInt", utSetupStress, in.PFMinIntercept);
  in.Conical = checked("rbtn_Conical" + page);
  in.BetweenPointsFlow = checked("rbtn_btnpts" + page);
  in.BetweenPointsWall = checked("rbtn_btnpts0");
  if (!valid) return std::nullopt;
  return in;
}

// The flow curve rows (CurveType order) and loci rows (LocusNo order) of a data set under
// `dataNo`, with the columns the expectations below name.
struct CurveRow {
  double type, slope, intercept, archStress, ratholeStress, index, archNormal, ratholeNormal, archingDim, ratholeDim,
      hopperAngle, archDeltaJ, ratholeDeltaJ, archRhoB, ratholeRhoB;
};
std::vector<CurveRow> CurveRows(TDbConnection& db, int sampleId, int dataNo, const char* only = "") {
  std::vector<CurveRow> rows;
  for (const auto& r : Numbers(db,
                               std::string("SELECT CurveType, Slope, Intercept, ArchStress, RatholeStress, ZuriIndex, ArchNormal, "
                                           "RatholeNormal, ArchingDim, RatholeDim, HopperAngle, ArchDeltaJ, "
                                           "RatholeDeltaJ, ArchRhoB, RatholeRhoB FROM [Vuzi Curves] WHERE SampleID = ?1 "
                                           "AND DataNo = ?2 ") + only + " ORDER BY CurveType",
                               sampleId, dataNo))
    rows.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12], r[13], r[14]});
  return rows;
}

// A critical value that exists only where its point was found (stress -1: dashes).
Expected Critical(double normal, const Expected& shown) {
  return shown.kind != Expected::Blank && IsNone(normal) ? TextOf(kNoValueText) : shown;
}
// A critical size: "no flow" where none was found, "free flow" where none is needed.
Expected Size(double normal, double stored) {
  if (std::isnan(stored)) return Nothing();
  if (IsNone(normal)) return TextOf(kNoFlowText);
  return normal > 0 ? Quantity(utDimension, stored) : TextOf(kFreeFlowText);
}

using Table = std::vector<std::vector<Expected>>;

// The Analysis page's grids as the check works them out from its copy after its own analysis.
std::map<std::string, Table> ExpectedAnalysisGrids(TDbConnection& db, int sampleId) {
  std::map<std::string, Table> t;
  const auto stress = [](double v) { return Quantity(utNormalStress, v); };
  const auto shear = [](double v) { return Quantity(utShearStress, v); };
  const auto dimension = [](double v) { return Quantity(utDimension, v); };
  const auto density = [](double v) { return Quantity(utDensity, v); };
  const auto angle = [](double v) { return Plain(v, 1); };
  const auto ratio = [](double v) { return Plain(v, 2); };
  for (const CurveRow& c : CurveRows(db, sampleId, 0)) {
    t["FL1ResGrid"].push_back({TextOf(c.type == 0 ? "Instantaneous" : "Time"), ratio(c.slope), stress(c.intercept),
                               Critical(c.archNormal, stress(c.archStress)),
                               Critical(c.ratholeNormal, stress(c.ratholeStress)), ratio(c.index)});
    t["FR1ResGrid"].push_back({Critical(c.archNormal, stress(c.archNormal)), Critical(c.archNormal, angle(c.archDeltaJ)),
                               Critical(c.ratholeNormal, angle(c.ratholeDeltaJ))});
    t["D1ResGrid"].push_back({Critical(c.archNormal, stress(c.archNormal)),
                              Critical(c.archNormal, density(c.archRhoB)),
                              Critical(c.ratholeNormal, density(c.ratholeRhoB))});
    Expected hopper = IsNone(c.archNormal)   ? TextOf(kNoFlowText)
                      : !(c.archNormal > 0)  ? TextOf(kFreeFlowText)
                      : std::isnan(c.hopperAngle) ? TextOf(kNoValueText)
                                                  : angle(c.hopperAngle);
    t["M1ResGrid"].push_back({Size(c.archNormal, c.archingDim), hopper, Critical(c.archNormal, stress(c.archStress))});
    t["C1ResGrid"].push_back({Size(c.ratholeNormal, c.ratholeDim), Critical(c.ratholeNormal, stress(c.ratholeStress))});
  }
  for (const auto& l : Numbers(db,
                               "SELECT SigmaE, Sigma1, SigmaC, DeltaJ, Angle, Cohesion, Density, SigmaCT, CohesionT, "
                               "ArchingDim, ArchingDimT, HopperAngle FROM [Consolidation Loci] WHERE SampleID = ?1 AND "
                               "DataNo = 0 AND LocusNo > 0 ORDER BY LocusNo",
                               sampleId)) {
    const double ratioOfStresses = l[2] > 0 ? l[1] / l[2] : std::nan("");
    t["S1ZuriResGrid"].push_back({Maybe(l[0], stress), Maybe(l[1], stress), Maybe(l[2], stress), Maybe(l[3], angle),
                                  Maybe(l[4], angle), Maybe(ratioOfStresses, ratio), Maybe(l[5], shear),
                                  Maybe(l[6], density), Maybe(l[7], stress), Maybe(l[8], shear)});
    t["FL1DataGrid"].push_back({Maybe(l[0], stress), Maybe(l[1], stress), Maybe(l[2], stress), Maybe(l[9], dimension),
                                Maybe(l[7], stress), Maybe(l[10], dimension)});
    t["FR1ZuriDataGrid"].push_back({Maybe(l[0], stress), Maybe(l[1], stress), Maybe(l[3], angle)});
    t["D1ZuriDataGrid"].push_back({Maybe(l[0], stress), Maybe(l[1], stress), Maybe(l[6], density)});
    t["M1DataGrid"].push_back({Maybe(l[9], dimension), std::isnan(l[11]) ? TextOf(kNoValueText) : angle(l[11]), Nothing()});
  }
  for (const auto& d : Numbers(db, "SELECT NormalStress, Density FROM Densities WHERE SampleID = ?1 ORDER BY StressNo", sampleId))
    t["D1DensDataGrid"].push_back({Maybe(d[0], stress), Maybe(d[1], density)});
  for (const auto& d : Numbers(db,
                               "SELECT LocusNo, Displacement, Gradient, Angle, Cohesion, HopperAngle FROM Displacements "
                               "WHERE SampleID = ?1 ORDER BY LocusNo",
                               sampleId)) {
    const Expected name = d[0] == 9 ? TextOf("Maximum Wall") : Maybe(d[1], [](double v) { return Quantity(utDistance, v); });
    t["S1WallResGrid"].push_back({name, Maybe(d[2], ratio), Maybe(d[3], angle), Maybe(d[4], shear)});
    t["H1WallResGrid"].push_back({name, Maybe(d[5], angle)});
  }
  for (const auto& a : Numbers(db,
                               "SELECT LocusNo, Displacement, NormalStress, Depth, PhiW FROM [Wall Angles] WHERE "
                               "SampleID = ?1 ORDER BY LocusNo, NormalStress",
                               sampleId)) {
    if (a[0] == 9)
      t["FR1MaxWallDataGrid"].push_back({Maybe(a[2], stress), Maybe(a[3], dimension), Maybe(a[4], angle)});
    else
      t["FR1WallDataGrid"].push_back({Maybe(a[1], [](double v) { return Quantity(utDistance, v); }), Maybe(a[2], stress),
                                      Maybe(a[3], dimension), Maybe(a[4], angle)});
  }
  for (const char* grid : {"FL1ResGrid", "FR1ResGrid", "D1ResGrid", "M1ResGrid", "C1ResGrid", "S1ZuriResGrid", "FL1DataGrid",
                           "FR1ZuriDataGrid", "D1ZuriDataGrid", "M1DataGrid", "D1DensDataGrid", "S1WallResGrid",
                           "H1WallResGrid", "FR1MaxWallDataGrid", "FR1WallDataGrid"})
    t[grid];  // a grid the data set leaves empty is expected empty
  return t;
}

}  // namespace

void CheckAnalysisNumbers(TAnalysisPages& pages, TDbConnection& connection, WindowDriver& w, const std::string& step) {
  TResultPagesWidgetView& view = pages.View();
  const int sampleId = SlotSampleIDs.at(0);
  if (sampleId <= 0) return w.Fail(step + ": no data set is open");
  const int testType = SlotTestTypes.at(0);
  const std::optional<AnalysisPageInputs> inputs = ShownInputs(w, "1", step);
  if (!inputs) return;

  // The check's own analysis, with the inputs shown, on a copy of the database.
  KeepProgramState keep;
  DatabaseCopy copy(connection);
  AnalysisStore store{copy.connection};
  AnalysisMessages messages;
  ProgramDisplayUnits units;
  AnalysisEngine engine{store, messages, units};
  const AnalysisEngine& shownBy = pages.Engine();
  engine.ZuriYChoice = shownBy.ZuriYChoice;
  engine.WallFrictAxis = shownBy.WallFrictAxis;
  engine.StandardIndexTicked = shownBy.StandardIndexTicked;
  engine.Files = shownBy.Files;
  RecordingAnalysisView recorder;
  AnalyzeDataSet(engine, recorder, *inputs, "check");

  for (const auto& [grid, expected] : ExpectedAnalysisGrids(copy.connection, sampleId))
    if (QTableView* table = view.Grid(grid)) CompareGrid(w, step + ": " + grid, GridTexts(*table), expected);

  // The labels beside the grids: the steady-state line (or a wall friction data set's maximum
  // wall locus), the fill point and the compressibility.
  std::map<std::string, Expected> labels;
  if (testType < 2) {
    for (const auto& r : Numbers(copy.connection,
                                 "SELECT SSGradient, SSCohesion, SSAngle FROM [Vuzi Curves] WHERE SampleID = ?1 AND "
                                 "DataNo = 0 AND CurveType = 0",
                                 sampleId)) {
      labels["lbl_SSGradient"] = Plain(r[0], 2);
      labels["lbl_SSCohesion"] = Quantity(utShearStress, r[1]);
      labels["lbl_SSAngle"] = Plain(r[2], 1);
    }
    for (const auto& r : Numbers(copy.connection, "SELECT FillStress, FillDensity FROM [Sample Information] WHERE SampleID = ?1",
                                 sampleId)) {
      labels["lbl_FillStress"] = Quantity(utNormalStress, r[0]);
      labels["lbl_FillDens"] = Quantity(utDensity, r[1]);
    }
  } else {
    for (const auto& r : Numbers(copy.connection,
                                 "SELECT Gradient, Cohesion, Angle FROM Displacements WHERE SampleID = ?1 AND LocusNo = 9",
                                 sampleId)) {
      labels["lbl_SSGradient"] = Plain(r[0], 2);
      labels["lbl_SSCohesion"] = Quantity(utShearStress, r[1]);
      labels["lbl_SSAngle"] = Plain(r[2], 1);
    }
    if (const auto& density = engine.DensityCurve(); density && !density->CompIndexText.empty()) {
      labels["lbl_CompIndx"] = Plain(density->CompIndex, 2);
      labels["lbl_CompRatio"] = Plain(density->CompRatio, 2);
    }
  }
  for (const auto& [name, expected] : labels)
    if (!expected.Matches(view.Caption(name)))
      w.Fail(step + ": " + name + " shows \"" + view.Caption(name) + "\", the inputs shown give " + expected.Describe());

  // The rat-hole profile: ten depths from the bin height down, each with its diameters.
  if (auto* grid = dynamic_cast<TStringGrid*>(w.Find("C1DataGrid")); grid && engine.Rathole()) {
    std::map<std::pair<int, int>, std::string> cells;
    for (const GridCell& cell : engine.Rathole()->Grid) cells[{cell.Row, cell.Column}] = cell.Text;
    for (int row = 1; row < grid->RowCount(); ++row)
      for (int column = 0; column < grid->ColCount(); ++column) {
        const auto at = cells.find({row, column});
        const std::string expected = at == cells.end() ? std::string() : at->second;
        if (grid->Cells(column, row) != expected)
          w.Fail(step + ": C1DataGrid row " + std::to_string(row) + " column " + std::to_string(column) + " shows \"" +
                 grid->Cells(column, row) + "\", the inputs shown give \"" + expected + "\"");
      }
    if (testType < 2 && grid->RowCount() > 1 && !Quantity(utDimension, inputs->BinHeight).Matches(grid->Cells(0, 1)))
      w.Fail(step + ": the rat-hole profile starts at \"" + grid->Cells(0, 1) + "\", not at the bin height shown");
  }
}

void CheckComparisonNumbers(TAnalysisPages& pages, TDbConnection& connection, WindowDriver& w, const std::string& step) {
  TResultPagesWidgetView& view = pages.View();
  const bool dimensions = view.ItemIndex("cbx_CZuri_Y") == 1;
  std::map<std::string, Rows> shown;
  for (const char* grid : {"FLCResGrid", "FRCResGrid", "DCResGrid", "HCResGrid"})
    if (QTableView* table = view.Grid(grid)) shown[grid] = GridTexts(*table);
  std::map<int, Rows> densityGrids, flowGrids, frictionGrids;
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot) {
    const std::string n = std::to_string(slot);
    if (QTableView* grid = view.Grid("DCDataGrid" + n)) densityGrids[slot] = GridTexts(*grid);
    if (QTableView* grid = view.Grid("FLCDataGrid" + n)) flowGrids[slot] = GridTexts(*grid);
    if (QTableView* grid = view.Grid("FRCDataGrid" + n)) frictionGrids[slot] = GridTexts(*grid);
  }
  Rows compressibility;
  if (QTableView* grid = view.Grid("DCDensResGrid")) compressibility = GridTexts(*grid);

  const std::optional<AnalysisPageInputs> inputs = ShownInputs(w, "2", step);
  if (!inputs) return;
  KeepProgramState keep;
  DatabaseCopy copy(connection);
  StoreComparisonPageInputs(*inputs);
  ComparisonStore store{copy.connection};
  AnalysisMessages messages;
  const auto stress = [](double v) { return Quantity(utNormalStress, v); };
  // Each slot analysed again on the copy, as filling it does: loci, flow function, critical
  // values; a wall friction slot's wall points; every density curve.
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot) {
    if (SlotSampleIDs.at(slot) <= 0) continue;
    if (SlotTestTypes.at(slot) < 2) {
      CompareFailureLoci(store, slot, messages);
      CompareZuriFunction(store, slot, messages);
      CompareCriticalValues(store, slot, messages);
    }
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
                           const std::function<Expected(double)>& y) {
      Table expected;
      for (const StressPoint& p : points) {
        std::vector<Expected>& row = expected.emplace_back(3, Unchecked());
        row[static_cast<std::size_t>(xColumn)] = stress(p.X);
        row[2] = y(p.Y);
      }
      CompareGrid(w, step + ": " + grid, rows, expected);
    };
    const std::string n = std::to_string(slot);
    if (type < 2) {
      if (!dimensions) checkPoints("FLCDataGrid" + n, flowGrids[slot], SlotZuriFunction.at(slot), 1, stress);
      checkPoints("FRCDataGrid" + n, frictionGrids[slot], SlotEffectiveAngle.at(slot), 1, [](double v) { return Plain(v, 1); });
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
        checkPoints("FRCDataGrid" + n, frictionGrids[slot], angles, 0, [](double v) { return Plain(v, 1); });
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
      if (!stress(curve[r].X).Matches(rows[r].at(stressColumn)))
        w.Fail(row + " stress shows \"" + rows[r].at(stressColumn) + "\", the inputs shown give " + stress(curve[r].X).Describe());
      if (!Quantity(utDensity, curve[r].Y).Matches(rows[r].at(2)))
        w.Fail(row + " density shows \"" + rows[r].at(2) + "\", the inputs shown give " +
               Quantity(utDensity, curve[r].Y).Describe());
    }
  }
  if (compressibility != computedCompressibility)
    w.Fail(step + ": DCDensResGrid shows " + std::to_string(compressibility.size()) + " rows (" +
           (compressibility.empty() ? std::string() : compressibility.front().at(1)) + " ...), the analysis gives " +
           std::to_string(computedCompressibility.size()) + " (" +
           (computedCompressibility.empty() ? std::string() : computedCompressibility.front().at(1)) + " ...)");

  // The result rows of the compared flow functions, a row per slot in slot order.
  std::map<std::string, Table> expected;
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot) {
    if (SlotSampleIDs.at(slot) <= 0 || SlotTestTypes.at(slot) >= 2) continue;
    for (const CurveRow& c : CurveRows(copy.connection, SlotSampleIDs.at(slot), slot, "AND CurveType = 0")) {
      const Expected name = TextOf("#" + std::to_string(slot));
      const Expected arch = dimensions ? Size(c.archNormal, c.archingDim) : Critical(c.archNormal, stress(c.archStress));
      Expected rathole = Critical(c.ratholeNormal, stress(c.ratholeStress));
      if (dimensions) rathole = IsNone(c.ratholeNormal) ? TextOf(kNoFlowText)
                                : c.ratholeNormal > 0   ? Quantity(utDimension, c.ratholeDim)
                                                        : TextOf(kFreeFlowText);
      expected["FLCResGrid"].push_back({name, Plain(c.slope, 2), stress(c.intercept),
                                        Critical(c.archNormal, stress(c.archNormal)), arch, rathole, Plain(c.index, 2)});
      expected["FRCResGrid"].push_back({name, Critical(c.archNormal, stress(c.archNormal)),
                                        Critical(c.archNormal, Plain(c.archDeltaJ, 1)),
                                        Critical(c.ratholeNormal, Plain(c.ratholeDeltaJ, 1))});
      expected["DCResGrid"].push_back({name, Critical(c.archNormal, stress(c.archNormal)),
                                       Critical(c.archNormal, Quantity(utDensity, c.archRhoB)),
                                       Critical(c.ratholeNormal, Quantity(utDensity, c.ratholeRhoB))});
      expected["HCResGrid"].push_back({name, Size(c.archNormal, c.archingDim),
                                       IsNone(c.ratholeNormal) ? TextOf(kNoFlowText)
                                       : c.ratholeNormal > 0   ? Quantity(utDimension, c.ratholeDim)
                                                               : TextOf(kFreeFlowText)});
    }
  }
  for (const auto& [grid, rows] : shown) CompareGrid(w, step + ": " + grid, rows, expected[grid]);
}

namespace {

// The "Vuzi Curves" rows sarnix-analyze prints, by their header's column names.
struct ToolCurve {
  int dataNo = 0, curveType = 0;
  double index = 0, archingDim = 0, ratholeDim = 0, archNormal = 0, ratholeNormal = 0;
};

std::vector<std::string> SplitCsv(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) cells.push_back(std::exchange(cell, {}));
    else cell += c;
  }
  cells.push_back(cell);
  return cells;
}

// sarnix-analyze as its own process on a copy of the database (it writes its rows there), with
// the inputs shown in base units; its flow curves, or nothing (with a failure) when it failed.
std::optional<std::vector<ToolCurve>> RunTool(TDbConnection& connection, const std::vector<std::string>& mode,
                                              const AnalysisPageInputs& in, WindowDriver& w, const std::string& step) {
  DatabaseCopy copy(connection);
  const std::string database = copy.connection.FileName();
  copy.connection.Close();
  QStringList args{QString::fromStdString(database)};
  for (const std::string& a : mode) args << QString::fromStdString(a);
  auto number = [](double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return QString(buffer);
  };
  args << "--flow-factor" << number(in.ArchZuriFactor) << "--bin-diameter" << number(in.BinDiameter) << "--bin-height"
       << number(in.BinHeight) << "--index-stress" << number(in.ZuriIndexStress);
  if (!in.Conical) args << "--plane";
  if (in.BetweenPointsFlow) args << "--between-points";
  QProcess tool;
  tool.start(QString::fromUtf8(SARNIX_ANALYZE_TOOL), args);
  if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
    w.Fail(step + ": sarnix-analyze " + args.join(' ').toStdString() + " failed: " +
           tool.readAllStandardError().toStdString() + tool.readAllStandardOutput().toStdString());
    return std::nullopt;
  }
  std::vector<ToolCurve> curves;
  std::vector<std::string> header;
  const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n');
  for (const QString& text : lines) {
    const std::vector<std::string> cells = SplitCsv(text.trimmed().toStdString());
    if (cells.empty()) continue;
    if (cells[0] == "Table") header = cells;
    if (cells[0] != "Vuzi Curves") continue;
    auto at = [&](const char* column) {
      const auto found = std::find(header.begin(), header.end(), column);
      const std::size_t i = static_cast<std::size_t>(found - header.begin());
      return found == header.end() || i >= cells.size() || cells[i].empty() ? std::nan("") : std::strtod(cells[i].c_str(), nullptr);
    };
    ToolCurve c;
    c.dataNo = static_cast<int>(at("DataNo"));
    c.curveType = static_cast<int>(at("CurveType"));
    c.index = at("ZuriIndex");
    c.archingDim = at("ArchingDim");
    c.ratholeDim = at("RatholeDim");
    c.archNormal = at("ArchNormal");
    c.ratholeNormal = at("RatholeNormal");
    curves.push_back(c);
  }
  if (curves.empty()) w.Fail(step + ": sarnix-analyze printed no flow curve");
  return curves;
}

std::string Cell(TResultPagesWidgetView& view, const char* grid, int row, int column) {
  QTableView* table = view.Grid(grid);
  if (!table || row >= table->model()->rowCount()) return "(no row " + std::to_string(row + 1) + ")";
  return table->model()->data(table->model()->index(row, column)).toString().toStdString();
}

void ExpectCell(WindowDriver& w, const std::string& where, const std::string& shown, const Expected& tool) {
  if (!tool.Matches(shown)) w.Fail(where + " shows \"" + shown + "\", sarnix-analyze gives " + tool.Describe());
  // SARNIX_SHOWN_NUMBERS_LOG names a file that collects every comparison made (page, tool).
  if (const char* log = std::getenv("SARNIX_SHOWN_NUMBERS_LOG"))
    if (std::FILE* out = std::fopen(log, "a")) {
      std::fprintf(out, "%s | page \"%s\" | sarnix-analyze %s\n", where.c_str(), shown.c_str(), tool.Describe().c_str());
      std::fclose(out);
    }
}

}  // namespace

void CheckToolAgrees(TAnalysisPages& pages, TDbConnection& connection, WindowDriver& w, const std::string& step) {
  TResultPagesWidgetView& view = pages.View();
  const int sampleId = SlotSampleIDs.at(0);
  if (sampleId > 0 && SlotTestTypes.at(0) < 2) {
    const std::optional<AnalysisPageInputs> in = ShownInputs(w, "1", step);
    if (!in) return;
    const auto curves = RunTool(connection, {"--sample-id", std::to_string(sampleId)}, *in, w, step);
    if (!curves) return;
    for (const ToolCurve& c : *curves) {
      const int row = c.curveType;
      const std::string where = step + ": curve " + std::to_string(c.curveType) + " ";
      ExpectCell(w, where + "Vuzi Index", Cell(view, "FL1ResGrid", row, 5), Plain(c.index, 2));
      ExpectCell(w, where + "arching dimension", Cell(view, "M1ResGrid", row, 0), Size(c.archNormal, c.archingDim));
      ExpectCell(w, where + "rat-hole diameter", Cell(view, "C1ResGrid", row, 0),
                 IsNone(c.ratholeNormal) ? TextOf(kNoFlowText)
                 : c.ratholeNormal > 0   ? Quantity(utDimension, c.ratholeDim)
                                         : TextOf(kFreeFlowText));
    }
  }
  // The compared flow functions, in slot order, as --compare puts them into filled 1..
  std::vector<int> filled;
  std::string ids;
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot)
    if (SlotSampleIDs.at(slot) > 0) {
      filled.push_back(slot);
      ids += (ids.empty() ? "" : ",") + std::to_string(SlotSampleIDs.at(slot));
    }
  if (filled.empty()) return;
  const std::optional<AnalysisPageInputs> in = ShownInputs(w, "2", step);
  if (!in) return;
  const auto curves = RunTool(connection, {"--compare", ids}, *in, w, step + " (comparison)");
  if (!curves) return;
  int row = 0;
  for (std::size_t k = 0; k < filled.size(); ++k) {
    if (SlotTestTypes.at(filled[k]) >= 2) continue;
    for (const ToolCurve& c : *curves) {
      if (c.dataNo != static_cast<int>(k) + kFirstComparisonSlot || c.curveType != 0) continue;
      const std::string where = step + ": comparison slot #" + std::to_string(filled[k]) + " ";
      ExpectCell(w, where + "Vuzi Index", Cell(view, "FLCResGrid", row, 6), Plain(c.index, 2));
      ExpectCell(w, where + "arching dimension", Cell(view, "HCResGrid", row, 1), Size(c.archNormal, c.archingDim));
      ExpectCell(w, where + "rat-hole diameter", Cell(view, "HCResGrid", row, 2),
                 IsNone(c.ratholeNormal) ? TextOf(kNoFlowText)
                 : c.ratholeNormal > 0   ? Quantity(utDimension, c.ratholeDim)
                                         : TextOf(kFreeFlowText));
    }
    ++row;
  }
}

namespace {

// Whether a printed text stands for the number a page shows: the same text, or a number that
// rounds to it (the report may print a value with more decimals than the page).
bool PrintedAs(const std::string& printed, std::string shown) {
  shown.erase(0, shown.find_first_not_of(' '));
  shown.erase(shown.find_last_not_of(' ') + 1);
  if (printed == shown) return true;
  char* end = nullptr;
  const double value = std::strtod(printed.c_str(), &end);
  if (printed.empty() || *end != '\0') return false;
  const std::size_t point = shown.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(shown.size() - point - 1);
  char rounded[64];
  std::snprintf(rounded, sizeof rounded, "%.*f", decimals, value);
  return shown == rounded;
}

bool ValueText(const std::string& text) {
  if (text == kNoFlowText || text == kFreeFlowText || text == kNoValueText) return true;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0';
}

// The value texts of a report section (from its heading to the next heading), row by row: a
// time-consolidated data set's rows start with their curve's label ("Vuzi", "Time").
std::vector<std::vector<std::string>> SectionRows(const std::vector<std::string>& texts, const std::string& heading,
                                                  bool labelledRows) {
  std::vector<std::vector<std::string>> rows;
  const auto from = std::find(texts.begin(), texts.end(), heading);
  if (from == texts.end()) return rows;
  static const std::set<std::string> ends{"Vuzi Function Results", "Critical Arching Values", "Critical Rathole Values",
                                          "Legend", "Densities", "Displacement Results", "Stress Data",
                                          "Density Curve Results", "Loci Data"};
  if (!labelledRows) rows.emplace_back();
  for (auto at = from + 1; at != texts.end(); ++at) {
    if (ends.count(*at) || at->rfind("Page ", 0) == 0) break;
    if (labelledRows && (*at == "Vuzi" || *at == "Time")) rows.emplace_back();
    else if (!rows.empty() && ValueText(*at)) rows.back().push_back(*at);
  }
  return rows;
}

}  // namespace

void CheckReportNumbers(TAnalysisPages& pages, TData_Module& module, WindowDriver& w, const std::string& step) {
  // The report as View Report prints it now: the page's own options, nothing analysed again.
  AnalysisReportWiring* reports = w.Window().Reports();
  if (!reports) return w.Fail(step + ": no report commands");
  TAnalysisReportWidgetPage& page = reports->Page();
  AnalysisReportRequest request;
  request.Title = "Sarnix Vuzi Pro";
  request.SampleID = SlotSampleIDs.at(0);
  page.ReportOptions(request.ResultOpts1, request.ResultOpts2);
  request.ShowPassFail = page.ShowPassFail();
  request.ShowZuriIndex = page.ShowZuriIndex();
  request.ShowDensityFile = page.ShowDensityFile();
  request.WithResults = true;
  request.Preview = false;
  request.PrintPlots = false;
  if (!PrintAnalysisReport(nullptr, module, request)) return w.Fail(step + ": no report");
  std::vector<std::string> texts;
  TRbPrinter* printer = AnalysisReportForm()->DataRep->ReportPrinter();
  for (int p = 1; printer && p <= printer->PageTotal(); ++p)
    for (std::string text : printer->PageImage(p)->Texts()) {
      text.erase(0, text.find_first_not_of(' '));
      text.erase(text.find_last_not_of(' ') + 1);
      texts.push_back(text);
    }

  TResultPagesWidgetView& view = pages.View();
  QTableView* results = view.Grid("FL1ResGrid");
  const int curves = results ? results->model()->rowCount() : 0;
  auto cell = [&](const char* grid, int row, int column) {
    QTableView* table = view.Grid(grid);
    if (!table || row >= table->model()->rowCount()) return std::string();
    return table->model()->data(table->model()->index(row, column)).toString().toStdString();
  };
  const bool labelled = curves > 1;
  // The flow function results, at their row and column: slope, intercept, and the Vuzi Index
  // where the page asks for it.
  const auto functionRows = SectionRows(texts, "Vuzi Function Results", labelled);
  if (!functionRows.empty()) {
    if (static_cast<int>(functionRows.size()) != curves)
      w.Fail(step + ": the report's Vuzi Function Results have " + std::to_string(functionRows.size()) +
             " rows, the page " + std::to_string(curves));
    for (int r = 0; r < curves && r < static_cast<int>(functionRows.size()); ++r) {
      std::vector<std::string> expected{cell("FL1ResGrid", r, 1), cell("FL1ResGrid", r, 2)};
      if (request.ShowZuriIndex) expected.push_back(cell("FL1ResGrid", r, 5));
      const auto& printed = functionRows[static_cast<std::size_t>(r)];
      bool same = printed.size() == expected.size();
      for (std::size_t c = 0; same && c < expected.size(); ++c) same = PrintedAs(printed[c], expected[c]);
      if (!same) {
        std::string got, want;
        for (const auto& t : printed) got += " " + t;
        for (const auto& t : expected) want += " " + t;
        w.Fail(step + ": the report's Vuzi Function Results row " + std::to_string(r + 1) + " prints" + got +
               ", the page shows" + want);
      }
    }
  }
  // The critical dimension of each curve in its row: the arching dimension for mass flow, the
  // rat-hole diameter for core flow (the page's choice).
  const bool core = view.Checked("rbtn_Core");
  const char* heading = core ? "Critical Rathole Values" : "Critical Arching Values";
  auto hopperRows = SectionRows(texts, heading, labelled);
  // Curve rows without their "Vuzi" and "Time" labels (the report leaves the curve type
  // column out with the loci): the section's values split evenly into the page's rows.
  if (labelled && hopperRows.empty()) {
    const auto values = SectionRows(texts, heading, false);
    if (!values.empty() && curves > 0 && values.front().size() % static_cast<std::size_t>(curves) == 0) {
      const std::size_t width = values.front().size() / static_cast<std::size_t>(curves);
      for (std::size_t from = 0; from < values.front().size(); from += width)
        hopperRows.emplace_back(values.front().begin() + static_cast<long>(from),
                                values.front().begin() + static_cast<long>(from + width));
    }
  }
  // By place: the row ends with the arching dimension and the hopper half angle (mass flow) or
  // the rat-hole diameter (core flow), each whole as the page shows it ("free flow", "no flow"
  // or the number).
  const bool hopperColumns = (request.ResultOpts1 >> 18) & 1;
  for (int r = 0; hopperColumns && r < curves; ++r) {
    const std::vector<std::string> shown =
        core ? std::vector<std::string>{cell("C1ResGrid", r, 0)}
             : std::vector<std::string>{cell("M1ResGrid", r, 0), cell("M1ResGrid", r, 1)};
    const std::vector<std::string> printed =
        r < static_cast<int>(hopperRows.size()) ? hopperRows[static_cast<std::size_t>(r)] : std::vector<std::string>{};
    bool same = printed.size() >= shown.size();
    for (std::size_t c = 0; same && c < shown.size(); ++c)
      same = PrintedAs(printed[printed.size() - shown.size() + c], shown[c]);
    if (!same) {
      std::string got, want;
      for (const auto& t : printed) got += " \"" + t + "\"";
      for (const auto& t : shown) want += " \"" + t + "\"";
      w.Fail(step + ": the report's " + (core ? "rat-hole diameter" : "arching dimension and hopper angle") +
             " of curve " + std::to_string(r + 1) + " end the row" + got + ", the page shows" + want);
    }
  }
  // The inputs they were worked out with.
  auto entry = [&](const char* edit) {
    auto* number = dynamic_cast<TNumEdit*>(w.Find(edit));
    std::string text = number ? number->QLineEdit::text().toStdString() : std::string();
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  };
  auto printedBeside = [&](const char* caption, const std::string& shown, const char* what) {
    const auto at = std::find(texts.begin(), texts.end(), caption);
    if (at == texts.end()) return;  // the report leaves the setting out with its section
    const bool found = std::any_of(at + 1, std::min(at + 4, texts.end()), [&](const std::string& t) { return PrintedAs(t, shown); });
    if (!found) w.Fail(step + ": the report's " + what + " is not the page's \"" + shown + "\"");
  };
  if (request.ShowZuriIndex) printedBeside("Vuzi Index Stress:", entry("nedt_ZuriIndex1"), "flow index stress");
  printedBeside("Bin Diameter:", entry("nedt_BinDim1"), "bin diameter");
  printedBeside("Bin Height:", entry("nedt_BinHt1"), "bin height");
  printedBeside("Arching Vuzi Factor:", entry("nedt_ArchFF1"), "flow factor");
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

namespace {
// The comparison report's "Stress Data" (printed when a wall friction or bulk density data set
// is compared) read by place: each row of the compared data sets' "Consolidation Loci" rows, in
// slot and locus order, as its cells in column order: the slot, the stress the row's density
// or wall angle belongs to (a flow function's fill row: its fill stress; every other row: the
// normal stress stored as its consolidation endpoint), the density (none for a wall point) and,
// when the highest test type is wall friction, the angle (a flow function's locus and a wall
// point only). The values come from the stored rows in the check's own units and decimals.
void CheckCompareStressData(TDbConnection& db, std::vector<std::string> texts, int highest, WindowDriver& w,
                            const std::string& step) {
  for (std::string& text : texts) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
  }
  texts.erase(std::remove(texts.begin(), texts.end(), std::string()), texts.end());
  auto at = std::find(texts.begin(), texts.end(), "Stress Data");
  if (at == texts.end()) return w.Fail(step + ": the comparison report prints no Stress Data");
  std::string ids;
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot)
    ids += (ids.empty() ? "" : ",") + std::to_string(SlotSampleIDs.at(slot));
  const auto rows = Numbers(db,
                            "SELECT L.DataNo, L.LocusNo, L.SigmaE, L.Density, L.DeltaJ, S.FillStress FROM "
                            "[Consolidation Loci] L JOIN [Sample Information] S ON S.SampleID = L.SampleID WHERE "
                            "L.SampleID IN (" + ids + ") AND L.DataNo BETWEEN 1 AND 8 ORDER BY L.DataNo, L.LocusNo",
                            0);
  if (rows.empty()) return w.Fail(step + ": no compared rows for the Stress Data");
  int n = 0;
  for (const auto& r : rows) {
    ++n;
    const int slot = static_cast<int>(r[0]), locus = static_cast<int>(r[1]);
    const int type = SlotTestTypes.at(static_cast<std::size_t>(slot));
    const bool wallPoint = type == 2 && locus > 0 && locus <= kWallSlotDensityLocusOffset;
    std::vector<Expected> cells{TextOf(std::to_string(slot)),
                                Quantity(utNormalStress, type < 2 && locus == 0 ? r[5] : r[2])};
    if (!wallPoint) cells.push_back(Quantity(utDensity, r[3]));
    // The wall angle's column: a wall point's angle; a flow function has no wall angle.
    if (highest == 2 && wallPoint) cells.push_back(Plain(r[4], 1));
    cells.erase(std::remove_if(cells.begin(), cells.end(), [](const Expected& e) { return e.kind == Expected::Blank; }),
                cells.end());
    // The row's cells stand side by side right after the row before, or a few texts later (a
    // page break puts the page's footer and the table's titles between two rows).
    auto found = texts.end();
    const auto last = texts.end() - at > 24 ? at + 24 : texts.end();
    for (auto from = at; from < last && from + static_cast<long>(cells.size()) <= texts.end(); ++from) {
      bool same = true;
      for (std::size_t c = 0; same && c < cells.size(); ++c) same = cells[c].Matches(*(from + static_cast<long>(c)));
      if (same) {
        found = from;
        break;
      }
    }
    if (found == texts.end()) {
      std::string want;
      for (const Expected& e : cells) want += " " + e.Describe();
      w.Fail(step + ": the comparison report's Stress Data row " + std::to_string(n) + " (slot " + std::to_string(slot) +
             ", locus " + std::to_string(locus) + ") is not printed as" + want);
      continue;
    }
    at = found + static_cast<long>(cells.size());
  }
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
  // A wall friction or bulk density data set among them: the flow function tables are left out
  // for all, the stress data print instead.
  int highest = 0;
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot; ++slot)
    if (SlotSampleIDs.at(slot) > 0) highest = std::max(highest, static_cast<int>(SlotTestTypes.at(slot)));
  if (highest > 1) return CheckCompareStressData(module.SX_Connect, all, highest, w, step);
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
  // What a loci row of a slot prints: a time consolidated slot its time strength in the
  // strength column; a wall friction slot's wall points no density, its density steps and a
  // density slot's points no angle.
  auto printedField = [](TDataSet& rows, const std::string& field) -> std::string {
    if (!rows.FindField("LocusNo")) return field;
    const int slot = rows.FieldByName("DataNo").AsInteger();
    const int locus = rows.FieldByName("LocusNo").AsInteger();
    const int type = slot > 0 && slot < static_cast<int>(SlotTestTypes.size()) ? SlotTestTypes[slot] : 0;
    const bool wallPoint = type == 2 && locus > 0 && locus <= kWallSlotDensityLocusOffset;
    if (field == "DispSigmaC" && type == 1) return "DispSigmaCT";
    if (field == "DispDensity" && wallPoint) return "";
    if (field == "DeltaJ" && type >= 2 && !wallPoint) return "";
    return field;
  };
  auto check = [&](TDataSet& rows, const char* table, std::span<const std::pair<const char*, int>> columns) {
    int n = 0;
    for (rows.First(); !rows.Eof(); rows.Next(), ++n)
      for (const auto& [shownField, decimals] : columns) {
        const std::string field = printedField(rows, shownField);
        if (field.empty()) continue;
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

  // By place: the "Vuzi Function Results" rows (slot, slope, intercept, Vuzi Index) and the
  // critical dimensions of the hopper rows against the Comparison page's result grids.
  TAnalysisPages* pages = w.Window().Analysis();
  if (!pages) return;
  TResultPagesWidgetView& view = pages->View();
  auto rowsOf = [&](const char* grid) {
    QTableView* table = view.Grid(grid);
    return table ? GridTexts(*table) : Rows{};
  };
  const Rows results = rowsOf("FLCResGrid"), hopper = rowsOf("HCResGrid");
  std::vector<std::string> texts;
  for (const auto& page : PageTexts(CompareReportForm()->DataRep->ReportPrinter()))
    for (std::string text : page) {
      text.erase(0, text.find_first_not_of(' '));
      text.erase(text.find_last_not_of(' ') + 1);
      texts.push_back(text);
    }
  const auto function = SectionRows(texts, "Vuzi Function Results", false);
  std::vector<std::string> expected;
  for (const auto& row : results)
    if (row.size() >= 7) {
      expected.push_back(row[0].substr(row[0].find('#') + 1));
      for (int c : {1, 2, 6}) expected.push_back(row[static_cast<std::size_t>(c)]);
    }
  const std::vector<std::string> printed = function.empty() ? std::vector<std::string>{} : function.front();
  bool same = printed.size() == expected.size();
  for (std::size_t i = 0; same && i < expected.size(); ++i) same = PrintedAs(printed[i], expected[i]);
  if (!same) {
    std::string got, want;
    for (const auto& t : printed) got += " " + t;
    for (const auto& t : expected) want += " " + t;
    w.Fail(step + ": the report's Vuzi Function Results print" + got + ", the Comparison page shows" + want);
  }
  // Each slot's row of the critical values holds the page's arching dimension and rat-hole
  // diameter, in the slot order of the page's rows.
  // The rows follow both captions of the critical values.
  const bool rathole = std::find(texts.begin(), texts.end(), "Critical Rathole Values") != texts.end();
  const auto critical = SectionRows(texts, rathole ? "Critical Rathole Values" : "Critical Arching Values", false);
  const std::vector<std::string> values = critical.empty() ? std::vector<std::string>{} : critical.front();
  if (!hopper.empty() && values.empty()) return w.Fail(step + ": the report prints no critical values");
  if (!hopper.empty() && values.size() % hopper.size() != 0)
    return w.Fail(step + ": the report's critical values hold " + std::to_string(values.size()) + " values for " +
                  std::to_string(hopper.size()) + " slots");
  const std::size_t width = hopper.empty() ? 0 : values.size() / hopper.size();
  for (std::size_t r = 0; r < hopper.size() && width > 0; ++r) {
    const auto from = values.begin() + static_cast<long>(r * width), to = from + static_cast<long>(width);
    for (int c : {1, 2})
      if (std::none_of(from, to, [&](const std::string& t) { return PrintedAs(t, hopper[r][static_cast<std::size_t>(c)]); }))
        w.Fail(step + ": the report's critical values of slot row " + std::to_string(r + 1) + " lack the page's \"" +
               hopper[r][static_cast<std::size_t>(c)] + "\"");
  }
}

namespace {
// One page of the statistical report read by place: its unit row (a ratio's cell is empty),
// then a row per data set (#, product, batch, sample, test type, a value per result column) and
// the four statistics rows (minimum, maximum, average, standard deviation), a value per result
// column each. `columns`: the results of the page's group.
struct StatsPageTable {
  std::vector<std::vector<std::string>> dataSetRows;
  std::vector<std::vector<std::string>> statisticsRows;
  std::size_t columns = 0;
};

std::optional<StatsPageTable> ReadStatsPage(std::vector<std::string> texts, std::size_t columns) {
  for (std::string& text : texts) {
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
  }
  StatsPageTable table;
  auto at = std::find(texts.begin(), texts.end(), "Test Type");
  if (at == texts.end()) return std::nullopt;
  table.columns = columns;
  // The unit texts that stand (a ratio's unit cell is empty and prints nothing).
  ++at;
  while (at != texts.end() && at->size() >= 2 && at->front() == '(' && at->back() == ')') ++at;
  // A row: its number, product, batch and sample, the test type (a long name wraps into more
  // texts), then its values. It is kept as number, product, batch, sample, test type, values.
  while (at != texts.end() && *at != "Minimum" && at->rfind("Calculation Settings", 0) != 0) {
    if (texts.end() - at < 5) return std::nullopt;
    std::vector<std::string> row(at, at + 4);
    at += 4;
    std::string type;
    for (; at != texts.end() && !ValueText(*at); ++at) type += (type.empty() ? "" : " ") + *at;
    row.push_back(type);
    if (static_cast<std::size_t>(texts.end() - at) < table.columns) return std::nullopt;
    row.insert(row.end(), at, at + static_cast<long>(table.columns));
    at += static_cast<long>(table.columns);
    table.dataSetRows.push_back(std::move(row));
  }
  at = std::find(at, texts.end(), "Standard Deviation");
  if (at == texts.end()) return std::nullopt;
  ++at;
  for (int r = 0; r < 4; ++r) {
    if (static_cast<std::size_t>(texts.end() - at) < table.columns) return std::nullopt;
    table.statisticsRows.emplace_back(at, at + static_cast<long>(table.columns));
    at += static_cast<long>(table.columns);
  }
  return table;
}
}  // namespace

void CheckStatsReportNumbers(TData_Module& module, WindowDriver& w, const std::string& step) {
  if (!PrintStatsReport(nullptr, module, "Sarnix Vuzi Pro", ChosenResultIDs, false)) return w.Fail(step + ": no report");
  const auto pages = PageTexts(StatsReportForm()->DataRep->ReportPrinter());
  // A group of four chosen results fills one page; its results are the page's columns in order.
  const auto placeOf = [](int resultId) {
    const auto at = std::find(ChosenResultIDs.begin(), ChosenResultIDs.end(), resultId);
    const auto index = static_cast<std::size_t>(at - ChosenResultIDs.begin());
    std::size_t column = 0;
    for (std::size_t i = index / 4 * 4; i < index; ++i) column += ChosenResultIDs[i] != 0 ? 1 : 0;
    return std::pair{index / 4, column};
  };
  const auto expectedText = [](int resultId, double value) {
    return WithDecimals(value, UnitTypes[ResultRecOf(resultId).UnitType].DisplayPlaces);
  };
  std::map<std::size_t, StatsPageTable> tables;
  const auto tableOf = [&](std::size_t group) -> const StatsPageTable* {
    if (auto found = tables.find(group); found != tables.end()) return &found->second;
    if (group >= pages.size()) return nullptr;
    std::size_t columns = 0;
    for (std::size_t i = group * 4; i < std::min(ChosenResultIDs.size(), group * 4 + 4); ++i)
      columns += ChosenResultIDs[i] != 0 ? 1 : 0;
    const auto table = ReadStatsPage(pages[group], columns);
    if (!table) return nullptr;
    return &tables.emplace(group, *table).first->second;
  };
  const auto where = [&](int resultId, std::size_t group) {
    return "result " + std::to_string(resultId) + " on page " + std::to_string(group + 1);
  };
  ComparisonStore store(module.SX_Connect);
  const std::vector<StatisticsRow> stats = store.Statistics();
  if (stats.empty()) w.Fail(step + ": the run left no statistics");
  static const char* const kStatisticNames[] = {"minimum", "maximum", "average", "standard deviation"};
  for (const StatisticsRow& r : stats) {
    const auto [group, column] = placeOf(r.ResultID);
    const StatsPageTable* table = tableOf(group);
    if (!table || column >= table->columns) {
      w.Fail(step + ": no column for " + where(r.ResultID, group));
      continue;
    }
    const double values[] = {r.Minimum, r.Maximum, r.Average, r.StdDev};
    for (std::size_t row = 0; row < 4; ++row) {
      const std::string expected = expectedText(r.ResultID, values[row]);
      const std::string& printed = table->statisticsRows[row][column];
      if (printed != expected)
        w.Fail(step + ": the " + kStatisticNames[row] + " of " + where(r.ResultID, group) + " prints \"" + printed +
               "\" in its row and column, expected \"" + expected + "\"");
    }
  }
  // Each data set's value in the row of its product, batch and sample, in its result's column.
  for (const ResultSetRow& r : store.ResultSets()) {
    const auto [group, column] = placeOf(r.ResultID);
    const StatsPageTable* table = tableOf(group);
    const std::optional<SampleInfoRow> info = store.FindSampleInfo(r.SampleID);
    if (!table || !info || column >= table->columns) {
      w.Fail(step + ": no place for data set " + std::to_string(r.SampleID) + "'s " + where(r.ResultID, group));
      continue;
    }
    const auto row = std::find_if(table->dataSetRows.begin(), table->dataSetRows.end(), [&](const auto& cells) {
      return cells[1] == info->ProductName && cells[2] == info->BatchNumber && cells[3] == info->SampleNumber;
    });
    if (row == table->dataSetRows.end()) {
      w.Fail(step + ": no row for " + info->ProductName + " / " + info->BatchNumber + " / " + info->SampleNumber +
             " on page " + std::to_string(group + 1));
      continue;
    }
    // An arching result the analysis could not find prints as a word; the number is checked only.
    if (IsArchingResult(r.ResultID) && r.Value == -1) continue;
    const std::string expected = expectedText(r.ResultID, r.Value);
    const std::string& printed = (*row)[5 + column];
    if (printed != expected)
      w.Fail(step + ": " + info->ProductName + " / " + info->SampleNumber + "'s " + where(r.ResultID, group) +
             " prints \"" + printed + "\" in its row and column, expected \"" + expected + "\"");
  }
}

}  // namespace e2e
