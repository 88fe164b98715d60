// The run page's logic over a recorded view: locking the window for a test, the live plots'
// preparation, and the raw-data plot's axis choices.
#include "RunPage.h"

#include <gtest/gtest.h>

#include <map>

#include "ProgramState.h"
#include "RunRigSupport.h"
#include "SequencerTestSupport.h"

namespace {

// Stands in for the window with maps keyed by control name. What the page reads comes from
// `checked`, `items` and `texts`, which a test fills; what it writes goes to the other maps.
// `texts` and `text` are separate, so a written text is not read back as a combo's choice. A
// control without an entry reads as unchecked, index -1 or empty.
struct RecordingRunPageView : IRunPageView {
  void SetEnabled(const std::string& c, bool on) override { enabled[c] = on; }
  void SetVisible(const std::string& c, bool on) override { visible[c] = on; }
  bool Checked(const std::string& c) const override { return checked.count(c) && checked.at(c); }
  int ItemIndex(const std::string& c) const override { return items.count(c) ? items.at(c) : -1; }
  std::string ComboText(const std::string& c) const override { return texts.count(c) ? texts.at(c) : ""; }
  std::string RawGridColumnTitle(int column) const override { return "(unit " + std::to_string(column) + ")"; }
  void SetText(const std::string& c, const std::string& t) override { text[c] = t; }
  void SetRunningPanel(int i, const std::string& t) override { panels[i] = t; }
  void SetAnimation(const std::string& a, bool v, bool on) override { animation[a] = {v, on}; }
  // The hook runs on switching on and on switching off, so a test can call back into the page at
  // both ends of its busy time.
  void SetHourglass(bool on) override {
    hourglass.push_back(on);
    if (whileBusy) whileBusy();
  }
  std::map<std::string, bool> enabled, visible, checked;
  std::map<std::string, int> items;
  std::map<std::string, std::string> texts, text;
  std::map<int, std::string> panels;
  std::map<std::string, std::pair<bool, bool>> animation;
  std::vector<bool> hourglass;
  std::function<void()> whileBusy;
};

class RunPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseBaseDisplayUnits();
    raw.Plot = &plot;
  }
  // The tests change global state such as SecureMode, which would otherwise leak into the next
  // test.
  void TearDown() override { ResetProgramState(); }
  RecordingRunPageView view;
  RecordingPlot plot;
  RawDataCollector raw;
  // Built from `view` and `raw`, so both must stay declared above it.
  RunPage page{view, raw};
};

TEST_F(RunPageTest, LockUIForTestSetsEveryControlOfTheRunPage) {
  struct Case {
    bool busy, secure, custom, rd1;
  };
  for (const Case c : {Case{true, false, true, true}, Case{false, false, true, true}, Case{false, true, true, false},
                       Case{false, false, false, true}}) {
    SCOPED_TRACE(std::to_string(c.busy) + std::to_string(c.secure) + std::to_string(c.custom));
    SecureMode = c.secure;
    // Assigning empties the same object the page was built with, so the page goes on writing to
    // the view that is checked.
    view = {};
    view.checked["ckbx_RD1"] = c.rd1;
    view.text["nedt_Weight"] = "350";
    page.LockUIForTest(c.busy, c.custom);
    EXPECT_EQ(view.enabled["btn_StopTest"], c.busy);
    EXPECT_EQ(view.enabled["Stop_bitem"], c.busy);
    for (const std::string& control : RunLockedControls()) EXPECT_EQ(view.enabled[control], !c.busy) << control;
    EXPECT_EQ(view.enabled["TestTypeGrp"], !(c.busy || c.secure));
    EXPECT_EQ(view.enabled["pnl_Opts"], !c.busy && c.custom && !c.secure);
    EXPECT_EQ(view.enabled["pnl_TestStress"], !c.busy && c.custom && !c.secure);
    EXPECT_EQ(view.visible["tbsht_R1Data"], !c.busy && c.rd1);
    // Unlocking resets the weight for the next sample, while locking leaves the entry alone: 350
    // stays during the run and becomes 0 after it.
    EXPECT_EQ(view.text["nedt_Weight"], c.busy ? "350" : "0");
    // Panels 1 and 5 are written on unlocking only; a count of 0 shows that locking did not touch
    // them.
    EXPECT_EQ(view.panels.count(1), c.busy ? 0u : 1u);
    EXPECT_EQ(view.panels.count(5), c.busy ? 0u : 1u);
    EXPECT_EQ(view.animation["Animate1"], std::make_pair(c.busy, c.busy));
  }
  // Pins the length of the list, so adding or removing a locked control means changing this number
  // too.
  EXPECT_EQ(RunLockedControls().size(), 25u);
}

