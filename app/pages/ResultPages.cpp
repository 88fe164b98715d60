/*
 * Lays out the Analysis and Comparison pages through the view, pane and handler interfaces,
 * addressing controls by name. ConfigureResultPages first puts the flow function layout in place,
 * then a switch on the test type overrides parts of it; ConfigureComparisonPages works likewise
 * from the types in slots 1 to 8. Slot 0 holds the Analysis page's data set, and the option
 * handlers read its type there rather than from the argument, so the slot must be set before the
 * layout runs. Setting a check box or combo fires nothing, so code that sets one calls the
 * matching handler itself.
 */
#include "ResultPages.h"

#include <algorithm>

#include "AnalysisEngine.h"
#include "AnalysisPlot.h"
#include "ConvUtils.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "ProgramState.h"
#include "Units.h"

namespace {

// Tags 1..14 in pairs (odd, even).
constexpr const char* kRadioPairs[14] = {"rbtn_btnpts0", "rbtn_overpts0", "rbtn_btnpts1",  "rbtn_overpts1",
                                         "rbtn_Conical1", "rbtn_Plane1",  "rbtn_btnpts2",  "rbtn_overpts2",
                                         "rbtn_Conical2", "rbtn_Plane2",  "rbtn_btnpts3",  "rbtn_overpts3",
                                         "rbtn_Conical3", "rbtn_Plane3"};

// The mass flow results of a flow function: the bin size and the critical values' grid.
constexpr const char* kFlowOnlyHopperControls[] = {"lbl_BinDim1", "nedt_BinDim1", "lbl_DistUnit7", "lbl_BinHt1",
                                                   "nedt_BinHt1", "lbl_DistUnit9", "M1ResGrid"};

// Both titles end in a space because the unit text, which brings its own parentheses, is appended
// directly, as in "Normal Stress (kPa)".
constexpr const char* kAcrossStress = "Major Principal Consolidating Stress ";
constexpr const char* kNormalStress = "Normal Stress ";

// With no slots at all the type falls back to 0, so the option handlers behave as for a flow
// function.
int CurrentTestType() { return SlotTestTypes.empty() ? 0 : SlotTestTypes[0]; }

std::string Section(const std::string& header, int section) { return header + "_Section" + std::to_string(section); }

}  // namespace

const char* RadioOfTag(int tag) { return tag >= 1 && tag <= 14 ? kRadioPairs[tag - 1] : nullptr; }

// Works on the table's order, where an odd tag's partner is the next entry and an even tag's the
// one before. Tag 3 reads index 3 (rbtn_overpts1) and tag 4 reads index 2 (rbtn_btnpts1).
const char* RadioPartner(int tag) {
  if (tag < 1 || tag > 14) return nullptr;
  return kRadioPairs[tag % 2 == 1 ? tag : tag - 2];
}

// The unit is read at the moment of the call, so titles built from this text keep the old unit
// after a unit change until they are set again.
std::string StressUnitText() { return "(" + ConvTypeToDescription(StressUnitType) + ")"; }
std::string DistanceUnitText() { return "(" + ConvTypeToDescription(DistanceUnitType) + ")"; }

void ResultPages::Show(std::initializer_list<const char*> names, bool show) {
  for (const char* name : names) view_.ShowControl(name, show);
}

// Hides or shows grid columns only. The header sections over a grid are separate controls, so
// callers pair this with ShowSections to keep titles and columns matched.
void ResultPages::ShowColumns(const char* grid, std::initializer_list<int> columns, bool show) {
  for (int column : columns) view_.ShowColumn(grid, column, show);
}

void ResultPages::ShowSections(const std::string& header, std::initializer_list<int> sections, bool show) {
  for (int section : sections) view_.ShowControl(Section(header, section), show);
}

void ResultPages::Offer(std::initializer_list<const char*> boxes, bool enable) {
  for (const char* box : boxes) panes_.EnablePaneBoxes(enable, box);
}

void ResultPages::SetAxisTitle(const char* plot, bool xAxis, const std::string& title) {
  if (AnalysisPlot* p = view_.Plot(plot)) {
    if (xAxis)
      p->SetXAxisTitle(0, title);
    else
      p->SetYAxisTitle(0, title);
  }
}

