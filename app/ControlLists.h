#pragma once
// The members of the main window's eight control lists, in the order the window builds them
// at creation. Other parts of the window index these lists by position: FToolWindows by tool
// window tag - 1, FResultBoxes by result id - 1, FPaneBoxes by pane tag - 3.
#include <array>
#include <string>
#include <vector>

struct ControlListNames {
  const char* List;
  std::vector<std::string> Members;
};

// FCompHeaders, FCompGrids, FPaneBoxes, FLocusBoxes, FWallLocusBoxes, FPlotOptionBoxes,
// FResultBoxes, FToolWindows, in this order.
const std::vector<ControlListNames>& MainFormControlLists();
const ControlListNames& MainFormControlList(const std::string& list);

// The six controls Secure Mode disables.
inline constexpr std::array<const char*, 6> kSecureModeControls{"TestTypeGrp",    "pnl_Opts",       "pnl_TestStress",
                                                                "savetest_bitem", "deltest_bitem", "deldata_bitem"};
