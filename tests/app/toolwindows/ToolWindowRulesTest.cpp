#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "widgets/ControlInventory.h"
#include "toolwindows/ToolWindowRules.h"

namespace {

// The window's controls as a table of states. A tool window whose visibility changes tells the
// rules, as the real window's visibility event does; check marks and boxes tell nothing.
class FakeToolWindowView : public IToolWindowView {
public:
  FakeToolWindowView() {
    for (int tag = 1; tag <= kToolWindowCount; ++tag) dock[ToolWindowName(tag)] = DefaultDockNumber(ToolWindowName(tag));
    for (int tag = 3; tag <= kViewItemCount; ++tag) checked.insert(PaneBoxName(tag));
    checked.insert("rbtn_Mass");
    page["pgctrl_main"] = 0;
    page["pgctrl_analysis"] = 0;
    page["pgctrl_comparison"] = 0;
  }

  ToolWindowControlKind Kind(const std::string& name) const override {
    if (dock.count(name)) return ToolWindowControlKind::ToolWindow;
    if (name.rfind("ckbx_", 0) == 0) return ToolWindowControlKind::CheckBox;
    return ToolWindowControlKind::Other;
  }
  bool Visible(const std::string& name) const override { return !hidden.count(name); }
  void SetVisible(const std::string& name, bool visible) override {
    const bool was = Visible(name);
    if (visible) hidden.erase(name); else hidden.insert(name);
    const int tag = TagOf(name);
    if (rules && tag && was != visible) rules->tlwnVisibleChanged(tag);
  }
  bool Enabled(const std::string& name) const override { return !disabled.count(name); }
  void SetEnabled(const std::string& name, bool enabled) override {
    if (enabled) disabled.erase(name); else disabled.insert(name);
  }
  bool Checked(const std::string& name) const override { return checked.count(name) > 0; }
  void SetChecked(const std::string& name, bool on) override {
    if (on) checked.insert(name); else checked.erase(name);
  }
  int DockNumber(const std::string& window) const override { return dock.at(window); }
  void DockWindow(const std::string& window, int number) override { dock[window] = number; }
  void ActivateSheet(const std::string& sheet) override { activated.push_back(sheet); }
  void SetActivePageIndex(const std::string& pageControl, int index) override { page[pageControl] = index; }
  void ShowControls(bool show, const std::vector<std::string>& controls) override {
    for (const std::string& c : controls) SetShown(c, show && Enabled(c));
  }
  int ChosenPageIndex(const std::string& pageControl) const override {
    const auto found = page.find(pageControl);
    return found == page.end() ? -1 : found->second;
  }

  // The menu opens, then the clicked item's check mark toggles before its handler runs.
  void ClickViewItem(int tag) {
    rules->mni_ViewClick();
    SetChecked(ViewItemName(tag), !Checked(ViewItemName(tag)));
    rules->view_itemClick(tag);
  }
  void ClickPopupItem(int tag) {
    rules->pupmn_custompagePopup();
    SetChecked(CustomPopupItemName(tag), !Checked(CustomPopupItemName(tag)));
    rules->custompu_item17Click(tag);
  }
  void ChooseCoreFlow() {
    checked.erase("rbtn_Mass");
    checked.insert("rbtn_Core");
  }
  bool Shown(const std::string& control) const { return !collapsed.count(control); }

