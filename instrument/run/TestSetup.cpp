/*
 * Moves a test set-up between template rows, on-screen controls, settings in base units and the
 * step table. SelectTestTemplate reads a row, runs TestTypeClick to lay out the panels for its
 * type and then fills the controls; from there the controls hold the set-up, and ReadTestSetup
 * collects it again for btn_DispStressesClick. SetupTestType, TroughIndex and LidIndex live
 * outside the class, so they must be current before anything is derived from them. Setting a
 * control through the view fires no handler, which is why dependent steps are called explicitly
 * here.
 */
#include "TestSetup.h"

#include <algorithm>

#include "AccessorySelection.h"
#include "Accessories.h"
#include "BuiltInTemplates.h"
#include "ConvUtils.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "FloatFormat.h"
#include "NumberHelpers.h"
#include "ProgramState.h"
#include "StepResults.h"
#include "TestStressesTable.h"
#include "Units.h"

namespace {

using enum SetupControl;

// Set-up numbers: fixed notation, 7 significant digits.
std::string SetupText(double value, int places) { return FloatToStrF(value, ffFixed, 7, places); }

// Converts from the base unit to the display unit and rounds to the entry's DisplayPlaces. The
// value is narrowed to float first, in keeping with the seven digits of SetupText.
std::string ToDisplayText(int entry, double baseValue) {
  const UnitTypeRec& unit = UnitTypes[entry];
  return SetupText(ConvertUnitValue(unit, true, static_cast<float>(baseValue)), unit.DisplayPlaces);
}

// The way back to base units. It starts from rounded text, so a round trip is not exact: with two
// places, 12.346 is shown as 12.35 and read back as 12.35.
float FromDisplayText(int entry, const std::string& text) {
  return ConvertUnitValue(UnitTypes[entry], false, static_cast<float>(TolerantStrToFloat(text)));
}

// Indexed by the stored test type, so the order must follow the type values; a button's tag is its
// index here plus one.
constexpr SetupControl kTestTypeButtons[] = {rbtn_ZuriTest, rbtn_TimeTest, rbtn_WallTest, rbtn_DensTest};

}  // namespace

// ------------------------------------------------------------------ layout

void ShowControls(ITestSetupView& view, bool show, std::initializer_list<SetupControl> controls) {
  for (SetupControl c : controls) {
    const ControlLayout l = view.Layout(c);
    switch (l.Kind) {
      case LayoutKind::Panel: {
        // A disabled panel stays collapsed even when it is asked to show.
        const bool open = show && l.Enabled;
        if (l.Align == LayoutAlign::Top || l.Align == LayoutAlign::Bottom)
          view.SetHeight(c, open ? l.MaxHeight : l.MinHeight);
        else if (l.Align == LayoutAlign::Left || l.Align == LayoutAlign::Right)
          view.SetWidth(c, open ? l.MaxWidth : l.MinWidth);
        break;
      }
      case LayoutKind::HeaderSection:
      case LayoutKind::StaticText:
        view.SetWidth(c, show ? l.MaxWidth : l.MinWidth);
        break;
      case LayoutKind::Toolbar:
      case LayoutKind::GridColumn:
        view.SetVisible(c, show);
        break;
      case LayoutKind::TabSheet:
        view.SetTabVisible(c, show && l.Enabled);
        break;
      case LayoutKind::Other:
        view.SetVisible(c, show && l.Enabled);
        break;
    }
  }
}

