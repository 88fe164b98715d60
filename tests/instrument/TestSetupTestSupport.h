/*
 * Lets set-up code run without a window: the fake view keeps control properties in maps that a
 * test can fill or read directly, and the fixture builds the program objects on that view and a
 * fresh database file. SetUp first sets global program state, then creates the file, the data
 * module and the objects that work on it; TearDown releases them in reverse before it removes the
 * folder. Clock, dialogs, log and format settings are scoped members, so they last as long as one
 * test.
 */
#pragma once
// A set-up view over plain maps and a fixture with a test database on a temporary folder, for
// the tests of the set-up, the sample identity and the templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "AccessorySelection.h"
#include "Clock.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "DatasetStrings.h"
#include "FormatSettings.h"
#include "ProgramState.h"
#include "SampleIdentity.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "SequencerTestSupport.h"
#include "TemplateSelection.h"
#include "TestSetup.h"
#include "TestSetupView.h"
#include "Units.h"
#include "PrivateTempFolder.h"

// One object serves both interfaces, so a lid chosen through IAccessoryView is the same cbx_Lid
// item that set-up code reads through ITestSetupView. The setters raise no change event; a test
// that needs a reaction has to call the code under test itself.
struct FakeSetupView : ITestSetupView, IAccessoryView {
  using C = SetupControl;

  void SetCaption(C c, const std::string& s) override { caption[c] = s; }
  // The set holds the disabled controls, so a control nobody has touched counts as enabled.
  bool Enabled(C c) const override { return !disabled.contains(c); }
  // The casts to void give both branches of the conditional the same type; erase returns a count
  // and insert a pair.
  void SetEnabled(C c, bool on) override { on ? (void)disabled.erase(c) : (void)disabled.insert(c); }
  bool Checked(C c) const override { return checked.contains(c) && checked.at(c); }
  // Checking a radio button first clears its whole group, itself included, and then sets it: with
  // rbtn_ZuriTest on, checking rbtn_TimeTest leaves rbtn_TimeTest alone on. Unchecking does not
  // touch the others, so a group can end with none checked.
  void SetChecked(C c, bool on) override {
    if (on)
      for (const auto& group : kRadioGroups)
        if (group.contains(c))
          for (C other : group) checked[other] = false;
    checked[c] = on;
  }
  std::string Text(C c) const override { return text.contains(c) ? text.at(c) : std::string(); }
  void SetText(C c, const std::string& s) override { text[c] = s; }
  int Value(C c) const override { return value.contains(c) ? value.at(c) : 0; }
  void SetValue(C c, int v) override { value[c] = v; }
  std::vector<std::string> Items(C c) const override {
    return items.contains(c) ? items.at(c) : std::vector<std::string>{};
  }
  // A new list drops the selection but leaves the text of the control as it was.
  void SetItems(C c, const std::vector<std::string>& list) override {
    items[c] = list;
    itemIndex[c] = -1;
  }
  int ItemIndex(C c) const override { return itemIndex.contains(c) ? itemIndex.at(c) : -1; }
  // An index outside the list is stored as -1 and leaves the text alone. With two items, 1 selects
  // the second and copies its text, while 2 gives -1.
  void SetItemIndex(C c, int index) override {
    const auto list = Items(c);
    itemIndex[c] = index >= 0 && index < static_cast<int>(list.size()) ? index : -1;
    if (itemIndex[c] >= 0) text[c] = list[static_cast<std::size_t>(index)];
  }
  // Typing a text chooses the item that equals it, as a combo does.
  void Type(C c, const std::string& s) {
    text[c] = s;
    const auto list = Items(c);
    const auto it = std::find(list.begin(), list.end(), s);
    // The distance from the start is the index of the first equal item, so the earliest of two
    // duplicates wins. The comparison is exact, case included; a text without a match stays in the
    // control with index -1.
    itemIndex[c] = it == list.end() ? -1 : static_cast<int>(it - list.begin());
  }
  void SetAutoSize(C c, bool on) override { autoSize[c] = on; }
  // The enabled flag comes from the disabled set whatever the stored layout says. SetHeight and
  // SetWidth write to maps of their own and do not change this result.
  ControlLayout Layout(C c) const override {
    ControlLayout l = layout.contains(c) ? layout.at(c) : ControlLayout{};
    l.Enabled = Enabled(c);
    return l;
  }
  void SetHeight(C c, int h) override { height[c] = h; }
  void SetWidth(C c, int w) override { width[c] = w; }
  void SetVisible(C c, bool on) override { visible[c] = on; }
  void SetTabVisible(C c, bool on) override { tabVisible[c] = on; }
  void SetRunStatusText(int panel, const std::string& s) override { status[panel] = s; }
  void ShowDataManagement() override { ++managementShown; }

  // IAccessoryView over the same controls.
  int TroughItemIndex() const override { return ItemIndex(C::cbx_Trough); }
  void SetLidItems(const std::vector<std::string>& list) override { SetItems(C::cbx_Lid, list); }
  void SetLidItemIndex(int index) override { SetItemIndex(C::cbx_Lid, index); }
  int LidItemIndex() const override { return ItemIndex(C::cbx_Lid); }
  bool MaxStressEnabled() const override { return Enabled(C::nedt_MaxStress); }
  std::string MaxStressText() const override { return Text(C::nedt_MaxStress); }
  // The range is dropped, so a stress text outside it is neither clamped nor refused here.
  void SetMaxStressRange(double, double) override {}
  void SetMaxStressText(const std::string& s) override { SetText(C::nedt_MaxStress, s); }

