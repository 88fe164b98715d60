// Live runs on the program's own assembly over the real ports' threads: the simulator on a
// pseudo-terminal, an application object as the program has one. Watching a run never lets a
// reader thread into the window's data; an instrument that goes away (idle, homing, finding
// the start, in a step) is seen at once, ends the run with its data kept and unlocks the
// window, and Connect works again once it is back.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTableView>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Application.h"
#include "ComboBox.h"
#include "InstrumentSide.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "MaskEdit.h"
#include "PlotComponent.h"
#include "PlotXYChannel.h"
#include "ProgramState.h"
#include "RunControl.h"
#include "Session.h"
#include "ThreadCheck.h"
#include "UiTestEnvironment.h"
#include "WindowDriver.h"

namespace {

// Homing and finding the start take a while on the real clock.
constexpr std::int64_t kStreamingWithinMs = 4 * 60 * 1000;
// The watchdog's five seconds and a margin.
constexpr std::int64_t kEndsWithinMs = 6500;

// Hears the thread checks while it lives (the first few failures are kept).
class ThreadTouches {
public:
  ThreadTouches()
      : checks_([this](const std::string& what) {
          std::lock_guard lock(mutex_);
          if (seen_.size() < 5) seen_.push_back(what);
        }) {}
  std::vector<std::string> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

private:
  std::mutex mutex_;
  std::vector<std::string> seen_;
  threadcheck::ScopedChecks checks_;
};

struct LiveRun : ::testing::Test {
  LiveRun() {
    if (!Application) app = std::make_unique<TApplication>();
    e2e::SessionOptions options;
    options.instrument = e2e::InstrumentKind::Pty;
    options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
    session = std::make_unique<e2e::Session>(options);
    com = std::to_string(session->Pty()->ComNumber());
  }
  ~LiveRun() override {
    session.reset();
    app.reset();
  }

  RunControl& Run() { return session->Window()->Instrument()->Run(); }
  int RawPoints() {
    auto* plot = session->Window()->Widgets().As<TxXYPlot>("RawData_Plot");
    return plot ? plot->Channel(0)->Count() : 0;
  }
  int RawRows() {
    auto* grid = session->Window()->Widgets().As<QTableView>("RawDataGrid");
    return grid && grid->model() ? grid->model()->rowCount() : 0;
  }

  void Connect(e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Setup");
    w.Choose("COMportCb", com);
    w.Click("btn_Connect");
    ASSERT_TRUE(w.WaitFor([&w] { return w.LedLit(); }, 3000)) << w.Log();
  }

  // The quick flow-function test of a new sample, started.
  void StartQuickRun(e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Tests");
    w.ClickItem("StandardGrp", "Quick Vuzi Function Test (2 point)");
    MainFormWidgets& widgets = session->Window()->Widgets();
    widgets.As<TComboBox>("cbx_ProdName")->setEditText("Limestone");
    widgets.As<TComboBox>("cbx_BatchNo")->setEditText("L-7");
    dynamic_cast<TCustomMaskEdit*>(widgets.Widget("nedt_Weight"))->SetText("300");
    w.Click("btn_RunTest");
    ASSERT_FALSE(Run().Idle());
  }

  // What a technician does while a run streams: the Raw Data grid shown and scrolled, the
  // sheets and pages switched, the window resized.
  void Watch(e2e::WindowDriver& w, int rounds) {
    TMainForm& window = *session->Window();
    for (int i = 0; i < rounds; ++i) {
      w.ShowPage("tbsht_Analysis");
      w.ShowSheet("tbsht_R1Data");
      if (auto* grid = window.Widgets().As<QTableView>("RawDataGrid")) {
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        grid->scrollToTop();
      }
      w.Wait(150);
      w.ShowSheet("tbsht_R1Graph");
      w.Wait(100);
      window.resize(900 + 60 * (i % 4), 650 + 40 * (i % 3));
      w.ShowSheet("tbsht_S1Graph");
      w.ShowPage("tbsht_Tests");
      w.Wait(100);
    }
  }

