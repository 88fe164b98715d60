#include "ResultGrids.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include "Comparison.h"
#include "Connection.h"
#include "CoreHelpers.h"
#include "DisplayFields.h"
#include "DatasetHelpers.h"
#include "DisplayUnits.h"
#include "FloatFormat.h"
#include "NumberHelpers.h"
#include "ProgramState.h"
#include "ResultPages.h"
#include "ResultPagesWidgetView.h"
#include "SqlStatement.h"
#include "Units.h"

namespace {

// Column formats: a value in a unit entry's display unit (converted with `entry`, shown with
// the decimals of `places`, which default to the entry's own), a number without unit with
// fixed decimals, and a text (no number: the curve name, the slot).
constexpr ResultColumn U(int entry, int places = 0, int text = 0) { return {entry, places, 0, text}; }
constexpr ResultColumn N(int decimals, int text = 0) { return {0, 0, decimals, text}; }
constexpr ResultColumn OrDashes(ResultColumn c) {
  c.DashesForNone = true;
  return c;
}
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

// The loci of a slot (or the wall points of a wall friction slot, whose density steps stand
// above kWallSlotDensityLocusOffset).
std::string SlotLociSql(const char* third) {
  return std::string("SELECT SigmaE, Sigma1, ") + third +
         " FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 AND LocusNo > 0 AND LocusNo <= " +
         std::to_string(kWallSlotDensityLocusOffset) + " ORDER BY LocusNo";
}

// The points of a slot's density curve: its fill point (LocusNo 0) and the loci of a flow
// function or the density steps of a bulk density data set; a wall friction slot holds its
// wall points under LocusNo 1.. and its density steps above kWallSlotDensityLocusOffset. A
// flow function's fill point has no consolidation stress.
std::string SlotDensitySql() {
  return "SELECT CASE WHEN LocusNo = 0 AND SampleID IN (SELECT SampleID FROM [Sample Information] WHERE TestType < 2) "
         "THEN NULL ELSE SigmaE END, Sigma1, Density FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 AND "
         "(LocusNo = 0 OR LocusNo > " +
         std::to_string(kWallSlotDensityLocusOffset) +
         " OR SampleID NOT IN (SELECT SampleID FROM [Sample Information] WHERE TestType = 2)) ORDER BY LocusNo";
}

std::string SlotGrid(const char* prefix, int slot) {
  std::string name(prefix);
  name.append(std::to_string(slot));
  return name;
}

int ConditionEntryOfCurrentDataSet() {
  return !SlotTestTypes.empty() && SlotTestTypes[0] == 2 ? utDistance : utNormalStress;
}

QString CellText(const ResultColumn& column, const Variant& v, double archNormal, double ratholeNormal,
                 const DisplayUnits& units) {
  if (v.IsNull()) {
    if (!column.DashesForNone) return {};
    // "no flow" or "free flow" where the flow curve says so, else dashes.
    const std::string text = column.Text > 0 ? FlowCurveText(column.Text, "", archNormal, ratholeNormal) : "";
    return QString::fromStdString(text.empty() ? std::string(kNoValueText) : text);
  }
  if (v.Type() == TVarType::String) return QString::fromStdString(v.AsString());
  ResultColumn c = column;
  if (c.Entry == kConditionEntry) c.Entry = ConditionEntryOfCurrentDataSet();
  return QString::fromStdString(ResultCellText(c, v.AsFloat(), archNormal, ratholeNormal, units));
}

// No data set has this key: a grid filled with it empties.
constexpr int kNoDataSet = -1;

}  // namespace

