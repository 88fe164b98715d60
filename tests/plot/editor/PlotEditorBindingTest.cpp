// The binding table of an editor page: controls built into tabs and sub-pages with their
// component names, silent loading, writing in row order, the refusal of a numeric field that
// holds no number, name combos filled through the form's callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clock.h"
#include "PlotComponent.h"
#include "PlotEditorBinding.h"
#include "PlotInput.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"
#include "xEditorButtons.h"
#include "xEditorChoices.h"
#include "xEditorEdit.h"
#include "xEditorForm.h"

// The test rows name only the fields they need, as the page tables do.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace plottest;
using BindKind = TxBindKind;

// Each row gives the tab path, the control kind, the caption and the property, then optionally the
// combo items, row flags, a group caption and the source of names. The group caption is put before
// the row's own caption in messages, so "Line" and "Width" are reported as "Line Width". The order
// of the rows is the order of writing, which one test compares in full, so moving a row changes
// that expectation.
std::vector<TxBindingRow> LimitRows() {
  return {
      {{"General"}, BindKind::StringEdit, "Name", "Name"},
      {{"General"}, BindKind::CheckBox, "Visible", "Visible"},
      {{"General"}, BindKind::IntegerUpDown, "Layer", "Layer"},
      {{"General"}, BindKind::Combo, "Style", "Style", {"Line X", "Line Y", "Band X", "Band Y", "Poly Band X", "Poly Band Y"}},
      {{"General"}, BindKind::FloatConverter, "Line 1 Position", "Line1Position"},
      {{"General"}, BindKind::FloatEdit, "Line 2 Position", "Line2Position"},
      {{"General"}, BindKind::IntegerEdit, "Width", "LineWidth", {}, 0, "Line"},
      {{"General"}, BindKind::Color, "Color", "Color"},
      {{"Axes", "X"}, BindKind::NameCombo, "X-Axis Name", "XAxisName", {}, 0, "", TxNameSource::XAxes},
      {{"Axes", "Y"}, BindKind::NameCombo, "Y-Axis Name", "YAxisName", {}, 0, "", TxNameSource::YAxesAll},
      {{"General"}, BindKind::IntegerUpDown, "Layer", "Layer"},  // written a second time
  };
}

class PlotEditorBindingTest : public testing::Test {
protected:
  // The callbacks are set before Build and capture this, so they reach the fixture's limit, log
  // and counter. The limit is borrowed from the plot, which has to outlive its use here.
  void SetUp() override {
    limit = plot.Limit(plot.AddLimit());
    // Returns bare axis names only. The "<None>" and "<All>" entries the combos show are added by
    // the binding itself, depending on the source kind. A source that is not one of the two X
    // kinds is answered with the Y axes.
    binding.NameSource = [this](TxNameSource source) {
      std::vector<std::string> names;
      const bool x = source == TxNameSource::XAxes || source == TxNameSource::XAxesAll;
      const int n = x ? plot.XAxisCount() : plot.YAxisCount();
      for (int i = 0; i < n; ++i) names.push_back(x ? plot.XAxis(i)->Name() : plot.YAxis(i)->Name());
      return names;
    };
    // Just the one marker is translated, so a test can tell "<Keine>", which went through the
    // callback, from "<All>", which came back unchanged.
    binding.Translate = [](const std::string& s) { return s == "<None>" ? "<Keine>" : s; };
    binding.OnWrite = [this](const std::string& p) { written.push_back(p); };
    // The counter rises before the write and whatever Commit returns, so it counts requests to
    // commit, not successful writes.
    binding.OnCommit = [this] {
      ++commits;
      binding.Commit(*limit);
    };
    binding.Build(form, host);
  }
  TxComponentEditorEdit* Edit(const std::string& p) { return binding.Control<TxComponentEditorEdit>(p); }

  // Members are built in this order and destroyed in reverse. The clock and the dialog service are
  // therefore in place before the plot and the form exist and are still there when those go.
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  TxXYPlot plot;
  TxCustomEditorForm form;
  // Declared after the form that is its owner and parent, so it is destroyed first, while the form
  // is still alive.
  TxComponentEditorPageControl host{&form, &form};
  TxPlotEditorBinding binding{"Limit", LimitRows(), {{"General"}, {"Axes"}}};
  TxPlotLimit* limit = nullptr;
  std::vector<std::string> written;
  int commits = 0;
};

