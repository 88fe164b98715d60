#include "ResultGrids.h"

#include <QStandardItemModel>
#include <QTableView>

#include "Comparison.h"
#include "Connection.h"
#include "FloatFormat.h"
#include "ProgramState.h"
#include "ResultPagesWidgetView.h"
#include "SqlStatement.h"

namespace {

constexpr ResultGridQuery kAnalysisGrids[] = {
    {"S1DataGrid",
     "SELECT ConditionStpt, StressStpt, NormalStress, ShearStress, Density, Temperature FROM [Stress Data] "
     "WHERE SampleID = ?1 ORDER BY StepNumber"},
    {"S1ZuriResGrid",
     "SELECT SigmaE, Sigma1, SigmaC, DeltaJ, Angle, CASE WHEN SigmaC > 0 THEN Sigma1 / SigmaC END, Cohesion, "
     "Density, SigmaCT, CohesionT FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 ORDER BY LocusNo"},
    {"S1WallResGrid",
     "SELECT Displacement, Gradient, Angle, Cohesion FROM Displacements WHERE SampleID = ?1 ORDER BY LocusNo"},
    {"FL1ResGrid",
     "SELECT CASE CurveType WHEN 0 THEN 'Instantaneous' ELSE 'Time' END, Slope, Intercept, ArchStress, "
     "RatholeStress, ZuriIndex FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 ORDER BY CurveType"},
    {"FL1DataGrid",
     "SELECT SigmaE, Sigma1, SigmaC, ArchingDim, SigmaCT, ArchingDimT FROM [Consolidation Loci] "
     "WHERE SampleID = ?1 AND DataNo = ?2 AND LocusNo > 0 ORDER BY LocusNo"},
    {"FR1ResGrid",
     "SELECT Sigma1, DeltaJ FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 AND LocusNo > 0 "
     "ORDER BY LocusNo"},
    {"FR1ZuriDataGrid",
     "SELECT SigmaE, Sigma1, DeltaJ FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 AND LocusNo > 0 "
     "ORDER BY LocusNo"},
    {"FR1WallDataGrid",
     "SELECT Displacement, NormalStress, Depth, PhiW FROM [Wall Angles] WHERE SampleID = ?1 AND LocusNo < 9 "
     "ORDER BY LocusNo, NormalStress"},
    {"FR1MaxWallDataGrid",
     "SELECT NormalStress, Depth, PhiW FROM [Wall Angles] WHERE SampleID = ?1 AND LocusNo = 9 ORDER BY NormalStress"},
    // The critical bulk densities of each flow curve: the major principal stress the density
    // plot marks (where the arching density is read), then the arching and rat-hole
    // densities; a value not calculated (its stress -1) shows as dashes.
    {"D1ResGrid",
     "SELECT CASE WHEN ArchNormal = -1 THEN '------' ELSE ArchNormal END, "
     "CASE WHEN ArchNormal = -1 THEN '------' ELSE ArchRhoB END, "
     "CASE WHEN RatholeNormal = -1 THEN '------' ELSE RatholeRhoB END "
     "FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 ORDER BY CurveType"},
    {"D1ZuriDataGrid",
     "SELECT SigmaE, Sigma1, Density FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 AND LocusNo > 0 "
     "ORDER BY LocusNo"},
    {"D1DensDataGrid", "SELECT NormalStress, Density FROM Densities WHERE SampleID = ?1 ORDER BY StressNo"},
    {"M1ResGrid",
     "SELECT ArchingDim, HopperAngle, ArchStress FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 "
     "ORDER BY CurveType"},
    {"H1WallResGrid", "SELECT Displacement, HopperAngle FROM Displacements WHERE SampleID = ?1 ORDER BY LocusNo"},
    {"M1DataGrid",
     "SELECT ArchingDim, HopperAngle, NULL FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 "
     "AND LocusNo > 0 ORDER BY LocusNo"},
    {"C1ResGrid",
     "SELECT RatholeDim, RatholeStress FROM [Vuzi Curves] WHERE SampleID = ?1 AND DataNo = ?2 ORDER BY CurveType"},
};

constexpr const char* kSlotLoci =
    "SELECT SigmaE, Sigma1, %s FROM [Consolidation Loci] WHERE SampleID = ?1 AND DataNo = ?2 AND LocusNo > 0 "
    "ORDER BY LocusNo";

std::string SlotLociSql(const char* third) {
  const std::string_view sql = kSlotLoci;
  const std::size_t at = sql.find("%s");
  std::string text(sql.substr(0, at));
  text.append(third);
  text.append(sql.substr(at + 2));
  return text;
}

std::string SlotGrid(const char* prefix, int slot) {
  std::string name(prefix);
  name.append(std::to_string(slot));
  return name;
}

QString CellText(const Variant& v) {
  if (v.IsNull()) return {};
  if (v.Type() == TVarType::String) return QString::fromStdString(v.AsString());
  return QString::fromStdString(FloatToStrF(v.AsFloat(), ffFixed, 15, 3));
}

}  // namespace

