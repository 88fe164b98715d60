/*
 * Converts between result ids, which count from 1, and array positions, which count from 0.
 */
#include "ResultIds.h"

#include "Exceptions.h"

const ResultRec& ResultRecOf(int resultID) {
  if (resultID < 1 || resultID > kResultCount) throw ERangeError("Range check error");
  return ResultRecs[static_cast<std::size_t>(resultID - 1)];
}

std::array<bool, kResultCount> NoResultsChosen() { return {}; }

std::vector<std::uint8_t> ChosenResultIDsOf(const std::array<bool, kResultCount>& chosen) {
  std::vector<std::uint8_t> ids;
  // Ids come out ascending and without duplicates: ticks at positions 0 and 18 give 1 and 19.
  for (int i = 0; i < kResultCount; ++i)
    if (chosen[static_cast<std::size_t>(i)]) ids.push_back(static_cast<std::uint8_t>(i + 1));
  return ids;
}