const std::vector<ResultGridQuery>& AnalysisGridQueries() {
  static const std::vector<ResultGridQuery> queries{
      // Shear stresses of the steps before the first locus show as 0.
      {"S1DataGrid",
       "SELECT ConditionStpt, StressStpt, NormalStress, CASE WHEN LocusNo = 0 THEN 0 ELSE ShearStress END, Density, "
       "Temperature FROM [Stress Data] WHERE SampleID = ?1 ORDER BY StepNumber",
       {U(kConditionEntry), kStress, kStress, kShear, kDensity, U(utTemperature, 0, kTemperatureText)}},
      {"S1ZuriResGrid",
       "SELECT SigmaE, Sigma1, SigmaC, DeltaJ, Angle, CASE WHEN SigmaC > 0 THEN Sigma1 / SigmaC END, Cohesion, "
       "Density, SigmaCT, CohesionT FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 AND LocusNo > 0 "
       "ORDER BY LocusNo",
       {kStress, kStress, kStress, kAngle, kAngle, kRatio, kShear, kDensity, kStress, kShear}},
      // The maximum wall locus (number 9) has no displacement: its row carries its name.
      {"S1WallResGrid",
       "SELECT CASE WHEN LocusNo = 9 THEN 'Maximum Wall' ELSE Displacement END, Gradient, Angle, Cohesion "
       "FROM Displacements WHERE SampleID = ?1 ORDER BY LocusNo",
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
      // The critical effective angles of each flow curve: the major principal stress of the
      // critical arching point, then the arching and rat-hole angles (dashes where none was
      // calculated).
      {"FR1ResGrid",
       "SELECT ArchNormal, ArchDeltaJ, RatholeDeltaJ, ArchNormal, RatholeNormal"
       " FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 ORDER BY CurveType",
       {U(utNormalStress, 0, 10), N(1, 1), N(1, 2)}, true},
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
       {U(utNormalStress, 0, 10), U(utDensity, 0, 5), U(utDensity, 0, 6)}, true},
      {"D1ZuriDataGrid",
       "SELECT SigmaE, Sigma1, Density FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 "
       "AND LocusNo > 0 ORDER BY LocusNo",
       {kStress, kStress, kDensity}},
      {"D1DensDataGrid", "SELECT NormalStress, Density FROM Densities WHERE SampleID = ?1 ORDER BY StressNo",
       {kStress, kDensity}},
      // The critical dimensions in the dimension entry's unit and decimals; "no flow" where none
      // was calculated, "free flow" where none is needed. Without a wall friction data set no
      // half angle is designed: dashes.
      {"M1ResGrid",
       "SELECT ArchingDim, HopperAngle, ArchStress, ArchNormal, RatholeNormal"
       " FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 ORDER BY CurveType",
       {U(utDimension, 0, 7), OrDashes(N(1, 9)), U(utNormalStress, 0, 3)}, true},
      {"H1WallResGrid",
       "SELECT CASE WHEN LocusNo = 9 THEN 'Maximum Wall' ELSE Displacement END, HopperAngle FROM Displacements "
       "WHERE SampleID = ?1 ORDER BY LocusNo",
       {kDistance, kAngle}},
      {"M1DataGrid",
       "SELECT ArchingDim, HopperAngle, NULL FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 "
       "AND LocusNo > 0 ORDER BY LocusNo",
       {kDimension, OrDashes(kAngle), kText}},
      {"C1ResGrid",
       "SELECT RatholeDim, RatholeStress, ArchNormal, RatholeNormal"
       " FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 ORDER BY CurveType",
       {U(utDimension, 0, 8), U(utNormalStress, 0, 4)}, true},
  };
  return queries;
}

std::string ResultCellText(const ResultColumn& column, double stored, double archNormal, double ratholeNormal,
                           const DisplayUnits& units) {
  double value = stored;
  int places = column.Places;
  if (column.Entry > 0) {
    value = units.ToDisplay(column.Entry, stored);
    places = units.DisplayPlaces(column.PlacesEntry > 0 ? column.PlacesEntry : column.Entry);
  }
  const std::string shown = FloatToStrF(value, ffFixed, 15, places);
  if (column.Text == kTemperatureText) {
    const UnitTypeRec& rec = UnitTypes[utTemperature];
    return InRangeAtDecimals(places, static_cast<float>(value), static_cast<float>(rec.MinDisplay),
                             static_cast<float>(rec.MaxDisplay))
               ? shown
               : kNoValueText;
  }
  if (column.Text > 0) return FlowCurveText(column.Text, shown, archNormal, ratholeNormal);
  return shown;
}

