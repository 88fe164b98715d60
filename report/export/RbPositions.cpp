#include "RbPositions.h"

#include <algorithm>
#include <cmath>

namespace {

// Slots at or beyond this position are never numbered.
constexpr double kHighestPosition = 9999999;

}  // namespace

void TRbPositions::AddPosition(double value) {
  if (!collecting_) return;
  const double rounded = std::nearbyint(value);
  if (!std::isnan(rounded)) {
    const auto [it, added] = slotOf_.try_emplace(rounded, slots_.size());
    if (!added) {
      ++slots_[it->second].Uses;
      return;
    }
  }
  TRbPositionEntry entry;
  entry.Value = value;
  slots_.push_back(entry);
}

void TRbPositions::AssignRanks() {
  collecting_ = false;
  // Slots above 0 are numbered by ascending position; a slot at 0 or below shifts no other.
  std::vector<std::size_t> order;
  order.reserve(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].Value > 0 && slots_[i].Value < kHighestPosition) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return slots_[a].Value < slots_[b].Value; });
  std::int32_t rank = 0;
  for (std::size_t i : order) {
    slots_[i].Rank = ++rank;
    slots_[i].Ranked = true;
  }
  // Every slot by position, for RankOf.
  byValue_.clear();
  byValue_.reserve(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (!std::isnan(slots_[i].Value)) byValue_.push_back({slots_[i].Value, i});
  std::sort(byValue_.begin(), byValue_.end());
  indexedSlots_ = slots_.size();
}

bool TRbPositions::IsNear(double a, double b) const { return Tolerance >= std::fabs(b - a); }

std::int32_t TRbPositions::RankOf(double value) const {
  if (indexedSlots_ != slots_.size() || std::isnan(value) || std::isnan(Tolerance)) {
    for (const auto& slot : slots_) {
      if (IsNear(slot.Value, value)) return slot.Rank;
    }
    return 0;
  }
  // The slots within the tolerance lie in one run of the sorted positions (widened a little
  // for rounding; IsNear decides); the first made of them answers.
  const double margin = 1e-9 * (1 + std::fabs(value) + std::fabs(Tolerance));
  const double low = value - Tolerance - margin, high = value + Tolerance + margin;
  auto it = std::lower_bound(byValue_.begin(), byValue_.end(), std::pair<double, std::size_t>{low, 0});
  std::size_t first = slots_.size();
  for (; it != byValue_.end() && it->first <= high; ++it)
    if (it->second < first && IsNear(it->first, value)) first = it->second;
  return first < slots_.size() ? slots_[first].Rank : 0;
}
