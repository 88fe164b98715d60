/*
 * Stores points in fewer bytes by rounding values to single precision and, in the interval list,
 * by computing X from the index. Places in the block come from the base class, through MapIndex
 * for existing points and PlaceForNewPoint for added ones. Because X there depends on the logical
 * index, the interval list has to move its start when the oldest points go.
 */
#include "PlotDataCompactList.h"

#include "Exceptions.h"

static_assert(sizeof(TxPlotDataCompactList::Record) == 8, "the compact store keeps 8 bytes a point");

// ---- TxPlotDataCompactList ----

TxPlotDataCompactList::TxPlotDataCompactList() {
  SetItemSize(sizeof(Record));
}

double TxPlotDataCompactList::GetX(int index) const { return At(index).X; }
double TxPlotDataCompactList::GetY(int index) const { return At(index).Y; }
void TxPlotDataCompactList::SetX(int index, double value) { At(index).X = static_cast<float>(value); }
void TxPlotDataCompactList::SetY(int index, double value) { At(index).Y = static_cast<float>(value); }

int TxPlotDataCompactList::Add(bool, bool, double x, double y) {
  *RecordAt<Record>(PlaceForNewPoint()) = Record{static_cast<float>(x), static_cast<float>(y)};
  return count_ - 1;
}

TxPlotDataPoint TxPlotDataCompactList::GetPoint(int index) const {
  const Record& r = At(index);
  return {r.X, r.Y, false, false};
}

// ---- TxPlotDataCompactIntervalList ----

TxPlotDataCompactIntervalList::TxPlotDataCompactIntervalList() {
  SetItemSize(sizeof(float));
}

double TxPlotDataCompactIntervalList::GetX(int index) const {
  return index * interval_ + startX_;
}

double TxPlotDataCompactIntervalList::GetY(int index) const { return At(index); }

void TxPlotDataCompactIntervalList::SetX(int index, double value) {
  // No record is read or written here, so MapIndex does not get to refuse an empty list and the
  // count is tested explicitly.
  if (index != 0 || count_ == 0)
    throw Exception(
        "Data Style does not support setting individual X-Value with the exception of the first X-Value");
  startX_ = value;
}

void TxPlotDataCompactIntervalList::SetY(int index, double value) { At(index) = static_cast<float>(value); }

int TxPlotDataCompactIntervalList::Add(bool, bool, double x, double y) {
  if (count_ == 0)
    startX_ = x;
  else if (count_ == 1 && interval_ == -1)
    interval_ = x - startX_;
  // Taken before PlaceForNewPoint, which can bring count_ up to capacity_ without overwriting
  // anything. With capacity 3, start 10 and interval 2, a fourth point moves the start to 12 and
  // reads back as 2 * 2 + 12 = 16.
  const bool overwrites = ringMode_ && count_ == capacity_ && capacity_ > 0;
  *RecordAt<float>(PlaceForNewPoint()) = static_cast<float>(y);
  // The oldest point went: the X of the others stays where it was.
  if (overwrites && count_ > 1) startX_ += interval_;
  return count_ - 1;
}

void TxPlotDataCompactIntervalList::Clear() {
  TxPlotDataCustomList::Clear();
  interval_ = -1;
}

void TxPlotDataCompactIntervalList::DeleteFirst(int n) {
  DeleteFirstRecords(n, "Delete size out of Range", true);
  // With start 10 and interval 2, deleting 3 points gives start 16, the X the fourth point had
  // before.
  if (interval_ != -1) startX_ += n * interval_;
}

TxPlotDataPoint TxPlotDataCompactIntervalList::GetPoint(int index) const {
  return {GetX(index), At(index), false, false};
}