int ResultGrids::Fill(const std::string& grid, const std::string& sql, int sampleId, int dataNo, bool append) {
  QTableView* view = view_.Grid(grid);
  auto* model = view ? qobject_cast<QStandardItemModel*>(view->model()) : nullptr;
  if (!model) return 0;
  if (!append) model->removeRows(0, model->rowCount());
  TSqlStatement st(connection_.Handle(), sql);
  if (st.ParamCount() >= 1) st.BindInt(1, sampleId);
  if (st.ParamCount() >= 2) st.BindInt(2, dataNo);
  int rows = 0;
  while (st.Step()) {
    QList<QStandardItem*> cells;
    for (int c = 0; c < model->columnCount(); ++c) {
      auto* item = new QStandardItem(c < st.ColumnCount() ? CellText(st.Column(c)) : QString());
      item->setEditable(false);
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      cells.append(item);
    }
    model->appendRow(cells);
    ++rows;
  }
  return rows;
}

void ResultGrids::FillAnalysisGrids(int sampleId) {
  for (const ResultGridQuery& q : kAnalysisGrids) Fill(q.Grid, q.Sql, sampleId, 0);
}

void ResultGrids::FillComparisonGrids(int slot, int sampleId) {
  Fill(SlotGrid("FLCDataGrid", slot), SlotLociSql("SigmaC"), sampleId, slot);
  Fill(SlotGrid("FRCDataGrid", slot), SlotLociSql("DeltaJ"), sampleId, slot);
  Fill(SlotGrid("DCDataGrid", slot), SlotLociSql("Density"), sampleId, slot);
  FillComparisonResults();
}

// The flow-function results of the compared data sets, one row per filled slot in slot order:
// the slot, slope, intercept, the heading column of the critical values (empty), the critical
// arching and rat-hole stresses (stress columns, as their unit titles say) and the flow index.
void ResultGrids::FillComparisonResults() {
  static constexpr const char* kSql =
      "SELECT '#' || ?2, Slope, Intercept, NULL, ArchStress, RatholeStress, ZuriIndex FROM [Vuzi Curves] "
      "WHERE SampleID = ?1 AND DataNo = ?2 AND CurveType = 0";
  if (QTableView* view = view_.Grid("FLCResGrid"))
    if (auto* model = qobject_cast<QStandardItemModel*>(view->model())) model->removeRows(0, model->rowCount());
  for (int slot = kFirstComparisonSlot; slot <= kLastComparisonSlot && slot < static_cast<int>(SlotSampleIDs.size()); ++slot)
    if (SlotSampleIDs[slot] > 0) Fill("FLCResGrid", kSql, SlotSampleIDs[slot], slot, true);
}

void ResultGrids::ClearComparisonRow(int slot) {
  for (const char* grid : {"FLCDataGrid", "FRCDataGrid", "DCDataGrid"})
    if (QTableView* view = view_.Grid(SlotGrid(grid, slot)))
      if (auto* model = qobject_cast<QStandardItemModel*>(view->model())) model->removeRows(0, model->rowCount());
  FillComparisonResults();
}
