/*
 * Holds the tree of the main window's controls as flat data and answers questions about it: an
 * entry by name, the children of a parent, the entries of a class, what stands above an entry.
 * ControlInventory joins the table below with two lists from elsewhere into one vector, built on
 * first use and constant from then on. FindControlEntry's name index and ParentEntry's list of
 * parents are built from that vector, also once, and hold pointers into it. The look-ups hand out
 * the same pointers, so two entries can be compared by address.
 */
#include "ControlInventory.h"

#include <functional>

#include "DisplayFields.h"

#include <unordered_map>
#include <vector>

// The parts of the inventory kept in files of their own, after the frame and the first pages.
std::span<const ControlEntry> ResultViewsInventory();

namespace {

// Each row gives a control's name, class, parent's name, text and number. A parent stands above
// its children, names are the keys of FindControlEntry, and the order of rows is the order in
// which ChildrenOf and EntriesOfClass report them. The number counts within a kind: tool windows
// run 1..32, docks 1..28, and tabs start at 1 in each page control. The numbered items of the two
// menus use the tool windows' numbers, so view_item6, custompu_item6 and S1Res_tlwn all have 6;
// tool windows 30..32 have no such item. The array is constexpr, so a named text such as
// kAxialSpeedUnitText must be a constant too.
constexpr ControlEntry kEntries[] = {
    {"SXMainForm", "TSXMainForm", "", "", 0},
    {"MainMenuBar", "TDkToolbar", "SXMainForm", "Main Menu", 0},
    {"main_tlbr", "TDkToolbar", "SXMainForm", "Main", 0},
    {"Stop_bitem", "TDkItem", "main_tlbr", "Stop Test", 0},
    {"DockDefBtn", "TDkItem", "main_tlbr", "Default Positions", 0},
    {"Help_bitem", "TDkItem", "main_tlbr", "Help", 0},
    {"mni_View", "TDkSubmenuItem", "MainMenuBar", "View", 0},
    {"view_item1", "TDkItem", "mni_View", "Sample Information", 1},
    {"view_item2", "TDkItem", "mni_View", "Test Method", 2},
    {"mni_RawGraph", "TDkItem", "mni_View", "Raw Data Graph", 3},
    {"view_item4", "TDkItem", "mni_View", "Raw Data", 4},
    {"mni_StressGraph", "TDkItem", "mni_View", "Stress Data Graph", 5},
    {"view_item6", "TDkItem", "mni_View", "Stress Results", 6},
    {"view_item7", "TDkItem", "mni_View", "Stress Data", 7},
    {"view_item8", "TDkItem", "mni_View", "Vuzi Curve Graph", 8},
    {"view_item9", "TDkItem", "mni_View", "Vuzi Curve Results", 9},
    {"view_item10", "TDkItem", "mni_View", "Vuzi Curve Data", 10},
    {"view_item11", "TDkItem", "mni_View", "Friction Angle Graph", 11},
    {"view_item12", "TDkItem", "mni_View", "Friction Angle Results", 12},
    {"view_item13", "TDkItem", "mni_View", "Friction Angle Data", 13},
    {"view_item14", "TDkItem", "mni_View", "Density Curve Graph", 14},
    {"view_item15", "TDkItem", "mni_View", "Density Results", 15},
    {"view_item16", "TDkItem", "mni_View", "Density Data", 16},
    {"view_item17", "TDkItem", "mni_View", "Hopper Design Graph", 17},
    {"view_item18", "TDkItem", "mni_View", "Hopper Design Results", 18},
    {"view_item19", "TDkItem", "mni_View", "Hopper Design Data", 19},
    {"view_item20", "TDkItem", "mni_View", "Vuzi Curve Comparison Graph", 20},
    {"view_item21", "TDkItem", "mni_View", "Vuzi Curve Results Comparison", 21},
    {"view_item22", "TDkItem", "mni_View", "Vuzi Curve Data Comparison", 22},
    {"view_item23", "TDkItem", "mni_View", "Friction Angle Comparison Graph", 23},
    {"view_item24", "TDkItem", "mni_View", "Friction Angle Results Comparison", 24},
    {"view_item25", "TDkItem", "mni_View", "Friction Angle Data Comparison", 25},
    {"view_item26", "TDkItem", "mni_View", "Density Curve Comparison Graph", 26},
    {"view_item27", "TDkItem", "mni_View", "Density Curve Results Comparison", 27},
    {"view_item28", "TDkItem", "mni_View", "Density Curve Data Comparison", 28},
    {"view_item29", "TDkItem", "mni_View", "Hopper Design Results Comparison", 29},
    {"mni_Communication", "TDkSubmenuItem", "MainMenuBar", "Communication", 0},
    {"mni_Connect", "TDkItem", "mni_Communication", "Connect", 0},
    {"mni_Search", "TDkItem", "mni_Communication", "Search", 0},
    {"mni_ComPort", "TDkSubmenuItem", "mni_Communication", "COM Port", 0},
    {"mni_Help", "TDkSubmenuItem", "MainMenuBar", "Help", 0},
    {"mni_Contents", "TDkItem", "mni_Help", "Contents", 0},
    {"mni_Manual", "TDkItem", "mni_Help", "Manual", 0},
    {"mni_About", "TDkItem", "mni_Help", "About", 0},
    {"pgctrl_main", "TPageControl", "SXMainForm", "", 0},
    {"tbsht_Tests", "TTabSheet", "pgctrl_main", "Tests", 1},
    {"tbsht_Analysis", "TTabSheet", "pgctrl_main", "Analysis", 2},
    {"tbsht_Comparison", "TTabSheet", "pgctrl_main", "Comparison", 3},
    {"tbsht_Statistics", "TTabSheet", "pgctrl_main", "Statistics", 4},
    {"tbsht_Setup", "TTabSheet", "pgctrl_main", "Setup", 5},
    {"tbsht_Custom", "TTabSheet", "pgctrl_main", "Custom", 6},
    {"pgctrl_analysis", "TPageControl", "tbsht_Analysis", "", 0},
    {"tbsht_RawOne", "TTabSheet", "pgctrl_analysis", "Raw Data", 1},
    {"pgctrl_RawOne", "TPageControl", "tbsht_RawOne", "", 0},
    {"tbsht_R1Graph", "TTabSheet", "pgctrl_RawOne", "Graph", 1},
    {"R1Graph_dock", "TDkDock", "tbsht_R1Graph", "", 2},
    {"tbsht_R1Data", "TTabSheet", "pgctrl_RawOne", "Data", 2},
    {"R1Data_dock", "TDkDock", "tbsht_R1Data", "", 3},
    {"tbsht_StressOne", "TTabSheet", "pgctrl_analysis", "Stress Data", 2},
    {"pgctrl_StressOne", "TPageControl", "tbsht_StressOne", "", 0},
    {"tbsht_S1Graph", "TTabSheet", "pgctrl_StressOne", "Graph", 1},
    {"S1Graph_dock", "TDkDock", "tbsht_S1Graph", "", 4},
    {"tbsht_S1Res", "TTabSheet", "pgctrl_StressOne", "Results", 2},
    {"S1Res_dock", "TDkDock", "tbsht_S1Res", "", 5},
    {"tbsht_S1Data", "TTabSheet", "pgctrl_StressOne", "Data", 3},
    {"S1Data_dock", "TDkDock", "tbsht_S1Data", "", 6},
    {"tbsht_ZuriOne", "TTabSheet", "pgctrl_analysis", "Vuzi Function", 3},
    {"pgctrl_ZuriOne", "TPageControl", "tbsht_ZuriOne", "", 0},
    {"tbsht_FL1Graph", "TTabSheet", "pgctrl_ZuriOne", "Graph", 1},
    {"FLGraph_dock", "TDkDock", "tbsht_FL1Graph", "", 7},
    {"tbsht_FL1ResDat", "TTabSheet", "pgctrl_ZuriOne", "Results/Data", 2},
    {"FL1Data_dock", "TDkDock", "tbsht_FL1ResDat", "", 8},
    {"tbsht_FrictionOne", "TTabSheet", "pgctrl_analysis", "Friction Angle", 4},
    {"pgctrl_FrictionOne", "TPageControl", "tbsht_FrictionOne", "", 0},
    {"tbsht_FR1Graph", "TTabSheet", "pgctrl_FrictionOne", "Graph", 1},
    {"FR1Graph_dock", "TDkDock", "tbsht_FR1Graph", "", 9},
    {"tbsht_FR1ResDat", "TTabSheet", "pgctrl_FrictionOne", "Results/Data", 2},
    {"FR1ResDat_dock", "TDkDock", "tbsht_FR1ResDat", "", 10},
    {"tbsht_DensityOne", "TTabSheet", "pgctrl_analysis", "Density", 5},
    {"pgctrl_DensityOne", "TPageControl", "tbsht_DensityOne", "", 0},
    {"tbsht_D1Graph", "TTabSheet", "pgctrl_DensityOne", "Graph", 1},
    {"D1Graph_dock", "TDkDock", "tbsht_D1Graph", "", 11},
    {"tbsht_D1ResDat", "TTabSheet", "pgctrl_DensityOne", "Results/Data", 2},
    {"D1ResDat_dock", "TDkDock", "tbsht_D1ResDat", "", 12},
    {"tbsht_HopperOne", "TTabSheet", "pgctrl_analysis", "Hopper Design", 6},
    {"pgctrl_HopperOne", "TPageControl", "tbsht_HopperOne", "", 0},
    {"tbsht_M1Graph", "TTabSheet", "pgctrl_HopperOne", "Graph", 1},
    {"M1Graph_dock", "TDkDock", "tbsht_M1Graph", "", 13},
    {"tbsht_M1ResDat", "TTabSheet", "pgctrl_HopperOne", "Results/Data", 2},
    {"M1ResDat_dock", "TDkDock", "tbsht_M1ResDat", "", 14},
    {"tbsht_C1Graph", "TTabSheet", "pgctrl_HopperOne", "Graph", 3},
    {"C1Graph_dock", "TDkDock", "tbsht_C1Graph", "", 15},
    {"tbsht_C1ResDat", "TTabSheet", "pgctrl_HopperOne", "Results/Data", 4},
    {"C1ResDat_dock", "TDkDock", "tbsht_C1ResDat", "", 16},
    {"current_stat", "TStatusBar", "tbsht_Analysis", "", 0},
    {"analysis_tlbr", "TDkToolbar", "tbsht_Analysis", "", 0},
    {"opendata_bitem", "TDkItem", "analysis_tlbr", "Open", 0},
    {"details_bitem", "TDkItem", "analysis_tlbr", "Details", 0},
    {"cleardata_bitem", "TDkItem", "analysis_tlbr", "Clear", 0},
    {"deldata_bitem", "TDkItem", "analysis_tlbr", "Delete", 0},
    {"export_bitem", "TDkItem", "analysis_tlbr", "Export", 0},
    {"import_bitem", "TDkItem", "analysis_tlbr", "Import", 0},
    {"savedata_bitem", "TDkItem", "analysis_tlbr", "Save", 0},
    {"ckbx_SaveRawData", "TCheckBox", "analysis_tlbr", "", 0},
    {"lbl_SaveRawData", "TLabel", "analysis_tlbr", "Save Raw Data", 0},
    {"pgctrl_comparison", "TPageControl", "tbsht_Comparison", "", 0},
    {"tbsht_ZuriComp", "TTabSheet", "pgctrl_comparison", "Vuzi Function Curves", 1},
    {"pgctrl_ZuriComp", "TPageControl", "tbsht_ZuriComp", "", 0},
    {"tbsht_FLCGraph", "TTabSheet", "pgctrl_ZuriComp", "Graph", 1},
    {"FLCGraph_dock", "TDkDock", "tbsht_FLCGraph", "", 17},
    {"tbsht_FLCRes", "TTabSheet", "pgctrl_ZuriComp", "Results", 2},
    {"FLCRes_dock", "TDkDock", "tbsht_FLCRes", "", 18},
    {"tbsht_FLCData", "TTabSheet", "pgctrl_ZuriComp", "Data", 3},
    {"FLCData_dock", "TDkDock", "tbsht_FLCData", "", 19},
    {"tbsht_FrictComp", "TTabSheet", "pgctrl_comparison", "Friction Angles", 2},
    {"pgctrl_FrictionComp", "TPageControl", "tbsht_FrictComp", "", 0},
    {"tbsht_FRCGraph", "TTabSheet", "pgctrl_FrictionComp", "Graph", 1},
    {"FRCGraph_dock", "TDkDock", "tbsht_FRCGraph", "", 20},
    {"tbsht_FRCRes", "TTabSheet", "pgctrl_FrictionComp", "Results", 2},
    {"FRCRes_dock", "TDkDock", "tbsht_FRCRes", "", 21},
    {"tbsht_FRCData", "TTabSheet", "pgctrl_FrictionComp", "Data", 3},
    {"FRCData_dock", "TDkDock", "tbsht_FRCData", "", 22},
    {"tbsht_DensityComp", "TTabSheet", "pgctrl_comparison", "Density Curves", 3},
    {"pgctrl_DensityComp", "TPageControl", "tbsht_DensityComp", "", 0},
    {"tbsht_DCGraph", "TTabSheet", "pgctrl_DensityComp", "Graph", 1},
    {"DCGraph_dock", "TDkDock", "tbsht_DCGraph", "", 23},
    {"tbsht_DCRes", "TTabSheet", "pgctrl_DensityComp", "Results", 2},
    {"DCRes_dock", "TDkDock", "tbsht_DCRes", "", 24},
    {"tbsht_DCData", "TTabSheet", "pgctrl_DensityComp", "Data", 3},
    {"DCData_dock", "TDkDock", "tbsht_DCData", "", 25},
    {"tbsht_HopperComp", "TTabSheet", "pgctrl_comparison", "Hopper Design", 4},
    {"HCRes_dock", "TDkDock", "tbsht_HopperComp", "", 26},
    {"custom_top_dock", "TDkDock", "tbsht_Custom", "", 27},
    {"custom_left_dock", "TDkDock", "tbsht_Custom", "", 28},
    {"pupmn_custompage", "TDkPopupMenu", "tbsht_Custom", "", 0},
    {"custompu_item1", "TDkItem", "pupmn_custompage", "Sample Information", 1},
    {"custompu_item2", "TDkItem", "pupmn_custompage", "Test Method", 2},
    {"custompu_item3", "TDkItem", "pupmn_custompage", "Raw Data Graph", 3},
    {"custompu_item4", "TDkItem", "pupmn_custompage", "Raw Data", 4},
    {"custompu_item5", "TDkItem", "pupmn_custompage", "Stress Data Graph", 5},
    {"custompu_item6", "TDkItem", "pupmn_custompage", "Stress Results", 6},
    {"custompu_item7", "TDkItem", "pupmn_custompage", "Stress Data", 7},
    {"custompu_item8", "TDkItem", "pupmn_custompage", "Vuzi Curve Graph", 8},
    {"custompu_item9", "TDkItem", "pupmn_custompage", "Vuzi Curve Results", 9},
    {"custompu_item10", "TDkItem", "pupmn_custompage", "Vuzi Curve Data", 10},
    {"custompu_item11", "TDkItem", "pupmn_custompage", "Friction Angle Graph", 11},
    {"custompu_item12", "TDkItem", "pupmn_custompage", "Friction Angle Results", 12},
    {"custompu_item13", "TDkItem", "pupmn_custompage", "Friction Angle Data", 13},
    {"custompu_item14", "TDkItem", "pupmn_custompage", "Density Curve Graph", 14},
    {"custompu_item15", "TDkItem", "pupmn_custompage", "Density Results", 15},
    {"custompu_item16", "TDkItem", "pupmn_custompage", "Density Data", 16},
    {"custompu_item17", "TDkItem", "pupmn_custompage", "Hopper Design Graph", 17},
    {"custompu_item18", "TDkItem", "pupmn_custompage", "Hopper Design Results", 18},
    {"custompu_item19", "TDkItem", "pupmn_custompage", "Hopper Design Data", 19},
    {"custompu_item20", "TDkItem", "pupmn_custompage", "Vuzi Curve Comparison Graph", 20},
    {"custompu_item21", "TDkItem", "pupmn_custompage", "Vuzi Curve Results Comparison", 21},
    {"custompu_item22", "TDkItem", "pupmn_custompage", "Vuzi Curve Data Comparison", 22},
    {"custompu_item23", "TDkItem", "pupmn_custompage", "Friction Angle Comparison Graph", 23},
    {"custompu_item24", "TDkItem", "pupmn_custompage", "Friction Angle Results Comparison", 24},
    {"custompu_item25", "TDkItem", "pupmn_custompage", "Friction Angle Data Comparison", 25},
    {"custompu_item26", "TDkItem", "pupmn_custompage", "Density Curve Comparison Graph", 26},
    {"custompu_item27", "TDkItem", "pupmn_custompage", "Density Curve Results Comparison", 27},
    {"custompu_item28", "TDkItem", "pupmn_custompage", "Density Curve Data Comparison", 28},
    {"custompu_item29", "TDkItem", "pupmn_custompage", "Hopper Design Results Comparison", 29},
    {"tests_dock", "TDkDock", "tbsht_Tests", "", 1},
    {"running_stat", "TStatusBar", "tbsht_Tests", "", 0},
    {"sample_tlwn", "TDkToolWindow", "tests_dock", "Sample Information", 1},
    {"test_tlwn", "TDkToolWindow", "tests_dock", "Test Method", 2},
    {"R1Graph_tlwn", "TDkToolWindow", "R1Graph_dock", "Raw Data Graph", 3},
    {"R1Data_tlwn", "TDkToolWindow", "R1Data_dock", "Raw Data", 4},
    {"S1Graph_tlwn", "TDkToolWindow", "S1Graph_dock", "Stress Data Graph", 5},
    {"S1Res_tlwn", "TDkToolWindow", "S1Res_dock", "Stress Results", 6},
    {"S1Data_tlwn", "TDkToolWindow", "S1Data_dock", "Stress Data", 7},
    {"FL1Graph_tlwn", "TDkToolWindow", "FLGraph_dock", "Vuzi Curve Graph", 8},
    {"FL1Res_tlwn", "TDkToolWindow", "FL1Data_dock", "Vuzi Curve Results", 9},
    {"FL1Data_tlwn", "TDkToolWindow", "FL1Data_dock", "Vuzi Curve Data", 10},
    {"FR1Graph_tlwn", "TDkToolWindow", "FR1Graph_dock", "Friction Angle Graph", 11},
    {"FR1Res_tlwn", "TDkToolWindow", "FR1ResDat_dock", "Friction Angle Results", 12},
    {"FR1Data_tlwn", "TDkToolWindow", "FR1ResDat_dock", "Friction Angle Data", 13},
    {"D1Graph_tlwn", "TDkToolWindow", "D1Graph_dock", "Density Curve Graph", 14},
    {"D1Res_tlwn", "TDkToolWindow", "D1ResDat_dock", "Density Results", 15},
    {"D1Data_tlwn", "TDkToolWindow", "D1ResDat_dock", "Density Data", 16},
    {"M1Graph_tlwn", "TDkToolWindow", "M1Graph_dock", "Hopper Half Angles Graph", 17},
    {"M1Res_tlwn", "TDkToolWindow", "M1ResDat_dock", "Mass Flow Hopper Results", 18},
    {"M1Data_tlwn", "TDkToolWindow", "M1ResDat_dock", "Mass Flow Hopper Data", 19},
    {"FLCGraph_tlwn", "TDkToolWindow", "FLCGraph_dock", "Vuzi Curve Comparison Graph", 20},
    {"FLCRes_tlwn", "TDkToolWindow", "FLCRes_dock", "Vuzi Curve Results Comparison", 21},
    {"FLCData_tlwn", "TDkToolWindow", "FLCData_dock", "Vuzi Curve Data Comparison", 22},
    {"FRCGraph_tlwn", "TDkToolWindow", "FRCGraph_dock", "Friction Angle Comparison Graph", 23},
    {"FRCRes_tlwn", "TDkToolWindow", "FRCRes_dock", "Friction Angle Results Comparison", 24},
    {"FRCData_tlwn", "TDkToolWindow", "FRCData_dock", "Friction Angle Data Comparison", 25},
    {"DCGraph_tlwn", "TDkToolWindow", "DCGraph_dock", "Density Curve Comparison Graph", 26},
    {"DCRes_tlwn", "TDkToolWindow", "DCRes_dock", "Density Curve Results Comparison", 27},
    {"DCData_tlwn", "TDkToolWindow", "DCData_dock", "Density Curve Data Comparison", 28},
    {"HCRes_tlwn", "TDkToolWindow", "HCRes_dock", "Hopper Design Results Comparison", 29},
    {"C1Graph_tlwn", "TDkToolWindow", "C1Graph_dock", "Core Flow Hopper Graph", 30},
    {"C1Res_tlwn", "TDkToolWindow", "C1ResDat_dock", "Core Flow Hopper Results", 31},
    {"C1Data_tlwn", "TDkToolWindow", "C1ResDat_dock", "Core Flow Hopper Data", 32},
    {"sample_tlbr", "TDkToolbar", "sample_tlwn", "", 0},
    {"newsamp_bitem", "TDkItem", "sample_tlbr", "New Sample", 0},
    {"savesamp_bitem", "TDkItem", "sample_tlbr", "Save Sample", 0},
    {"delsamp_bitem", "TDkItem", "sample_tlbr", "Delete Sample", 0},
    {"btn_Manage", "TDkItem", "sample_tlbr", "Data Management", 0},
    {"cbx_SampName", "TComboBox", "sample_tlwn", "", 0},
    {"SampIDGrp", "TGroupBox", "sample_tlwn", "Sample Identification", 0},
    {"lbl_ProdName", "TLabel", "SampIDGrp", "Product Name", 0},
    {"cbx_ProdName", "TComboBox", "SampIDGrp", "", 0},
    {"lbl_BatchNo", "TLabel", "SampIDGrp", "Batch Number", 0},
    {"cbx_BatchNo", "TComboBox", "SampIDGrp", "", 0},
    {"lbl_SampNo", "TLabel", "SampIDGrp", "Sample #", 0},
    {"cbx_SampNo", "TComboBox", "SampIDGrp", "", 0},
    {"rbtn_AutoNo", "TRadioButton", "SampIDGrp", "Automatic", 1},
    {"rbtn_ManualNo", "TRadioButton", "SampIDGrp", "Manual", 2},
    {"lbl_Weight", "TLabel", "sample_tlwn", "Sample Weight", 0},
    {"nedt_Weight", "TNumEdit", "sample_tlwn", "", 0},
    {"lbl_WeightUnit", "TLabel", "sample_tlwn", "", 0},
    {"btn_Weight", "TButton", "sample_tlwn", "Continue", 0},
    {"lbl_Notes", "TLabel", "sample_tlwn", "Notes", 0},
    {"NotesMemo", "TMemo", "sample_tlwn", "", 0},
    {"pnl_Test", "TPanel", "test_tlwn", "", 0},
    {"cbx_TestMethod", "TComboBox", "pnl_Test", "", 0},
    {"StandardGrp", "TRadioGroup", "pnl_Test", "Standard Tests", 0},
    {"pnl_Custom", "TPanel", "pnl_Test", "", 0},
    {"test_tlbr", "TDkToolbar", "pnl_Custom", "", 0},
    {"newtest_bitem", "TDkItem", "test_tlbr", "New Test", 0},
    {"savetest_bitem", "TDkItem", "test_tlbr", "Save Test", 0},
    {"deltest_bitem", "TDkItem", "test_tlbr", "Delete Test", 0},
    {"cbx_TestName", "TComboBox", "pnl_Custom", "", 0},
    {"TestTypeGrp", "TGroupBox", "pnl_Test", "Test Type", 0},
    {"rbtn_ZuriTest", "TRadioButton", "TestTypeGrp", "Vuzi Function", 1},
    {"rbtn_TimeTest", "TRadioButton", "TestTypeGrp", "Time Consolidated Vuzi Function", 2},
    {"rbtn_WallTest", "TRadioButton", "TestTypeGrp", "Wall Friction", 3},
    {"rbtn_DensTest", "TRadioButton", "TestTypeGrp", "Bulk Density", 4},
    {"pnl_TestStress", "TPanel", "pnl_Test", "", 0},
    {"pnl_LocusConds", "TPanel", "pnl_TestStress", "", 0},
    {"lbl_NumConds", "TLabel", "pnl_LocusConds", "", 0},
    {"ConsLoad_spin", "TSpinEdit", "pnl_LocusConds", "", 0},
    {"rbtn_EvenSpace", "TRadioButton", "pnl_LocusConds", "Even Spacing", 0},
    {"rbtn_Progression", "TRadioButton", "pnl_LocusConds", "Progression", 0},
    {"nedt_EvenSpace", "TNumEdit", "pnl_LocusConds", "", 0},
    {"lbl_DistUnit1", "TLabel", "pnl_LocusConds", "", 0},
    {"pnl_StressStpts", "TPanel", "pnl_TestStress", "", 0},
    {"lbl_NumStresses", "TLabel", "pnl_StressStpts", "", 0},
    {"OverCons_spin", "TSpinEdit", "pnl_StressStpts", "", 0},
    {"pnl_CondStress", "TPanel", "pnl_TestStress", "", 0},
    {"lbl_CondStress1", "TLabel", "pnl_CondStress", "", 0},
    {"nedt_CondStress", "TNumEdit", "pnl_CondStress", "", 0},
    {"lbl_CondStress2", "TLabel", "pnl_CondStress", "", 0},
    {"pnl_TimeParm", "TPanel", "pnl_TestStress", "", 0},
    {"lbl_Time", "TLabel", "pnl_TimeParm", "Consolidation Time", 0},
    {"nedt_Time", "TNumEdit", "pnl_TimeParm", "", 0},
    {"pnl_MaxStress", "TPanel", "pnl_TestStress", "", 0},
    {"lbl_MaxStress", "TLabel", "pnl_MaxStress", "Maximum Stress", 0},
    {"nedt_MaxStress", "TNumEdit", "pnl_MaxStress", "", 0},
    {"ckbx_CustMaxStr", "TCheckBox", "pnl_MaxStress", "Custom Maximum Stress", 0},
    {"pnl_TestOpts", "TPanel", "pnl_Test", "", 0},
    {"pnl_Opts", "TPanel", "pnl_TestOpts", "", 0},
    {"pnl_Separate", "TPanel", "pnl_Opts", "", 0},
    {"ckbx_SeparateSamp", "TCheckBox", "pnl_Separate", "Use Separate Samples", 0},
    {"pnl_Tangent", "TPanel", "pnl_Opts", "", 0},
    {"ckbx_Repeat", "TCheckBox", "pnl_Tangent", "Repeat Measurements", 0},
    {"ckbx_Tangent", "TCheckBox", "pnl_Tangent", "Test at Tangent", 0},
    {"pnl_ConsStress", "TPanel", "pnl_Opts", "", 0},
    {"ckbx_ConsStress", "TCheckBox", "pnl_ConsStress", "Skip Repeat Consolidation Stress", 0},
    {"AccessoryGrp", "TGroupBox", "pnl_Test", "Accessories", 0},
    {"lbl_Trough", "TLabel", "AccessoryGrp", "Trough", 0},
    {"cbx_Trough", "TComboBox", "AccessoryGrp", "", 0},
    {"TroughStrGrid", "TStringGrid", "AccessoryGrp", "", 2},
    {"lbl_Lid", "TLabel", "AccessoryGrp", "Lid", 0},
    {"cbx_Lid", "TComboBox", "AccessoryGrp", "", 0},
    {"LidStrGrid", "TStringGrid", "AccessoryGrp", "", 1},
    {"pnl_LoadsGrid", "TPanel", "test_tlwn", "", 0},
    {"hdr_LoadsGrid", "THeaderControl", "pnl_LoadsGrid", "", 0},
    {"hdr_LoadsGrid_Section0", "THeaderSection", "hdr_LoadsGrid", "Step", 0},
    {"hdr_LoadsGrid_Section1", "THeaderSection", "hdr_LoadsGrid", "Locus", 0},
    {"hdr_LoadsGrid_Section2", "THeaderSection", "hdr_LoadsGrid", "", 0},
    {"hdr_LoadsGrid_Section3", "THeaderSection", "hdr_LoadsGrid", "", 0},
    {"LoadsGrid", "TDBGrid", "pnl_LoadsGrid", "", 0},
    {"pnl_RunButtons", "TPanel", "test_tlwn", "", 0},
    {"btn_RunTest", "TButton", "pnl_RunButtons", "Run Test", 0},
    {"btn_StopTest", "TButton", "pnl_RunButtons", "Stop Test", 0},
    {"Animate1", "TAnimate", "pnl_RunButtons", "", 0},
    {"MeasGrp", "TGroupBox", "tbsht_Setup", "Measurement Units", 0},
    {"lbl_LoadUnits", "TLabel", "MeasGrp", "Load", 0},
    {"cbx_LoadUnits", "TComboBox", "MeasGrp", "", 0},
    {"img_load", "TImage", "MeasGrp", "", 0},
    {"lbl_DistUnits", "TLabel", "MeasGrp", "Distance", 0},
    {"cbx_DistUnits", "TComboBox", "MeasGrp", "", 0},
    {"img_Dist", "TImage", "MeasGrp", "", 0},
    {"lbl_StressUnits", "TLabel", "MeasGrp", "Stress", 0},
    {"cbx_StressUnits", "TComboBox", "MeasGrp", "", 0},
    {"img_Stress", "TImage", "MeasGrp", "", 0},
    {"lbl_DensUnits", "TLabel", "MeasGrp", "Density", 0},
    {"cbx_DensUnits", "TComboBox", "MeasGrp", "", 0},
    {"img_Dens", "TImage", "MeasGrp", "", 0},
    {"lbl_TimeUnits", "TLabel", "MeasGrp", "Time", 0},
    {"cbx_TimeUnits", "TComboBox", "MeasGrp", "", 0},
    {"img_Time", "TImage", "MeasGrp", "", 0},
    {"lbl_TempUnits", "TLabel", "MeasGrp", "Temperature", 0},
    {"cbx_TempUnits", "TComboBox", "MeasGrp", "", 0},
    {"img_Temp", "TImage", "MeasGrp", "", 0},
    {"lbl_WeightUnits", "TLabel", "MeasGrp", "Weight", 0},
    {"cbx_WeightUnits", "TComboBox", "MeasGrp", "", 0},
    {"img_Weight", "TImage", "MeasGrp", "", 0},
    {"AdvOptsGrp", "TGroupBox", "tbsht_Setup", "Advanced Options", 0},
    {"ckbx_ShowCust", "TCheckBox", "AdvOptsGrp", "Enable Custom Test Methods", 0},
    {"ckbx_ShowPF", "TCheckBox", "AdvOptsGrp", "Set up Pass/Fail Limits (Vuzi Function Graph)", 0},
    {"ckbx_ShowFInd", "TCheckBox", "AdvOptsGrp", "Show Flow Indices", 0},
    {"ckbx_ShowArchFF", "TCheckBox", "AdvOptsGrp", "Set Arching Flow Factor", 0},
    {"ckbx_ShowDensFile", "TCheckBox", "AdvOptsGrp", "Use Separate Density Data Set", 0},
    {"TestSpeedsGrp", "TGroupBox", "tbsht_Setup", "Test Speeds", 0},
    {"lbl_TSpeed", "TLabel", "TestSpeedsGrp", "Torsional Speed", 0},
    {"nedt_TSpeed", "TNumEdit", "TestSpeedsGrp", "", 0},
    {"lbl_TSpeedUnit", "TLabel", "TestSpeedsGrp", "rev/hr", 0},
    {"lbl_ASpeed", "TLabel", "TestSpeedsGrp", "Axial Speed", 0},
    {"nedt_ASpeed", "TNumEdit", "TestSpeedsGrp", "", 0},
    {"lbl_ASpeedUnit", "TLabel", "TestSpeedsGrp", kAxialSpeedUnitText, 0},
    {"CommGrp", "TGroupBox", "tbsht_Setup", "Communication", 0},
    {"lbl_ComPort", "TLabel", "CommGrp", "Port", 0},
    {"COMportCb", "TComboBox", "CommGrp", "", 0},
    {"lbl_PortType", "TLabel", "CommGrp", "", 0},
    {"btn_Connect", "TButton", "CommGrp", "Connect", 0},
    {"btn_Search", "TButton", "CommGrp", "Search", 0},
    {"InstrLED", "TxLed", "CommGrp", "", 0},
    {"lbl_Connected", "TLabel", "CommGrp", "Not Connected", 0},
    {"setup_tlbr", "TDkToolbar", "tbsht_Setup", "", 0},
    {"savelog_bitem", "TDkItem", "setup_tlbr", "Save Log", 0},
    {"ckbx_techsupport", "TCheckBox", "tbsht_Setup", "Technical Support Display", 0},
    {"pnl_Debug", "TPanel", "tbsht_Setup", "", 0},
    {"DebugMemo", "TMemo", "pnl_Debug", "", 0},
};

}  // namespace