bool StartsWithLetterOrDigit(const std::string& name) {
  if (name.empty()) return false;
  // Plain char may be signed, and a byte such as 0xC3 would then be negative and pass the ASCII
  // test below.
  const auto b0 = static_cast<unsigned char>(name[0]);
  if (b0 < 0x80) return (b0 >= '0' && b0 <= '9') || (b0 >= 'A' && b0 <= 'Z') || (b0 >= 'a' && b0 <= 'z');
  // A two-byte UTF-8 character: the letters the Western code page holds.
  if ((b0 & 0xE0) != 0xC0 || name.size() < 2 || (static_cast<unsigned char>(name[1]) & 0xC0) != 0x80) return false;
  // Five bits of the lead byte and six of the second form the code point: C3 A9 gives 0xC0 | 0x29
  // = 0xE9, the letter é.
  const unsigned cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(name[1]) & 0x3Fu);
  // 0xD7 and 0xF7 are the multiplication and division signs, the two non-letters in this range.
  if (cp >= 0xC0 && cp <= 0xFF) return cp != 0xD7 && cp != 0xF7;
  switch (cp) {
    case 0xAA: case 0xB5: case 0xBA:            // ª µ º
    case 0x152: case 0x153: case 0x160: case 0x161:  // Œ œ Š š
    case 0x178: case 0x17D: case 0x17E:         // Ÿ Ž ž
      return true;
    default:
      return false;
  }
}

// ------------------------------------------------------------------ set-up

double TestSetup::DefaultMaxStress() {
  // Depends on SetupTestType, so the type has to be set before this is called. If the full load
  // gave 48 kPa, a time consolidated test would get 24.
  const double full = LoadToStress(5000);
  return SetupTestType == ttTimeZuriFunction ? full / 2 : full;
}

void TestSetup::TestTypeClick(int tag) {
  // Tags run from 1 and types from 0. This comes first because the switch below and the lid list
  // depend on the type.
  SetupTestType = static_cast<std::uint8_t>(tag - 1);
  // Automatic sizing is off while the child panels change size, and is turned back on once the
  // layout is settled.
  view_.SetAutoSize(pnl_TestOpts, false);
  view_.SetAutoSize(pnl_TestStress, false);
  // Everything a type may show is collapsed first, so each case names only what it needs. The step
  // grid goes too, since its rows may belong to the previous type; btn_DispStressesClick brings it
  // back.
  ShowControls(view_, false,
               {pnl_LoadsGrid, pnl_LocusConds, pnl_TimeParm, pnl_CondStress, pnl_TestOpts, pnl_Tangent, pnl_ConsStress,
                nedt_EvenSpace, lbl_DistUnit1});
  // The captions are reset to the flow function wording each time, because the wall friction case
  // overwrites them.
  view_.SetCaption(lbl_NumConds, "# of Consolidation Stresses");
  view_.SetCaption(rbtn_EvenSpace, "Even Spacing");
  view_.SetCaption(rbtn_Progression, "Geometric Spacing");
  view_.SetCaption(lbl_NumStresses, "# of Overconsolidation Stresses");
  view_.SetCaption(lbl_CondStress1, "Test the Time Consolidation at");
  view_.SetCaption(lbl_CondStress2, "of the Consolidation Stress");
  switch (SetupTestType) {
    case ttZuriFunction:
      ShowControls(view_, true, {pnl_LocusConds, pnl_TestOpts, pnl_Tangent, pnl_ConsStress});
      break;
    case ttTimeZuriFunction:
      ShowControls(view_, true, {pnl_LocusConds, pnl_TimeParm, pnl_CondStress, pnl_TestOpts, pnl_Tangent});
      break;
    case ttWallFriction:
      ShowControls(view_, true, {pnl_LocusConds, pnl_CondStress, nedt_EvenSpace, lbl_DistUnit1, pnl_TestOpts});
      view_.SetCaption(lbl_NumConds, "# of Displacement Levels");
      view_.SetCaption(rbtn_EvenSpace, "Even Spacing of");
      view_.SetCaption(rbtn_Progression, "Doubling Progression");
      view_.SetCaption(lbl_NumStresses, "# of Stress Setpoints");
      view_.SetCaption(lbl_CondStress1, "Run Wall Displacements at");
      view_.SetCaption(lbl_CondStress2, "of the Maximum Stress");
      break;
    default:
      view_.SetCaption(lbl_NumStresses, "# of Stress Setpoints");
      break;
  }
  // A bulk density test leaves pnl_TestOpts collapsed, so its automatic sizing stays off and
  // cannot stretch it again.
  if (SetupTestType <= ttWallFriction) view_.SetAutoSize(pnl_TestOpts, true);
  accessories_.FillLidList();
  view_.SetAutoSize(pnl_TestStress, true);
}

