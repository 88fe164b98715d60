#include "RawDataCollector.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "DataSet.h"
#include "DatasetHelpers.h"
#include "Units.h"

namespace {

// A column's readings converted to the display unit as `shown` converts them, each conversion
// remembered in one of 256 places chosen by the reading's bits: a test's readings are steps of
// its sensors' converters (a load in whole grams, a distance in steps) and repeat, and a
// reading's conversion and rounding costs ten times the look-up. A reading is looked up
// by its exact bits, so it gives the same value as converting it again. A column whose
// readings do not repeat (a time) is converted without look-ups once its first readings
// showed it.
class RememberedConversions {
public:
  explicit RememberedConversions(const UnitValueConverter& shown) : shown_(shown) {}
  float operator()(float value) {
    if (misses_ >= kMissesToStop) return shown_(value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Place& place = places_[(bits * 0x9E3779B1u) >> 24];
    if (place.used && place.bits == bits) {
      misses_ = 0;
      return place.shown;
    }
    ++misses_;
    place = Place{bits, shown_(value), true};
    return place.shown;
  }

private:
  static constexpr int kMissesToStop = 512;  // twice the places in a row
  int misses_ = 0;
  struct Place {
    std::uint32_t bits = 0;
    float shown = 0;
    bool used = false;
  };
  const UnitValueConverter& shown_;
  std::array<Place, 256> places_{};
};

}  // namespace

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

namespace {

// The unit entry an axis choice is shown in; 0 for the quantities plotted as stored (torque,
// humidity) and for no quantity.
int ShownUnit(int item) {
  switch (item) {
    case 0: return utTime;
    case 1: return utLoad;
    case 2:
    case 4: return utDistance;
    case 5: return utTemperature;
    default: return 0;
  }
}

// The plotted value of a reading for an axis choice: `stored` is the time, or the reading as
// the row holds it (single precision).
double ShownValue(int item, double stored) {
  if (item < 0 || item > 6) return 0;
  const int unit = ShownUnit(item);
  return unit ? ConvertUnitValue(UnitTypes[unit], true, static_cast<float>(stored)) : stored;
}

// The field of the raw-data rows behind an axis choice.
const char* ChoiceField(int item) {
  static const char* const names[] = {"Time",    "AxialLoad",   "AxialDistance", "TorsionalLoad",
                                      "TorsionalDistance", "Temperature", "Humidity"};
  return item >= 0 && item < 7 ? names[item] : nullptr;
}

// A field's number as a row of the run holds it: null reads 0, a reading single precision.
double StoredValue(const Variant& v, int item) {
  double d = 0;
  if (v.IsNull()) d = 0;
  else if (v.Type() == TVarType::Boolean) d = static_cast<double>(v.RawInt());
  else d = v.AsFloat();
  return item == 0 ? d : static_cast<float>(d);
}

// One repaint for a block of points, also when adding fails part way.
class RawPlotUpdate {
 public:
  explicit RawPlotUpdate(ILivePlot& plot) : plot_(plot) { plot_.BeginUpdate(); }
  ~RawPlotUpdate() { plot_.EndUpdate(); }
  RawPlotUpdate(const RawPlotUpdate&) = delete;
  RawPlotUpdate& operator=(const RawPlotUpdate&) = delete;

