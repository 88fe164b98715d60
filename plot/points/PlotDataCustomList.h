#pragma once
// The point store of a channel: a contiguous, growable block of fixed-size point records with
// an optional ring-buffer mode. A channel talks to its store only through this class; the
// concrete stores differ in what a record keeps (PlotDataNullList.h, PlotDataFullList.h,
// PlotDataCompactList.h).
//
// Indexes are logical: 0 is the oldest point, Count() - 1 the newest; MapIndex turns one into
// the record's place in the block (they differ only while a full ring wraps). Every failure
// raises Exception with a fixed message and leaves the store as it was.
#include <cstddef>
#include <cstdint>

#include "PlotDataTypes.h"

class TxPlotDataCustomList {
public:
  TxPlotDataCustomList() = default;
  virtual ~TxPlotDataCustomList();
  TxPlotDataCustomList(const TxPlotDataCustomList&) = delete;
  TxPlotDataCustomList& operator=(const TxPlotDataCustomList&) = delete;

  int Count() const { return count_; }
  int Capacity() const { return capacity_; }
  // Place of logical point 0 while a full ring wraps; 0 otherwise.
  int Head() const { return head_; }
  bool RingMode() const { return ringMode_; }
  int ItemSize() const { return itemSize_; }
  // The largest capacity: 2147483647 div ItemSize.
  int MaxCount() const { return maxCount_; }

  // The channel's drawing attributes. The channel reads and writes them directly; a store that
  // keeps no attributes per point answers every point with them, one that does copies them
  // into each new point.
  TxPlotDataAttributes Attributes;

  // Per-point values. The base answers Empty and Null false and the high-low values 0, and
  // ignores writes of them.
  virtual double GetX(int index) const = 0;
  virtual double GetY(int index) const = 0;
  virtual bool GetEmpty(int index) const;
  virtual bool GetNull(int index) const;
  virtual double GetRangeA(int index) const;
  virtual double GetRangeB(int index) const;
  virtual double GetOpen(int index) const;
  virtual double GetClose(int index) const;
  virtual void SetX(int index, double value) = 0;
  virtual void SetY(int index, double value) = 0;
  virtual void SetEmpty(int index, bool value);
  virtual void SetNull(int index, bool value);
  virtual void SetRangeA(int index, double value);
  virtual void SetRangeB(int index, double value);
  virtual void SetOpen(int index, double value);
  virtual void SetClose(int index, double value);

  // Per-point attributes: GetColor(index), SetColor(index, value) and so on for each of the
  // block's attributes. The base answers the channel's attribute (the index is neither used
  // nor checked) and ignores writes.
#define XPLOT_DECLARE_ATTRIBUTE(Type, Name)                                \
  virtual Type Get##Name(int /*index*/) const { return Attributes.Name; } \
  virtual void Set##Name(int /*index*/, Type /*value*/) {}
  XPLOT_POINT_ATTRIBUTES(XPLOT_DECLARE_ATTRIBUTE)
#undef XPLOT_DECLARE_ATTRIBUTE

  // Releases the record block.
  virtual void FreeStorage();
  // Appends a point and returns its logical index. On a full ring the oldest point is
  // overwritten and the new one is the last (index Count() - 1).
  virtual int Add(bool null, bool empty, double x, double y) = 0;
  // Appends `count` points that are neither Null nor Empty, point i at x[i * stride] and
  // y[i * stride], as Add one after the other appends them.
  virtual void AddValues(const double* x, const double* y, std::size_t count, std::size_t stride);
  // Count and Head to 0; outside ring mode the memory is released, a ring keeps its capacity.
  virtual void Clear();
  // "Exceed Maximum List Size" above MaxCount (or below 0). Keeps the points in order (a
  // wrapped ring is unrolled first) and cuts Count back when it is larger.
  virtual void SetCapacity(int newCapacity);
  // Removes the N oldest points; N outside 0..Count()-1 raises the store's message.
  virtual void DeleteFirst(int n);
  virtual TxPlotDataPoint GetPoint(int index) const = 0;
  // Points first to first + count - 1 into out, each as GetPoint reads it (and the same
  // exception for an index outside the points): a stretch in one call.
  virtual void GetPoints(int first, int count, TxPlotDataPoint* out) const;
  // Calls visit(index, point) for the points first to last in order, read a stretch at a time
  // (GetPoints): the way to walk many points.
  template <typename Visit>
  void ForEachPoint(int first, int last, Visit&& visit) const {
    constexpr int kStretch = 256;
    TxPlotDataPoint points[kStretch];
    for (int at = first; at <= last; at += kStretch) {
      const int count = last - at + 1 < kStretch ? last - at + 1 : kStretch;
      GetPoints(at, count, points);
      for (int k = 0; k < count; ++k) visit(at + k, static_cast<const TxPlotDataPoint&>(points[k]));
    }
  }
  // Whether the store keeps the trace's attributes (Color, TraceLineStyle, TraceLineWidth)
  // per point; when not, every point answers with those of Attributes.
  virtual bool KeepsTraceAttributesPerPoint() const { return false; }

  // Capacity + Capacity div 4 above 64 records, + 16 from 9 to 64, + 4 up to 8.
  void Grow();
  // The record place of logical point `index`; "Index out of Bounds" outside 0..Count()-1.
  int MapIndex(int index) const;
  // The ring size (the capacity) in ring mode, else 0.
  int GetRingBufferSize() const { return ringMode_ ? capacity_ : 0; }
  // 0 returns to a growing list; any other size makes a ring of that capacity that keeps the
  // newest points in order. The points stay in order in both directions.
  void SetRingBufferSize(int size);
  std::int64_t GetMemorySize() const { return static_cast<std::int64_t>(itemSize_) * capacity_; }

protected:
  void SetItemSize(int size);
  // The record at block place `slot`.
  template <class Record>
  Record* RecordAt(int slot) {
    return reinterpret_cast<Record*>(block_) + slot;
  }
  template <class Record>
  const Record* RecordAt(int slot) const {
    return reinterpret_cast<const Record*>(block_) + slot;
  }
  // Makes room for a new point as Add does and returns the block place to write it to.
  int PlaceForNewPoint();
  // DeleteFirst for the concrete stores: `allowAll` accepts N = Count.
  void DeleteFirstRecords(int n, const char* message, bool allowAll);
  // Moves the records so that logical and block order agree (Head 0).
  void Unroll();

  int count_ = 0;
  int capacity_ = 0;
  int head_ = 0;
  bool ringMode_ = false;

private:
  int itemSize_ = 1;
  int maxCount_ = 2147483647;
  unsigned char* block_ = nullptr;
};
