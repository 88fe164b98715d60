/*
 * Fills the result tables by running one SQL query per grid and turning each row into read-only,
 * right-aligned text cells. Fill finds the grid's model, binds the sample and data set numbers and
 * sends each value through CellText and ResultCellText, which convert units and choose decimals.
 * The analysis grids come from a fixed query table with data set number 0; the comparison grids
 * use the slot as data set number. The comparison result rows are rebuilt from the shared
 * SlotSampleIDs, which must be up to date before a slot is filled or cleared.
 */
#include "ResultGrids.h"

#include <QStandardItemModel>
#include <QTableView>

#include "Comparison.h"
#include "Connection.h"
#include "CoreHelpers.h"
#include "DisplayFields.h"
#include "DisplayUnits.h"
#include "FloatFormat.h"
#include "ProgramState.h"
#include "ResultPagesWidgetView.h"
#include "SqlStatement.h"
#include "Units.h"

namespace {

// Column formats: a value in a unit entry's display unit (converted with `entry`, shown with
// the decimals of `places`, which default to the entry's own), a number without unit with
// fixed decimals, and a text (no number: the curve name, the slot).
constexpr ResultColumn U(int entry, int places = 0, int text = 0) { return {entry, places, 0, text}; }
// Entry 0 makes ResultCellText skip the unit conversion, so the stored number shows as it is.
constexpr ResultColumn N(int decimals, int text = 0) { return {0, 0, decimals, text}; }
// The default format is enough for texts, because CellText returns strings before it looks at the
// format.
constexpr ResultColumn kText{};
constexpr ResultColumn kAngle = N(1);
constexpr ResultColumn kRatio = N(2);
constexpr ResultColumn kStress = U(utNormalStress);
// Shear stresses and cohesions convert with the shear entry and show with the normal stress
// decimals.
constexpr ResultColumn kShear = U(utShearStress, utNormalStress);
constexpr ResultColumn kDensity = U(utDensity);
constexpr ResultColumn kDistance = U(utDistance);
constexpr ResultColumn kDimension = U(utDimension);

// `third` becomes part of the SQL text because a bound parameter cannot stand for a column name,
// so pass only fixed column names here.
std::string SlotLociSql(const char* third) {
  return std::string("SELECT SigmaE, Sigma1, ") + third +
         " FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 AND LocusNo > 0 ORDER BY LocusNo";
}

std::string SlotGrid(const char* prefix, int slot) {
  std::string name(prefix);
  name.append(std::to_string(slot));
  return name;
}

// Slot 0 holds the test type of the current data set. Type 2 gives the distance entry; another
// type, or an empty slot list, gives normal stress.
int ConditionEntryOfCurrentDataSet() {
  return !SlotTestTypes.empty() && SlotTestTypes[0] == 2 ? utDistance : utNormalStress;
}

// The order of the tests matters: a NULL gives an empty cell and a string passes unchanged, so
// only what is left is read as a number. The condition entry is resolved on a copy at fill time,
// because the query table is built once while the test type can differ from fill to fill.
QString CellText(const ResultColumn& column, const Variant& v, double archNormal, double ratholeNormal,
                 const DisplayUnits& units) {
  if (v.IsNull()) return {};
  if (v.Type() == TVarType::String) return QString::fromStdString(v.AsString());
  ResultColumn c = column;
  if (c.Entry == kConditionEntry) c.Entry = ConditionEntryOfCurrentDataSet();
  return QString::fromStdString(ResultCellText(c, v.AsFloat(), archNormal, ratholeNormal, units));
}

}  // namespace

