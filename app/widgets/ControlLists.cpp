/*
 * Builds, once, the named lists of control names that the main window addresses by position. A
 * private builder assembles them from literal names, numbered stems and the header's arrays. The
 * first request for the lists runs it, and lookups by list name scan that same stored result.
 * Member order is therefore part of the contract.
 */
#include "ControlLists.h"

#include "Exceptions.h"

namespace {

std::vector<std::string> Numbered(const std::vector<std::string>& stems, const std::string& suffix = "") {
  std::vector<std::string> names;
  for (const std::string& stem : stems)
    for (int i = 1; i <= 8; ++i) names.push_back(stem + std::to_string(i) + suffix);
  return names;
}

std::vector<ControlListNames> Build() {
  std::vector<ControlListNames> lists;
  lists.push_back({"FCompHeaders", Numbered({"hdr_FLC_Data", "hdr_FRC_Data", "hdr_DC_Data"})});
  // Stems follow the same FLC, FRC, DC order as the headers above, so position 9 is hdr_FRC_Data2
  // there and FRCDataGrid2 here.
  lists.push_back({"FCompGrids", Numbered({"FLCDataGrid", "FRCDataGrid", "DCDataGrid"})});
  lists.push_back({"FPaneBoxes", {std::begin(kPaneBoxes), std::end(kPaneBoxes)}});
  lists.push_back({"FLocusBoxes", {std::begin(kLocusBoxes), std::end(kLocusBoxes)}});
  lists.push_back({"FWallLocusBoxes", {std::begin(kWallLocusBoxes), std::end(kWallLocusBoxes)}});
  lists.push_back({"FPlotOptionBoxes",
                   {"yaxis2_ckbx", "ckbx_StandInd1", "ckbx_HopFile", "ckbx_Arch2", "ckbx_Rathole2", "ckbx_StandInd2"}});
  lists.push_back({"FResultBoxes",
                   {"ckbx_FF_Slope", "ckbx_FF_Int", "ckbx_ZuriIndex", "ckbx_Arch_Dim", "ckbx_Arch_Stress",
                    "ckbx_Arch_Angle", "ckbx_Arch_Dens", "ckbx_Rat_Dim", "ckbx_Rat_Stress", "ckbx_Rat_Angle",
                    "ckbx_Rat_Dens", "ckbx_Max_Slope", "ckbx_Max_Angle", "ckbx_Max_Cohesion", "ckbx_Max_Frict",
                    "ckbx_Fill_Dens", "ckbx_Max_Dens", "ckbx_CompIndex", "ckbx_CompRatio"}});
  // Position is tag - 1: HCRes_tlwn, at position 28, answers to tag 29. Inserting a name earlier
  // would shift every later window off its tag.
  lists.push_back({"FToolWindows",
                   {"sample_tlwn",   "test_tlwn",     "R1Graph_tlwn",  "R1Data_tlwn",   "S1Graph_tlwn",
                    "S1Res_tlwn",    "S1Data_tlwn",   "FL1Graph_tlwn", "FL1Res_tlwn",   "FL1Data_tlwn",
                    "FR1Graph_tlwn", "FR1Res_tlwn",   "FR1Data_tlwn",  "D1Graph_tlwn",  "D1Res_tlwn",
                    "D1Data_tlwn",   "M1Graph_tlwn",  "M1Res_tlwn",    "M1Data_tlwn",   "FLCGraph_tlwn",
                    "FLCRes_tlwn",   "FLCData_tlwn",  "FRCGraph_tlwn", "FRCRes_tlwn",   "FRCData_tlwn",
                    "DCGraph_tlwn",  "DCRes_tlwn",    "DCData_tlwn",   "HCRes_tlwn",    "C1Graph_tlwn",
                    "C1Res_tlwn",    "C1Data_tlwn"}});
  return lists;
}

}  // namespace

// The static is built on the first call and lives until the program ends, so references into it
// stay valid.
const std::vector<ControlListNames>& MainFormControlLists() {
  static const std::vector<ControlListNames> lists = Build();
  return lists;
}

// The match is exact and case-sensitive; an unknown name throws instead of yielding an empty list.
const ControlListNames& MainFormControlList(const std::string& list) {
  for (const ControlListNames& names : MainFormControlLists())
    if (list == names.List) return names;
  throw EListError("No control list named " + list);
}
