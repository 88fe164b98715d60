#pragma once
// The controls of the "Test Method" and "Sample Information" tool windows as the set-up logic
// reaches them: each control by its design name, with the few properties the handlers read and
// write. The main window implements the view over its widgets; setting a value through it fires
// no handler.
#include <initializer_list>
#include <string>
#include <vector>

enum class SetupControl {
  // Test method.
  cbx_TestMethod, StandardGrp, pnl_Custom, test_tlbr, cbx_TestName,
  TestTypeGrp, rbtn_ZuriTest, rbtn_TimeTest, rbtn_WallTest, rbtn_DensTest,
  // Stresses.
  pnl_TestStress, pnl_LocusConds, lbl_NumConds, ConsLoad_spin, rbtn_EvenSpace, rbtn_Progression, nedt_EvenSpace,
  lbl_DistUnit1, pnl_StressStpts, lbl_NumStresses, OverCons_spin, pnl_CondStress, lbl_CondStress1, nedt_CondStress,
  lbl_CondStress2, pnl_TimeParm, nedt_Time, pnl_MaxStress, nedt_MaxStress, ckbx_CustMaxStr,
  // Options.
  pnl_TestOpts, pnl_Opts, pnl_Separate, ckbx_SeparateSamp, pnl_Tangent, ckbx_Repeat, ckbx_Tangent, pnl_ConsStress,
  ckbx_ConsStress,
  // Speeds.
  nedt_TSpeed, nedt_ASpeed,
  // Accessories.
  cbx_Trough, cbx_Lid,
  // Step table: the panel, the grid columns (Title) and the header sections (Caption).
  pnl_LoadsGrid, LoadsGrid_StepNumber, LoadsGrid_LocusNo, LoadsGrid_DispCStpt, LoadsGrid_DispSStpt,
  hdr_LoadsGrid_Section0, hdr_LoadsGrid_Section1, hdr_LoadsGrid_Section2, hdr_LoadsGrid_Section3,
  // Sample identity.
  sample_tlbr, cbx_SampName, cbx_ProdName, cbx_BatchNo, cbx_SampNo, rbtn_AutoNo, rbtn_ManualNo, NotesMemo,
};

// What ShowControls needs to know of a control.
enum class LayoutKind { Panel, HeaderSection, StaticText, Toolbar, GridColumn, TabSheet, Other };
enum class LayoutAlign { None, Top, Bottom, Left, Right, Client };

struct ControlLayout {
  LayoutKind Kind = LayoutKind::Other;
  LayoutAlign Align = LayoutAlign::None;
  bool Enabled = true;
  // Size constraints (a header section's minimum and maximum width in the width pair).
  int MinHeight = 0, MaxHeight = 0, MinWidth = 0, MaxWidth = 0;
};

class ITestSetupView {
public:
  virtual ~ITestSetupView() = default;

  // Caption of a label, button or header section; title of a grid column.
  virtual void SetCaption(SetupControl control, const std::string& caption) = 0;
  virtual bool Enabled(SetupControl control) const = 0;
  virtual void SetEnabled(SetupControl control, bool enabled) = 0;
  // Check boxes and radio buttons; checking a radio button clears the others of its group.
  virtual bool Checked(SetupControl control) const = 0;
  virtual void SetChecked(SetupControl control, bool checked) = 0;
  // Edits, memos and the typed text of combos.
  virtual std::string Text(SetupControl control) const = 0;
  virtual void SetText(SetupControl control, const std::string& text) = 0;
  // Spin edits.
  virtual int Value(SetupControl control) const = 0;
  virtual void SetValue(SetupControl control, int value) = 0;
  // Combos and radio groups. Choosing an item shows its text; -1 chooses none and leaves the
  // text as it is.
  virtual std::vector<std::string> Items(SetupControl control) const = 0;
  virtual void SetItems(SetupControl control, const std::vector<std::string>& items) = 0;
  virtual int ItemIndex(SetupControl control) const = 0;
  virtual void SetItemIndex(SetupControl control, int index) = 0;
  // Panels that size themselves to their contents.
  virtual void SetAutoSize(SetupControl control, bool autoSize) = 0;

  // Layout, for ShowControls.
  virtual ControlLayout Layout(SetupControl control) const = 0;
  virtual void SetHeight(SetupControl control, int height) = 0;
  virtual void SetWidth(SetupControl control, int width) = 0;
  virtual void SetVisible(SetupControl control, bool visible) = 0;
  virtual void SetTabVisible(SetupControl control, bool visible) = 0;

  // A panel of the main window's status bar of the run ("running_stat").
  virtual void SetRunStatusText(int panel, const std::string& text) = 0;
  // The data management wizard, shown modally.
  virtual void ShowDataManagement() = 0;
};

// Shows or collapses the controls in order: a panel aligned to the top or bottom gets its
// maximum height when shown and enabled, else its minimum height (left or right: the widths;
// other alignments are left alone); header sections and static texts take their maximum or
// minimum width; toolbars and grid columns are visible = show; a tab sheet's tab and any other
// control are visible = show and enabled. A collapsed panel keeps its minimum size, so its
// place in the layout stays.
void ShowControls(ITestSetupView& view, bool show, std::initializer_list<SetupControl> controls);

// True when the name begins with a letter or a digit (the letters of the Western code page
// included), as a user's template name must.
bool StartsWithLetterOrDigit(const std::string& name);
