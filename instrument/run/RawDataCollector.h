#pragma once
// The raw readings of a running test: every data frame advances the test time by 0.01 s
// (counted from frames, so it does not drift); every RawRowInterval-th frame adds a raw-data
// row and every PlotPointInterval-th frame a point of the live raw-data plot.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "InstrumentReading.h"
#include "LivePlot.h"
#include "StepResults.h"

class TDataSet;

// Where the step being run stands, for the columns of a raw-data row.
struct RawRowContext {
  int SampleID = 0;
  int StepNumber = 0;
  double StressStpt = 0;
  int LocusNo = 0;
  double ConditionStpt = 0;
  bool Shearing = false;
};

// Quantities of the live plot's axis choices: 0 time, 1 axial load, 2 axial distance,
// 3 torque, 4 torsional distance, 5 temperature, 6 humidity.
struct RawPlotChoice {
  int X = 0;
  int Y1 = 1;
  int Y2 = 3;
  bool ShowY2 = false;
};

class RawDataCollector {
public:
  static constexpr std::uint16_t kStepRowInterval = 2;
  static constexpr std::uint16_t kStepPlotInterval = 10;
  static constexpr std::uint16_t kSlowInterval = 1000;

  // The test time of the frames counted since the last reset, in seconds.
  double TestTime() const { return static_cast<double>(frames_) / 100.0; }
  std::uint64_t Frames() const { return frames_; }
  // The collection state of a fresh run: time 0, counters 0, intervals 2 and 10.
  void Reset();
  // Time back to 0 at the end of a test.
  void ResetTime() { frames_ = 0; }
  void SetIntervals(std::uint16_t rows, std::uint16_t points) {
    RawRowInterval = rows;
    PlotPointInterval = points;
  }
  // One data frame of a running test.
  void OnFrame(const InstrumentReading& reading, const RawRowContext& context);
  // The plotted value of a row for an axis choice, in display units.
  static double ColumnValue(const RawRow& row, int item);
  void PlotRawDataPoint(const RawRow& row);
  // Every row again (after a change of the axis choices), in one block of the plot, converted
  // and added a stretch of rows at a time.
  void PlotAllRawData();
  // The plotted values of every row for the axis choices (y2 only while it is shown), each
  // converted once for the checks of the axes and the plot; of the `count` rows from `first`.
  using PlottedPoint = ILivePlot::XYY;
  std::vector<PlottedPoint> PlottedValues() const;
  std::vector<PlottedPoint> PlottedValues(std::size_t first, std::size_t count) const;
  // The rows plotted: those of the loaded data set when one is shown, else Rows.
  std::size_t PlottedRowCount() const;
  void PlotPoints(const std::vector<PlottedPoint>& points);
  // The rows of a run start empty and are collected into Rows again.
  void ClearRows();
  // The rows shown are those of `loaded` (a data set's raw rows loaded into it, or none):
  // Rows is emptied and the plot reads the readings from `loaded`, as it filters them.
  void ShowRowsOf(TDataSet& loaded);

  // The rows collected by the current run (the step results read them).
  std::vector<RawRow> Rows;
  // When set, every row is also appended to this recordset (the data module's raw-data query).
  TDataSet* Recordset = nullptr;
  ILivePlot* Plot = nullptr;
  RawPlotChoice Choice;

  std::uint16_t RawRowCounter = 0;
  std::uint16_t PlotPointCounter = 0;
  std::uint16_t RawRowInterval = 10;
  std::uint16_t PlotPointInterval = 10;

private:
  std::vector<PlottedPoint> PlottedValuesOfLoadedRows(std::size_t first, std::size_t count) const;

  std::uint64_t frames_ = 0;
  TDataSet* loaded_ = nullptr;
};
