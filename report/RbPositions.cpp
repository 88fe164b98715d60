#include "RbPositions.h"

#include <cmath>

void TRbPositions::AddPosition(double value) {
  if (!collecting_) return;
  const double rounded = std::nearbyint(value);
  for (auto& slot : slots_) {
    if (std::nearbyint(slot.Value) == rounded) {
      ++slot.Uses;
      return;
    }
  }
  TRbPositionEntry entry;
  entry.Value = value;
  slots_.push_back(entry);
}

void TRbPositions::AssignRanks() {
  collecting_ = false;
  // Pass r numbers the leftmost slot not yet numbered. Only positions above 0 are candidates;
  // once none is left the numbering ends, so a slot at 0 or below shifts no other slot.
  for (std::int32_t rank = 1; rank <= static_cast<std::int32_t>(slots_.size()); ++rank) {
    double min = 9999999;
    std::size_t chosen = slots_.size();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      const auto& slot = slots_[i];
      if (!slot.Ranked && slot.Value > 0 && slot.Value < min) {
        min = slot.Value;
        chosen = i;
      }
    }
    if (chosen == slots_.size()) break;
    slots_[chosen].Rank = rank;
    slots_[chosen].Ranked = true;
  }
}

bool TRbPositions::IsNear(double a, double b) const { return Tolerance >= std::fabs(b - a); }

std::int32_t TRbPositions::RankOf(double value) const {
  for (const auto& slot : slots_) {
    if (IsNear(slot.Value, value)) return slot.Rank;
  }
  return 0;
}
