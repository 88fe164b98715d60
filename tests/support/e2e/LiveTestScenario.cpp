// The live-test scenario: a quick flow-function test run against the simulated instrument on
// the real clock, watched on the live raw-data plot, saved with its raw data, cleared and
// opened again through the open-data dialog, then its Analysis sheets.
#include <QAbstractButton>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

#include "ComboBox.h"
#include "Dialogs.h"
#include "InstrumentSide.h"
#include "MainForm.h"
#include "MainFormWidgets.h"
#include "MaskEdit.h"
#include "OpenDataForm.h"
#include "PlotComponent.h"
#include "PlotXYChannel.h"
#include "ProgramState.h"
#include "RunControl.h"
#include "Scenarios.h"
#include "WindowDriver.h"

namespace e2e {

namespace {

// The quick test gets through homing and its steps in about seven minutes of real time.
constexpr std::int64_t kRunLimitMs = 15 * 60 * 1000;

// The sheets that show the run and its data set.
const std::vector<std::string> kLiveSheets{"tbsht_R1Graph", "tbsht_R1Data", "tbsht_S1Graph"};
const std::vector<std::string> kAnalysisSheets{"tbsht_R1Graph", "tbsht_S1Graph", "tbsht_S1Res",
                                               "tbsht_FL1Graph", "tbsht_FL1ResDat"};

int RawPoints(Session& session) {
  auto* plot = session.Window()->Widgets().As<TxXYPlot>("RawData_Plot");
  return plot ? plot->Channel(0)->Count() : 0;
}

std::string RunningStatus(Session& session) {
  auto* bar = session.Window()->Widgets().As<QStatusBar>("running_stat");
  return bar ? bar->currentMessage().toStdString() : std::string();
}

}  // namespace

Scenario LiveTestScenario() {
  Scenario s{"live-test",
             "a quick flow-function test run live on the simulator, saved with its raw data, cleared, "
             "opened again and analysed",
             InstrumentKind::Usb, {}};
  s.realTimeRun = true;
  s.steps.push_back({"connect", [](Session&, WindowDriver& w) {
                       w.ShowPage("tbsht_Setup");
                       w.Choose("COMportCb", "5");
                       w.Click("btn_Connect");
                       if (!w.WaitFor([&w] { return w.LedLit(); }, 5000)) w.Fail("The instrument did not connect");
                     }});
  s.steps.push_back({"quick-template", [](Session& session, WindowDriver& w) {
                       w.ShowPage("tbsht_Tests");
                       w.ClickItem("StandardGrp", "Quick Vuzi Function Test (2 point)");
                       MainFormWidgets& widgets = session.Window()->Widgets();
                       if (auto* product = widgets.As<TComboBox>("cbx_ProdName")) product->setEditText("Limestone");
                       if (auto* batch = widgets.As<TComboBox>("cbx_BatchNo")) batch->setEditText("L-7");
                       if (auto* weight = dynamic_cast<TCustomMaskEdit*>(widgets.Widget("nedt_Weight")))
                         weight->SetText("300");
                     }});
  s.steps.push_back({"running",
                     [](Session& session, WindowDriver& w) {
                       w.Click("btn_RunTest");
                       w.ShowPage("tbsht_Analysis");
                       if (!w.WaitFor([&] { return RawPoints(session) > 300; }, 3 * 60 * 1000))
                         w.Fail("The live raw-data plot got no readings");
                     },
                     kLiveSheets});
  s.steps.push_back({"test-complete",
                     [](Session& session, WindowDriver& w) {
                       if (!w.WaitFor([&] { return session.Window()->Instrument()->Run().Idle(); }, kRunLimitMs))
                         w.Fail("The test did not finish");
                       if (RunningStatus(session).find("TEST COMPLETE") == std::string::npos)
                         w.Fail("The run ended with \"" + RunningStatus(session) + "\"");
                     },
                     kLiveSheets});
  s.steps.push_back({"save-with-raw-data", [](Session& session, WindowDriver& w) {
                       if (!w.Enabled("ckbx_SaveRawData")) w.Fail("\"Save Raw Data\" is not offered");
                       w.Click("ckbx_SaveRawData");
                       session.Dialogs().ExpectMessage("Data Saved");
                       w.Click("savedata_bitem");
                       if (!DataSaved) w.Fail("The data set was not saved");
                     }});
  s.steps.push_back({"clear", [](Session&, WindowDriver& w) { w.Click("cleardata_bitem"); }});
  s.steps.push_back({"open",
                     [](Session& session, WindowDriver& w) {
                       session.ExpectModal("Open Stress Data File", [&w](QWidget& shown) {
                         auto* dialog = dynamic_cast<Topen_data_frm*>(&shown);
                         if (!dialog || dialog->lbx_SampNos->count() == 0) {
                           w.Fail("The open-data dialog offers no data set");
                           if (dialog) dialog->btn_Cancel->click();
                           return;
                         }
                         dialog->lbx_SampNos->setCurrentRow(0);
                         dialog->btn_Open->click();
                       });
                       session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", mrYes);
                       w.Click("opendata_bitem");
                       if (RawPoints(session) == 0) w.Fail("The reopened data set shows no raw data");
                     },
                     kAnalysisSheets});
  return s;
}

}  // namespace e2e