  ToolWindowRules* rules = nullptr;
  std::set<std::string> hidden, disabled, checked, collapsed;
  std::map<std::string, int> dock, page;
  std::vector<std::string> activated;

private:
  static int TagOf(const std::string& window) {
    for (int tag = 1; tag <= kToolWindowCount; ++tag)
      if (ToolWindowName(tag) == window) return tag;
    return 0;
  }
  void SetShown(const std::string& c, bool shown) {
    if (shown) collapsed.erase(c); else collapsed.insert(c);
  }
};

class ToolWindowRulesTest : public testing::Test {
protected:
  void SetUp() override { view.rules = &rules; }
  FakeToolWindowView view;
  ToolWindowRules rules{view};
};

TEST(ToolWindowCatalogueTest, TagsNameTheWindowsBoxesAndItemsOfTheInventory) {
  EXPECT_EQ(ToolWindowName(1), "sample_tlwn");
  EXPECT_EQ(ToolWindowName(29), "HCRes_tlwn");
  EXPECT_EQ(ToolWindowName(32), "C1Data_tlwn");
  EXPECT_EQ(ToolWindowName(33), "");
  EXPECT_EQ(PaneBoxName(3), "ckbx_RG1");
  EXPECT_EQ(PaneBoxName(29), "ckbx_HRC");
  EXPECT_EQ(PaneBoxTag("ckbx_HG1"), 17);
  EXPECT_EQ(PaneBoxTag("ckbx_L1"), 0);
  EXPECT_EQ(ViewItemName(3), "mni_RawGraph");
  EXPECT_EQ(ViewItemName(5), "mni_StressGraph");
  EXPECT_EQ(ViewItemName(29), "view_item29");
  EXPECT_EQ(CustomPopupItemName(17), "custompu_item17");
  // Every window's tag is its inventory Tag, every item's Tag the window tag it stands for.
  for (int tag = 1; tag <= kToolWindowCount; ++tag) EXPECT_EQ(FindControlEntry(ToolWindowName(tag))->Tag, tag);
  for (int tag = 1; tag <= kViewItemCount; ++tag) {
    EXPECT_EQ(FindControlEntry(ViewItemName(tag))->Tag, tag);
    EXPECT_EQ(FindControlEntry(CustomPopupItemName(tag))->Tag, tag);
  }
  EXPECT_EQ(DefaultDockNumber("FL1Res_tlwn"), 8);
  EXPECT_EQ(DefaultDockNumber("C1Data_tlwn"), 16);
  EXPECT_EQ(SheetOfDock(27), "tbsht_Custom");
  EXPECT_EQ(SheetOfDock(26), "tbsht_HopperComp");
}

TEST_F(ToolWindowRulesTest, TabsDisappearWithTheLastVisibleWindowOnThem) {
  struct Step {
    int viewItem;
    std::vector<std::string> shownTabs, hiddenTabs;
  };
  const Step steps[] = {
      {9, {"tbsht_FL1ResDat", "tbsht_ZuriOne"}, {}},
      {10, {"tbsht_FL1Graph", "tbsht_ZuriOne"}, {"tbsht_FL1ResDat"}},
      {8, {}, {"tbsht_FL1Graph", "tbsht_FL1ResDat", "tbsht_ZuriOne"}},
      // Showing one window again brings back its own tab and the page's, not its neighbour's.
      {10, {"tbsht_FL1ResDat", "tbsht_ZuriOne"}, {"tbsht_FL1Graph"}},
  };
  for (const Step& step : steps) {
    view.ClickViewItem(step.viewItem);
    for (const std::string& tab : step.shownTabs) EXPECT_TRUE(view.Shown(tab)) << step.viewItem << " " << tab;
    for (const std::string& tab : step.hiddenTabs) EXPECT_FALSE(view.Shown(tab)) << step.viewItem << " " << tab;
  }
  EXPECT_FALSE(view.Visible("FL1Res_tlwn"));
  EXPECT_TRUE(view.Visible("FL1Data_tlwn"));
  // The boxes followed the windows.
  EXPECT_FALSE(view.Checked("ckbx_FLG1"));
  EXPECT_FALSE(view.Checked("ckbx_FLR1"));
  EXPECT_TRUE(view.Checked("ckbx_FLD1"));
  // Other pages were not touched.
  EXPECT_TRUE(view.Shown("tbsht_StressOne"));
}

TEST_F(ToolWindowRulesTest, EachSheetFollowsItsOwnWindows) {
  struct Case {
    int tag;
    const char* sheet;
    const char* page;  // "" when the sheet is itself a page
  };
  // Each window alone on its sheet; the page keeps its tab for the neighbours still visible.
  const Case cases[] = {{3, "tbsht_R1Graph", "tbsht_RawOne"},      {7, "tbsht_S1Data", "tbsht_StressOne"},
                        {11, "tbsht_FR1Graph", "tbsht_FrictionOne"}, {14, "tbsht_D1Graph", "tbsht_DensityOne"},
                        {17, "tbsht_M1Graph", "tbsht_HopperOne"},  {21, "tbsht_FLCRes", "tbsht_ZuriComp"},
                        {25, "tbsht_FRCData", "tbsht_FrictComp"},   {26, "tbsht_DCGraph", "tbsht_DensityComp"},
                        {29, "tbsht_HopperComp", ""}};
  for (const Case& c : cases) {
    view.SetVisible(ToolWindowName(c.tag), false);
    EXPECT_FALSE(view.Shown(c.sheet)) << c.tag;
    if (*c.page) {
      EXPECT_TRUE(view.Shown(c.page)) << c.tag;
    }
    view.SetVisible(ToolWindowName(c.tag), true);
    EXPECT_TRUE(view.Shown(c.sheet)) << c.tag;
  }
  // A disabled sheet does not show again.
  view.SetVisible("R1Graph_tlwn", false);
  view.SetEnabled("tbsht_R1Graph", false);
  view.SetVisible("R1Graph_tlwn", true);
  EXPECT_FALSE(view.Shown("tbsht_R1Graph"));
  // The test set-up windows change no tab.
  view.SetVisible("sample_tlwn", false);
  view.SetVisible("test_tlwn", false);
  EXPECT_TRUE(view.Shown("tbsht_Tests"));
}

// A window shown whose sheets stayed hidden (its visibility event tells only of a change, so
// one that never came leaves them so) gets its sheets back when its panes are offered and
// when its box is ticked: the sheets agree with what the controls say is shown.
TEST_F(ToolWindowRulesTest, OfferingOrTickingAShownWindowShowsItsSheets) {
  const auto hideSheetsBehindItsBack = [&] {
    view.collapsed.insert("tbsht_R1Graph");
    view.collapsed.insert("tbsht_R1Data");
    view.collapsed.insert("tbsht_RawOne");
  };
  const auto sheetsShown = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(view.Visible("R1Graph_tlwn"));
    EXPECT_TRUE(view.Shown("tbsht_R1Graph"));
    EXPECT_TRUE(view.Shown("tbsht_R1Data"));
    EXPECT_TRUE(view.Shown("tbsht_RawOne"));
  };
  hideSheetsBehindItsBack();
  rules.EnablePaneBoxes(true, {"ckbx_RG1", "ckbx_RD1"});
  sheetsShown("offered");

