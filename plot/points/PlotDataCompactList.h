#pragma once
// The two space-saving point stores. Neither keeps flags or attributes per point: Null and
// Empty read false, the attributes are the channel's, the high-low values 0.
//
// TxPlotDataCompactList (8 bytes a point): X and Y as single-precision floats.
//
// TxPlotDataCompactIntervalList (4 bytes a point): only Y as a single; X of point i is
// i * Interval + StartX, StartX taken from the first point added and Interval from the
// second (X values passed later are not kept). Only the first point's X can be set, which
// moves every point.
#include "PlotDataCustomList.h"

class TxPlotDataCompactList : public TxPlotDataCustomList {
public:
  TxPlotDataCompactList();

  double GetX(int index) const override;
  double GetY(int index) const override;
  void SetX(int index, double value) override;
  void SetY(int index, double value) override;
  // The flags are ignored; X and Y are rounded to single precision.
  int Add(bool null, bool empty, double x, double y) override;
  TxPlotDataPoint GetPoint(int index) const override;

  struct Record {
    float X;
    float Y;
  };

private:
  const Record& At(int index) const { return *RecordAt<Record>(MapIndex(index)); }
  Record& At(int index) { return *RecordAt<Record>(MapIndex(index)); }
};

class TxPlotDataCompactIntervalList : public TxPlotDataCustomList {
public:
  TxPlotDataCompactIntervalList();

  // i * Interval + StartX for any i, without a range check.
  double GetX(int index) const override;
  double GetY(int index) const override;
  // Point 0 of a non-empty list sets StartX; any other raises "Data Style does not support
  // setting individual X-Value with the exception of the first X-Value".
  void SetX(int index, double value) override;
  void SetY(int index, double value) override;
  int Add(bool null, bool empty, double x, double y) override;
  // The base clear; the interval is learnt again from the next two points.
  void Clear() override;
  // 0 <= N <= Count. StartX moves on by N intervals, so the remaining points keep their X.
  void DeleteFirst(int n) override;
  TxPlotDataPoint GetPoint(int index) const override;

  double Interval() const { return interval_; }
  double StartX() const { return startX_; }

private:
  const float& At(int index) const { return *RecordAt<float>(MapIndex(index)); }
  float& At(int index) { return *RecordAt<float>(MapIndex(index)); }

  double interval_ = -1;  // -1 until the second point has been added
  double startX_ = 0;
};
