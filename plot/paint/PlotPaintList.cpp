/*
 * Entries are put in sorted place as they arrive, so reading out the draw order is a plain walk.
 */
#include "PlotPaintList.h"

#include <algorithm>

std::string TxPlotPaintList::Key(const std::string& layerKey, TxPaintGroup group) {
  return layerKey + static_cast<char>(group);
}

void TxPlotPaintList::Add(const std::string& layerKey, TxPaintGroup group, int object) {
  Entry entry{Key(layerKey, group), object};
  // The first entry not below the key is the spot, so objects 1 then 2 under one key come out 2,
  // 1.
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), entry.Key,
                                   [](const Entry& e, const std::string& key) { return e.Key < key; });
  entries_.insert(at, std::move(entry));
}

std::vector<int> TxPlotPaintList::Objects() const {
  std::vector<int> result;
  result.reserve(entries_.size());
  for (const Entry& entry : entries_) result.push_back(entry.Object);
  return result;
}
