#include "RawDataCollector.h"

#include <algorithm>
#include <climits>

#include "DataSet.h"
#include "DatasetHelpers.h"
#include "Units.h"

void RawDataCollector::Reset() {
  frames_ = 0;
  RawRowCounter = 0;
  PlotPointCounter = 0;
  SetIntervals(kStepRowInterval, kStepPlotInterval);
}

void RawDataCollector::OnFrame(const InstrumentReading& reading, const RawRowContext& context) {
  ++frames_;
  ++RawRowCounter;
  ++PlotPointCounter;
  RawRow row{context.SampleID,       TestTime(),          context.StepNumber,       context.StressStpt,
             context.LocusNo,        context.ConditionStpt, reading.AxialLoad,       reading.AxialDistance,
             reading.TorsionalLoad,  reading.TorsionalDistance, reading.Temperature, reading.Humidity,
             context.Shearing};
  if (RawRowCounter >= RawRowInterval) {
    RawRowCounter = 0;
    Rows.push_back(row);
    if (Recordset)
      AppendRecordValues(*Recordset, {row.SampleID, row.Time, row.StepNumber, row.StressStpt, row.LocusNo,
                                      row.ConditionStpt, row.AxialLoad, row.AxialDistance, row.TorsionalLoad,
                                      row.TorsionalDistance, row.Temperature, row.Humidity, row.Shearing});
  }
  if (PlotPointCounter >= PlotPointInterval) {
    PlotPointCounter = 0;
    PlotRawDataPoint(row);
  }
}

double RawDataCollector::ColumnValue(const RawRow& row, int item) {
  auto shown = [](int entry, double v) { return ConvertUnitValue(UnitTypes[entry], true, static_cast<float>(v)); };
  switch (item) {
    case 0: return shown(utTime, row.Time);
    case 1: return shown(utLoad, row.AxialLoad);
    case 2: return shown(utDistance, row.AxialDistance);
    case 3: return row.TorsionalLoad;
    case 4: return shown(utDistance, row.TorsionalDistance);
    case 5: return shown(utTemperature, row.Temperature);
    case 6: return row.Humidity;
    default: return 0;
  }
}

void RawDataCollector::PlotRawDataPoint(const RawRow& row) {
  if (!Plot) return;
  const double x = ColumnValue(row, Choice.X);
  Plot->AddXY(0, x, ColumnValue(row, Choice.Y1));
  if (Choice.ShowY2) Plot->AddXY(1, x, ColumnValue(row, Choice.Y2));
}

void RawDataCollector::PlotAllRawData() { PlotPoints(PlottedValues()); }

std::vector<RawDataCollector::PlottedPoint> RawDataCollector::PlottedValues() const {
  std::vector<PlottedPoint> points(Rows.size());
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    points[i].x = ColumnValue(Rows[i], Choice.X);
    points[i].y1 = ColumnValue(Rows[i], Choice.Y1);
    if (Choice.ShowY2) points[i].y2 = ColumnValue(Rows[i], Choice.Y2);
  }
  return points;
}

void RawDataCollector::PlotPoints(const std::vector<PlottedPoint>& points) {
  if (!Plot) return;
  const int count = static_cast<int>(std::min<std::size_t>(points.size(), INT_MAX));
  Plot->Reserve(0, count);
  if (Choice.ShowY2) Plot->Reserve(1, count);
  for (const PlottedPoint& p : points) {
    Plot->AddXY(0, p.x, p.y1);
    if (Choice.ShowY2) Plot->AddXY(1, p.x, p.y2);
  }
}
