/*
 * Checks how the set-up form follows the chosen method and template: which panels open or
 * collapse, what is locked, which values the controls take, and what is read back from them. The
 * fixture's two helpers select a standard or a custom template and then call the change handler,
 * which applies it. Two plain tests need no database and cover the show-and-collapse rules and the
 * name rule on their own. Results are read from the view's maps, where a collapsed panel has a
 * height or width of 1. The last test goes on to the step table, its grid and the estimated time.
 */
#include "TestSetup.h"

#include "TestSetupTestSupport.h"

#include "Accessories.h"
#include "BuiltInTemplates.h"
#include "NumberHelpers.h"
#include "StepResults.h"

namespace {

using C = SetupControl;

// Both helpers end in the same change handler; they differ in whether the template comes from the
// standard group or from cbx_TestName.
class TestSetupTest : public SetupDatabaseTest {
protected:
  // Leaves cbx_TestMethod as it is, so the standard method must still be the one selected when
  // this is called.
  void ChooseStandard(int item) {
    view.SetItemIndex(C::StandardGrp, -1);
    view.itemIndex[C::StandardGrp] = item;
    setup->cbx_TestMethodChange();
  }
  // A custom template with these option bits, chosen in cbx_TestName.
  void ChooseCustom(const std::string& name, int testType, int options, int options2, double maxStress) {
    // The values go in by position: after the stress come 4 conditions, 3 stresses, a condition
    // time of 7200 and a condition stress of 0.5, which the option test reads back. A failed
    // assertion leaves only this helper, not the calling test.
    ASSERT_TRUE(AppendRecordValues(module->Qry_CustomTests,
                                   {Variant(name), Variant(testType), Variant(maxStress), Variant(4), Variant(3),
                                    Variant(7200.0), Variant(0.5), Variant(options), Variant(options2),
                                    Variant("RZN-500"), Variant("RZN-400")}));
    // The row is written before its name is offered, so the handler below has a stored template to
    // apply.
    module->Qry_CustomTests.UpdateBatch();
    view.SetItems(C::cbx_TestName, {name});
    view.SetItemIndex(C::cbx_TestName, 0);
    view.itemIndex[C::cbx_TestMethod] = 1;
    setup->cbx_TestMethodChange();
  }
};

// The last four layout numbers are the collapsed and full height, then the collapsed and full
// width. With 1, 64 a shown top panel gets height 64 and a hidden one 1; side panels, header
// sections and static texts use the width pair, and a client panel is left alone. Being disabled
// hides a tab sheet or a control of the last kind, but not a header section or a toolbar.
TEST(ShowControlsTest, EachKindOfControlShowsAndCollapsesItsOwnWay) {
  struct Case {
    ControlLayout layout;
    bool enabled, show;
    int height, width;       // -1: left alone
    int visible, tabVisible;  // -1: left alone
  } cases[] = {
      {{LayoutKind::Panel, LayoutAlign::Top, true, 1, 64, 0, 0}, true, true, 64, -1, -1, -1},
      {{LayoutKind::Panel, LayoutAlign::Bottom, true, 1, 64, 0, 0}, true, false, 1, -1, -1, -1},
      // A disabled panel collapses even when shown.
      {{LayoutKind::Panel, LayoutAlign::Top, true, 1, 64, 0, 0}, false, true, 1, -1, -1, -1},
      {{LayoutKind::Panel, LayoutAlign::Left, true, 0, 0, 1, 306}, true, true, -1, 306, -1, -1},
      {{LayoutKind::Panel, LayoutAlign::Right, true, 0, 0, 1, 306}, true, false, -1, 1, -1, -1},
      {{LayoutKind::Panel, LayoutAlign::Client, true, 1, 64, 1, 306}, true, false, -1, -1, -1, -1},
      {{LayoutKind::HeaderSection, LayoutAlign::None, true, 0, 0, 0, 80}, false, true, -1, 80, -1, -1},
      {{LayoutKind::StaticText, LayoutAlign::Top, true, 0, 0, 2, 40}, true, false, -1, 2, -1, -1},
      {{LayoutKind::Toolbar, LayoutAlign::Top, true, 0, 0, 0, 0}, false, true, -1, -1, 1, -1},
      {{LayoutKind::GridColumn, LayoutAlign::None, true, 0, 0, 0, 0}, true, false, -1, -1, 0, -1},
      {{LayoutKind::TabSheet, LayoutAlign::None, true, 0, 0, 0, 0}, false, true, -1, -1, -1, 0},
      {{LayoutKind::TabSheet, LayoutAlign::None, true, 0, 0, 0, 0}, true, true, -1, -1, -1, 1},
      {{LayoutKind::Other, LayoutAlign::None, true, 0, 0, 0, 0}, false, true, -1, -1, 0, -1},
      {{LayoutKind::Other, LayoutAlign::None, true, 0, 0, 0, 0}, true, true, -1, -1, 1, -1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    // A new view for each case: its maps then hold only what this call has set.
    FakeSetupView v;
    v.layout[C::pnl_Custom] = c.layout;
    v.SetEnabled(C::pnl_Custom, c.enabled);
    ShowControls(v, c.show, {C::pnl_Custom});
    // The lookup goes through contains first, because indexing a map would create the missing
    // entry and lose the difference between "set to 0" and "left alone".
    EXPECT_EQ(v.height.contains(C::pnl_Custom) ? v.height[C::pnl_Custom] : -1, c.height);
    EXPECT_EQ(v.width.contains(C::pnl_Custom) ? v.width[C::pnl_Custom] : -1, c.width);
    EXPECT_EQ(v.visible.contains(C::pnl_Custom) ? int{v.visible[C::pnl_Custom]} : -1, c.visible);
    EXPECT_EQ(v.tabVisible.contains(C::pnl_Custom) ? int{v.tabVisible[C::pnl_Custom]} : -1, c.tabVisible);
  }
}

// Only the first character counts, so "7 day" passes with a space inside. The accepted Ä and the
// refused × share the lead byte C3, so the second byte has to be decoded as well.
TEST(TemplateNameTest, ATemplateNameBeginsWithALetterOrADigit) {
  const std::pair<const char*, bool> cases[] = {
      {"Mine", true},   {"7 day", true},  {"\xC3\x84rger", true},  // Ä
      {"", false},      {" x", false},    {"{Standard Vuzi Function Test}", false},
      {"(blank test template)", false},   {"\xC3\x97x", false},    // ×
      {"\xE2\x82\xACx", false},                                   // € (three bytes)
  };
  for (const auto& [name, ok] : cases) EXPECT_EQ(StartsWithLetterOrDigit(name), ok) << name;
}

// A standard method fixes its settings: the values are shown, while the option and stress panels
// are disabled and the custom panel is collapsed.
TEST_F(TestSetupTest, TheTwoPointStandardMethodLoadsItsTemplateAndLocksTheSettings) {
  ChooseStandard(2);  // "Quick Vuzi Function Test (2 point)"
  EXPECT_FALSE(setup->CustomMethod());
  EXPECT_EQ(setup->LastTestTemplate(), "{Quick Vuzi Function Test}");
  EXPECT_EQ(view.value[C::ConsLoad_spin], 2);
  EXPECT_EQ(view.value[C::OverCons_spin], 3);
  EXPECT_FALSE(view.Enabled(C::pnl_Opts));
  EXPECT_FALSE(view.Enabled(C::pnl_TestStress));
  EXPECT_EQ(view.height[C::pnl_Custom], 1);
  EXPECT_TRUE(view.Checked(C::rbtn_ZuriTest));
  EXPECT_TRUE(view.Checked(C::rbtn_Progression));
  EXPECT_EQ(SetupTestType, ttZuriFunction);
  // Without the custom option the stress of 5000 g on the 6-inch lid.
  EXPECT_EQ(view.Text(C::nedt_MaxStress), "4.819");
  EXPECT_FALSE(view.Enabled(C::nedt_MaxStress));
  EXPECT_TRUE(dialogs.Questions().empty());
}

// The three types follow each other in one view, so each change also has to undo the last layout:
// the spacing field shown for wall friction must be hidden again for the time test.
TEST_F(TestSetupTest, EachTestTypeLaysOutItsPanelsCaptionsAndLids) {
  ChooseStandard(5);  // "Standard Wall Friction Test"
  EXPECT_EQ(SetupTestType, ttWallFriction);
  EXPECT_EQ(view.caption[C::lbl_NumConds], "# of Displacement Levels");
  EXPECT_EQ(view.caption[C::rbtn_Progression], "Doubling Progression");
  EXPECT_EQ(view.caption[C::lbl_CondStress2], "of the Maximum Stress");
  EXPECT_EQ(view.height[C::pnl_CondStress], 48);
  EXPECT_EQ(view.height[C::pnl_TimeParm], 1);
  EXPECT_EQ(view.height[C::pnl_Tangent], 1);
  EXPECT_EQ(view.width[C::lbl_DistUnit1], 40);
  EXPECT_TRUE(view.visible[C::nedt_EvenSpace]);
  EXPECT_EQ(view.Text(C::nedt_EvenSpace), "6");  // whole millimetres
  EXPECT_EQ(view.Items(C::cbx_Lid).size(), 3u);  // the 6-inch wall friction lids
  EXPECT_EQ(view.Text(C::cbx_Lid).substr(0, 7), "RZN-507");
  EXPECT_TRUE(view.autoSize[C::pnl_TestOpts]);

  ChooseStandard(3);  // "Standard Time Consolidated Vuzi Function Test"
  EXPECT_EQ(view.caption[C::lbl_NumConds], "# of Consolidation Stresses");
  EXPECT_EQ(view.caption[C::lbl_CondStress2], "of the Consolidation Stress");
  EXPECT_EQ(view.height[C::pnl_TimeParm], 29);
  EXPECT_EQ(view.height[C::pnl_ConsStress], 1);
  EXPECT_FALSE(view.visible[C::nedt_EvenSpace]);
  EXPECT_EQ(view.Text(C::nedt_Time), "54000");
  EXPECT_EQ(view.Text(C::nedt_CondStress), "0.33");
  // Half of 4.819 is 2.4095, which comes out as 2.409 when the template is loaded.
  EXPECT_EQ(view.Text(C::nedt_MaxStress), "2.409");  // half the lid's stress for a time test

  ChooseStandard(8);  // "Standard Bulk Density Test"
  EXPECT_EQ(view.caption[C::lbl_NumStresses], "# of Stress Setpoints");
  EXPECT_EQ(view.height[C::pnl_TestOpts], 1);
  // The collapsed option panel has its automatic sizing off, and the stress panel sizes itself
  // instead.
  EXPECT_FALSE(view.autoSize[C::pnl_TestOpts]);
  EXPECT_TRUE(view.autoSize[C::pnl_TestStress]);
}

// The bits 3, 12 and 144 count as groups, while 32 and 64 stand alone. So 1, 4, 16 and 128 read
// back as 0, and 255 is kept because it contains all the groups.
TEST_F(TestSetupTest, OptionBitsCountOnlyWithAllTheirBitsAndReadBackTheSame) {
  // Stored OptionsSet -> the OptionsSet the set-up reads back from its controls.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {3, 3}, {4, 0}, {12, 12}, {16, 0},
                                       {32, 32}, {64, 64}, {128, 0}, {144, 144}, {255, 255}};
  int n = 0;
  for (auto [stored, read] : cases) {
    SCOPED_TRACE(stored);
    // The counter gives each case a template name of its own. The second option field gets the
    // lowest bit of the first and is expected back unchanged, even for 1, where the first field
    // reads 0.
    ChooseCustom("Options " + std::to_string(n++), ttZuriFunction, stored, stored & 1, 3.5);
    EXPECT_TRUE(setup->CustomMethod());
    EXPECT_TRUE(view.Enabled(C::pnl_Opts));
    const TestSettings s = setup->ReadTestSetup();
    EXPECT_EQ(s.OptionsSet, read);
    EXPECT_EQ(s.OptionsSet2, stored & 1);
    EXPECT_EQ(s.ConditionCount, 4);
    EXPECT_EQ(s.StressCount, 3);
    EXPECT_FLOAT_EQ(s.ConditionTime, 7200.0f);
    EXPECT_FLOAT_EQ(s.ConditionStress, 0.5f);
    // The template's own maximum stress only with the custom option.
    EXPECT_FLOAT_EQ(s.MaxStress, (read & 144) == 144 ? 3.5f : 4.819f);
    EXPECT_EQ(view.Enabled(C::nedt_MaxStress), (read & 144) == 144);
  }
}

// Secure mode disables the panels but does not collapse them: the custom panel keeps its height of
// 129, so the settings can still be seen.
TEST_F(TestSetupTest, SecureModeKeepsTheCustomSettingsLocked) {
  SecureMode = true;
  ChooseCustom("Locked", ttZuriFunction, 3, 0, 0);
  EXPECT_TRUE(setup->CustomMethod());
  EXPECT_FALSE(view.Enabled(C::pnl_Opts));
  EXPECT_FALSE(view.Enabled(C::pnl_TestStress));
  EXPECT_EQ(view.height[C::pnl_Custom], 129);
}

// Ticking the option again opens the field but does not bring back the template's 3.9; the default
// stays as the starting value.
TEST_F(TestSetupTest, ClearingCustomMaximumStressPutsTheDefaultBack) {
  ChooseCustom("Time", ttTimeZuriFunction, 144 + 32, 0, 3.9);
  EXPECT_EQ(view.Text(C::nedt_MaxStress), "3.900");
  view.SetChecked(C::ckbx_CustMaxStr, false);
  setup->ckbx_CustMaxStrClick();
  EXPECT_FALSE(view.Enabled(C::nedt_MaxStress));
  // The plain conversion, not rounded to the unit's places first (2.4095 kPa).
  EXPECT_EQ(view.Text(C::nedt_MaxStress), "2.410");
  view.SetChecked(C::ckbx_CustMaxStr, true);
  setup->ckbx_CustMaxStrClick();
  EXPECT_TRUE(view.Enabled(C::nedt_MaxStress));
  EXPECT_EQ(view.Text(C::nedt_MaxStress), "2.410");
}

// A standard template is applied first, so there is a known last template that the failed
// selection must leave in place.
TEST_F(TestSetupTest, AMissingTemplateIsReportedAndChangesNothing) {
  ChooseStandard(0);
  view.SetItems(C::cbx_TestName, {"Gone"});
  view.SetItemIndex(C::cbx_TestName, 0);
  setup->cbx_TestNameSelect();
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Record Not Found"});
  EXPECT_EQ(log.lines, std::vector<std::string>{"Record Not Found"});
  EXPECT_EQ(setup->LastTestTemplate(), "{Standard Vuzi Function Test}");
}

// The pairs of counts compare the returned table with the data set and with the stored rows. As
// the cases run one after another on the same database, equal counts also show that the old rows
// are replaced, not added to.
TEST_F(TestSetupTest, DisplayTestStressesWritesTheTableAndTitlesTheGridByType) {
  struct Case {
    int standardItem;
    bool conditionColumn;
    std::string conditionTitle, header2, header3;
  } cases[] = {
      {0, true, "(kPa)", "Consolidation Setpoint", "Overconsolidation Setpoint"},
      {5, true, "(mm)", "Displacement Level", "Stress Setpoint"},
      {8, false, "", "Stress Setpoint", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standardItem);
    // Without this, a title set for the previous type could pass for one set now; a caption that
    // is not set reads as empty.
    view.caption.clear();
    ChooseStandard(c.standardItem);
    const StepTable table = setup->btn_DispStressesClick();
    EXPECT_EQ(module->Qry_TestStresses.RecordCount(), static_cast<int>(table.Rows.size()));
    // The data set is back on its first record after the rows are written.
    EXPECT_EQ(module->Qry_TestStresses.RecNo(), 1);
    EXPECT_EQ(CountRows("Test Stresses"), static_cast<int>(table.Rows.size()));
    EXPECT_EQ(view.visible[C::LoadsGrid_DispCStpt], c.conditionColumn);
    EXPECT_TRUE(view.visible[C::LoadsGrid_DispSStpt]);
    EXPECT_EQ(view.caption[C::LoadsGrid_DispCStpt], c.conditionTitle);
    EXPECT_EQ(view.caption[C::LoadsGrid_DispSStpt], "(kPa)");
    EXPECT_EQ(view.caption[C::hdr_LoadsGrid_Section2], c.header2);
    EXPECT_EQ(view.caption[C::hdr_LoadsGrid_Section3], c.header3);
    EXPECT_EQ(view.width[C::pnl_LoadsGrid], 306);
    EXPECT_GT(setup->EstimatedTestSeconds(), 0);
    // The figure the run starts with (RepeatCount 1 at its first step).
    EXPECT_EQ(setup->EstimatedTestSeconds(), RemainingTestSeconds(table.Rows, 1, 1));
    EXPECT_EQ(view.status[5], SecondsToTimeText(0, true, setup->EstimatedTestSeconds()));
  }
  // A new test type collapses the grid again.
  ChooseStandard(0);
  EXPECT_EQ(view.width[C::pnl_LoadsGrid], 1);
}

}  // namespace