void ResultPages::ShowChannel(const char* plot, int channel, bool visible, bool inLegend) {
  if (AnalysisPlot* p = view_.Plot(plot)) {
    p->SetChannelVisible(channel, visible);
    p->SetVisibleInLegend(channel, inLegend);
  }
}

// Wall friction (type 2) takes its setpoint decimals from the distance unit and its condition
// decimals from the dimension unit; the other types use normal stress and step time. The calls
// below need the leading :: because this member hides the free function of the same name.
void ResultPages::SetDisplayDecimals(int testType) {
  if (!dataModule_) return;
  const int setpoint = UnitTypes[testType == 2 ? utDistance : utNormalStress].DisplayPlaces;
  const int condition = UnitTypes[testType == 2 ? utDimension : utStepTime].DisplayPlaces;
  ::SetDisplayDecimals(dataModule_->Qry_RawData, {"DispCStpt"}, setpoint);
  ::SetDisplayDecimals(dataModule_->Qry_CurrData, {"DispCStpt"}, setpoint);
  ::SetDisplayDecimals(dataModule_->Qry_SampInfo, {"DispCondVal"}, condition);
}

// Brings one locus's channels in line with its check box, which sits at index tag - 1. It reads
// the box and never changes it, so it can be rerun to refresh the plot.
void ResultPages::LocusClick(int tag) {
  if (tag < 1 || tag > 9) return;
  if (AnalysisPlot* plot = view_.Plot("StressData_Plot"))
    ShowLocusChannels(*plot, tag, view_.Checked(kLocusBoxes[tag - 1]), CurrentTestType(), BetweenPointsFlags[0]);
}

void ResultPages::FrictClick(int tag) {
  if (tag < 1 || tag > 9) return;
  if (AnalysisPlot* plot = view_.Plot("FrictAngle_Plot"))
    ShowWallAngleChannel(*plot, tag, view_.Checked(kWallLocusBoxes[tag - 1]));
}