  hideSheetsBehindItsBack();
  ASSERT_TRUE(view.Checked("ckbx_RG1"));
  rules.ckbx_AnalysisOptsClick("ckbx_RG1");
  rules.ckbx_AnalysisOptsClick("ckbx_RD1");
  sheetsShown("ticked");

  // Withdrawn, the sheets go with the windows as before.
  rules.EnablePaneBoxes(false, {"ckbx_RG1", "ckbx_RD1"});
  EXPECT_FALSE(view.Visible("R1Graph_tlwn"));
  EXPECT_FALSE(view.Shown("tbsht_R1Graph"));
  EXPECT_FALSE(view.Shown("tbsht_RawOne"));
}

TEST_F(ToolWindowRulesTest, CoreFlowRoutesTheHopperItemsToTheCoreWindows) {
  view.ChooseCoreFlow();
  EXPECT_EQ(rules.ToolWindowOfView(17), "C1Graph_tlwn");
  EXPECT_EQ(rules.ToolWindowOfView(19), "C1Data_tlwn");
  EXPECT_EQ(rules.ToolWindowOfView(20), "FLCGraph_tlwn");
  EXPECT_EQ(rules.ToolWindowOfView(0), "");
  EXPECT_EQ(rules.ToolWindowOfView(30), "");

  rules.mni_ViewClick();
  EXPECT_TRUE(view.Checked("view_item17"));
  view.ClickViewItem(17);
  EXPECT_FALSE(view.Visible("C1Graph_tlwn"));
  EXPECT_TRUE(view.Visible("M1Graph_tlwn"));
  EXPECT_FALSE(view.Shown("tbsht_C1Graph"));
  view.ClickViewItem(17);
  EXPECT_TRUE(view.Visible("C1Graph_tlwn"));
  EXPECT_TRUE(view.Shown("tbsht_C1Graph"));

  // Hiding the mass-flow windows by any means changes no tab while core flow is chosen.
  view.SetVisible("M1Graph_tlwn", false);
  view.SetVisible("M1Res_tlwn", false);
  view.SetVisible("M1Data_tlwn", false);
  EXPECT_TRUE(view.Shown("tbsht_M1Graph"));
  EXPECT_TRUE(view.Shown("tbsht_M1ResDat"));
  EXPECT_TRUE(view.Shown("tbsht_HopperOne"));
  rules.mni_ViewClick();
  EXPECT_TRUE(view.Checked("view_item18"));  // it stands for C1Res_tlwn, still visible

  // With mass flow the core windows change no tab.
  FakeToolWindowView mass;
  ToolWindowRules massRules{mass};
  mass.rules = &massRules;
  mass.SetVisible("C1Graph_tlwn", false);
  EXPECT_TRUE(mass.Shown("tbsht_C1Graph"));
  mass.ClickViewItem(17);
  EXPECT_FALSE(mass.Visible("M1Graph_tlwn"));
  EXPECT_FALSE(mass.Shown("tbsht_M1Graph"));
}

