#pragma once
// The full-feature point store (136 bytes a point): X, Y, Null, Empty, the four high-low
// values and every drawing attribute per point. A new point takes the channel's attributes
// as they are at that moment; changing the channel's attributes later leaves it alone.
#include "PlotDataCustomList.h"

class TxPlotDataFullList : public TxPlotDataCustomList {
public:
  TxPlotDataFullList();

  double GetX(int index) const override;
  double GetY(int index) const override;
  bool GetEmpty(int index) const override;
  bool GetNull(int index) const override;
  double GetRangeA(int index) const override;
  double GetRangeB(int index) const override;
  double GetOpen(int index) const override;
  double GetClose(int index) const override;
  void SetX(int index, double value) override;
  void SetY(int index, double value) override;
  void SetEmpty(int index, bool value) override;
  void SetNull(int index, bool value) override;
  void SetRangeA(int index, double value) override;
  void SetRangeB(int index, double value) override;
  void SetOpen(int index, double value) override;
  void SetClose(int index, double value) override;

#define XPLOT_OVERRIDE_ATTRIBUTE(Type, Name)                           \
  Type Get##Name(int index) const override { return At(index).A.Name; } \
  void Set##Name(int index, Type value) override { At(index).A.Name = value; }
  XPLOT_POINT_ATTRIBUTES(XPLOT_OVERRIDE_ATTRIBUTE)
#undef XPLOT_OVERRIDE_ATTRIBUTE

  // RangeA, RangeB, Open, Close and the marker character start at 0, the other attributes
  // are the channel's.
  int Add(bool null, bool empty, double x, double y) override;
  void DeleteFirst(int n) override;
  TxPlotDataPoint GetPoint(int index) const override;
  bool KeepsTraceAttributesPerPoint() const override { return true; }

  struct Record {
    double X;
    double Y;
    bool Null;
    bool Empty;
    double RangeA;
    double RangeB;
    double Open;
    double Close;
    TxPlotDataAttributes A;
  };

private:
  const Record& At(int index) const { return *RecordAt<Record>(MapIndex(index)); }
  Record& At(int index) { return *RecordAt<Record>(MapIndex(index)); }
};