// The steps up to the switch must undo whatever an earlier test type left behind, since the cases
// state only their differences. A control changed in a case therefore needs its default set in the
// common part, or the change would survive into the next data set.
void ResultPages::ConfigureResultPages(int t) {
  const std::string S = StressUnitText();
  const std::string D = DistanceUnitText();

  // The stress, flow function, friction, density and hopper panes are offered one at a time.
  for (int i = 2; i <= 16; ++i) panes_.EnablePaneBoxes(true, kPaneBoxes[i]);
  SetDisplayDecimals(t);

  if (RawDataPresent) {
    Offer({"ckbx_RG1", "ckbx_RD1"}, true);
    ShowSections("hdr_RawData", {1, 6, 7}, true);
    ShowColumns("RawDataGrid", {1, 6, 7}, true);
    view_.SetCaption("hdr_RawData_Section1", "Consolidation");
    // In parentheses like every other unit title (and as a unit change titles it).
    view_.SetColumnTitle("RawDataGrid", 1, S);
  }

  view_.ShowControl("pnl_Stress_ZuriRes", true);
  view_.ShowControl("lbl_S1_TimeTitle", false);
  ShowSections("hdr_S1_ZuriRes", {8, 9}, false);
  ShowColumns("S1ZuriResGrid", {8, 9}, false);
  Show({"pnl_Stress_WallRes", "tlbr_WallStress"}, false);

  // The boxes keep their state, but which channels a locus shows also depends on the test type and
  // the between-points flag, so all nine are applied again.
  for (int tag = 1; tag <= 9; ++tag) LocusClick(tag);

  view_.SetCaption("lbl_SteadyState", "Steady State");
  view_.SetCaption("lbl_S1_ZuriTitle", "Failure Loci Results");
  view_.SetCaption("hdr_StressData_Section0", "Consolidation Setpoint");
  view_.SetCaption("hdr_StressData_Section1", "Overconsolidation Setpoint");
  view_.SetColumnTitle("S1DataGrid", 0, S);

  view_.ShowControl("pnl_FR1_ZuriData", true);
  Show({"pnl_FL1_time", "lbl_FL1_TimeData", "lbl_ZuriColor", "lbl_TimeColor"}, false);
  ShowSections("hdr_ZuriData", {4, 5}, false);
  ShowColumns("FL1DataGrid", {4, 5}, false);
  view_.SetCaption("lbl_FL1_InstantData", "Vuzi Function");

  Show({"pnl_FR1_Time", "pnl_FR1_WallData", "lbl_FR1_TimeRes", "pnl_WallFrict"}, false);
  SetAxisTitle("FrictAngle_Plot", false, "Effective Angle of Internal Friction (°)");
  SetAxisTitle("FrictAngle_Plot", true, kAcrossStress + S);

  // Starts with just the first wall locus shown; wall friction turns all nine on further down.
  for (int tag = 1; tag <= 9; ++tag) {
    view_.SetChecked(kWallLocusBoxes[tag - 1], tag == 1);
    FrictClick(tag);
  }

  view_.ShowControl("pnl_D1_ZuriData", true);
  Show({"pnl_D1_Time", "pnl_D1_DensData", "lbl_D1_TimeRes"}, false);
  SetAxisTitle("Density_Plot", true, kAcrossStress + S);

  Offer({"ckbx_HG1", "ckbx_HD1"}, true);
  Show({"rbtn_Mass", "rbtn_Core", "pnl_H1_ZuriRes"}, true);
  for (const char* name : kFlowOnlyHopperControls) view_.ShowControl(name, true);
  Show({"pnl_M1_TimeRes", "pnl_M1_TimeData", "pnl_C1_TimeData"}, false);
  ShowSections("hdr_MassData", {2}, false);
  ShowColumns("M1DataGrid", {2}, false);
  Show({"pnl_H1_WallRes", "lbl_RatZuriColor", "lbl_RatTimeColor", "pnl_C1_TimeRes"}, false);
  ShowSections("hdr_CoreData", {2}, false);
  // The column is narrowed to one pixel instead of being hidden; the time consolidated case gives
  // it back its default width with -1.
  view_.SetColumnWidth("C1DataGrid", 2, 1);

  // Both options depend on the test type as well as their boxes, so they are evaluated again here.
  // The density file handler also clears the chosen density file, which means each new layout
  // drops that choice.
  ckbx_ShowArchFFClick();
  ckbx_ShowDensFileClick();
  view_.SetCaption("lbl_H1_file", "Wall Friction file:");
  view_.SetChecked("ckbx_HopFile", true);
  handlers_.ckbx_HopperFileClick();

  switch (t) {
    case 1:
      // The result grids name their rows "Instantaneous" and "Time", and the profile its
      // "Time Diameter": the panels that would only caption them "Time Consolidated" stay
      // collapsed.
      Show({"lbl_S1_TimeTitle"}, true);
      // Brings back the time columns, sections and colour keys that the common part has just
      // collapsed.
      ShowColumns("S1ZuriResGrid", {8, 9}, true);
      ShowSections("hdr_S1_ZuriRes", {8, 9}, true);
      ShowSections("hdr_ZuriData", {4, 5}, true);
      ShowColumns("FL1DataGrid", {4, 5}, true);
      Show({"lbl_ZuriColor", "lbl_TimeColor", "lbl_RatZuriColor", "lbl_RatTimeColor"}, true);
      ShowSections("hdr_CoreData", {2}, true);
      // The mass flow data pane keeps its time column collapsed.
      view_.SetColumnWidth("C1DataGrid", 2, -1);
      view_.SetCaption("lbl_S1_ZuriTitle", "Instantaneous Failure Loci Results");
      // The flow function data keep their one caption: the curves' colour keys title the
      // instantaneous and the time consolidated columns.
      break;
    case 2:
      // Mass flow is selected and its handler run before the two flow mode buttons are hidden
      // below, so the hopper pages do not stay in core flow with no button left to change it.
      view_.SetChecked("rbtn_Mass", true);
      handlers_.rbtn_ZuriClick();
      Show({"pnl_Stress_WallRes", "pnl_FR1_WallData", "pnl_D1_DensData", "pnl_H1_WallRes", "tlbr_WallStress",
            "pnl_WallFrict"},
           true);
      Offer({"ckbx_DR1", "ckbx_FRR1", "ckbx_FLG1", "ckbx_FLR1", "ckbx_FLD1", "ckbx_HG1", "ckbx_HD1"}, false);
      Show({"pnl_Stress_ZuriRes", "pnl_FR1_ZuriData", "ckbx_HopFile", "pnl_D1_ZuriData", "rbtn_Mass", "rbtn_Core"},
           false);
      // The hopper results keep the shape and its Calculate, which work out the wall hopper
      // angles again; the bin size and the flow function's critical values are not the wall's.
      for (const char* name : kFlowOnlyHopperControls) view_.ShowControl(name, false);
      // The box itself was hidden above, so its state is fixed as checked and its handler applied
      // again after rbtn_ZuriClick.
      view_.SetChecked("ckbx_HopFile", true);
      handlers_.ckbx_HopperFileClick();
      view_.SetCaption("hdr_RawData_Section1", "Displacement");
      view_.SetColumnTitle("RawDataGrid", 1, D);
      view_.SetCaption("lbl_SteadyState", "Maximum Wall");
      view_.SetCaption("hdr_StressData_Section0", "Displacement");
      view_.SetCaption("hdr_StressData_Section1", "Stress Setpoint");
      view_.SetColumnTitle("S1DataGrid", 0, D);
      SetAxisTitle("FrictAngle_Plot", false, "Effective Angle of Wall Friction (°)");
      // The first combo item plots against normal stress in the stress unit; any other selection
      // plots against depth in the distance unit.
      SetAxisTitle("FrictAngle_Plot", true,
                   view_.ItemIndex("cbx_WallFrict") == 0 ? kNormalStress + S : "Sarnix Depth " + D);
      for (int tag = 1; tag <= 9; ++tag) {
        view_.SetChecked(kWallLocusBoxes[tag - 1], true);
        FrictClick(tag);
      }
      SetAxisTitle("Density_Plot", true, kNormalStress + S);
      view_.SetCaption("lbl_H1_file", "Vuzi Function file:");
      break;
    case 3:
      view_.ShowControl("pnl_D1_DensData", true);
      Offer({"ckbx_HG1", "ckbx_HR1", "ckbx_HD1", "ckbx_DR1", "ckbx_FRG1", "ckbx_FRR1", "ckbx_FRD1", "ckbx_FLG1",
             "ckbx_FLR1", "ckbx_FLD1", "ckbx_SG1", "ckbx_SR1", "ckbx_SD1"},
            false);
      // Swaps the density data panel for the one shown above, and the next two lines collapse the
      // raw data columns that the common part shows when raw data are present.
      view_.ShowControl("pnl_D1_ZuriData", false);
      ShowSections("hdr_RawData", {1, 6, 7}, false);
      ShowColumns("RawDataGrid", {1, 6, 7}, false);
      SetAxisTitle("Density_Plot", true, kNormalStress + S);
      break;
    default: break;
  }
}