  // The set-up panels aligned to the top with their sizes; pnl_LoadsGrid aligned left.
  FakeSetupView() {
    const std::pair<C, int> heights[] = {
        {C::pnl_Custom, 129},     {C::pnl_TestStress, 197}, {C::pnl_LocusConds, 64}, {C::pnl_StressStpts, 26},
        {C::pnl_CondStress, 48},  {C::pnl_TimeParm, 29},    {C::pnl_MaxStress, 26},  {C::pnl_TestOpts, 137},
        {C::pnl_Separate, 35},    {C::pnl_Tangent, 54},     {C::pnl_ConsStress, 30}};
    for (auto [c, h] : heights) layout[c] = {LayoutKind::Panel, LayoutAlign::Top, true, 1, h, 0, 0};
    layout[C::pnl_LoadsGrid] = {LayoutKind::Panel, LayoutAlign::Left, true, 0, 0, 1, 306};
    layout[C::lbl_DistUnit1] = {LayoutKind::StaticText, LayoutAlign::None, true, 0, 0, 0, 40};
    // Taken from AccessorySelection instead of written out, so the items follow its wording.
    // Trough 1 sits at index 0 and trough 2 at index 1.
    items[C::cbx_Trough] = {AccessorySelection::TroughItemText(1), AccessorySelection::TroughItemText(2)};
    items[C::cbx_TestMethod] = {"STANDARD", "CUSTOM"};
    // Written straight into the map, so the text of the combo stays empty; SetItemIndex would have
    // copied STANDARD into it.
    itemIndex[C::cbx_TestMethod] = 0;
    text[C::nedt_TSpeed] = "1.0";
    text[C::nedt_ASpeed] = "3.0";
    // The numeric edits start with their default values.
    text[C::nedt_EvenSpace] = "6";
    text[C::nedt_Time] = "54000";
    text[C::nedt_CondStress] = "0.33";
  }

  // Controls in one set exclude each other in SetChecked. A control in none of the sets acts as an
  // independent check box.
  inline static const std::set<C> kRadioGroups[] = {
      {C::rbtn_ZuriTest, C::rbtn_TimeTest, C::rbtn_WallTest, C::rbtn_DensTest},
      {C::rbtn_EvenSpace, C::rbtn_Progression},
      {C::rbtn_AutoNo, C::rbtn_ManualNo}};

  // The getters turn a missing key into a default. Reading a map with operator[] in a test adds
  // the key instead, and for itemIndex that gives 0, the first item, where ItemIndex would give
  // -1.
  std::map<C, std::string> caption, text;
  std::set<C> disabled;
  std::map<C, bool> checked, visible, tabVisible, autoSize;
  std::map<C, int> value, itemIndex, height, width;
  std::map<C, std::vector<std::string>> items;
  std::map<C, ControlLayout> layout;
  std::map<int, std::string> status;
  int managementShown = 0;
};

struct LogLines : ILogSink {
  void LogLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// A test database on a temporary folder with the built-in templates, kilopascals and
// millimetres as display units and the 6-inch trough with its vane lid.
class SetupDatabaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseBaseDisplayUnits();
    TroughIndex = 1;
    LidIndex = 1;
    root = testsupport::MakePrivateTempFolder("sarnix_setup");
    // The file name is appended to this string as it stands, so the slash has to be part of it.
    SharedFolder = root.string() + "/";
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
    MaintDate = clock.Now();
    module = std::make_unique<TData_Module>();
    RequeryWithParams(module->Qry_CustomTests);
    RequeryWithParams(module->Qry_StandTests);
    setup = std::make_unique<TestSetup>(*module, view, accessories);
    identity = std::make_unique<SampleIdentity>(*module, view);
    templates = std::make_unique<TemplateSelection>(*module, view, *setup, *identity);
  }
  // Users go before what they use: templates was given setup and identity, and all three were
  // given the module. The module goes before its database file is deleted, and the reset of the
  // globals keeps this test's settings out of the next one.
  void TearDown() override {
    templates.reset();
    identity.reset();
    setup.reset();
    module.reset();
    std::filesystem::remove_all(root);
    ResetProgramState();
  }

  // Fills cbx_TestName from the custom templates, as the main window does at start-up.
  void FillTestNames() {
    TStringList list;
    FillStringsFromField(list, "TestTemplateName", module->Qry_CustomTests);
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list[i]);
    view.SetItems(SetupControl::cbx_TestName, names);
    // With no custom templates the list is empty, so index 0 is out of range and the view records
    // -1.
    view.SetItemIndex(SetupControl::cbx_TestName, 0);
  }

  // Rows of a table straight from the database file.
  int CountRows(const std::string& table, const std::string& where = "1 = 1") {
    TDbQuery q;
    q.Connection = &module->SX_Connect;
    // The quotes allow table names with spaces. The condition is pasted in as SQL, and the default
    // 1 = 1 matches every row.
    q.SQL.Add("SELECT COUNT(*) AS N FROM \"" + table + "\" WHERE " + where);
    q.Open();
    return static_cast<int>(q.FieldByName("N").AsInteger());
  }

  // Declaration order matters: clock, dialogs and log are built before the scoped objects that use
  // them and destroyed after them, and the view likewise outlives the accessories.
  VirtualClock clock{45000.5};
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  LogLines log;
  ScopedProgramLog useLog{log};
  ScopedFormatSettings pinned;
  std::filesystem::path root;
  // Held by pointer because it can be built only in SetUp, once the database file exists.
  std::unique_ptr<TData_Module> module;
  FakeSetupView view;
  AccessorySelection accessories{view};
  std::unique_ptr<TestSetup> setup;
  std::unique_ptr<SampleIdentity> identity;
  std::unique_ptr<TemplateSelection> templates;
};