// After a run the instrument's loss ended, the window unlocks as after any run, but the weight
// the operator typed stays.
TEST_F(RunPageTest, UnlockingAfterALinkLossKeepsTheSampleWeight) {
  for (const bool custom : {false, true}) {
    SCOPED_TRACE(custom);
    view = {};
    view.checked["ckbx_RD1"] = true;
    view.text["nedt_Weight"] = "150";
    page.LockUIForTest(false, custom);
    // Keeps a copy of the ordinary unlocking as the yardstick, since the view is emptied for the
    // second run. Comparing whole maps means that a control added to one way of unlocking but not
    // the other fails here.
    const RecordingRunPageView unlocked = view;
    view = {};
    view.checked["ckbx_RD1"] = true;
    view.text["nedt_Weight"] = "150";
    page.UnlockKeepingEntries(custom);
    EXPECT_EQ(unlocked.text.at("nedt_Weight"), "0");
    EXPECT_EQ(view.text.at("nedt_Weight"), "150");
    EXPECT_EQ(view.enabled, unlocked.enabled);
    EXPECT_EQ(view.visible, unlocked.visible);
    EXPECT_EQ(view.panels, unlocked.panels);
    EXPECT_EQ(view.animation, unlocked.animation);
  }
}

TEST_F(RunPageTest, LivePlotsArePreparedWithSpansOnlyWhenTheyAutoScale) {
  RecordingPlot stress;
  RawPlotChoice choice;
  choice.X = 0;
  choice.Y1 = 3;  // torque
  choice.Y2 = 1;
  PrepareLivePlots(&plot, &stress, 4000, choice);
  // Ten points for each second of the estimate: 4000 gives 40000, on both channels.
  EXPECT_EQ(plot.capacity[0], 40000);
  EXPECT_EQ(plot.capacity[1], 40000);
  EXPECT_TRUE(plot.tracking);
  // The fake starts its minimums at -1, so 0 shows that the axis was really set.
  EXPECT_EQ(plot.mins[0], 0);
  EXPECT_EQ(plot.spans[0], 0);  // no AutoScale, no spans
  EXPECT_TRUE(stress.tracking);

  plot.autoScale = stress.autoScale = true;
  PrepareLivePlots(&plot, &stress, 4000, choice);
  EXPECT_EQ(plot.spans[ILivePlot::XAxis], 1000);  // a quarter of the estimate, in seconds
  // The span follows the chosen quantity, not the axis: choice 3 on the first Y axis gets 200,
  // choice 1 on the second gets 1.
  EXPECT_EQ(plot.spans[ILivePlot::YAxis0], 200);
  EXPECT_EQ(plot.spans[ILivePlot::YAxis1], 1);
  EXPECT_EQ(stress.spans[ILivePlot::XAxis], 1);
  EXPECT_EQ(stress.spans[ILivePlot::YAxis0], 1);
  // An X axis that is not the time keeps its span.
  plot.spans[ILivePlot::XAxis] = 0;
  choice.X = 2;
  // The stress plot may be null; the raw-data plot is then prepared alone.
  PrepareLivePlots(&plot, nullptr, 4000, choice);
  EXPECT_EQ(plot.spans[ILivePlot::XAxis], 0);
  // A huge estimate caps the capacity at the largest integer.
  PrepareLivePlots(&plot, nullptr, 2000000000, choice);
  // Ten times the estimate would be 20000000000, beyond a 32-bit int, so it must be limited before
  // it is narrowed.
  EXPECT_EQ(plot.capacity[0], 2147483647);
}