// Two facts about the filled slots decide the layout: the highest test type among them and whether
// any is a flow function (type 0 or 1). Types 0 and 2 together give highest 2 with a flow
// function, so both density result panels stay collapsed; types 2 and 3 give highest 3 without
// one, so pnl_DC_DensRes opens.
void ResultPages::ConfigureComparisonPages() {
  const std::string S = StressUnitText();
  int highest = 0;
  bool hasZuri = false;
  // Starts at 1 because slot 0 is the Analysis page's, and stops early if either list is shorter.
  for (std::size_t s = 1; s <= 8 && s < SlotTestTypes.size() && s < SlotSampleIDs.size(); ++s) {
    const bool filled = SlotSampleIDs[s] != 0;
    // An empty slot counts as type 0 so that it cannot raise the highest type; the filled test
    // below keeps it from passing as a flow function.
    const int type = filled ? SlotTestTypes[s] : 0;
    highest = std::max(highest, type);
    hasZuri = hasZuri || (filled && type <= 1);
  }

  for (int i = 17; i <= 26; ++i) panes_.EnablePaneBoxes(true, kPaneBoxes[i]);
  view_.ShowControl("pnl_DC_ZuriRes", true);
  view_.ShowControl("pnl_DC_DensRes", false);
  SetAxisTitle("FrictComp_Plot", true, kAcrossStress + S);
  SetAxisTitle("DensComp_Plot", true, kAcrossStress + S);
  if (highest > 1) {
    Offer({"ckbx_HRC", "ckbx_FRRC", "ckbx_FLGC", "ckbx_FLRC", "ckbx_FLDC"}, false);
    view_.ShowControl("pnl_DC_ZuriRes", false);
    if (!hasZuri) view_.ShowControl("pnl_DC_DensRes", true);
    // With a flow function among them both density result panels stay collapsed: the results
    // sheet would be offered empty.
    else Offer({"ckbx_DRC"}, false);
    SetAxisTitle("FrictComp_Plot", true, kNormalStress + S);
    SetAxisTitle("DensComp_Plot", true, kNormalStress + S);
  }
  // The highest type alone decides this, so one bulk density slot withdraws these two panes
  // whatever the other slots hold.
  if (highest > 2) Offer({"ckbx_FRGC", "ckbx_FRDC"}, false);
}