TEST_F(PlotEditorBindingTest, BuildsTabsSubPagesAndNamedControlsOwnedByTheForm) {
  ASSERT_EQ(host.count(), 2);
  EXPECT_EQ(host.tabText(0).toStdString(), "General");
  EXPECT_EQ(host.tabText(1).toStdString(), "Axes");
  // The sub-pages are found by the path of their parent tab. The rows with {"Axes", "X"} and
  // {"Axes", "Y"} make the two tabs inside "Axes".
  TxComponentEditorPageControl* axes = binding.SubPages({"Axes"});
  ASSERT_NE(axes, nullptr);
  EXPECT_EQ(axes->count(), 2);
  EXPECT_EQ(axes->tabText(1).toStdString(), "Y");
  EXPECT_EQ(axes->Name(), "LimitAxesPageControl");
  // A component name is the binding's name, the property and a suffix for the control. One row can
  // make two components: the up-down row gives LimitLayerEdit and LimitLayerUpDown, the converter
  // row an edit and a picker.
  for (const char* name : {"LimitNameEdit", "LimitVisibleCheckBox", "LimitLayerEdit", "LimitLayerUpDown",
                           "LimitStyleComboBox", "LimitLine1PositionEdit", "LimitLine1PositionValueConverterPicker",
                           "LimitColorColorPicker", "LimitXAxisNameComboBox"})
    EXPECT_NE(form.FindComponent(name), nullptr) << name;
  // The second Layer row built no second control.
  EXPECT_EQ(binding.Find("Layer"), binding.Find("LimitLayerEdit"));
}