TEST_F(RunPageTest, AChangedAxisChoiceRetitlesChecksLogScalesAndReplots) {
  RawRow a{}, b{};
  a.Time = 0.5;
  a.AxialLoad = 100;
  a.TorsionalLoad = -3;  // a torque below 0 rules out a log scale
  b.Time = 1.0;
  b.AxialLoad = 200;
  b.TorsionalLoad = 5;
  raw.Rows = {a, b};
  // A leftover point at (9, 9) that replotting has to clear; otherwise five points would be
  // counted below instead of four.
  plot.AddXY(0, 9, 9);
  plot.logs[ILivePlot::XAxis] = plot.logs[ILivePlot::YAxis0] = plot.logs[ILivePlot::YAxis1] = true;
  plot.autoScale = true;
  view.items = {{"XaxisCb", 0}, {"YaxisCb1", 1}, {"YaxisCb2", 3}};
  view.texts = {{"XaxisCb", "Time"}, {"YaxisCb1", "Axial Load"}, {"YaxisCb2", "Torque"}};
  view.checked["yaxis2_ckbx"] = true;
  int nested = 0;
  // The hourglass calls this when it goes on and when it goes off, hence the count of 2. The
  // page's guard must be up before the first and stay up past the second, or each nested change
  // would switch the hourglass again and recurse.
  view.whileBusy = [&] {
    ++nested;
    page.cbx_axisChange();  // ignored while it runs
  };
  page.RawChoiceChanged();
  EXPECT_EQ(raw.Choice.Y2, 3);
  EXPECT_TRUE(raw.Choice.ShowY2);
  EXPECT_EQ(plot.clears, 1);
  // A title joins the combo's text and the grid's column title, with the column three above the
  // combo's index: 0 gives 3, 1 gives 4 and 3 gives 6.
  EXPECT_EQ(plot.titles[ILivePlot::XAxis], "Time (unit 3)");
  EXPECT_EQ(plot.titles[ILivePlot::YAxis0], "Axial Load (unit 4)");
  EXPECT_EQ(plot.titles[ILivePlot::YAxis1], "Torque (unit 6)");
  EXPECT_TRUE(plot.logs[ILivePlot::XAxis]);
  // The loads 100 and 200 are above 0 and allow the log scale to stay.
  EXPECT_TRUE(plot.logs[ILivePlot::YAxis0]);
  EXPECT_FALSE(plot.logs[ILivePlot::YAxis1]);
  ASSERT_EQ(plot.points.size(), 4u);  // both rows, both channels
  // Points are added row by row, so the second one is the first row's torque on channel 1.
  EXPECT_EQ(plot.points[1].channel, 1);
  EXPECT_EQ(plot.points[1].y, -3);
  EXPECT_EQ(plot.autoScaled, 1);
  EXPECT_EQ(view.hourglass, (std::vector<bool>{true, false}));
  EXPECT_EQ(nested, 2);

  // Without the second axis its values do not count.
  plot.logs[ILivePlot::YAxis1] = true;
  view.checked["yaxis2_ckbx"] = false;
  view.whileBusy = nullptr;
  page.RawChoiceChanged();
  // The torque of -3 is still in the rows, but a hidden axis is not checked, so its log scale
  // survives. Two rows on one channel leave 2 points.
  EXPECT_TRUE(plot.logs[ILivePlot::YAxis1]);
  EXPECT_EQ(plot.points.size(), 2u);
}

}  // namespace