void TestSetup::cbx_TestMethodChange() {
  // No selection (-1) counts as the standard method.
  customMethod_ = view_.ItemIndex(cbx_TestMethod) == 1;
  ShowControls(view_, !customMethod_, {StandardGrp});
  ShowControls(view_, customMethod_, {pnl_Custom});
  // The standard methods show their settings but cannot be changed.
  view_.SetEnabled(pnl_Opts, customMethod_ && !SecureMode);
  // SecureMode locks both panels for custom methods as well.
  view_.SetEnabled(pnl_TestStress, customMethod_ && !SecureMode);
  if (customMethod_) {
    const std::vector<std::string> items = view_.Items(cbx_TestName);
    const std::string text = view_.Text(cbx_TestName);
    bool listed = false;
    for (const std::string& item : items) listed = listed || item == text;
    // Text that is not in the list is replaced by the first item. The comparison is exact, unlike
    // the search in SelectTestTemplate, so a difference in case alone also falls back. With an
    // empty list the text stays and the search below decides.
    if (!listed) view_.SetItemIndex(cbx_TestName, items.empty() ? -1 : 0);
    cbx_TestNameSelect();
  } else {
    StandTestClick();
  }
}

void TestSetup::StandTestClick() {
  const int item = view_.ItemIndex(StandardGrp);
  // Item n stands for entry n + 1, as entry 0 is not offered. With five entries, items 0 to 3 are
  // accepted, while 4 and -1 do nothing.
  if (item < 0 || item + 1 >= static_cast<int>(BuiltInTests.size())) return;
  SelectTestTemplate(BuiltInTests[static_cast<std::size_t>(item) + 1].Name, module_.Qry_StandTests);
}

void TestSetup::cbx_TestNameSelect() { SelectTestTemplate(view_.Text(cbx_TestName), module_.Qry_CustomTests); }