// The partner is set from the button's present state, so the button must already have changed when
// this runs. Setting the partner fires nothing, so the two cannot trigger each other in a loop.
void ResultPages::rbtn_Click(int tag) {
  const char* button = RadioOfTag(tag);
  if (!button) return;
  view_.SetChecked(RadioPartner(tag), !view_.Checked(button));
}

// The first column of three grids is shared by both options and stays while either box is checked.
// The box's own columns are then switched, leaving the other option's as they were; a full refresh
// therefore takes one call per box. HCResGrid has no shared column.
void ResultPages::ckbx_HopperClick(const std::string& box) {
  const bool any = view_.Checked("ckbx_Arch2") || view_.Checked("ckbx_Rathole2");
  ShowSections("hdr_FLC_Res", {3}, any);
  ShowColumns("FLCResGrid", {3}, any);
  ShowSections("hdr_FRC_Res", {1}, any);
  ShowColumns("FRCResGrid", {1}, any);
  ShowSections("hdr_DC_Res", {1}, any);
  ShowColumns("DCResGrid", {1}, any);

  const bool on = view_.Checked(box);
  if (box == "ckbx_Arch2") {
    ShowSections("hdr_FLC_Res", {4}, on);
    ShowColumns("FLCResGrid", {4}, on);
    ShowSections("hdr_FRC_Res", {2}, on);
    ShowColumns("FRCResGrid", {2}, on);
    ShowSections("hdr_DC_Res", {2}, on);
    ShowColumns("DCResGrid", {2}, on);
    ShowSections("hdr_HC_Res", {1}, on);
    ShowColumns("HCResGrid", {1}, on);
  } else if (box == "ckbx_Rathole2") {
    ShowSections("hdr_FLC_Res", {5}, on);
    ShowColumns("FLCResGrid", {5}, on);
    ShowSections("hdr_FRC_Res", {3}, on);
    ShowColumns("FRCResGrid", {3}, on);
    ShowSections("hdr_DC_Res", {3}, on);
    ShowColumns("DCResGrid", {3}, on);
    ShowSections("hdr_HC_Res", {2}, on);
    ShowColumns("HCResGrid", {2}, on);
  }
}

// Each pass handles one column set and shows it when it matches the mode. With mass false, the
// arching pass hides column 3 of FL1ResGrid and the second pass shows column 4.
void ResultPages::ShowFlowModeColumns(bool mass) {
  for (const bool arching : {true, false}) {
    const bool on = arching == mass;
    ShowSections("hdr_ZuriRes", {arching ? 3 : 4}, on);
    ShowColumns("FL1ResGrid", {arching ? 3 : 4}, on);
    ShowSections("hdr_FR1_Res", {arching ? 1 : 2}, on);
    ShowColumns("FR1ResGrid", {arching ? 1 : 2}, on);
    ShowSections("hdr_D1_Res", {arching ? 1 : 2}, on);
    ShowColumns("D1ResGrid", {arching ? 1 : 2}, on);
  }
}