std::vector<std::vector<std::string>> ResultRowTexts(TDbConnection& connection, const ResultGridQuery& query,
                                                     int sampleId, int dataNo, int columns, const DisplayUnits& units) {
  TSqlStatement st(connection.Handle(), query.Sql);
  if (st.ParamCount() >= 1) st.BindInt(1, sampleId);
  if (st.ParamCount() >= 2) st.BindInt(2, dataNo);
  const bool curveTexts = st.ColumnCount() >= columns + 2;
  std::vector<std::vector<std::string>> rows;
  while (st.Step()) {
    double archNormal = 0, ratholeNormal = 0;
    if (curveTexts) {
      const Variant a = st.Column(st.ColumnCount() - 2), r = st.Column(st.ColumnCount() - 1);
      archNormal = a.IsNull() ? 0.0 : a.AsFloat();
      ratholeNormal = r.IsNull() ? 0.0 : r.AsFloat();
    }
    std::vector<std::string>& cells = rows.emplace_back();
    for (int c = 0; c < columns; ++c) {
      const ResultColumn format = c < static_cast<int>(query.Columns.size()) ? query.Columns[c] : ResultColumn{};
      cells.push_back(c < st.ColumnCount() ? CellText(format, st.Column(c), archNormal, ratholeNormal, units).toStdString()
                                           : std::string());
    }
  }
  return rows;
}

int ResultGrids::Fill(const ResultGridQuery& query, int sampleId, int dataNo, bool append) {
  QTableView* view = view_.Grid(query.Grid);
  auto* model = view ? qobject_cast<QStandardItemModel*>(view->model()) : nullptr;
  if (!model) return 0;
  if (!append) model->removeRows(0, model->rowCount());
  const auto rows = ResultRowTexts(connection_, query, sampleId, dataNo, model->columnCount(), units_);
  for (const std::vector<std::string>& row : rows) {
    QList<QStandardItem*> cells;
    for (const std::string& text : row) {
      auto* item = new QStandardItem(QString::fromStdString(text));
      item->setEditable(false);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      cells.append(item);
    }
    model->appendRow(cells);
  }
  // A time consolidated test's two flow curves: each row names its curve.
  if (query.CurveRows) {
    const bool both = model->rowCount() > 1;
    for (int r = 0; r < model->rowCount(); ++r)
      model->setVerticalHeaderItem(r, new QStandardItem(r == 0 ? "Instantaneous" : "Time"));
    view->verticalHeader()->setVisible(both);
  }
  return static_cast<int>(rows.size());
}

void ResultGrids::FillAnalysisGrids(int sampleId) {
  for (const ResultGridQuery& q : AnalysisGridQueries()) Fill(q, sampleId, 0);
}

void ResultGrids::FillComparisonGrids(int slot, int sampleId) {
  FillComparisonFlowGrid(slot, sampleId);
  const int shown = SlotStored(slot) ? sampleId : kNoDataSet;
  Fill({SlotGrid("FRCDataGrid", slot), SlotLociSql("DeltaJ"), {kStress, kStress, kAngle}}, shown, slot);
  Fill({SlotGrid("DCDataGrid", slot), SlotDensitySql(), {kStress, kStress, kDensity}}, shown, slot);
  UpdateComparisonHeaders(slot);
  FillComparisonResults();
}

// The third column is the quantity the comparison flow function graph draws for the slot: the
// unconfined failure strength or the arching diameter, of the time curve for a time
// consolidated data set.
void ResultGrids::FillComparisonFlowGrid(int slot, int sampleId) {
  const bool dimensions = view_.ItemIndex("cbx_CZuri_Y") == 1;
  const bool time = slot >= 0 && slot < static_cast<int>(SlotTestTypes.size()) && SlotTestTypes[slot] == 1;
  const char* third = dimensions ? (time ? "ArchingDimT" : "ArchingDim") : (time ? "SigmaCT" : "SigmaC");
  view_.SetCaption("hdr_FLC_Data" + std::to_string(slot) + "_Section2",
                   dimensions ? DistanceUnitText() : StressUnitText());
  view_.SetSlotTitle(SlotGrid("FLCDataGrid", slot), 2,
                     std::string(time ? "Time " : "") + (dimensions ? "Arching Dimension" : "Unconfined Strength"));
  Fill({SlotGrid("FLCDataGrid", slot), SlotLociSql(third), {kStress, kStress, dimensions ? kDimension : kStress}},
       SlotStored(slot) ? sampleId : kNoDataSet, slot);
}