TEST_F(ToolWindowRulesTest, ShowingFromTheViewMenuBringsTheWindowsPageForward) {
  struct Case {
    int tag;
    int dock;  // where the window sits; 0 floating
    int mainPage, analysisPage, comparisonPage;  // -1: left alone
    const char* sheet;                           // the sheet brought forward ("" none)
  };
  const Case cases[] = {
      {3, 2, 1, 0, -1, "tbsht_R1Graph"},     {7, 6, 1, 1, -1, "tbsht_S1Data"},
      {9, 8, 1, 2, -1, "tbsht_FL1ResDat"},   {13, 10, 1, 3, -1, "tbsht_FR1ResDat"},
      {14, 11, 1, 4, -1, "tbsht_D1Graph"},   {19, 14, 1, 5, -1, "tbsht_M1ResDat"},
      {22, 19, 2, -1, 0, "tbsht_FLCData"},   {23, 20, 2, -1, 1, "tbsht_FRCGraph"},
      {28, 25, 2, -1, 2, "tbsht_DCData"},    {29, 26, 2, -1, -1, "tbsht_HopperComp"},
      {1, 1, -1, -1, -1, "tbsht_Tests"},
      // Docked on the Custom page: that page only.
      {3, 27, -1, -1, -1, "tbsht_Custom"},   {20, 28, -1, -1, -1, "tbsht_Custom"},
      {3, 0, -1, -1, -1, ""},
  };
  for (const Case& c : cases) {
    FakeToolWindowView v;
    ToolWindowRules r{v};
    v.rules = &r;
    const std::string window = ToolWindowName(c.tag);
    v.page = {{"pgctrl_main", -1}, {"pgctrl_analysis", -1}, {"pgctrl_comparison", -1}};
    v.dock[window] = c.dock;
    v.SetVisible(window, false);
    r.mni_ViewClick();
    v.ClickViewItem(c.tag);
    EXPECT_TRUE(v.Visible(window)) << c.tag;
    EXPECT_EQ(v.page["pgctrl_main"], c.mainPage) << c.tag << " on " << c.dock;
    EXPECT_EQ(v.page["pgctrl_analysis"], c.analysisPage) << c.tag << " on " << c.dock;
    EXPECT_EQ(v.page["pgctrl_comparison"], c.comparisonPage) << c.tag << " on " << c.dock;
    EXPECT_EQ(v.activated, *c.sheet ? std::vector<std::string>{c.sheet} : std::vector<std::string>{}) << c.tag;
  }
}

