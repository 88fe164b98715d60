// The live-test scenario: a quick flow-function test run against the simulated instrument,
// watched on the live raw-data plot, saved with its raw data, cleared and opened again through
// the open-data dialog, then its Analysis sheets; after a restart the data set opened once more;
// a second run saved under the next sample number, and both compared on the Comparison page.
#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include <memory>
#include <sstream>

#include "ComboBox.h"
#include "Dialogs.h"
#include "InstrumentSide.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "MaskEdit.h"
#include "datasets/OpenDataForm.h"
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
const std::vector<std::string> kLiveAnalysisSheets{"tbsht_R1Graph", "tbsht_S1Graph", "tbsht_S1Res",
                                               "tbsht_FL1Graph", "tbsht_FL1ResDat"};
// The Comparison page's flow-function sheets (the two data sets are flow functions).
const std::vector<std::string> kLiveComparisonSheets{"tbsht_FLCGraph", "tbsht_FLCRes"};

const char* const kProduct = "Limestone";
const char* const kBatch = "L-7";

int Points(Session& session, const char* plotName, int channel) {
  auto* plot = session.Window()->Widgets().As<TxXYPlot>(plotName);
  return plot ? plot->Channel(channel)->Count() : 0;
}

int RawPoints(Session& session) { return Points(session, "RawData_Plot", 0); }

std::string RunningStatus(Session& session) {
  auto* bar = session.Window()->Widgets().As<QStatusBar>("running_stat");
  return bar ? bar->currentMessage().toStdString() : std::string();
}

int GridRows(Session& session, const std::string& grid) {
  auto* view = session.Window()->Widgets().As<QTableView>(grid);
  return view && view->model() ? view->model()->rowCount() : 0;
}

// What the window shows of the current data set: the stress data and the flow function as
// plotted, the result and data grids as displayed, and the count of raw readings. Equal
// fingerprints: the same data set shown the same way.
std::string DataSetFingerprint(Session& session) {
  std::ostringstream out;
  MainFormWidgets& widgets = session.Window()->Widgets();
  out << "raw " << RawPoints(session) << '\n';
  for (const char* plotName : {"StressData_Plot", "ZuriCurve_Plot"}) {
    auto* plot = widgets.As<TxXYPlot>(plotName);
    if (!plot) continue;
    TxXYPlotChannel* channel = plot->Channel(0);
    out << plotName << ':';
    for (int i = 0; i < channel->Count(); ++i) out << ' ' << channel->XValue(i) << '/' << channel->YValue(i);
    out << '\n';
  }
  for (const char* grid : {"S1ZuriResGrid", "S1DataGrid", "FL1ResGrid", "FL1DataGrid"}) {
    auto* view = widgets.As<QTableView>(grid);
    if (!view || !view->model()) continue;
    const QAbstractItemModel& model = *view->model();
    out << grid << ':';
    for (int r = 0; r < model.rowCount(); ++r)
      for (int c = 0; c < model.columnCount(); ++c) out << ' ' << model.data(model.index(r, c)).toString().toStdString();
    out << '\n';
  }
  return out.str();
}

// Chooses the data set of sample `sample` in the open-data dialog `shown` and opens it.
void ChooseSample(WindowDriver& w, QWidget& shown, const std::string& sample) {
  auto* dialog = dynamic_cast<Topen_data_frm*>(&shown);
  if (!dialog) {
    w.Fail("The open-data dialog is not the one expected");
    return;
  }
  const QList<QListWidgetItem*> found = dialog->lbx_SampNos->findItems(QString::fromStdString(sample), Qt::MatchExactly);
  if (found.isEmpty()) {
    w.Fail("The open-data dialog does not offer sample " + sample);
    dialog->btn_Cancel->click();
    return;
  }
  dialog->lbx_SampNos->setCurrentItem(found.front(), QItemSelectionModel::ClearAndSelect);
  dialog->btn_Open->click();
}

// Open on the Analysis page: sample `sample` chosen in the open-data dialog, its raw data shown.
void OpenWithRawData(Session& session, WindowDriver& w, const std::string& sample) {
  w.ShowPage("tbsht_Analysis");
  session.ExpectModal("Open Stress Data File", [&w, sample](QWidget& shown) { ChooseSample(w, shown, sample); });
  session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", mrYes);
  w.Click("opendata_bitem");
  if (RawPoints(session) == 0) w.Fail("The reopened data set shows no raw data");
}

void Connect(WindowDriver& w) {
  w.ShowPage("tbsht_Setup");
  w.Choose("COMportCb", std::to_string(kSimulatedComNumber));
  w.Click("btn_Connect");
  if (!w.WaitFor([&w] { return w.LedLit(); }, 5000)) w.Fail("The instrument did not connect");
}

