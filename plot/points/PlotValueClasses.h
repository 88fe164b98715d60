#pragma once
// Working records of the channel and limit drawing:
// - TxPlotMinMaxPoint collects the points that fall into one pixel column, so a trace with
//   far more points than pixels is drawn column by column;
// - TxLimitDataList holds the elements (position, first bound, second bound) of a
//   polygon-band limit;
// - TDigitalSequenceData describes one run of equal level of a digital trace.
// They hold data only; their users draw.
#include <vector>

#include "Persistent.h"

class TxPlotMinMaxPoint : public TPersistent {
public:
  TxPlotMinMaxPoint() { Reset(); }

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  bool Empty = true;
  int PixelX = 0;
  double FirstX = 0;
  double MaxY = -1e301;
  double MinY = 1e301;
  double FirstY = 0;
  double LastY = 0;

  // Empty, MaxY -1e301 and MinY 1e301; the other fields keep their values.
  void Reset();
  // The first point after a reset sets PixelX, FirstX and FirstY; every point widens MaxY and
  // MinY and becomes LastY.
  void Add(int pixelX, double x, double y);
  void CopyFrom(const TxPlotMinMaxPoint& source);
};

class TxLimitDataList {
public:
  struct Element {
    double Position;
    double FirstBound;
    double SecondBound;
  };

  int Count() const { return static_cast<int>(items_.size()); }
  // Appends an element and returns its index.
  int Add(double position, double firstBound, double secondBound);
  void Clear() { items_.clear(); }
  // "Index out of Bounds" outside 0..Count()-1.
  const Element& Item(int index) const;
  double Position(int index) const { return Item(index).Position; }
  double FirstBound(int index) const { return Item(index).FirstBound; }
  double SecondBound(int index) const { return Item(index).SecondBound; }

private:
  std::vector<Element> items_;
};

class TDigitalSequenceData {
public:
  bool StartValid = false;
  double StartX = 0;
  bool HighState = false;
  bool EndValid = false;
  double EndX = 0;
  bool NextValid = false;
  double NextX = 0;

  // The three valid flags false; the values stay.
  void Clear() { StartValid = EndValid = NextValid = false; }
};
