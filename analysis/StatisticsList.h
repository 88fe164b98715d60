#pragma once
// The statistics data-set list: the slots after the comparison slots that it fills, and the
// groups of statistics result boxes that the listed test types can all provide.
#include <array>
#include <vector>

#include "ResultIds.h"

struct ListedDataSet {
  int SampleID = 0;
  int TestType = 0;
};

// Cuts the slot arrays and point lists back to the nine fixed slots and appends one slot per
// listed data set (in list order, i.e. by SampleID), so list entry k is slot 9 + k.
void LoadStatisticsSlots(const std::vector<ListedDataSet>& dataSets);

// Enabled groups of result boxes and shown panels. The two density boxes belong to no group
// and stay enabled.
struct ResultGroupState {
  bool ZuriGrp = true, Arch = true, Rathole = true, WallGrp = true, Compressibility = true;
  bool ZuriPanelShown = true, WallPanelShown = true, CompressibilityPanelShown = true;
};
ResultGroupState ResultGroupsFor(const std::vector<ListedDataSet>& dataSets);

// The result boxes (ResultID order) enabled in that state.
std::array<bool, kResultCount> EnabledResultBoxes(const ResultGroupState& state);