bool TestSetup::SelectTestTemplate(const std::string& name, TDataSet& dataSet) {
  if (!dataSet.Active()) dataSet.Open();
  // Unsaved changes, in the current row or batched, are dropped before the search moves the
  // cursor.
  dataSet.Cancel();
  if (dataSet.UpdatesPending()) dataSet.CancelBatch();
  // When the name is missing, the set-up and lastTestTemplate_ keep their previous values.
  if (!dataSet.Locate("TestTemplateName", {Variant(name)}, loCaseInsensitive)) {
    ReportDataError("Record Not Found");
    return false;
  }
  // Read the row first: the handlers run below may move other datasets, never this one, but
  // the values are all taken before the set-up changes.
  const std::string trough = dataSet.FieldByName("Trough").AsString();
  const std::string lid = dataSet.FieldByName("Lid").AsString();
  const int testType = static_cast<int>(dataSet.FieldByName("TestType").AsInteger());
  const auto options = static_cast<std::uint8_t>(dataSet.FieldByName("OptionsSet").AsInteger());
  const auto options2 = static_cast<std::uint8_t>(dataSet.FieldByName("OptionsSet2").AsInteger());
  const double maxStress = dataSet.FieldByName("MaxStress").AsFloat();
  const double conditionValue = dataSet.FieldByName("ConditionValue").AsFloat();
  const int conditionCount = static_cast<int>(dataSet.FieldByName("ConditionCount").AsInteger());
  const int stressCount = static_cast<int>(dataSet.FieldByName("StressCount").AsInteger());
  const double conditionStress = dataSet.FieldByName("ConditionStress").AsFloat();

  TroughIndex = static_cast<std::uint8_t>(AccessorySelection::TroughIndexOfPartNo(trough));
  LidIndex = static_cast<std::uint8_t>(AccessorySelection::LidIndexOfPartNo(lid));
  // The indexes count from 1 and the combo from 0, so index 0 selects no item.
  view_.SetItemIndex(cbx_Trough, TroughIndex - 1);
  accessories_.cbx_TroughSelect();

  // A stored type outside 0..3 is taken as a flow function test rather than left half applied.
  const int type = testType >= ttZuriFunction && testType <= ttBulkDensity ? testType : ttZuriFunction;
  view_.SetChecked(kTestTypeButtons[type], true);
  // Checking the button does not run its handler, so it is called here with the matching tag: type
  // 2 checks rbtn_WallTest and passes tag 3.
  TestTypeClick(type + 1);

  view_.SetChecked(ckbx_SeparateSamp, HasOption(options, toSeparateSamples));
  const bool even = HasOption(options, toEvenSpacing);
  view_.SetChecked(rbtn_EvenSpace, even);
  view_.SetChecked(rbtn_Progression, !even);
  view_.SetChecked(ckbx_Repeat, HasOption(options, toRepeat));
  view_.SetChecked(ckbx_Tangent, HasOption(options, toTangent));
  view_.SetChecked(ckbx_ConsStress, (options2 & toSkipRepeatConsolidation) != 0);
  const bool custom = HasOption(options, toCustomMaxStress);
  view_.SetChecked(ckbx_CustMaxStr, custom);
  // The entry follows its box as the box's own handler would have it.
  view_.SetEnabled(nedt_MaxStress, custom);

  // Must come after TestTypeClick, because DefaultMaxStress halves its result according to the new
  // type. The stored maximum is used only when the custom option is set.
  view_.SetText(nedt_MaxStress, ToDisplayText(utSetupStress, custom ? maxStress : DefaultMaxStress()));
  // One stored field serves two meanings: a displacement spacing for wall friction, a time for the
  // other types. The box that is not used keeps its old text.
  if (type == ttWallFriction)
    view_.SetText(nedt_EvenSpace, ToDisplayText(utDimension, conditionValue));
  else
    view_.SetText(nedt_Time, ToDisplayText(utStepTime, conditionValue));

  view_.SetValue(ConsLoad_spin, conditionCount);
  view_.SetValue(OverCons_spin, stressCount);
  view_.SetText(nedt_CondStress, SetupText(conditionStress, 2));
  // Recorded last, once the whole row has been applied, and with the caller's spelling rather than
  // the stored one.
  lastTestTemplate_ = name;
  return true;
}

void TestSetup::ckbx_CustMaxStrClick() {
  const bool custom = view_.Checked(ckbx_CustMaxStr);
  view_.SetEnabled(nedt_MaxStress, custom);
  // Checking the box leaves the present text as the starting point for editing; only unchecking
  // replaces it.
  if (custom) return;
  const UnitTypeRec& unit = UnitTypes[utSetupStress];
  view_.SetText(nedt_MaxStress,
                SetupText(Convert(DefaultMaxStress(), unit.BaseType, unit.DisplayType), unit.DisplayPlaces));
}

