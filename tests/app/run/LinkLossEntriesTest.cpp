// The instrument lost in the middle of a test (its cable pulled, on the simulated instrument):
// the run ends and the window unlocks, and nothing the operator typed changes with it, the
// sample weight included; the next run starts on it without typing it again.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QPlainTextEdit>
#include <QStatusBar>

#include <map>
#include <memory>
#include <string>

#include "ComboBox.h"
#include "InstrumentSide.h"
#include "MaskEdit.h"
#include "ProgramState.h"
#include "RunControl.h"
#include "Session.h"
#include "SimulatedInstrumentBus.h"
#include "widgets/ControlInventory.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainForm.h"
#include "WindowDriver.h"

namespace {

struct LinkLossEntriesTest : ::testing::Test {
  LinkLossEntriesTest() {
    e2e::SessionOptions options;
    options.instrument = e2e::InstrumentKind::Simulated;
    options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
    session = std::make_unique<e2e::Session>(options);
  }

  RunControl& Run() { return session->Window()->Instrument()->Run(); }

  void Connect(e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Setup");
    w.Choose("COMportCb", std::to_string(e2e::kSimulatedComNumber));
    w.Click("btn_Connect");
    ASSERT_TRUE(w.WaitFor([&w] { return w.LedLit(); }, 5000)) << w.Log();
  }

  // What every field, list, number and choice of the window shows, by control name.
  std::map<std::string, std::string> Entries(e2e::WindowDriver& w) {
    MainFormWidgets& widgets = session->Window()->Widgets();
    std::map<std::string, std::string> shown;
    for (const char* kind : {"TComboBox", "TNumEdit", "TEdit", "TMemo"})
      for (const ControlEntry* e : EntriesOfClass(kind))
        if (widgets.Widget(e->Name) && std::string(e->Name) != "DebugMemo") shown[e->Name] = w.Text(e->Name);
    for (const ControlEntry* e : EntriesOfClass("TSpinEdit"))
      if (auto* spin = qobject_cast<QAbstractSpinBox*>(widgets.Widget(e->Name))) shown[e->Name] = spin->text().toStdString();
    for (const char* kind : {"TRadioButton", "TCheckBox"})
      for (const ControlEntry* e : EntriesOfClass(kind))
        if (widgets.Widget(e->Name)) shown[e->Name] = w.Checked(e->Name) ? "checked" : "-";
    return shown;
  }

  std::unique_ptr<e2e::Session> session;
};

TEST_F(LinkLossEntriesTest, WhatTheOperatorTypedOutlivesTheLoss) {
  session->Run([&](e2e::WindowDriver& w) {
    Connect(w);
    w.ShowPage("tbsht_Tests");
    w.ClickItem("StandardGrp", "Quick Vuzi Function Test (2 point)");
    MainFormWidgets& widgets = session->Window()->Widgets();
    widgets.As<TComboBox>("cbx_ProdName")->setEditText("Limestone");
    widgets.As<TComboBox>("cbx_BatchNo")->setEditText("L-7");
    dynamic_cast<TCustomMaskEdit*>(widgets.Widget("nedt_Weight"))->SetText("150");
    widgets.As<QPlainTextEdit>("NotesMemo")->setPlainText("silo 3, second lot");
    w.Click("btn_RunTest");
    ASSERT_FALSE(Run().Idle());
    ASSERT_TRUE(w.WaitFor([&] { return TestRunning && Run().Sequencer().State().CurrentStepNumber >= 2; },
                          60 * 60 * 1000))
        << w.Log();
    const std::map<std::string, std::string> typed = Entries(w);
    ASSERT_EQ(typed.at("nedt_Weight"), "150");

    session->Dialogs().ExpectMessage("was disconnected");
    session->Simulated()->Unplug();
    ASSERT_TRUE(w.WaitFor([&] { return Run().Idle(); }, 10000)) << w.Log();
    EXPECT_TRUE(session->Dialogs().AllExpectedMet());
    EXPECT_FALSE(w.LedLit());
    EXPECT_TRUE(w.Enabled("SampIDGrp"));
    EXPECT_EQ(Entries(w), typed);
    // The time's caption goes back to the estimated total, with the total after it.
    const std::string status = widgets.As<QStatusBar>("running_stat")->currentMessage().toStdString();
    EXPECT_EQ(status, "TEST STOPPED   Estimated Total Time:   00:10:50");

    // Back again, the next sample runs on the weight shown: no question about it.
    session->Simulated()->PlugBackIn();
    Connect(w);
    EXPECT_EQ(w.Text("nedt_Weight"), "150");
    w.ShowPage("tbsht_Tests");
    session->Dialogs().ExpectMessage("The current data is unsaved", mrNo);
    w.Click("btn_RunTest");
    EXPECT_FALSE(Run().Idle());
    EXPECT_FLOAT_EQ(SampleWeight, 150);
    w.Click("btn_StopTest");
    session->Dialogs().ExpectMessage("The current data is unsaved", mrNo);
  });
  EXPECT_TRUE(session->Dialogs().AllExpectedMet());
}

}  // namespace