TEST_F(ToolWindowRulesTest, CustomPopupDocksOnTheTopDockAndReturnsOnlyFromThere) {
  view.SetVisible("R1Graph_tlwn", false);
  view.ClickPopupItem(3);
  EXPECT_EQ(view.dock["R1Graph_tlwn"], 27);
  EXPECT_TRUE(view.Visible("R1Graph_tlwn"));
  rules.pupmn_custompagePopup();
  EXPECT_TRUE(view.Checked("custompu_item3"));
  EXPECT_FALSE(view.Checked("custompu_item4"));  // visible, but on its own dock

  view.ClickPopupItem(3);
  EXPECT_EQ(view.dock["R1Graph_tlwn"], 2);
  EXPECT_TRUE(view.Visible("R1Graph_tlwn"));  // visibility unchanged

  // The operator put a window on the left dock: unchecking its item leaves it there.
  view.dock["S1Res_tlwn"] = 28;
  rules.pupmn_custompagePopup();
  EXPECT_FALSE(view.Checked("custompu_item6"));
  view.SetChecked("custompu_item6", false);
  rules.custompu_item17Click(6);
  EXPECT_EQ(view.dock["S1Res_tlwn"], 28);
  EXPECT_TRUE(view.Visible("S1Res_tlwn"));

  // Core flow: popup item 18 docks the core-flow results window.
  view.ChooseCoreFlow();
  view.ClickPopupItem(18);
  EXPECT_EQ(view.dock["C1Res_tlwn"], 27);
  EXPECT_EQ(view.dock["M1Res_tlwn"], 14);
}

TEST_F(ToolWindowRulesTest, ViewMenuChecksTheVisibleWindows) {
  view.SetVisible("D1Res_tlwn", false);
  view.SetChecked("view_item15", true);  // a stale check mark
  rules.mni_ViewClick();
  for (int tag = 1; tag <= kViewItemCount; ++tag) EXPECT_EQ(view.Checked(ViewItemName(tag)), tag != 15) << tag;
}

TEST_F(ToolWindowRulesTest, ADisabledPaneBoxKeepsItsCheckMark) {
  rules.EnablePaneBoxes(false, {"ckbx_RG1"});
  EXPECT_FALSE(view.Visible("R1Graph_tlwn"));
  EXPECT_TRUE(view.Checked("ckbx_RG1"));
  EXPECT_FALSE(view.Visible("ckbx_RG1"));
  EXPECT_FALSE(view.Visible("mni_RawGraph"));
  EXPECT_FALSE(view.Visible("custompu_item3"));
  EXPECT_TRUE(view.Shown("pnl_RawOne"));  // ckbx_RD1 is still offered

  // Shown and hidden again through the View menu while withdrawn: the box does not follow.
  view.ClickViewItem(3);
  view.ClickViewItem(3);
  EXPECT_FALSE(view.Visible("R1Graph_tlwn"));
  EXPECT_TRUE(view.Checked("ckbx_RG1"));

  // Offering the pane again shows the window as it was offered before.
  rules.EnablePaneBoxes(true, {"ckbx_RG1"});
  EXPECT_TRUE(view.Visible("R1Graph_tlwn"));
  EXPECT_TRUE(view.Visible("mni_RawGraph"));
  EXPECT_TRUE(view.Shown("tbsht_R1Graph"));

  // A pane unchecked when it was withdrawn stays hidden when offered again.
  view.SetChecked("ckbx_RD1", false);
  rules.ckbx_AnalysisOptsClick("ckbx_RD1");
  rules.EnablePaneBoxes(false, {"ckbx_RD1"});
  rules.EnablePaneBoxes(true, {"ckbx_RD1"});
  EXPECT_FALSE(view.Visible("R1Data_tlwn"));
  EXPECT_FALSE(view.Shown("tbsht_R1Data"));
}