void ChooseQuickTemplate(Session& session, WindowDriver& w) {
  w.ShowPage("tbsht_Tests");
  w.ClickItem("StandardGrp", "Quick Vuzi Function Test (2 point)");
  MainFormWidgets& widgets = session.Window()->Widgets();
  if (auto* product = widgets.As<TComboBox>("cbx_ProdName")) product->setEditText(kProduct);
  if (auto* batch = widgets.As<TComboBox>("cbx_BatchNo")) batch->setEditText(kBatch);
  if (auto* weight = dynamic_cast<TCustomMaskEdit*>(widgets.Widget("nedt_Weight"))) weight->SetText("300");
}

// Run Test, then a wait until the live raw-data plot has readings.
void StartRun(Session& session, WindowDriver& w, const std::string& sample) {
  w.Click("btn_RunTest");
  const std::string identity = std::string(kProduct) + " / " + kBatch + " / " + sample;
  if (RunningStatus(session).find(identity) == std::string::npos)
    w.Fail("The run is not of \"" + identity + "\": \"" + RunningStatus(session) + "\"");
  w.ShowPage("tbsht_Analysis");
  if (!w.WaitFor([&] { return RawPoints(session) > 300; }, 3 * 60 * 1000)) w.Fail("The live raw-data plot got no readings");
}

void WaitForTestComplete(Session& session, WindowDriver& w) {
  if (!w.WaitFor([&] { return session.Window()->Instrument()->Run().Idle(); }, kRunLimitMs)) {
    const std::string log = w.Log();
    w.Fail("The test did not finish; the log ends:\n" + log.substr(log.size() > 1500 ? log.size() - 1500 : 0));
  }
  if (RunningStatus(session).find("TEST COMPLETE") == std::string::npos)
    w.Fail("The run ended with \"" + RunningStatus(session) + "\"");
}

// The blank report template leaves the stress data row out: the operator ticks it and keeps
// the choice as an analysis template, which the next start of the program applies again.
constexpr const char* kLiveTemplate = "Live runs";
void KeepStressDataShown(WindowDriver& w) {
  for (const char* box : {"ckbx_SG1", "ckbx_SR1", "ckbx_SD1"})
    if (!w.Checked(box)) w.Click(box);
  if (auto* combo = dynamic_cast<TComboBox*>(w.Find("cbx_AnalysisRep"))) combo->setEditText(kLiveTemplate);
  w.ClickItem("anrep_tlbr", "Save Report");
  if (w.Text("cbx_AnalysisRep") != kLiveTemplate) w.Fail("The analysis template was not saved");
}

void SaveWithRawData(Session& session, WindowDriver& w) {
  if (!w.Enabled("ckbx_SaveRawData")) w.Fail("\"Save Raw Data\" is not offered");
  w.Click("ckbx_SaveRawData");
  session.Dialogs().ExpectMessage("Data Saved");
  w.Click("savedata_bitem");
  if (!DataSaved) w.Fail("The data set was not saved");
}

// Double-clicks row `slot` of the comparison list; the open-data dialog chooses `sample`.
void CompareInSlot(Session& session, WindowDriver& w, int slot, const std::string& sample) {
  auto* list = session.Window()->Widgets().As<QListWidget>("lvw_plotlist");
  if (!list || list->count() < slot) {
    w.Fail("The comparison list has no row for slot " + std::to_string(slot));
    return;
  }
  list->setCurrentRow(slot - 1);
  session.ExpectModal("Open Stress Data File", [&w, sample](QWidget& shown) { ChooseSample(w, shown, sample); });
  const QRect row = list->visualItemRect(list->item(slot - 1));
  const QPointF at = row.center();
  QMouseEvent click(QEvent::MouseButtonDblClick, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &click);
  QApplication::processEvents();
  if (SlotSampleIDs[slot] <= 0) w.Fail("Comparison slot " + std::to_string(slot) + " was not filled");
}

// The run's live raw-data plot where the controls say it is: with the Display panel's Raw Data
// Graph box and the View menu's item ticked, the Raw Data sheet is offered on the Analysis page,
// its plot shows in front and keeps receiving readings. `when` names the moment for a failure.
void CheckLivePlotShown(Session& session, WindowDriver& w, const std::string& when) {
  w.ShowPage("tbsht_Analysis");
  if (!w.Checked("ckbx_RG1")) w.Fail(when + ": the Display panel's Raw Data Graph box is not ticked");
  w.Click("mni_View");  // the menu ticks what it shows as it opens
  if (!w.Checked("mni_RawGraph")) w.Fail(when + ": the View menu's Raw Data Graph is not ticked");
  // The sheet's tabs as the operator sees and clicks them: a tab the widget calls visible may
  // still have no place on its bar.
  if (!w.SheetOffered("tbsht_R1Graph") || !w.ClickSheetTabs("tbsht_R1Graph")) {
    w.Fail(when + ": the controls say the Raw Data Graph is shown, and the Analysis page has no Raw Data sheet");
    return;
  }
  auto* plot = session.Window()->Widgets().As<TxXYPlot>("RawData_Plot");
  if (!plot || !plot->isVisible()) w.Fail(when + ": the Raw Data sheet in front does not show the raw-data plot");
}

