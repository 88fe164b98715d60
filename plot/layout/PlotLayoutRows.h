#pragma once
// Row assignment of the layout manager: placing an object into a row (sharing it when the
// object fits, else opening a new row and pushing the others outward), closing the row an
// object leaves, and turning the axes when X and Y swap orientation. Works on the objects'
// orientation, ZOrder and extent only; the manager applies the new ZOrders through the
// objects' setters and rebuilds its side lists.
#include <vector>

enum class TxLayoutRowKind {
  Object,       // an axis, legend, label, toolbar or table
  DataView,     // a data view object: never shares or blocks a row, never moved
  Placeholder,  // the data view's own row on its orientation: moves with the others
};

struct TxLayoutRowEntry {
  bool Horizontal = true;
  int ZOrder = 0;
  double StartPercent = 0;
  double StopPercent = 100;
  TxLayoutRowKind Kind = TxLayoutRowKind::Object;
  bool XAxis = false;  // axes: which kind (for turning)
  bool YAxis = false;
};

// Mode 0: into row when free, else a new row there; mode 1: a new row at row; mode 2: a new
// row after row; any other mode only shifts the others at and above row.
void PlaceLayoutRow(std::vector<TxLayoutRowEntry>& entries, int index, int row, int mode);
// When no other object of the entry's orientation shares its row, the rows above move down
// by one. The entry's own ZOrder stays.
void CloseLayoutGap(std::vector<TxLayoutRowEntry>& entries, int index);
// Every axis, in the text order of its ZOrder, leaves its row, takes its new orientation (X
// axes horizontal unless reversed, Y axes the opposite) and is placed at row 0.
void ReorientLayoutAxes(std::vector<TxLayoutRowEntry>& entries, bool axesReversed);
