/*
 * Checks the table of the main form's controls, and the named lists drawn up over it, against
 * literal names, tags, captions, parents and counts. The table is read through look-ups by name,
 * by parent, by class and by containment, and the lists by name or position. The two are also
 * checked against each other: a tool window's place in its list has to agree with its Tag in the
 * table. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "widgets/ControlInventory.h"
#include "widgets/ControlLists.h"
#include "Exceptions.h"

namespace {

// Keeps the order of the entries, so comparing its result checks sequence as well as membership.
// Copying into std::string makes that comparison go by text, not by pointer.
std::vector<std::string> InventoryNames(const std::vector<const ControlEntry*>& entries) {
  std::vector<std::string> names;
  for (const ControlEntry* entry : entries) names.push_back(entry->Name);
  return names;
}

TEST(ControlInventory, NamesAreUniqueAndParentsComeFirst) {
  std::set<std::string> seen;
  for (const ControlEntry& entry : ControlInventory()) {
    // The set holds just the names read so far, so a parent listed further down than its child
    // fails the check below.
    EXPECT_TRUE(seen.insert(entry.Name).second) << "twice: " << entry.Name;
    // An empty Parent means there is none to look for; the test reads its first character, so
    // Parent must not be null.
    if (*entry.Parent) {
      EXPECT_TRUE(seen.count(entry.Parent)) << entry.Name << " before its parent " << entry.Parent;
    }
  }
  EXPECT_STREQ(ControlInventory().front().Name, "SXMainForm");
}

TEST(ControlInventory, MainPagesInOrder) {
  // Order matters because a page's position is its tab index: Setup, fifth here, is reached as
  // index 4.
  EXPECT_EQ(InventoryNames(ChildrenOf("pgctrl_main")),
            (std::vector<std::string>{"tbsht_Tests", "tbsht_Analysis", "tbsht_Comparison", "tbsht_Statistics",
                                      "tbsht_Setup", "tbsht_Custom"}));
  std::vector<std::string> captions;
  for (const ControlEntry* sheet : ChildrenOf("pgctrl_main")) captions.push_back(sheet->Caption);
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Tests", "Analysis", "Comparison", "Statistics", "Setup", "Custom"}));
}

// Dock number, name and the sheet it sits on, as the tool window catalogue places them.
TEST(ControlInventory, TwentyEightDocksInTheirSheets) {
  struct DockCase {
    int tag;
    const char* dock;
    const char* sheet;
  };
  const DockCase cases[] = {
      {1, "tests_dock", "tbsht_Tests"},         {2, "R1Graph_dock", "tbsht_R1Graph"},
      {3, "R1Data_dock", "tbsht_R1Data"},       {4, "S1Graph_dock", "tbsht_S1Graph"},
      {5, "S1Res_dock", "tbsht_S1Res"},         {6, "S1Data_dock", "tbsht_S1Data"},
      {7, "FLGraph_dock", "tbsht_FL1Graph"},    {8, "FL1Data_dock", "tbsht_FL1ResDat"},
      {9, "FR1Graph_dock", "tbsht_FR1Graph"},   {10, "FR1ResDat_dock", "tbsht_FR1ResDat"},
      {11, "D1Graph_dock", "tbsht_D1Graph"},    {12, "D1ResDat_dock", "tbsht_D1ResDat"},
      {13, "M1Graph_dock", "tbsht_M1Graph"},    {14, "M1ResDat_dock", "tbsht_M1ResDat"},
      {15, "C1Graph_dock", "tbsht_C1Graph"},    {16, "C1ResDat_dock", "tbsht_C1ResDat"},
      {17, "FLCGraph_dock", "tbsht_FLCGraph"},  {18, "FLCRes_dock", "tbsht_FLCRes"},
      {19, "FLCData_dock", "tbsht_FLCData"},    {20, "FRCGraph_dock", "tbsht_FRCGraph"},
      {21, "FRCRes_dock", "tbsht_FRCRes"},      {22, "FRCData_dock", "tbsht_FRCData"},
      {23, "DCGraph_dock", "tbsht_DCGraph"},    {24, "DCRes_dock", "tbsht_DCRes"},
      {25, "DCData_dock", "tbsht_DCData"},      {26, "HCRes_dock", "tbsht_HopperComp"},
      {27, "custom_top_dock", "tbsht_Custom"},  {28, "custom_left_dock", "tbsht_Custom"},
  };
  const auto docks = EntriesOfClass("TDkDock");
  // The loop below looks up known names and would not notice an extra dock; this count does.
  ASSERT_EQ(docks.size(), 28u);
  for (const DockCase& c : cases) {
    const ControlEntry* dock = FindControlEntry(c.dock);
    // Ends the test at a missing name, because the next checks dereference the entry.
    ASSERT_NE(dock, nullptr) << c.dock;
    EXPECT_EQ(dock->Tag, c.tag) << c.dock;
    EXPECT_STREQ(dock->Parent, c.sheet) << c.dock;
  }
  // Containment reaches past the direct parent: C1ResDat_dock sits on tbsht_C1ResDat, which itself
  // lies within tbsht_HopperOne.
  EXPECT_TRUE(IsInside("HCRes_dock", "pgctrl_comparison"));
  EXPECT_TRUE(IsInside("C1ResDat_dock", "tbsht_HopperOne"));
}

TEST(ControlInventory, ToolWindowsFollowTheirListOnTheirDefaultDocks) {
  const auto& windows = MainFormControlList("FToolWindows").Members;
  ASSERT_EQ(windows.size(), 32u);
  EXPECT_EQ(InventoryNames(EntriesOfClass("TDkToolWindow")).size(), 32u);
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const ControlEntry* window = FindControlEntry(windows[i]);
    ASSERT_NE(window, nullptr) << windows[i];
    // List positions start at 0 and tags at 1, so index 0 needs Tag 1 and index 31 needs Tag 32.
    // Reordering the list breaks this, and so does listing a window twice, since its one Tag
    // cannot match two positions.
    EXPECT_EQ(window->Tag, static_cast<int>(i) + 1) << windows[i];
    // Checks the kind of parent, not which dock it is, so moving a window to another dock passes
    // here.
    EXPECT_STREQ(FindControlEntry(window->Parent)->Class, "TDkDock") << windows[i];
  }
  EXPECT_STREQ(FindControlEntry("FL1Res_tlwn")->Parent, "FL1Data_dock");
  EXPECT_STREQ(FindControlEntry("test_tlwn")->Caption, "Test Method");
}

TEST(ControlInventory, ViewAndPopupItemsCarryTheirWindowTags) {
  const auto view = ChildrenOf("mni_View");
  const auto popup = ChildrenOf("pupmn_custompage");
  // There are 29 items for 32 windows: under core flow, items 17 to 19 stand for the core-flow
  // windows instead of having separate items.
  ASSERT_EQ(view.size(), 29u);
  ASSERT_EQ(popup.size(), 29u);
  for (int t = 1; t <= 29; ++t) {
    EXPECT_EQ(view[t - 1]->Tag, t);
    EXPECT_EQ(popup[t - 1]->Tag, t);
    EXPECT_STREQ(view[t - 1]->Caption, popup[t - 1]->Caption);
  }
  // Tags 3 and 5 have item names of their own, while tag 29 is view_item29, so an item's name
  // cannot be formed from its tag alone.
  EXPECT_STREQ(view[2]->Name, "mni_RawGraph");
  EXPECT_STREQ(view[4]->Name, "mni_StressGraph");
  EXPECT_STREQ(view[16]->Caption, "Hopper Design Graph");
  EXPECT_STREQ(view[19]->Caption, "Vuzi Curve Comparison Graph");
}

TEST(ControlInventory, TestsAndSetupPagesHoldWhatTheirLogicReaches) {
  for (const char* name : {"cbx_SampName", "cbx_ProdName", "cbx_BatchNo", "cbx_SampNo", "rbtn_AutoNo", "NotesMemo",
                           "nedt_Weight", "sample_tlbr"})
    EXPECT_TRUE(IsInside(name, "sample_tlwn")) << name;
  for (const char* name : {"cbx_TestMethod", "StandardGrp", "cbx_TestName", "rbtn_DensTest", "ConsLoad_spin",
                           "nedt_MaxStress", "ckbx_ConsStress", "cbx_Trough", "LidStrGrid", "LoadsGrid",
                           "hdr_LoadsGrid_Section3", "btn_RunTest", "btn_StopTest"})
    EXPECT_TRUE(IsInside(name, "test_tlwn")) << name;
  for (const char* name : {"cbx_LoadUnits", "img_Weight", "ckbx_ShowDensFile", "nedt_TSpeed", "nedt_ASpeed",
                           "COMportCb", "btn_Connect", "btn_Search", "InstrLED", "lbl_Connected", "lbl_PortType",
                           "savelog_bitem", "ckbx_techsupport", "DebugMemo"})
    EXPECT_TRUE(IsInside(name, "tbsht_Setup")) << name;
  // Fails for a listed name that matches no entry; where the control sits is not checked.
  for (const char* name : kSecureModeControls) EXPECT_NE(FindControlEntry(name), nullptr) << name;
  // A Tag has meaning only among controls of one kind: rbtn_TimeTest, TroughStrGrid and
  // R1Graph_dock all carry 2.
  EXPECT_EQ(FindControlEntry("rbtn_TimeTest")->Tag, 2);
  EXPECT_EQ(FindControlEntry("LidStrGrid")->Tag, 1);
  EXPECT_EQ(FindControlEntry("TroughStrGrid")->Tag, 2);
}

TEST(ControlLists, SizesAndOrderOfTheEightLists) {
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"FCompHeaders", 24}, {"FCompGrids", 24},       {"FPaneBoxes", 27},   {"FLocusBoxes", 9},
      {"FWallLocusBoxes", 9}, {"FPlotOptionBoxes", 6}, {"FResultBoxes", 19}, {"FToolWindows", 32}};
  const auto& lists = MainFormControlLists();
  // The loop uses one index for both sequences, so their lengths must agree first.
  ASSERT_EQ(lists.size(), expected.size());
  for (std::size_t i = 0; i < lists.size(); ++i) {
    EXPECT_EQ(lists[i].List, expected[i].first);
    EXPECT_EQ(lists[i].Members.size(), expected[i].second) << lists[i].List;
  }
  // Sizes alone would miss swapped members, so a few positions are pinned; index 18 is the last of
  // the 19 result boxes.
  EXPECT_EQ(MainFormControlList("FCompHeaders").Members[8], "hdr_FRC_Data1");
  EXPECT_EQ(MainFormControlList("FLocusBoxes").Members.back(), "ckbx_SS");
  EXPECT_EQ(MainFormControlList("FResultBoxes").Members[18], "ckbx_CompRatio");
  // An unknown list name throws, so a misspelt one cannot pass for an empty list.
  EXPECT_THROW(MainFormControlList("FNoSuchList"), EListError);
}

}  // namespace
