#pragma once
// The standard point store (24 bytes a point): X, Y and a flag word holding Null, Empty and
// the point's marker visibility and style. Every other attribute is the channel's.
#include <cstdint>

#include "PlotDataCustomList.h"

class TxPlotDataNullList : public TxPlotDataCustomList {
public:
  TxPlotDataNullList();

  double GetX(int index) const override;
  double GetY(int index) const override;
  bool GetEmpty(int index) const override;
  bool GetNull(int index) const override;
  void SetX(int index, double value) override;
  void SetY(int index, double value) override;
  void SetEmpty(int index, bool value) override;
  void SetNull(int index, bool value) override;
  bool GetMarkersVisible(int index) const override;
  TxPlotMarkerStyle GetMarkersStyle(int index) const override;
  void SetMarkersVisible(int index, bool value) override;
  // Keeps the style's low four bits.
  void SetMarkersStyle(int index, TxPlotMarkerStyle value) override;

  // New points take their marker visibility and style from the channel's attributes.
  int Add(bool null, bool empty, double x, double y) override;
  // With room for them (outside ring mode), the records are written one after the other.
  void AddValues(const double* x, const double* y, std::size_t count, std::size_t stride) override;
  TxPlotDataPoint GetPoint(int index) const override;
  // Straight from the records, following a wrapped ring.
  void GetPoints(int first, int count, TxPlotDataPoint* out) const override;

  struct Record {
    double X;
    double Y;
    // Bit 0 Null, bit 1 Empty, bit 2 marker visible, bits 3 to 6 marker style.
    std::uint16_t Flags;
  };

private:
  void SetFlagBits(int index, std::uint16_t mask, std::uint16_t bits);
  const Record& At(int index) const { return *RecordAt<Record>(MapIndex(index)); }
  Record& At(int index) { return *RecordAt<Record>(MapIndex(index)); }
};