void ResultGrids::RefillComparisonFlowGrids() {
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot && slot < static_cast<int>(SlotSampleIDs.size()); ++slot)
    if (SlotSampleIDs[slot] > 0) FillComparisonFlowGrid(slot, SlotSampleIDs[slot]);
  FillComparisonResults();
}

// A wall friction slot has no major principal stress (its first column holds the normal
// stress), nor has a bulk density slot in its density grid: their columns are collapsed.
void ResultGrids::UpdateComparisonHeaders(int slot) {
  const int type = slot >= 0 && slot < static_cast<int>(SlotTestTypes.size()) ? SlotTestTypes[slot] : 0;
  const std::string n = std::to_string(slot);
  // Their first column then holds the normal stress.
  for (const char* grid : {"FRCDataGrid", "DCDataGrid"})
    view_.SetSlotTitle(grid + n, 0, type < 2 ? view_.DefaultSlotTitle(grid + n, 0) : "Normal Stress");
  if (type != 3) {
    view_.ShowControl("hdr_FRC_Data" + n + "_Section1", type < 2);
    view_.ShowColumn("FRCDataGrid" + n, 1, type < 2);
  }
  // The angles have no unit; a wall friction slot's are its wall friction angles.
  view_.SetCaption("hdr_FRC_Data" + n + "_Section2", "");
  if (type != 3)
    view_.SetSlotTitle("FRCDataGrid" + n, 2, type == 2 ? "Wall Angle" : view_.DefaultSlotTitle("FRCDataGrid" + n, 2));
  view_.ShowControl("hdr_DC_Data" + n + "_Section1", type < 2);
  view_.ShowColumn("DCDataGrid" + n, 1, type < 2);
}

const std::vector<ResultGridQuery>& ComparisonResultQueries(bool dimensions) {
  // Each row: the slot, then the flow curve's values; the critical values column holds the
  // major principal stress of the critical arching point (dashes where none was calculated).
  constexpr ResultColumn kCritical = U(utNormalStress, 0, 10);
  constexpr ResultColumn kArchDim = U(utDimension, 0, 7);
  constexpr ResultColumn kRatholeDim = U(utDimension, 0, 8);
  const char* const from = ", ArchNormal, RatholeNormal FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 "
                           "AND CurveType = 0";
  auto query = [&](const char* grid, const std::string& columns, std::vector<ResultColumn> formats) {
    return ResultGridQuery{grid, "SELECT '#' || ?2, " + columns + from, std::move(formats)};
  };
  // The flow function results show the critical stresses beside the unconfined failure
  // strength, the arching dimension and rat-hole diameter beside the arching diameter.
  static const std::vector<ResultGridQuery> stresses{
      query("FLCResGrid", "Slope, Intercept, ArchNormal, ArchStress, RatholeStress, ZuriIndex",
            {kText, kRatio, kStress, kCritical, U(utNormalStress, 0, 3), U(utNormalStress, 0, 4), kRatio}),
      query("FRCResGrid", "ArchNormal, ArchDeltaJ, RatholeDeltaJ", {kText, kCritical, N(1, 1), N(1, 2)}),
      query("DCResGrid", "ArchNormal, ArchRhoB, RatholeRhoB",
            {kText, kCritical, U(utDensity, 0, 5), U(utDensity, 0, 6)}),
      query("HCResGrid", "ArchingDim, RatholeDim", {kText, kArchDim, kRatholeDim})};
  static const std::vector<ResultGridQuery> sizes = [&] {
    std::vector<ResultGridQuery> q = stresses;
    q[0] = query("FLCResGrid", "Slope, Intercept, ArchNormal, ArchingDim, RatholeDim, ZuriIndex",
                 {kText, kRatio, kStress, kCritical, kArchDim, kRatholeDim, kRatio});
    return q;
  }();
  return dimensions ? sizes : stresses;
}