// Each select list must keep the order of its column formats. Queries whose cells use the flow
// curve texts also end with ArchNormal and RatholeNormal, which have no format of their own:
// FL1ResGrid selects eight values for six formats. Fill recognises the pair by that surplus of
// two, so a new query must not select two spare columns for another purpose.
const std::vector<ResultGridQuery>& AnalysisGridQueries() {
  static const std::vector<ResultGridQuery> queries{
      // Shear stresses of the steps before the first locus show as 0.
      {"S1DataGrid",
       "SELECT ConditionStpt, StressStpt, NormalStress, CASE WHEN LocusNo = 0 THEN 0 ELSE ShearStress END, Density, "
       "Temperature FROM [Stress Data] WHERE SampleID = ?1 ORDER BY StepNumber",
       {U(kConditionEntry), kStress, kStress, kShear, kDensity, U(utTemperature, 0, kTemperatureText)}},
      {"S1ZuriResGrid",
       "SELECT SigmaE, Sigma1, SigmaC, DeltaJ, Angle, CASE WHEN SigmaC > 0 THEN Sigma1 / SigmaC END, Cohesion, "
       "Density, SigmaCT, CohesionT FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 ORDER BY LocusNo",
       {kStress, kStress, kStress, kAngle, kAngle, kRatio, kShear, kDensity, kStress, kShear}},
      {"S1WallResGrid",
       "SELECT Displacement, Gradient, Angle, Cohesion FROM Displacements WHERE SampleID = ?1 ORDER BY LocusNo",
       {kDistance, kRatio, kAngle, kShear}},
      // Critical stresses not calculated (their major principal stress -1) show as dashes.
      {"FL1ResGrid",
       "SELECT CASE CurveType WHEN 0 THEN 'Instantaneous' ELSE 'Time' END, Slope, Intercept, ArchStress, "
       "RatholeStress, ZuriIndex, ArchNormal, RatholeNormal"
       " FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 ORDER BY CurveType",
       {kText, kRatio, kStress, U(utNormalStress, 0, 3), U(utNormalStress, 0, 4), kRatio}},
      {"FL1DataGrid",
       "SELECT SigmaE, Sigma1, SigmaC, ArchingDim, SigmaCT, ArchingDimT FROM [Consolidation Loci] "
       "WHERE SampleID = ?1 AND DataNo = ?2 AND LocusNo > 0 ORDER BY LocusNo",
       {kStress, kStress, kStress, kDimension, kStress, kDimension}},
      {"FR1ResGrid",
       "SELECT Sigma1, DeltaJ FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 AND LocusNo > 0 "
       "ORDER BY LocusNo",
       {kStress, kAngle}},
      {"FR1ZuriDataGrid",
       "SELECT SigmaE, Sigma1, DeltaJ FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 AND LocusNo > 0 "
       "ORDER BY LocusNo",
       {kStress, kStress, kAngle}},
      {"FR1WallDataGrid",
       "SELECT Displacement, NormalStress, Depth, PhiW FROM [Wall Angles] WHERE SampleID = ?1 AND LocusNo < 9 "
       "ORDER BY LocusNo, NormalStress",
       {kDistance, kStress, kDimension, kAngle}},
      {"FR1MaxWallDataGrid",
       "SELECT NormalStress, Depth, PhiW FROM [Wall Angles] WHERE SampleID = ?1 AND LocusNo = 9 ORDER BY NormalStress",
       {kStress, kDimension, kAngle}},
      // The critical bulk densities of each flow curve: the major principal stress the density
      // plot marks (where the arching density is read), then the arching and rat-hole
      // densities; a value not calculated (its stress -1) shows as dashes.
      {"D1ResGrid",
       "SELECT ArchNormal, ArchRhoB, RatholeRhoB, ArchNormal, RatholeNormal"
       " FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 ORDER BY CurveType",
       {U(utNormalStress, 0, 10), U(utDensity, 0, 5), U(utDensity, 0, 6)}},
      {"D1ZuriDataGrid",
       "SELECT SigmaE, Sigma1, Density FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 "
       "AND LocusNo > 0 ORDER BY LocusNo",
       {kStress, kStress, kDensity}},
      {"D1DensDataGrid", "SELECT NormalStress, Density FROM Densities WHERE SampleID = ?1 ORDER BY StressNo",
       {kStress, kDensity}},
      // The critical dimensions convert with the distance entry and show with the dimension
      // decimals; "no flow" where none was calculated, "free flow" where none is needed.
      {"M1ResGrid",
       "SELECT ArchingDim, HopperAngle, ArchStress, ArchNormal, RatholeNormal"
       " FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 ORDER BY CurveType",
       {U(utDistance, utDimension, 7), N(1, 9), U(utNormalStress, 0, 3)}},
      {"H1WallResGrid", "SELECT Displacement, HopperAngle FROM Displacements WHERE SampleID = ?1 ORDER BY LocusNo",
       {kDistance, kAngle}},
      {"M1DataGrid",
       "SELECT ArchingDim, HopperAngle, NULL FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 "
       "AND LocusNo > 0 ORDER BY LocusNo",
       {kDimension, kAngle, kText}},
      {"C1ResGrid",
       "SELECT RatholeDim, RatholeStress, ArchNormal, RatholeNormal"
       " FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 ORDER BY CurveType",
       {U(utDistance, utDimension, 8), U(utNormalStress, 0, 4)}},
  };
  return queries;
}