TEST_F(ToolWindowRulesTest, RowPanelsCollapseWhenNoneOfTheirBoxesIsOffered) {
  rules.EnablePaneBoxes(false, {"ckbx_RG1", "ckbx_RD1", "ckbx_HRC", "ckbx_SR1"});
  EXPECT_FALSE(view.Shown("pnl_RawOne"));
  EXPECT_FALSE(view.Visible("pnl_HopperComp"));
  EXPECT_TRUE(view.Shown("pnl_StressOne"));
  EXPECT_FALSE(view.Shown("tbsht_RawOne"));  // both raw windows hidden
  EXPECT_FALSE(view.Shown("tbsht_HopperComp"));
  EXPECT_FALSE(view.Shown("tbsht_S1Res"));
  EXPECT_TRUE(view.Shown("tbsht_StressOne"));
  rules.EnablePaneBoxes(true, {"ckbx_RD1", "ckbx_HRC"});
  EXPECT_TRUE(view.Shown("pnl_RawOne"));
  EXPECT_TRUE(view.Visible("pnl_HopperComp"));
  EXPECT_TRUE(view.Shown("tbsht_RawOne"));
  EXPECT_FALSE(view.Shown("tbsht_R1Graph"));

  // Core flow: offering a hopper box shows its core-flow window.
  view.ChooseCoreFlow();
  view.SetVisible("C1Res_tlwn", false);
  view.SetVisible("M1Res_tlwn", false);  // unchecks the box
  view.SetChecked("ckbx_HR1", true);
  rules.EnablePaneBoxes(true, {"ckbx_HR1"});
  EXPECT_TRUE(view.Visible("C1Res_tlwn"));
  EXPECT_FALSE(view.Visible("M1Res_tlwn"));
}

TEST_F(ToolWindowRulesTest, PaneBoxesShowTheirWindowAndTheHopperTwin) {
  struct Case {
    const char* box;
    bool check, enabled;
    std::vector<std::string> windows;
    bool visible;
  };
  const Case cases[] = {
      {"ckbx_SG1", false, true, {"S1Graph_tlwn"}, false},
      {"ckbx_SG1", true, true, {"S1Graph_tlwn"}, true},
      {"ckbx_HD1", false, true, {"M1Data_tlwn", "C1Data_tlwn"}, false},
      {"ckbx_HD1", true, true, {"M1Data_tlwn", "C1Data_tlwn"}, true},
      {"ckbx_FRRC", false, true, {"FRCRes_tlwn"}, false},
      // A withdrawn box hides its window whatever its check mark.
      {"ckbx_FRRC", true, false, {"FRCRes_tlwn"}, false},
  };
  for (const Case& c : cases) {
    view.SetChecked(c.box, c.check);
    view.SetEnabled(c.box, c.enabled);
    rules.ckbx_AnalysisOptsClick(c.box);
    for (const std::string& w : c.windows) EXPECT_EQ(view.Visible(w), c.visible) << c.box << " " << w;
  }
  rules.ckbx_AnalysisOptsClick("ckbx_L1");  // not a pane box: nothing happens
}

TEST_F(ToolWindowRulesTest, ShowIfAnyShownCountsCheckedBoxesAndVisibleWindowsOnly) {
  view.SetChecked("ckbx_FLG1", false);
  view.SetVisible("D1Graph_tlwn", false);
  rules.ShowIfAnyShown({"ckbx_FLG1", "D1Graph_tlwn", "rbtn_Mass"}, {"pnl_A", "pnl_B"});
  EXPECT_FALSE(view.Shown("pnl_A"));
  EXPECT_FALSE(view.Shown("pnl_B"));
  rules.ShowIfAnyShown({"ckbx_FLG1", "S1Data_tlwn"}, {"pnl_A"});
  EXPECT_TRUE(view.Shown("pnl_A"));
  view.SetEnabled("pnl_B", false);
  view.SetChecked("ckbx_FLG1", true);
  rules.ShowIfAnyShown({"ckbx_FLG1"}, {"pnl_B"});
  EXPECT_FALSE(view.Shown("pnl_B"));  // showing needs the target enabled
  rules.ShowIfAnyEnabled({"ckbx_DG1", "ckbx_DR1"}, "pnl_C");
  EXPECT_TRUE(view.Shown("pnl_C"));
  view.SetEnabled("ckbx_DG1", false);
  view.SetEnabled("ckbx_DR1", false);
  rules.ShowIfAnyEnabled({"ckbx_DG1", "ckbx_DR1"}, "pnl_C");
  EXPECT_FALSE(view.Shown("pnl_C"));
}

}  // namespace