  std::unique_ptr<TApplication> app;
  std::unique_ptr<e2e::Session> session;
  std::string com;
};

TEST_F(LiveRun, WatchingARunTouchesItsDataOnlyOnTheWindowThread) {
  ThreadTouches touches;
  session->Dialogs().ExpectMessage("Data Saved");
  session->Run([&](e2e::WindowDriver& w) {
    Connect(w);
    StartQuickRun(w);
    ASSERT_TRUE(w.WaitFor([&] { return TestRunning && RawPoints() > 50; }, kStreamingWithinMs)) << w.Log();
    Watch(w, 25);
    EXPECT_TRUE(TestRunning) << w.Log();
    w.Click("btn_StopTest");
    EXPECT_FALSE(TestRunning);
    EXPECT_FALSE(w.Enabled("btn_StopTest"));
    w.ShowPage("tbsht_Analysis");
    w.ShowSheet("tbsht_R1Data");
    EXPECT_GT(RawRows(), 50);
    w.Click("savedata_bitem");
    EXPECT_TRUE(DataSaved);
  });
  EXPECT_EQ(touches.Seen(), std::vector<std::string>{});
}

TEST_F(LiveRun, AnInstrumentThatGoesAwayEndsTheRunKeepsItsDataAndConnectsAgain) {
  ThreadTouches touches;
  session->Run([&](e2e::WindowDriver& w) {
    Connect(w);
    // Gone while idle: the lamp and the caption follow at once, the log says where and why.
    session->UnplugPty();
    EXPECT_TRUE(w.WaitFor([&w] { return !w.LedLit(); }, 1000)) << w.Log();
    EXPECT_EQ(w.Text("lbl_Connected"), "Not Connected");
    EXPECT_TRUE(w.Logged("The instrument on COM" + com + " was disconnected")) << w.Log();
    EXPECT_FALSE(w.Enabled("btn_RunTest"));
    EXPECT_TRUE(w.Enabled("btn_Connect"));
    session->PlugPtyBackIn();
    Connect(w);

    struct Moment {
      const char* name;
      std::function<bool()> reached;
    };
    const std::vector<Moment> moments{
        {"homing", [&] { return Run().Monitor().FindingHome(); }},
        {"finding the start", [&] { return Run().Monitor().FindingStart(); }},
        {"a step", [&] { return TestRunning && RawPoints() > 50; }},
    };
    for (const Moment& m : moments) {
      SCOPED_TRACE(m.name);
      // The data set of the run before is not kept: the next run asks first.
      if (!DataSaved) session->Dialogs().ExpectMessage("The current data is unsaved", mrNo);
      StartQuickRun(w);
      ASSERT_TRUE(w.WaitFor(m.reached, kStreamingWithinMs)) << w.Log();
      const int sampleID = SlotSampleIDs[0];
      const int points = RawPoints();
      session->Dialogs().ExpectMessage("was disconnected");
      session->UnplugPty();
      EXPECT_TRUE(w.WaitFor([&] { return Run().Idle(); }, kEndsWithinMs)) << w.Log();
      EXPECT_TRUE(session->Dialogs().AllExpectedMet());
      EXPECT_FALSE(w.LedLit());
      EXPECT_TRUE(w.Logged("The instrument on COM" + com + " was disconnected")) << w.Log();
      // The window is unlocked, the data set of the run is kept and offered for saving.
      EXPECT_FALSE(w.Enabled("btn_StopTest"));
      EXPECT_FALSE(w.Enabled("btn_RunTest"));
      EXPECT_TRUE(w.Enabled("btn_Connect"));
      EXPECT_TRUE(w.Enabled("btn_Search"));
      EXPECT_EQ(SlotSampleIDs[0], sampleID);
      EXPECT_FALSE(DataSaved);
      EXPECT_GE(RawPoints(), points);
      session->PlugPtyBackIn();
      Connect(w);
    }
    // Search finds it as well.
    w.Click("btn_Search");
    EXPECT_TRUE(w.LedLit()) << w.Log();
    EXPECT_EQ(w.Text("COMportCb"), com);
    session->Dialogs().ExpectMessage("The current data is unsaved", mrNo);
  });
  EXPECT_TRUE(session->Dialogs().AllExpectedMet());
  EXPECT_EQ(touches.Seen(), std::vector<std::string>{});
}

}  // namespace