TestSettings TestSetup::ReadTestSetup() const {
  TestSettings s;
  s.TestType = SetupTestType;
  // The flags are added, not or-ed, so each must be a distinct bit and be added at most once. An
  // unchecked rbtn_EvenSpace stands for the progression.
  int options = 0;
  if (view_.Checked(ckbx_SeparateSamp)) options += toSeparateSamples;
  if (view_.Checked(rbtn_EvenSpace)) options += toEvenSpacing;
  if (view_.Checked(ckbx_Repeat)) options += toRepeat;
  if (view_.Checked(ckbx_Tangent)) options += toTangent;
  if (view_.Checked(ckbx_CustMaxStr)) options += toCustomMaxStress;
  s.OptionsSet = static_cast<std::uint8_t>(options);
  s.OptionsSet2 = view_.Checked(ckbx_ConsStress) ? toSkipRepeatConsolidation : 0;
  s.MaxStress = FromDisplayText(utSetupStress, view_.Text(nedt_MaxStress));
  // The counts are kept in one byte, so the range of both spin edits has to stay within 0 to 255.
  s.ConditionCount = static_cast<std::uint8_t>(view_.Value(ConsLoad_spin));
  s.StressCount = static_cast<std::uint8_t>(view_.Value(OverCons_spin));
  // A fraction of the main stress, capped at the whole: 1.5 is read as 1.
  s.ConditionStress = std::min(1.0f, static_cast<float>(TolerantStrToFloat(view_.Text(nedt_CondStress))));
  // Spacing and time are both read whatever the test type, so even a hidden box must hold a number
  // or the read raises.
  s.SpacingValue = FromDisplayText(utDimension, view_.Text(nedt_EvenSpace));
  s.ConditionTime = FromDisplayText(utStepTime, view_.Text(nedt_Time));
  // The speeds are taken as typed, with no unit conversion.
  s.TorsionSpeed = static_cast<float>(TolerantStrToFloat(view_.Text(nedt_TSpeed)));
  s.AxialSpeed = static_cast<float>(TolerantStrToFloat(view_.Text(nedt_ASpeed)));
  return s;
}

StepTable TestSetup::btn_DispStressesClick() {
  // Reading, building and writing come before any change to the grid, so an exception in one of
  // them leaves the titles and the estimate as they were.
  const TestSettings settings = ReadTestSetup();
  StepTable table = BuildStepTable(settings);
  TDataSet& steps = module_.Qry_TestStresses;
  if (!steps.Active()) steps.Open();
  WriteTestStresses(steps, table, settings.TestType);

  // All columns are shown again first, since an earlier bulk density table may have hidden the
  // condition column.
  for (SetupControl c : {LoadsGrid_StepNumber, LoadsGrid_LocusNo, LoadsGrid_DispCStpt, LoadsGrid_DispSStpt})
    view_.SetVisible(c, true);
  const std::string stress = "(" + UnitTypes[utNormalStress].Caption + ")";
  const std::string distance = "(" + UnitTypes[utDistance].Caption + ")";
  view_.SetCaption(LoadsGrid_DispSStpt, stress);
  switch (settings.TestType) {
    case ttZuriFunction:
    case ttTimeZuriFunction:
      view_.SetCaption(LoadsGrid_DispCStpt, stress);
      view_.SetCaption(hdr_LoadsGrid_Section2, "Consolidation Setpoint");
      view_.SetCaption(hdr_LoadsGrid_Section3, "Overconsolidation Setpoint");
      break;
    case ttWallFriction:
      view_.SetCaption(LoadsGrid_DispCStpt, distance);
      view_.SetCaption(hdr_LoadsGrid_Section2, "Displacement Level");
      view_.SetCaption(hdr_LoadsGrid_Section3, "Stress Setpoint");
      break;
    default:
      view_.SetVisible(LoadsGrid_DispCStpt, false);
      view_.SetCaption(hdr_LoadsGrid_Section2, "Stress Setpoint");
      view_.SetCaption(hdr_LoadsGrid_Section3, "");
      break;
  }
  ShowControls(view_, true, {pnl_LoadsGrid});

  // The leading :: selects the free function; without it the member of the same name would hide
  // it.
  estimatedTestSeconds_ = ::EstimatedTestSeconds(table.Rows);
  view_.SetRunStatusText(4, "Estimated Total Time:");
  view_.SetRunStatusText(5, SecondsToTimeText(0, true, estimatedTestSeconds_));
  // Appending leaves the cursor on the last row, so it is moved back for the grid to start at the
  // first step.
  steps.First();
  return table;
}
