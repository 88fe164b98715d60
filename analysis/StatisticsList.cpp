/*
 * Fills the statistics slots from a list of data sets and derives from the same list's test types
 * which result boxes can be offered. ResultGroupsFor settles the state of whole groups, and
 * EnabledResultBoxes spreads that state over the single boxes. After a successful load the slot
 * arrays and curve lists have equal length.
 */
#include "StatisticsList.h"

#include <algorithm>

#include "Exceptions.h"
#include "ProgramState.h"

void LoadStatisticsSlots(const std::vector<ListedDataSet>& dataSets) {
  SlotSampleIDs.resize(kSlotCount);
  SlotTestTypes.resize(kSlotCount);
  for (const ListedDataSet& d : dataSets) {
    if (d.TestType < 0 || d.TestType > 255) throw ERangeError("Range check error");
    SlotSampleIDs.push_back(d.SampleID);
    SlotTestTypes.push_back(static_cast<std::uint8_t>(d.TestType));
  }
  for (auto* lists : {&SlotZuriFunction, &SlotDensity, &SlotLocusAngle, &SlotEffectiveAngle}) {
    // Cutting to the fixed slots first drops the curves of the previous list; the second resize
    // then adds empty ones.
    lists->resize(kSlotCount);
    lists->resize(SlotSampleIDs.size());
  }
}

ResultGroupState ResultGroupsFor(const std::vector<ListedDataSet>& dataSets) {
  int highest = 0;
  bool anyZuri = false, allWall = true;
  for (const ListedDataSet& d : dataSets) {
    highest = std::max(highest, d.TestType);
    anyZuri = anyZuri || d.TestType < 2;
    allWall = allWall && d.TestType == 2;
  }
  ResultGroupState g;
  if (highest <= 1) {
    g.WallGrp = g.WallPanelShown = false;
  } else {
    g.ZuriGrp = g.Arch = g.Rathole = g.ZuriPanelShown = false;
    // Types {2, 2} keep the wall group; {0, 2} lose it and, through anyZuri, Compressibility too.
    if (highest == 3 || !allWall) g.WallGrp = g.WallPanelShown = false;
  }
  if (anyZuri) g.Compressibility = g.CompressibilityPanelShown = false;
  return g;
}

std::array<bool, kResultCount> EnabledResultBoxes(const ResultGroupState& g) {
  std::array<bool, kResultCount> on{};
  for (int id = 1; id <= kResultCount; ++id) {
    bool enabled = true;
    if (id <= 3) enabled = g.ZuriGrp;
    else if (id <= 7) enabled = g.Arch;
    else if (id <= 11) enabled = g.Rathole;
    else if (id <= 15) enabled = g.WallGrp;
    else if (id >= 18) enabled = g.Compressibility;
    on[static_cast<std::size_t>(id - 1)] = enabled;
  }
  return on;
}
