/*
 * Keeps each point as one record with its own flags, high-low values and attributes, so changing a
 * point leaves the other points and the channel's Attributes alone. The accessors reach the record
 * through MapIndex, which raises for an index outside the points. Block growth and ring handling
 * stay in the base class.
 */
#include "PlotDataFullList.h"

static_assert(sizeof(TxPlotDataFullList::Record) == 136, "the full-feature store keeps 136 bytes a point");

TxPlotDataFullList::TxPlotDataFullList() {
  SetItemSize(sizeof(Record));
}

double TxPlotDataFullList::GetX(int index) const { return At(index).X; }
double TxPlotDataFullList::GetY(int index) const { return At(index).Y; }
bool TxPlotDataFullList::GetEmpty(int index) const { return At(index).Empty; }
bool TxPlotDataFullList::GetNull(int index) const { return At(index).Null; }
double TxPlotDataFullList::GetRangeA(int index) const { return At(index).RangeA; }
double TxPlotDataFullList::GetRangeB(int index) const { return At(index).RangeB; }
double TxPlotDataFullList::GetOpen(int index) const { return At(index).Open; }
double TxPlotDataFullList::GetClose(int index) const { return At(index).Close; }
void TxPlotDataFullList::SetX(int index, double value) { At(index).X = value; }
void TxPlotDataFullList::SetY(int index, double value) { At(index).Y = value; }
void TxPlotDataFullList::SetEmpty(int index, bool value) { At(index).Empty = value; }
void TxPlotDataFullList::SetNull(int index, bool value) { At(index).Null = value; }
void TxPlotDataFullList::SetRangeA(int index, double value) { At(index).RangeA = value; }
void TxPlotDataFullList::SetRangeB(int index, double value) { At(index).RangeB = value; }
void TxPlotDataFullList::SetOpen(int index, double value) { At(index).Open = value; }
void TxPlotDataFullList::SetClose(int index, double value) { At(index).Close = value; }

int TxPlotDataFullList::Add(bool null, bool empty, double x, double y) {
  // The values follow the member order of Record, Null before Empty; both are bool, so a swap
  // would compile unnoticed.
  Record record{x, y, null, empty, 0.0, 0.0, 0.0, 0.0, Attributes};
  record.A.MarkersCharacter = 0;
  *RecordAt<Record>(PlaceForNewPoint()) = record;
  return count_ - 1;
}

void TxPlotDataFullList::DeleteFirst(int n) {
  // Removing all the points this way is refused: with 5 points, n may be 0 to 4.
  DeleteFirstRecords(n, "Delete Size Out Of Range", false);
}

TxPlotDataPoint TxPlotDataFullList::GetPoint(int index) const {
  const Record& r = At(index);
  // TxPlotDataPoint has Empty before Null, the reverse of Record.
  return {r.X, r.Y, r.Empty, r.Null};
}