// Run Test after a data set was opened: the live raw-data plot is shown and receives readings
// while the run goes on, and is shown with them at "TEST COMPLETE".
void RunAfterOpen(Session& session, WindowDriver& w, const std::string& how) {
  ChooseQuickTemplate(session, w);
  w.Click("btn_RunTest");
  if (RunningStatus(session).find(std::string(kProduct) + " / " + kBatch) == std::string::npos)
    w.Fail("After " + how + " the run did not start: \"" + RunningStatus(session) + "\"");
  if (!w.WaitFor([&] { return RawPoints(session) > 100; }, 3 * 60 * 1000))
    w.Fail("After " + how + " the live raw-data plot got no readings");
  CheckLivePlotShown(session, w, "During the run after " + how);
  const int before = RawPoints(session);
  if (!w.WaitFor([&] { return RawPoints(session) > before + 100; }, 3 * 60 * 1000))
    w.Fail("After " + how + " the live raw-data plot in front stopped receiving readings");
  WaitForTestComplete(session, w);
  CheckLivePlotShown(session, w, "At TEST COMPLETE after " + how);
  if (RawPoints(session) <= before) w.Fail("After " + how + " the raw-data plot at TEST COMPLETE lost its readings");
  // Kept, so that the next Open has nothing unsaved to ask about.
  session.Dialogs().ExpectMessage("Data Saved");
  w.Click("savedata_bitem");
  if (!DataSaved) w.Fail("After " + how + " the run was not saved");
}

// Open on the Analysis page: sample `sample` chosen in the open-data dialog, the raw data
// question answered `answer` (none asked when `answer` is 0: a data set stored without them).
void OpenAnswering(Session& session, WindowDriver& w, const std::string& sample, int answer) {
  w.ShowPage("tbsht_Analysis");
  session.ExpectModal("Open Stress Data File", [&w, sample](QWidget& shown) { ChooseSample(w, shown, sample); });
  if (answer != 0) session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", answer);
  w.Click("opendata_bitem");
  if (answer == mrYes && RawPoints(session) == 0) w.Fail("The data set opened with its raw data shows none");
  if (answer != mrYes && RawPoints(session) != 0) w.Fail("The data set opened without raw data shows some");
}

// What the current data set's stress data and results looked like before the restart.
struct Remembered {
  std::string fingerprint;
  int firstSampleID = 0;
  int secondSampleID = 0;
};

}  // namespace