// Converts first and formats second, so the decimals apply to the displayed unit. With kRatio, for
// example, Entry is 0 and 1.234 becomes 1.23 without conversion; with kShear the shear entry
// converts the value and the normal stress entry supplies the decimals.
std::string ResultCellText(const ResultColumn& column, double stored, double archNormal, double ratholeNormal,
                           const DisplayUnits& units) {
  double value = stored;
  int places = column.Places;
  if (column.Entry > 0) {
    value = units.ToDisplay(column.Entry, stored);
    places = units.DisplayPlaces(column.PlacesEntry > 0 ? column.PlacesEntry : column.Entry);
  }
  const std::string shown = FloatToStrF(value, ffFixed, 15, places);
  // The limits are compared with the converted value, at the decimals shown, so the check agrees
  // with what the user would read in the cell.
  if (column.Text == kTemperatureText) {
    const UnitTypeRec& rec = UnitTypes[utTemperature];
    return InRangeAtDecimals(places, static_cast<float>(value), static_cast<float>(rec.MinDisplay),
                             static_cast<float>(rec.MaxDisplay))
               ? shown
               : kNoValueText;
  }
  // Temperature has already returned, so a code above 0 here is a flow curve text, which also
  // depends on the two critical normal stresses of the row.
  if (column.Text > 0) return FlowCurveText(column.Text, shown, archNormal, ratholeNormal);
  return shown;
}

// Returns 0 both when the query has no rows and when the grid or its standard item model is not
// found; in the second case the query is not run.
int ResultGrids::Fill(const ResultGridQuery& query, int sampleId, int dataNo, bool append) {
  QTableView* view = view_.Grid(query.Grid);
  auto* model = view ? qobject_cast<QStandardItemModel*>(view->model()) : nullptr;
  if (!model) return 0;
  // Removing the rows, rather than clearing the model, keeps the headings and the column count
  // that is read below.
  if (!append) model->removeRows(0, model->rowCount());
  TSqlStatement st(connection_.Handle(), query.Sql);
  if (st.ParamCount() >= 1) st.BindInt(1, sampleId);
  // Some queries, such as the one on Densities, have ?1 alone, so the data set number is bound
  // only where the SQL takes it.
  if (st.ParamCount() >= 2) st.BindInt(2, dataNo);
  const int columns = model->columnCount();
  // The surplus is measured against the grid, not the format list: with six grid columns and eight
  // selected values, 8 >= 6 + 2 holds and the last two values are read as critical normal
  // stresses. Adding a column to such a grid without extending its query would turn this off.
  const bool curveTexts = st.ColumnCount() >= columns + 2;
  int rows = 0;
  while (st.Step()) {
    double archNormal = 0, ratholeNormal = 0;
    if (curveTexts) {
      const Variant a = st.Column(st.ColumnCount() - 2), r = st.Column(st.ColumnCount() - 1);
      archNormal = a.IsNull() ? 0.0 : a.AsFloat();
      ratholeNormal = r.IsNull() ? 0.0 : r.AsFloat();
    }
    QList<QStandardItem*> cells;
    for (int c = 0; c < columns; ++c) {
      // Both lengths are checked because the grid decides how many cells a row has: a column past
      // the formats gets the default one, and a column past the selected values gets an empty
      // cell.
      const ResultColumn format = c < static_cast<int>(query.Columns.size()) ? query.Columns[c] : ResultColumn{};
      auto* item = new QStandardItem(
          c < st.ColumnCount() ? CellText(format, st.Column(c), archNormal, ratholeNormal, units_) : QString());
      item->setEditable(false);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      cells.append(item);
    }
    // The model takes ownership of the items here, so they are not deleted in this function.
    model->appendRow(cells);
    ++rows;
  }
  return rows;
}

