#pragma once
// The grid of one axis of an exported page: positions that come to the same whole tenth of a
// millimetre form one slot; slots are numbered by ascending position from 1; a position takes
// the number of the first slot (in the order the slots were made) within Tolerance of it.
// Slots at 0 or below are never numbered, and positions that take them get 0.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

struct TRbPositionEntry {
  std::int32_t Rank = 0;
  double Value = 0;  // the first position added for the slot
  std::int32_t Uses = 1;
  bool Ranked = false;
};

class TRbPositions {
public:
  void BeginCollect() { collecting_ = true; }
  // Only while collecting.
  void AddPosition(double value);
  // Ends collecting and numbers the slots.
  void AssignRanks();
  bool IsNear(double a, double b) const;
  // The rank of the first slot near the value, or 0.
  std::int32_t RankOf(double value) const;

  double Tolerance = 4.0;
  bool Collecting() const { return collecting_; }
  const std::vector<TRbPositionEntry>& Slots() const { return slots_; }

private:
  std::vector<TRbPositionEntry> slots_;
  std::unordered_map<double, std::size_t> slotOf_;            // rounded position -> slot
  std::vector<std::pair<double, std::size_t>> byValue_;      // (position, slot), ascending
  std::size_t indexedSlots_ = static_cast<std::size_t>(-1);  // slots byValue_ was made from
  bool collecting_ = false;
};