// The results of the compared flow functions (wall friction and bulk density slots have none),
// one row per stored slot in slot order.
void ResultGrids::FillComparisonResults() {
  const bool dimensions = view_.ItemIndex("cbx_CZuri_Y") == 1;
  view_.SetCaption("hdr_FLC_Res_Section4", dimensions ? "Arching Dimension" : "Arching Stress");
  view_.SetCaption("hdr_FLC_Res_Section5", dimensions ? "Rat-hole Diameter" : "Rat-hole Stress");
  const std::string unit = dimensions ? DistanceUnitText() : StressUnitText();
  view_.SetColumnTitle("FLCResGrid", 4, unit);
  view_.SetColumnTitle("FLCResGrid", 5, unit);
  for (const ResultGridQuery& query : ComparisonResultQueries(dimensions)) {
    view_.ClearRows(query.Grid);
    for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot && slot < static_cast<int>(SlotSampleIDs.size());
         ++slot)
      if (SlotSampleIDs[slot] > 0 && slot < static_cast<int>(SlotTestTypes.size()) && SlotTestTypes[slot] < 2 &&
          SlotStored(slot))
        Fill(query, SlotSampleIDs[slot], slot, true);
  }
  FillCompressibility();
}

std::vector<std::string> CompressibilityRowTexts(TDbConnection& connection, int slot, int sampleId) {
  TSqlStatement st(connection.Handle(),
                   "SELECT S.FillDensity, V.GrpMaxDens FROM [Sample Information] S JOIN [Vuzi Curves] V ON "
                   "V.SampleID = S.SampleID AND V.DataNo = ?2 WHERE S.SampleID = ?1 LIMIT 1");
  st.BindInt(1, sampleId);
  st.BindInt(2, slot);
  std::vector<std::string> row{"#" + std::to_string(slot), "", ""};
  // Without density steps the slot has no density at the group's stress: no values.
  if (!st.Step() || st.Column(0).IsNull() || st.Column(1).IsNull()) return row;
  const double fill = st.Column(0).AsFloat(), atGroupStress = st.Column(1).AsFloat();
  row[1] = FormatFloat(DecimalsMask(2), RoundToDecimals(2, CompressibilityIndex(fill, atGroupStress)));
  row[2] = FormatFloat(DecimalsMask(2), RoundToDecimals(2, CompressibilityRatio(fill, atGroupStress)));
  return row;
}

// The compressibility of the compared wall friction and bulk density data sets, a row per stored
// slot in slot order: each compared at the group's maximum stress.
void ResultGrids::FillCompressibility() {
  view_.ClearRows("DCDensResGrid");
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot && slot < static_cast<int>(SlotSampleIDs.size());
       ++slot) {
    if (SlotSampleIDs[slot] <= 0 || slot >= static_cast<int>(SlotTestTypes.size()) || SlotTestTypes[slot] < 2 ||
        !SlotStored(slot))
      continue;
    QTableView* view = view_.Grid("DCDensResGrid");
    auto* model = view ? qobject_cast<QStandardItemModel*>(view->model()) : nullptr;
    if (!model) return;
    QList<QStandardItem*> cells;
    for (const std::string& text : CompressibilityRowTexts(connection_, slot, SlotSampleIDs[slot])) {
      auto* item = new QStandardItem(QString::fromStdString(text));
      item->setEditable(false);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      cells.append(item);
    }
    model->appendRow(cells);
  }
}

void ResultGrids::ClearComparisonRow(int slot) {
  for (const char* grid : {"FLCDataGrid", "FRCDataGrid", "DCDataGrid"})
    if (QTableView* view = view_.Grid(SlotGrid(grid, slot)))
      if (auto* model = qobject_cast<QStandardItemModel*>(view->model())) model->removeRows(0, model->rowCount());
  UpdateComparisonHeaders(slot);
  FillComparisonResults();
}