// Each grid is emptied before it is filled, so one without stored rows for this sample ends up
// empty instead of keeping the previous sample's rows.
void ResultGrids::FillAnalysisGrids(int sampleId) {
  for (const ResultGridQuery& q : AnalysisGridQueries()) Fill(q, sampleId, 0);
}

// The slot number serves as both grid suffix and data set number: slot 2 fills FLCDataGrid2 from
// the rows with DataNo 2. The result rows rebuilt at the end take their samples from
// SlotSampleIDs, not from `sampleId`, so the slot's entry must be set before this call.
void ResultGrids::FillComparisonGrids(int slot, int sampleId) {
  Fill({SlotGrid("FLCDataGrid", slot), SlotLociSql("SigmaC"), {kStress, kStress, kStress}}, sampleId, slot);
  Fill({SlotGrid("FRCDataGrid", slot), SlotLociSql("DeltaJ"), {kStress, kStress, kAngle}}, sampleId, slot);
  Fill({SlotGrid("DCDataGrid", slot), SlotLociSql("Density"), {kStress, kStress, kDensity}}, sampleId, slot);
  FillComparisonResults();
}

// The flow-function results of the compared data sets, one row per filled slot in slot order:
// the slot, slope, intercept, the heading column of the critical values (empty), the critical
// arching and rat-hole stresses (stress columns, as their unit titles say) and the flow index.
void ResultGrids::FillComparisonResults() {
  // The bound slot number doubles as the row label, so slot 3 shows as #3. CurveType 0 restricts
  // the result to the instantaneous curve.
  static const ResultGridQuery kQuery{
      "FLCResGrid",
      "SELECT '#' || ?2, Slope, Intercept, NULL, ArchStress, RatholeStress, ZuriIndex, ArchNormal, RatholeNormal"
      " FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 AND CurveType = 0",
      {kText, kRatio, kStress, kText, U(utNormalStress, 0, 3), U(utNormalStress, 0, 4), kRatio}};
  // Emptied once here because the fills below append; without `append` each slot would erase the
  // row of the one before.
  if (QTableView* view = view_.Grid("FLCResGrid"))
    if (auto* model = qobject_cast<QStandardItemModel*>(view->model())) model->removeRows(0, model->rowCount());
  // The size check keeps the index inside a list shorter than the slot range. An ID of 0 or less
  // marks an empty slot, which gets no row.
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot && slot < static_cast<int>(SlotSampleIDs.size()); ++slot)
    if (SlotSampleIDs[slot] > 0) Fill(kQuery, SlotSampleIDs[slot], slot, true);
}

// Does not change SlotSampleIDs. The caller has to reset the slot's entry first, or the rebuild
// below puts its result row back.
void ResultGrids::ClearComparisonRow(int slot) {
  for (const char* grid : {"FLCDataGrid", "FRCDataGrid", "DCDataGrid"})
    if (QTableView* view = view_.Grid(SlotGrid(grid, slot)))
      if (auto* model = qobject_cast<QStandardItemModel*>(view->model())) model->removeRows(0, model->rowCount());
  FillComparisonResults();
}