// Returns a view of the whole inventory; the vector behind it is a function-local static, so the
// first call builds it, even when that call comes from another static's initialiser, and later
// calls only return it. The vector must stay const and full: the name index, the parent list and
// the pointers given to callers all point at its elements, and a reallocation would leave them
// dangling. Those pointers hold until the program's statics are destroyed, and callers must not
// free them.
std::span<const ControlEntry> ControlInventory() {
  // The frame and the Tests and Setup pages, then the pages' contents that other files list.
  static const std::vector<ControlEntry> all = [] {
    // The rows are copied, so an inventory entry and its row in kEntries have different addresses.
    // Code that compares or indexes entries by address has to take them from ControlInventory, not
    // from the table.
    std::vector<ControlEntry> entries(std::begin(kEntries), std::end(kEntries));
    // The parts go after the table in this fixed order, so a parent listed in the table precedes
    // its children in a part, and under a shared parent the table's children come first. Inserting
    // may move the entries already there, which is why the pointers to entries are taken only
    // after this initialiser has finished. The braced list copies the spans, not the entries they
    // cover.
    for (std::span<const ControlEntry> part : {ResultViewsInventory(), AnalysisPageControls()}) entries.insert(entries.end(), part.begin(), part.end());
    return entries;
  }();
  return all;
}