Scenario LiveTestScenario(InstrumentKind instrument) {
  Scenario s{"live-test",
             "a quick flow-function test run live on the simulator, saved with its raw data, cleared, "
             "opened again and analysed; opened again after a restart; a second run saved and both compared",
             instrument, {}};
  s.realTimeRun = instrument != InstrumentKind::Simulated;
  auto remembered = std::make_shared<Remembered>();
  s.steps.push_back({"connect", [](Session&, WindowDriver& w) { Connect(w); }});
  s.steps.push_back({"quick-template", [](Session& session, WindowDriver& w) {
                       ChooseQuickTemplate(session, w);
                       KeepStressDataShown(w);
                     }});
  s.steps.push_back({"running", [](Session& session, WindowDriver& w) { StartRun(session, w, "1"); }, kLiveSheets});
  s.steps.push_back({"test-complete", [](Session& session, WindowDriver& w) { WaitForTestComplete(session, w); },
                     kLiveSheets});
  s.steps.push_back({"save-with-raw-data", [remembered](Session& session, WindowDriver& w) {
                       SaveWithRawData(session, w);
                       remembered->firstSampleID = SlotSampleIDs[0];
                     }});
  s.steps.push_back({"clear", [](Session&, WindowDriver& w) { w.Click("cleardata_bitem"); }});
  s.steps.push_back({"open",
                     [remembered](Session& session, WindowDriver& w) {
                       OpenWithRawData(session, w, "1");
                       if (SlotSampleIDs[0] != remembered->firstSampleID) w.Fail("Open did not bring the saved data set back");
                       remembered->fingerprint = DataSetFingerprint(session);
                     },
                     kLiveAnalysisSheets});
  // The program closed and started again: the same data set, opened with its raw data, shows
  // the same stress data and results.
  ScenarioStep restarted{"open-after-restart",
                         [remembered](Session& session, WindowDriver& w) {
                           if (w.Text("cbx_AnalysisRep") != kLiveTemplate || !w.Checked("ckbx_SG1"))
                             w.Fail("The analysis template saved before the restart was not applied");
                           OpenWithRawData(session, w, "1");
                           if (SlotSampleIDs[0] != remembered->firstSampleID)
                             w.Fail("After the restart Open did not bring the saved data set back");
                           const std::string now = DataSetFingerprint(session);
                           if (now != remembered->fingerprint)
                             w.Fail("After the restart the data set shows otherwise:\nbefore:\n" +
                                    remembered->fingerprint + "after:\n" + now);
                         },
                         kLiveAnalysisSheets};
  restarted.restartBefore = true;
  s.steps.push_back(std::move(restarted));
  s.steps.push_back({"connect-again", [](Session&, WindowDriver& w) { Connect(w); }});
  s.steps.push_back({"second-template", [](Session& session, WindowDriver& w) { ChooseQuickTemplate(session, w); }});
  s.steps.push_back({"second-running", [](Session& session, WindowDriver& w) { StartRun(session, w, "2"); }, kLiveSheets});
  s.steps.push_back({"second-test-complete",
                     [](Session& session, WindowDriver& w) { WaitForTestComplete(session, w); }, kLiveSheets});
  s.steps.push_back({"second-save", [remembered](Session& session, WindowDriver& w) {
                       SaveWithRawData(session, w);
                       remembered->secondSampleID = SlotSampleIDs[0];
                       if (remembered->secondSampleID == remembered->firstSampleID)
                         w.Fail("The second run was saved over the first");
                     }});
  s.steps.push_back({"compare",
                     [remembered](Session& session, WindowDriver& w) {
                       w.ShowPage("tbsht_Comparison");
                       CompareInSlot(session, w, 1, "1");
                       CompareInSlot(session, w, 2, "2");
                       if (SlotSampleIDs[1] != remembered->firstSampleID || SlotSampleIDs[2] != remembered->secondSampleID)
                         w.Fail("The comparison slots do not hold the two runs");
                       // Both data sets on the page: their locus grids, a result row each and a
                       // flow function on the comparison plot each (channel 2i + 7 of slot i + 1).
                       for (const char* grid : {"FLCDataGrid1", "FLCDataGrid2"})
                         if (GridRows(session, grid) == 0) w.Fail(std::string(grid) + " shows no loci");
                       if (GridRows(session, "FLCResGrid") < 2)
                         w.Fail("The comparison results show " + std::to_string(GridRows(session, "FLCResGrid")) +
                                " data set(s)");
                       for (int slot : {1, 2})
                         if (Points(session, "ZuriComp_Plot", 2 * slot + 5) == 0)
                           w.Fail("The comparison plot has no flow function of slot " + std::to_string(slot));
                     },
                     kLiveComparisonSheets});
  return s;
}

Scenario RunAfterOpenScenario(InstrumentKind instrument) {
  Scenario s{"run-after-open",
             "a quick flow-function run after each way of opening a data set (its raw data shown, not shown, "
             "stored without them), the live raw-data plot in front on the Analysis page",
             instrument, {}};
  s.realTimeRun = instrument != InstrumentKind::Simulated;
  s.steps.push_back({"connect", [](Session&, WindowDriver& w) { Connect(w); }});
  // Two data sets to open: sample 1 saved with its raw data, sample 2 without them.
  s.steps.push_back({"first-run-saved-with-raw-data", [](Session& session, WindowDriver& w) {
                       ChooseQuickTemplate(session, w);
                       StartRun(session, w, "1");
                       WaitForTestComplete(session, w);
                       SaveWithRawData(session, w);
                     }});
  s.steps.push_back({"second-run-saved-without", [](Session& session, WindowDriver& w) {
                       ChooseQuickTemplate(session, w);
                       StartRun(session, w, "2");
                       WaitForTestComplete(session, w);
                       session.Dialogs().ExpectMessage("Data Saved");
                       w.Click("savedata_bitem");
                       if (!DataSaved) w.Fail("The data set was not saved");
                     }});
  struct Opening {
    const char* step;
    const char* how;
    const char* sample;
    int answer;
  };
  for (const Opening& o : {Opening{"run-after-open-yes", "an Open answered Yes", "1", mrYes},
                           Opening{"run-after-open-no", "an Open answered No", "1", mrNo},
                           Opening{"run-after-open-without-readings", "opening a data set without readings", "2", 0}}) {
    const Opening opening = o;
    // Each on a program started afresh, as an operator's first run of the day follows an Open.
    ScenarioStep step{opening.step,
                      [opening](Session& session, WindowDriver& w) {
                        OpenAnswering(session, w, opening.sample, opening.answer);
                        Connect(w);
                        RunAfterOpen(session, w, opening.how);
                      },
                      {"tbsht_R1Graph"}};
    step.restartBefore = true;
    s.steps.push_back(std::move(step));
  }
  return s;
}

}  // namespace e2e