TEST_F(PlotEditorBindingTest, LoadsSilentlyAndCommitWritesEveryRowInOrder) {
  // Both values are set on the object before Load. xplsBandX must come back as index 2, because
  // "Band X" is the third entry of the Style row's list.
  limit->SetLine1Position(12.5);
  limit->SetStyle(xplsBandX);
  binding.Load(*limit);
  EXPECT_EQ(Edit("Line1Position")->AsString(), "12.5");
  EXPECT_EQ(binding.Control<TxComponentEditorComboBox>("Style")->ItemIndex(), 2);
  EXPECT_EQ(binding.Control<TxComponentEditorComboBox>("XAxisName")->Text(), "X-Axis 1");
  // Filling the controls must not look like user input, or loading a page would at once write it
  // back to the object.
  EXPECT_EQ(commits, 0);
  EXPECT_TRUE(written.empty());

  // Blanks around a number are accepted: " 40 " is written as 40. A text of blanks alone is
  // refused, as the next test shows.
  Edit("Line2Position")->setText(" 40 ");
  Key(*Edit("Line2Position"), Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(limit->Line2Position(), 40);
  // One Return in a single field writes the whole page. Layer appears third and again last, since
  // both of its rows are written although they share one control.
  EXPECT_EQ(written, (std::vector<std::string>{"Name", "Visible", "Layer", "Style", "Line1Position", "Line2Position",
                                               "LineWidth", "Color", "XAxisName", "YAxisName", "Layer"}));
}

TEST_F(PlotEditorBindingTest, ANumericFieldWithoutANumberIsRefusedRestoredAndNothingIsWritten) {
  struct Case {
    const char* property;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"Line1Position", "abc", "Line 1 Position: 'abc' is not a number."},
      {"Line1Position", "   ", "Line 1 Position: '   ' is not a number."},
      {"LineWidth", "2.5", "Line Width: '2.5' is not a number."},  // the group's caption leads
      {"Layer", "", "Layer: '' is not a number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    // Loading again in each pass also discards the "renamed" text left by the pass before, so the
    // cases do not depend on each other.
    binding.Load(*limit);
    const std::string before = Edit(c.property)->AsString();
    Edit("Name")->setText("renamed");  // typed elsewhere on the page, not yet committed
    written.clear();
    dialogs.Clear();
    Edit(c.property)->setText(c.text);
    Edit(c.property)->Commit();
    EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(written.empty());
    // Name is the first row and would be written before any of the refused fields. That it keeps
    // its value shows that the numbers are checked before the first write, not while writing.
    EXPECT_EQ(limit->Name(), "Limit 1") << "nothing of the page is written";
    EXPECT_EQ(Edit(c.property)->AsString(), before);
    // The committed text must match the restored one as well, otherwise the field would still
    // count as changed.
    EXPECT_EQ(Edit(c.property)->CommittedText(), before);
  }
}

TEST_F(PlotEditorBindingTest, AnUntouchedFloatFieldWritesBackTheExactValue) {
  // The comparison below is for exact equality of doubles. A write that went through a shortened
  // text of the number would fail it.
  const double exact = 46012.123456789012345;
  limit->SetLine1Position(exact);
  binding.Load(*limit);
  ASSERT_TRUE(binding.Commit(*limit));
  EXPECT_EQ(limit->Line1Position(), exact);
}

TEST_F(PlotEditorBindingTest, NameCombosListTheSourceWithTranslatedMarkersAndWriteTheSelectedText) {
  // With a second Y axis the list reads marker, first axis, second axis, "<All>", so index 2 used
  // below is an axis. With one axis it would be "<All>".
  plot.AddYAxis();
  binding.Load(*limit);
  auto* x = binding.Control<TxComponentEditorComboBox>("XAxisName");
  auto* y = binding.Control<TxComponentEditorComboBox>("YAxisName");
  auto items = [](TxComponentEditorComboBox* c) {
    std::vector<std::string> v;
    for (int i = 0; i < c->count(); ++i) v.push_back(c->itemText(i).toStdString());
    return v;
  };
  EXPECT_EQ(items(x), (std::vector<std::string>{"<Keine>", "X-Axis 1"}));
  EXPECT_EQ(items(y), (std::vector<std::string>{"<Keine>", "Y-Axis 1", plot.YAxis(1)->Name(), "<All>"}));
  EXPECT_EQ(y->Text(), "Y-Axis 1");

  // A drop-down refills the list and keeps the choice; a renamed axis shows its new name.
  plot.YAxis(0)->SetName("Pressure");
  y->SetItemIndex(2);
  binding.RefillNameCombo("YAxisName");
  EXPECT_EQ(items(y)[1], "Pressure");
  EXPECT_EQ(y->Text(), plot.YAxis(1)->Name());

  // A rename refills the combos that showed the old name, showing the new one.
  plot.XAxis(0)->SetName("Time");
  // The axis already has its new name here, so the old one must be passed in: it is how a combo
  // still showing "X-Axis 1" is recognised. The Y combo shows another name and keeps its choice.
  binding.RenameInNameCombos("X-Axis 1", "Time");
  EXPECT_EQ(x->Text(), "Time");
  EXPECT_EQ(items(x), (std::vector<std::string>{"<Keine>", "Time"}));
  EXPECT_EQ(y->Text(), plot.YAxis(1)->Name());

  y->SetItemIndex(0);
  binding.Commit(*limit);
  // The shown text is stored as it is, with no translation back to "<None>".
  EXPECT_EQ(limit->YAxisName(), "<Keine>");
}

TEST_F(PlotEditorBindingTest, SkippedRowsAreNeitherLoadedNorWritten) {
  TxPlotEditorBinding flagged{"Flagged",
                              {{{"General"}, BindKind::StringEdit, "Name", "Name"},
                               {{"General"}, BindKind::CheckBox, "Visible", "Visible", {}, xbrStripChart}}};
  TxComponentEditorPageControl other{&form, &form};
  flagged.Build(form, other);
  std::vector<std::string> log;
  flagged.OnWrite = [&](const std::string& p) { log.push_back(p); };
  limit->SetVisible(false);
  // The box is set to the opposite of the limit's value, so either direction would show: a load
  // would clear the box, a write would make the limit visible. The flag passed to Load and Commit
  // matches the one in the Visible row and leaves that row out.
  flagged.Control<TxComponentEditorCheckBox>("Visible")->SetCheckedSilently(true);
  flagged.Load(*limit, xbrStripChart);
  EXPECT_TRUE(flagged.Control<TxComponentEditorCheckBox>("Visible")->Checked());
  flagged.Commit(*limit, xbrStripChart);
  EXPECT_EQ(log, std::vector<std::string>{"Name"});
  EXPECT_FALSE(limit->Visible());
}

}  // namespace
