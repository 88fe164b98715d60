#pragma once
// The members of the main window's eight control lists, in the order the window builds them
// at creation. Other parts of the window index these lists by position: FToolWindows by tool
// window tag - 1, FResultBoxes by result id - 1, FPaneBoxes by pane tag - 3.
#include <array>
#include <span>
#include <string>
#include <vector>

struct ControlListNames {
  const char* List;
  std::vector<std::string> Members;
};

// The 27 pane boxes in the order of the window's pane box list (FPaneBoxes).
inline constexpr const char* kPaneBoxes[27] = {
    "ckbx_RG1",  "ckbx_RD1",  "ckbx_SG1",  "ckbx_SR1",  "ckbx_SD1",  "ckbx_FLG1", "ckbx_FLR1",
    "ckbx_FLD1", "ckbx_FRG1", "ckbx_FRR1", "ckbx_FRD1", "ckbx_DG1",  "ckbx_DR1",  "ckbx_DD1",
    "ckbx_HG1",  "ckbx_HR1",  "ckbx_HD1",  "ckbx_FLGC", "ckbx_FLRC", "ckbx_FLDC", "ckbx_FRGC",
    "ckbx_FRRC", "ckbx_FRDC", "ckbx_DGC",  "ckbx_DRC",  "ckbx_DDC",  "ckbx_HRC"};
// The Analysis page's Display grid boxes by Tag 3..19: the first 17 pane boxes.
inline constexpr std::span<const char* const, 17> kDisplayBoxes{kPaneBoxes, 17};
// The locus boxes (FLocusBoxes: loci 1..8, then the steady state) and the wall locus boxes
// (FWallLocusBoxes: wall loci 1..8, then the mean wall locus).
inline constexpr const char* kLocusBoxes[9] = {"ckbx_L1", "ckbx_L2", "ckbx_L3", "ckbx_L4", "ckbx_L5",
                                               "ckbx_L6", "ckbx_L7", "ckbx_L8", "ckbx_SS"};
inline constexpr const char* kWallLocusBoxes[9] = {"ckbx_F1", "ckbx_F2", "ckbx_F3", "ckbx_F4", "ckbx_F5",
                                                   "ckbx_F6", "ckbx_F7", "ckbx_F8", "ckbx_MW"};

// FCompHeaders, FCompGrids, FPaneBoxes, FLocusBoxes, FWallLocusBoxes, FPlotOptionBoxes,
// FResultBoxes, FToolWindows, in this order.
const std::vector<ControlListNames>& MainFormControlLists();
const ControlListNames& MainFormControlList(const std::string& list);

// The six controls Secure Mode disables.
inline constexpr std::array<const char*, 6> kSecureModeControls{"TestTypeGrp",    "pnl_Opts",       "pnl_TestStress",
                                                                "savetest_bitem", "deltest_bitem", "deldata_bitem"};
