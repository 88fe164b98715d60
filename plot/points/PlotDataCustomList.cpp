/*
 * Manages one block of equal-sized records, either as a list that grows in steps or as a ring that
 * overwrites its oldest record. A concrete store sets the record size first, then gets write
 * places from PlaceForNewPoint and read places from MapIndex. head_ is nonzero only while a ring
 * is full, so count_ serves as the wrap length, and resizing the block or deleting from its front
 * calls Unroll first.
 */
#include "PlotDataCustomList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Exceptions.h"

TxPlotDataCustomList::~TxPlotDataCustomList() {
  std::free(block_);
}

bool TxPlotDataCustomList::GetEmpty(int) const { return false; }
bool TxPlotDataCustomList::GetNull(int) const { return false; }
double TxPlotDataCustomList::GetRangeA(int) const { return 0.0; }
double TxPlotDataCustomList::GetRangeB(int) const { return 0.0; }
double TxPlotDataCustomList::GetOpen(int) const { return 0.0; }
double TxPlotDataCustomList::GetClose(int) const { return 0.0; }
void TxPlotDataCustomList::SetEmpty(int, bool) {}
void TxPlotDataCustomList::SetNull(int, bool) {}
void TxPlotDataCustomList::SetRangeA(int, double) {}
void TxPlotDataCustomList::SetRangeB(int, double) {}
void TxPlotDataCustomList::SetOpen(int, double) {}
void TxPlotDataCustomList::SetClose(int, double) {}

void TxPlotDataCustomList::SetItemSize(int size) {
  itemSize_ = size;
  // Keeps the block's size in bytes within 2147483647: 24-byte records allow 89478485 of them.
  maxCount_ = 2147483647 / size;
}

void TxPlotDataCustomList::FreeStorage() {
  std::free(block_);
  block_ = nullptr;
  capacity_ = 0;
  count_ = 0;
  head_ = 0;
}

void TxPlotDataCustomList::Clear() {
  count_ = 0;
  head_ = 0;
  if (!ringMode_) SetCapacity(0);
}

void TxPlotDataCustomList::SetCapacity(int newCapacity) {
  if (newCapacity > maxCount_ || newCapacity < 0) throw Exception("Exceed Maximum List Size");
  if (newCapacity == capacity_) return;
  // Keeping "the first records" of a wrapped ring would scramble it.
  Unroll();
  if (newCapacity == 0) {
    std::free(block_);
    block_ = nullptr;
  } else {
    // The result goes to a separate pointer because a failed realloc leaves the old block
    // allocated, and block_ must still own it.
    void* grown = std::realloc(block_, static_cast<std::size_t>(newCapacity) * itemSize_);
    if (!grown) throw EOutOfMemory("Out of memory");
    block_ = static_cast<unsigned char*>(grown);
  }
  capacity_ = newCapacity;
  count_ = std::min(count_, newCapacity);
}

void TxPlotDataCustomList::DeleteFirst(int n) {
  DeleteFirstRecords(n, "Delete size out of Range", false);
}

void TxPlotDataCustomList::DeleteFirstRecords(int n, const char* message, bool allowAll) {
  if (n < 0 || n > count_ || (n == count_ && !allowAll)) throw Exception(message);
  Unroll();
  count_ -= n;
  if (count_ > 0) std::memmove(block_, block_ + static_cast<std::size_t>(n) * itemSize_,
                               static_cast<std::size_t>(count_) * itemSize_);
}

void TxPlotDataCustomList::Grow() {
  // Starting from nothing, the capacities run 4, 8, 12, 28, 44, 60, 76, 95.
  int delta = 4;
  if (capacity_ > 64)
    delta = capacity_ / 4;
  else if (capacity_ > 8)
    delta = 16;
  // A step past the maximum still reaches it before the list refuses.
  const std::int64_t next = std::min<std::int64_t>(static_cast<std::int64_t>(capacity_) + delta, maxCount_);
  if (next == capacity_) throw Exception("Exceed Maximum List Size");
  SetCapacity(static_cast<int>(next));
}

void TxPlotDataCustomList::AddValues(const double* x, const double* y, std::size_t count, std::size_t stride) {
  for (std::size_t i = 0; i < count; ++i) Add(false, false, x[i * stride], y[i * stride]);
}

void TxPlotDataCustomList::GetPoints(int first, int count, TxPlotDataPoint* out) const {
  for (int k = 0; k < count; ++k) out[k] = GetPoint(first + k);
}

int TxPlotDataCustomList::MapIndex(int index) const {
  if (index < 0 || index >= count_) throw Exception("Index out of Bounds");
  if (head_ == 0) return index;
  // With 5 records and head_ 2, index 4 gives 6, which wraps to place 1.
  int place = index + head_;
  if (place > count_ - 1) place -= count_;
  return place;
}

// The caller must write the record straight away, since count_ already includes it on return. In a
// full ring of 4 with head_ 3, head_ becomes 0 and place 3 is handed out.
int TxPlotDataCustomList::PlaceForNewPoint() {
  if (ringMode_ && count_ == capacity_ && capacity_ > 0) {
    // Full ring: the oldest record gives way; it sits just before the new head.
    ++head_;
    if (head_ == count_) head_ = 0;
    return head_ == 0 ? count_ - 1 : head_ - 1;
  }
  if (count_ == capacity_) Grow();
  return count_++;
}

void TxPlotDataCustomList::Unroll() {
  if (head_ == 0) return;
  // Rotates bytes by whole records: places holding D, B, C with head_ 1 become B, C, D.
  std::rotate(block_, block_ + static_cast<std::size_t>(head_) * itemSize_,
              block_ + static_cast<std::size_t>(count_) * itemSize_);
  head_ = 0;
}

void TxPlotDataCustomList::SetRingBufferSize(int size) {
  if (size <= 0) {
    if (ringMode_) {
      ringMode_ = false;
      Unroll();
    }
    return;
  }
  ringMode_ = true;
  if (size == capacity_) return;
  Unroll();
  if (size > capacity_) {
    SetCapacity(size);
  } else {
    // The oldest points go first, since SetCapacity alone would cut off the newest: ten points put
    // into a ring of 6 lose the first 4. The call is virtual, which lets the interval list move
    // its start X along.
    if (count_ > size) DeleteFirst(count_ - size);
    SetCapacity(size);
  }
}