void ResultPages::yaxis2_ckbxClick() {
  const bool on = view_.Checked("yaxis2_ckbx");
  view_.SetYAxisVisible("RawData_Plot", 1, on);
  if (AnalysisPlot* plot = view_.Plot("RawData_Plot")) plot->SetChannelVisible(1, on);
}

// Unchecking returns the combo to its first item and runs the change handler by hand; checking
// only enables the combo and keeps its selection.
void ResultPages::ckbx_ShowCustClick() {
  const bool on = view_.Checked("ckbx_ShowCust");
  view_.SetEnabled("cbx_TestMethod", on);
  if (!on) {
    view_.SetItemIndex("cbx_TestMethod", 0);
    handlers_.cbx_TestMethodChange();
  }
}

// The lines and their panel appear only while the plot's Y combo stands at its first item, so this
// must run again when either combo changes. Channels 1 and 2 switch together, but just channel 1
// is switched in the legend.
void ResultPages::ckbx_ShowPFClick() {
  const bool box = view_.Checked("ckbx_ShowPF");
  const bool on = box && view_.ItemIndex("cbx_Zuri_Y") == 0;
  view_.SetVisible("pnl_PassFail1", on);
  ShowChannel("ZuriCurve_Plot", 1, on, on);
  if (AnalysisPlot* plot = view_.Plot("ZuriCurve_Plot")) plot->SetChannelVisible(2, on);
  const bool onComp = box && view_.ItemIndex("cbx_CZuri_Y") == 0;
  view_.SetVisible("pnl_PassFail2", onComp);
  ShowChannel("ZuriComp_Plot", 1, onComp, onComp);
  if (AnalysisPlot* plot = view_.Plot("ZuriComp_Plot")) plot->SetChannelVisible(2, onComp);
}

void ResultPages::ckbx_ShowFIndClick() {
  const bool on = view_.Checked("ckbx_ShowFInd");
  view_.SetVisible("pnl_ZuriIndex1", on);
  view_.SetVisible("pnl_ZuriIndex2", on);
  ShowSections("hdr_ZuriRes", {5}, on);
  ShowColumns("FL1ResGrid", {5}, on);
  ShowSections("hdr_FLC_Res", {6}, on);
  ShowColumns("FLCResGrid", {6}, on);
}

// The parts have different conditions: pnl_ArchFF1 needs a type below 3, the limits on the
// friction and density plots a type below 2, and the curve lines their Y combo at the first item.
// For wall friction the panel thus shows while the limits stay hidden.
void ResultPages::ckbx_ShowArchFFClick() {
  const bool on = view_.Checked("ckbx_ShowArchFF");
  const int type = CurrentTestType();
  view_.SetVisible("pnl_ArchFF3", on);
  const bool line = on && view_.ItemIndex("cbx_Zuri_Y") == 0;
  ShowChannel("ZuriCurve_Plot", 0, line, line);
  view_.SetVisible("pnl_ArchFF1", on && type < 3);
  for (const char* plot : {"FrictAngle_Plot", "Density_Plot"})
    for (int limit : {0, 1}) view_.SetLimitVisible(plot, limit, on && type < 2);
  view_.SetVisible("pnl_ArchFF2", on);
  const bool compLine = on && view_.ItemIndex("cbx_CZuri_Y") == 0;
  ShowChannel("ZuriComp_Plot", 0, compLine, compLine);
}

// The file name and ID are cleared on every call, whether the box is being checked or unchecked.
// The toolbar shows for flow function types 0 and 1 alone.
void ResultPages::ckbx_ShowDensFileClick() {
  view_.SetCaption("lbl_DensFile", "");
  DensityFileID = 0;
  view_.SetVisible("tlbr_DensFile", view_.Checked("ckbx_ShowDensFile") && CurrentTestType() < 2);
}
