/*
 * Gathers plot points into a min/max record and keeps limit elements in a list read by checked
 * index. A TxPlotMinMaxPoint is reset, fed through Add and then read from its public fields.
 */
#include "PlotValueClasses.h"

#include "Exceptions.h"

const TClassInfo& TxPlotMinMaxPoint::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TxPlotMinMaxPoint>("TxPlotMinMaxPoint", &TPersistent::StaticClassInfo()).Build();
  return info;
}

void TxPlotMinMaxPoint::Reset() {
  Empty = true;
  // The extremes start beyond ordinary data, so the first point replaces both: after a single Add
  // with y = 5, MaxY and MinY are both 5.
  MaxY = -1e301;
  MinY = 1e301;
}

void TxPlotMinMaxPoint::Add(int pixelX, double x, double y) {
  if (Empty) {
    Empty = false;
    PixelX = pixelX;
    FirstX = x;
    FirstY = y;
  }
  if (y > MaxY) MaxY = y;
  if (y < MinY) MinY = y;
  LastY = y;
}

void TxPlotMinMaxPoint::CopyFrom(const TxPlotMinMaxPoint& source) {
  Empty = source.Empty;
  PixelX = source.PixelX;
  FirstX = source.FirstX;
  MaxY = source.MaxY;
  MinY = source.MinY;
  FirstY = source.FirstY;
  LastY = source.LastY;
}

int TxLimitDataList::Add(double position, double firstBound, double secondBound) {
  items_.push_back({position, firstBound, secondBound});
  return Count() - 1;
}

const TxLimitDataList::Element& TxLimitDataList::Item(int index) const {
  if (index < 0 || index >= Count()) throw Exception("Index out of Bounds");
  // The reference points into the vector, so a later Add or Clear can invalidate it.
  return items_[static_cast<std::size_t>(index)];
}