 private:
  ILivePlot& plot_;
};

}  // namespace

double RawDataCollector::ColumnValue(const RawRow& row, int item) {
  switch (item) {
    case 0: return ShownValue(item, row.Time);
    case 1: return ShownValue(item, row.AxialLoad);
    case 2: return ShownValue(item, row.AxialDistance);
    case 3: return ShownValue(item, row.TorsionalLoad);
    case 4: return ShownValue(item, row.TorsionalDistance);
    case 5: return ShownValue(item, row.Temperature);
    case 6: return ShownValue(item, row.Humidity);
    default: return 0;
  }
}

void RawDataCollector::ClearRows() {
  Rows.clear();
  loaded_ = nullptr;
}

void RawDataCollector::ShowRowsOf(TDataSet& loaded) {
  Rows.clear();
  Rows.shrink_to_fit();
  loaded_ = &loaded;
}

void RawDataCollector::PlotRawDataPoint(const RawRow& row) {
  if (!Plot) return;
  const double x = ColumnValue(row, Choice.X);
  Plot->AddXY(0, x, ColumnValue(row, Choice.Y1));
  if (Choice.ShowY2) Plot->AddXY(1, x, ColumnValue(row, Choice.Y2));
}

void RawDataCollector::PlotAllRawData() {
  if (!Plot) return;
  // The values are converted and plotted a stretch of rows at a time: all of them are never
  // held beside the plot's own copy. One repaint for the whole, as PlotPoints.
  const RawPlotUpdate block(*Plot);
  const std::size_t rows = PlottedRowCount();
  const int count = static_cast<int>(std::min<std::size_t>(rows, INT_MAX));
  Plot->Reserve(0, count);
  if (Choice.ShowY2) Plot->Reserve(1, count);
  constexpr std::size_t kStretch = 4096;
  std::vector<PlottedPoint> points;
  for (std::size_t first = 0; first < static_cast<std::size_t>(count); first += kStretch) {
    points = PlottedValues(first, std::min(kStretch, static_cast<std::size_t>(count) - first));
    Plot->AddPoints(std::span<const PlottedPoint>(points.data(), points.size()), Choice.ShowY2);
  }
}

std::size_t RawDataCollector::PlottedRowCount() const {
  if (!loaded_) return Rows.size();
  return loaded_->Active() ? static_cast<std::size_t>(loaded_->RecordCount()) : 0;
}

std::vector<RawDataCollector::PlottedPoint> RawDataCollector::PlottedValues() const {
  return PlottedValues(0, PlottedRowCount());
}

std::vector<RawDataCollector::PlottedPoint> RawDataCollector::PlottedValues(std::size_t first, std::size_t count) const {
  if (first > PlottedRowCount()) return {};
  count = std::min(count, PlottedRowCount() - first);
  if (loaded_) return PlottedValuesOfLoadedRows(first, count);
  std::vector<PlottedPoint> points(count);
  for (std::size_t i = 0; i < count; ++i) {
    const RawRow& row = Rows[first + i];
    points[i].x = ColumnValue(row, Choice.X);
    points[i].y1 = ColumnValue(row, Choice.Y1);
    if (Choice.ShowY2) points[i].y2 = ColumnValue(row, Choice.Y2);
  }
  return points;
}

std::vector<RawDataCollector::PlottedPoint> RawDataCollector::PlottedValuesOfLoadedRows(std::size_t first,
                                                                                     std::size_t count) const {
  TDataSet& q = *loaded_;
  if (!q.Active()) return {};
  std::vector<PlottedPoint> points(count);
  std::vector<double> numbers;
  // Only the fields of the axis choices are read, each once per row, and converted to the
  // display unit as ShownValue converts them, with the unit looked up once a column.
  auto column = [&](int item, double PlottedPoint::*member) {
    const char* name = ChoiceField(item);
    if (!name) return;  // no such quantity: plotted as 0
    const int field = q.FieldByName(name).Index();
    const int unit = ShownUnit(item);
    // A number column is read straight from the store, with the same values.
    if (q.NumbersInView(field, first, count, numbers) && numbers.size() == count) {
      if (unit == 0) {
        for (std::size_t i = 0; i < count; ++i)
          points[i].*member = item == 0 ? numbers[i] : static_cast<float>(numbers[i]);
        return;
      }
      const UnitValueConverter converter(UnitTypes[unit], true);
      RememberedConversions shown(converter);
      for (std::size_t i = 0; i < count; ++i) points[i].*member = shown(static_cast<float>(numbers[i]));
      return;
    }
    const auto at = [&](std::size_t i) {
      return StoredValue(q.FieldValueAt(static_cast<int>(first + i), field), item);
    };
    if (unit == 0) {
      for (std::size_t i = 0; i < count; ++i) points[i].*member = at(i);
      return;
    }
    const UnitValueConverter shown(UnitTypes[unit], true);
    for (std::size_t i = 0; i < count; ++i) points[i].*member = shown(static_cast<float>(at(i)));
  };
  column(Choice.X, &PlottedPoint::x);
  column(Choice.Y1, &PlottedPoint::y1);
  if (Choice.ShowY2) column(Choice.Y2, &PlottedPoint::y2);
  return points;
}

void RawDataCollector::PlotPoints(const std::vector<PlottedPoint>& points) {
  if (!Plot) return;
  // One repaint for the block (the room made for it included), also when adding fails part way.
  const RawPlotUpdate block(*Plot);
  const int count = static_cast<int>(std::min<std::size_t>(points.size(), INT_MAX));
  Plot->Reserve(0, count);
  if (Choice.ShowY2) Plot->Reserve(1, count);
  Plot->AddPoints(std::span<const PlottedPoint>(points.data(), static_cast<std::size_t>(count)), Choice.ShowY2);
}