// Finds an entry by its exact name, with case counting, and gives nullptr for a name that has no
// entry, so callers must test the result. The first call builds the index by going through
// ControlInventory, so the inventory is complete before the index is and is destroyed after it.
// This function must not call ParentEntry, whose own initialiser calls it: entering a static's
// initialiser again while it runs is undefined.
const ControlEntry* FindControlEntry(std::string_view name) {
  // The builder looks names up for every ancestor of every entry: an index keeps that linear.
  static const std::unordered_map<std::string_view, const ControlEntry*> byName = [] {
    // The keys are views of the entries' own name text and the values point at the entries, so the
    // index owns neither; both stay valid because the inventory outlives it.
    std::unordered_map<std::string_view, const ControlEntry*> index;
    // The loop variable has to be a reference: with a copy, &entry would be the address of a local
    // that is gone after the loop. emplace leaves an existing key alone, so if a name came twice
    // the first entry in inventory order would be found, and the later one could be reached only
    // by going through the inventory.
    for (const ControlEntry& entry : ControlInventory()) index.emplace(entry.Name, &entry);
    return index;
  }();
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

// Collects the direct children of a parent in inventory order by comparing the parent's name with
// each entry, so a call costs one pass over the inventory. Grandchildren are left out: for
// main_tlbr the table gives Stop_bitem, DockDefBtn and Help_bitem, while for SXMainForm it gives
// main_tlbr but not those three. The parent needs no entry of its own, as only the text is
// compared. With no match the result is empty; otherwise it holds pointers to the shared entries,
// not copies.
std::vector<const ControlEntry*> ChildrenOf(std::string_view parent) {
  std::vector<const ControlEntry*> children;
  for (const ControlEntry& entry : ControlInventory())
    if (parent == entry.Parent) children.push_back(&entry);
  return children;
}

// Picks entries by the exact class text, so asking for TDkItem leaves out the TDkSubmenuItem
// entries. The result follows the inventory's order, which is not always the order of the numbers:
// the table's tool windows come as 1..32, but its docks begin with R1Graph_dock (2), and
// tests_dock (1) comes after custom_left_dock (28). A caller that wants a certain dock must
// therefore go by the entry's number, not by its position in the result.
std::vector<const ControlEntry*> EntriesOfClass(std::string_view className) {
  std::vector<const ControlEntry*> entries;
  for (const ControlEntry& entry : ControlInventory())
    if (className == entry.Class) entries.push_back(&entry);
  return entries;
}

// Gives the entry directly above this one, or nullptr when the entry names no parent or its parent
// has no entry. An entry that lies in the inventory is answered from a list made once, by its
// position and without hashing a name. An entry held elsewhere, such as a caller's copy, has no
// position there and is looked up by its parent's name. Both ways return a pointer into the
// inventory, so the walks in IsInside go on from there by position.
const ControlEntry* ParentEntry(const ControlEntry& entry) {
  const std::span<const ControlEntry> all = ControlInventory();
  // Each entry's parent found once: the builder and the look-ups walk up from every control.
  static const std::vector<const ControlEntry*> parents = [all] {
    // This list runs parallel to the inventory: above[i] belongs to all[i], so the two must have
    // the same length and order. Starting with nullptr leaves the right answer in place for the
    // entries the loop skips.
    std::vector<const ControlEntry*> above(all.size(), nullptr);
    // The parent's text is tested for a first character before the look-up, so an entry at the top
    // is skipped. A parent that is named but has no entry also ends as nullptr, and the two cases
    // cannot be told apart from the result; IsInside by name has a second walk for that reason.
    for (std::size_t i = 0; i < all.size(); ++i)
      if (*all[i].Parent) above[i] = FindControlEntry(all[i].Parent);
    return above;
  }();
  // std::less orders any two pointers, also those from different arrays, for which the built-in <
  // promises no consistent result; the entry tested below may well be outside the vector.
  const std::less<const ControlEntry*> before;
  // The range is half open: the address of the first entry passes, and the address just past the
  // last one does not. With three entries, positions 0, 1 and 2 go on to the list, and anything
  // else takes the look-up by name, with the same test for an empty parent as in the list's loop.
  if (before(&entry, all.data()) || !before(&entry, all.data() + all.size()))
    return *entry.Parent ? FindControlEntry(entry.Parent) : nullptr;
  // Subtracting pointers is defined only within one array, so this must stay behind the range
  // test. Stop_bitem is the fourth row of the table, which opens the inventory, so the difference
  // is 3 and parents[3] points at main_tlbr, the entry at position 2.
  return parents[static_cast<std::size_t>(&entry - all.data())];
}

// Walks up from the entry's parent and compares addresses, so an entry is not inside itself. The
// ancestor must be the inventory's own entry, as FindControlEntry returns it; a copy with the same
// name would not match. The entry may be a copy, since ParentEntry copes with one. For Stop_bitem
// and SXMainForm the walk meets main_tlbr, then SXMainForm, and returns true. A new row that made
// a cycle of parents would keep this loop from ending when the ancestor is not on it.
bool IsInside(const ControlEntry& entry, const ControlEntry& ancestor) {
  // The inventory has no cycles (parents come first), so the walk ends at the main window.
  for (const ControlEntry* e = ParentEntry(entry); e; e = ParentEntry(*e))
    if (e == &ancestor) return true;
  // Reached when the walk has run out of parents, which includes a chain broken by a parent
  // without an entry.
  return false;
}

// The same question by names, answered in one of two ways. When both names have entries, the walk
// by address above decides. When only the ancestor lacks an entry, the names of the parents are
// compared instead, because there is no address to look for. As in the other overload a control is
// not inside itself: IsInside("main_tlbr", "main_tlbr") is false, while IsInside("Stop_bitem",
// "main_tlbr") is true.
bool IsInside(std::string_view name, std::string_view ancestor) {
  const ControlEntry* entry = FindControlEntry(name);
  // A name without an entry has no known parent, so it counts as inside nothing; the steps below
  // dereference the pointer and rely on this test.
  if (!entry) return false;
  // Both pointers come from the inventory, as the comparison by address needs. Its false is final
  // here, and the walk by name is not tried after it.
  if (const ControlEntry* above = FindControlEntry(ancestor)) return IsInside(*entry, *above);
  // An ancestor named only as a parent.
  while (entry && *entry->Parent) {
    // The parent's name has to be compared before it is looked up: the ancestor has no entry, so
    // the look-up in the next step would give nullptr and end the loop with the match missed.
    if (ancestor == entry->Parent) return true;
    // The result may be nullptr, when the chain reaches a name that has no entry; the loop's
    // condition tests the pointer before it reads Parent.
    entry = FindControlEntry(entry->Parent);
  }
  // No parent on the way up had the ancestor's name, so a misspelt ancestor gives false just as an
  // unrelated one does.
  return false;
}
