// The program end to end on the harness: its main block, the real main window, temporary
// roots, scripted dialogs and the instrument simulator behind a USB converter or on a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableView>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "AppTestSupport.h"
#include "Application.h"
#include "run/ComSelectForm.h"
#include "ComboBox.h"
#include "widgets/ControlLists.h"
#include "DkCustomItem.h"
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "InstrumentLink.h"
#include "InstrumentSide.h"
#include "window/MainForm.h"
#include "window/MainFormLifecycle.h"
#include "widgets/MainFormWidgets.h"
#include "ProgramState.h"
#include "ScComPort.h"
#include "Scenarios.h"
#include "Session.h"
#include "StatusWord.h"
#include "UiTestEnvironment.h"
#include "WindowDriver.h"

namespace fs = std::filesystem;
using apptest::ReadText;
using apptest::WriteText;

namespace {

e2e::SessionOptions Options(e2e::InstrumentKind instrument = e2e::InstrumentKind::None) {
  e2e::SessionOptions options;
  options.instrument = instrument;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  return options;
}

int StepRows(e2e::Session& session) {
  return session.Window()->Widgets().As<QTableView>("LoadsGrid")->model()->rowCount();
}

TEST(EndToEnd, FirstStartMakesTheFoldersCopiesTheSeedFilesAndShowsTheTestsPage) {
  e2e::Session session(Options());
  const e2e::TempRoots& roots = session.Roots();
  ASSERT_FALSE(fs::exists(roots.SettingsFolder()));
  bool ran = false;
  const int code = session.Run([&](e2e::WindowDriver& w) {
    ran = true;
    EXPECT_TRUE(fs::is_directory(roots.SettingsFolder()));
    EXPECT_TRUE(fs::is_directory(roots.SharedFolder()));
    for (const std::string& file : SettingsSeedFiles())
      EXPECT_EQ(ReadText(roots.SettingsFolder() + file), ReadText(roots.ProgramFolder() + file)) << file;
    EXPECT_TRUE(w.Window().isVisible());
    EXPECT_EQ(w.Caption(), "Sarnix Vuzi Pro V1.3 Build 23: ");
    EXPECT_TRUE(w.Logged("Shared Path: " + roots.SharedFolder() + "\n")) << w.Log();
    EXPECT_TRUE(w.Logged("\nSarnix Vuzi Pro V1.3 Build 23")) << w.Log();
    EXPECT_FALSE(w.Logged(kSecureModeText));
    // Delete waits for a data set to be loaded and the standard method shows its settings
    // without letting them change; the others are open to the operator.
    for (const char* name : kSecureModeControls) {
      const std::string_view control(name);
      EXPECT_EQ(w.Enabled(name), control != "deldata_bitem" && control != "pnl_Opts" && control != "pnl_TestStress")
          << name;
    }
    // The first standard method's step table stands in the step grid.
    EXPECT_TRUE(w.Checked("rbtn_ZuriTest"));
    EXPECT_GT(StepRows(session), 0);
    EXPECT_EQ(StepRows(session), session.DataModule()->Qry_TestStresses.RecordCount());
    EXPECT_FALSE(w.LedLit());
    EXPECT_EQ(w.Text("lbl_Connected"), "Not Connected");
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(session.Dialogs().Met().empty());
}

TEST(EndToEnd, AnExistingSettingsFileIsKept) {
  e2e::Session session(Options());
  const std::string mine = "[COMM]\nPortNum=7\n; the user's own\n";
  WriteText(session.Roots().SettingsFolder() + "Sarnix.INI", mine);
  bool seen = false;
  EXPECT_EQ(session.Run([&](e2e::WindowDriver&) {
    // The seed did not replace it.
    seen = ReadText(session.Roots().SettingsFolder() + "Sarnix.INI") == mine;
  }), 0);
  EXPECT_TRUE(seen);
  // Rewritten at close with the user's own line kept; COM7 is not on this machine, so the port
  // written is "None".
  const std::string closed = ReadText(session.Roots().SettingsFolder() + "Sarnix.INI");
  EXPECT_NE(closed.find("[COMM]\nPortNum=0\n; the user's own\n"), std::string::npos) << closed;
  // The seed files missing beside it are still copied.
  EXPECT_TRUE(fs::exists(session.Roots().SettingsFolder() + "user~plt1.cfg"));
}

TEST(EndToEnd, ADatabaseThatCannotBeOpenedEndsWithItsMessageAndNoWindow) {
  e2e::Session session(Options());
  const std::string database = session.Roots().SharedFolder() + "Sarnix.MDB";
  const std::string garbage = "this is no database\n";
  WriteText(database, garbage);
  session.Dialogs().ExpectMessage("");  // the data module's own message, whatever its words
  bool ran = false;
  EXPECT_EQ(session.Run([&](e2e::WindowDriver&) { ran = true; }), 1);
  EXPECT_FALSE(ran);
  ASSERT_EQ(session.Dialogs().Met().size(), 1u);
  EXPECT_FALSE(session.Dialogs().Met()[0].empty());
  EXPECT_EQ(session.ConsoleLines(), std::vector<std::string>{session.Dialogs().Met()[0]});
  EXPECT_EQ(ReadText(database), garbage);
}

TEST(EndToEnd, AMissingAdministratorKeyStartsInSecureMode) {
  e2e::Session session(Options());
  session.Roots().SetAdminValue(std::nullopt);
  session.Dialogs().ExpectMessage("Corrupt Registry Key");
  EXPECT_EQ(session.Run([&](e2e::WindowDriver& w) {
    EXPECT_EQ(w.Caption(), "Sarnix Vuzi Pro V1.3 Build 23: : Secure Mode");
    EXPECT_TRUE(w.Logged("\nSecure Mode")) << w.Log();
    for (const char* name : kSecureModeControls) EXPECT_FALSE(w.Enabled(name)) << name;
    // A second show changes nothing and asks nothing.
    const std::string log = w.Log();
    w.Window().Lifecycle().FormShow(*session.DataModule());
    EXPECT_EQ(w.Log(), log);
    EXPECT_EQ(w.Caption(), "Sarnix Vuzi Pro V1.3 Build 23: : Secure Mode");
  }), 0);
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}

// The window's application-wide handler with the analysis errors empty: the message alone in
// the dialog and the log, no empty line and no line ending in ": ".
TEST(EndToEnd, TheApplicationHandlerShowsAndLogsAnEscapedException) {
  e2e::Session session(Options());
  session.Dialogs().ExpectMessage("msg");
  session.Run([&](e2e::WindowDriver& w) {
    AnalysisErrorText.clear();
    w.Window().Lifecycle().ApplicationEventsException(std::runtime_error("msg"));
    EXPECT_TRUE(w.Log().ends_with("\nmsg")) << w.Log();
  });
  EXPECT_EQ(session.Dialogs().Met(), std::vector<std::string>{"msg"});
}

TEST(EndToEnd, AStandardTemplateShowsItsStepTable) {
  e2e::Session session(Options());
  session.Run([&](e2e::WindowDriver& w) {
    const std::vector<std::string>& methods = StandardTestCaptions();
    for (std::size_t i : {std::size_t{0}, methods.size() - 1}) {
      w.ClickItem("StandardGrp", methods[i]);
      EXPECT_GT(StepRows(session), 0) << methods[i];
      EXPECT_EQ(StepRows(session), session.DataModule()->Qry_TestStresses.RecordCount()) << methods[i];
    }
  });
}

// Closing ends the program: the result tables and the step table are emptied.
TEST(EndToEnd, ClosingEmptiesTheResultTables) {
  e2e::Session session(Options());
  session.Run([&](e2e::WindowDriver& w) {
    TData_Module& dm = *session.DataModule();
    dm.SX_Connect.Execute("INSERT INTO \"Statistics\" (ResultID, Minimum) VALUES (3, 1.5)");
    if (!dm.Tbl_Statistics.Active()) dm.Tbl_Statistics.Open();
    dm.Tbl_Statistics.Requery();
    ASSERT_FALSE(dm.Tbl_Statistics.IsEmpty());
    w.Window().close();
    EXPECT_TRUE(ShuttingDown);
    dm.Tbl_Statistics.Requery();
    EXPECT_TRUE(dm.Tbl_Statistics.IsEmpty());
    RequeryWithParams(dm.Qry_TestStresses);
    EXPECT_EQ(dm.Qry_TestStresses.RecordCount(), 0);
  });
}

TEST(EndToEnd, ConnectWithoutAnInstrumentSaysSo) {
  e2e::Session session(Options());
  session.Dialogs().ExpectMessage("No Instrument Connected.");
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Setup");
    w.Click("btn_Connect");
    EXPECT_FALSE(w.LedLit());
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}

// The simulator behind the in-process USB converter (COM 5 in the machine's store).
TEST(EndToEndUsb, TheConverterIsListedConnectLightsTheLedAndClosingStopsTheInstrument) {
  e2e::Session session(Options(e2e::InstrumentKind::Usb));
  e2e::UsbInstrument& usb = *session.Usb();
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Setup");
    // The converter has no serial device; its number is listed all the same.
    w.Choose("COMportCb", "5");
    EXPECT_EQ(w.Text("lbl_PortType"), "USB");
    w.Click("btn_Connect");
    EXPECT_TRUE(w.LedLit()) << w.Log();
    EXPECT_EQ(w.Text("lbl_Connected"), "Connected");
    EXPECT_EQ(w.Text("lbl_PortType"), "USB");
    EXPECT_TRUE(w.Enabled("btn_RunTest"));
    // The port menu checks the connected port.
    auto* ports = w.Window().MenuItem("mni_ComPort");
    EXPECT_TRUE(ports->ItemAt(w.Window().Widgets().As<TComboBox>("COMportCb")->ItemIndex())->Checked());
    EXPECT_TRUE(w.Logged("\nS/N = ")) << w.Log();
    EXPECT_TRUE(w.Logged("\nReceived ScratchPad: ALoadScale = ")) << w.Log();

    usb.ClearWritten();
    w.Window().close();
    EXPECT_FALSE(usb.IsOpen());
    // The stop commands reached the instrument: axial and torsion speed zero, stream off.
    const std::string written = usb.Written();
    EXPECT_NE(written.find(cmdSetAxialSpeed), std::string::npos) << written.size();
    EXPECT_NE(written.find(cmdSetTorsionSpeed), std::string::npos);
    EXPECT_NE(written.find(cmdStreaming), std::string::npos);
    EXPECT_FALSE(w.LedLit());
  });
  EXPECT_TRUE(session.Dialogs().Met().empty());
}

TEST(EndToEndUsb, SearchFindsTheConverterAndSelectsItsPort) {
  e2e::Session session(Options(e2e::InstrumentKind::Usb));
  session.Run([&](e2e::WindowDriver& w) {
    // The communication menu's Search does what the button does.
    w.Click("mni_Search");
    EXPECT_TRUE(w.LedLit());
    EXPECT_EQ(w.Text("COMportCb"), "5");
    EXPECT_EQ(w.Text("lbl_PortType"), "USB");
  });
  EXPECT_TRUE(session.Dialogs().Met().empty());
}

// An alarm bit in the instrument's data frames shows the alarm's message.
TEST(EndToEndUsb, AnAlarmBitShowsItsMessage) {
  e2e::Session session(Options(e2e::InstrumentKind::Usb));
  session.Usb()->sim.InjectStatusBits(sbEmergencyStop, 20);
  session.Dialogs().ExpectMessage(AlarmMessage(acnEmergencyStop));
  session.Run([&](e2e::WindowDriver& w) {
    w.Choose("COMportCb", "5");
    w.Click("btn_Connect");
    ASSERT_TRUE(w.LedLit());
    w.Window().Instrument()->Link().SetStreaming(true);
    EXPECT_TRUE(w.WaitFor([&] { return session.Dialogs().AllExpectedMet(); }, 2000));
  });
}

// The simulator on a pseudo-terminal registered as a COM number, as instrument-sim --pty serves it.
TEST(EndToEndPty, ConnectOverTheSerialPortLightsTheLedAndLogsTheCalibration) {
  e2e::Session session(Options(e2e::InstrumentKind::Pty));
  const std::string com = std::to_string(session.Pty()->ComNumber());
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Setup");
    w.Choose("COMportCb", com);
    EXPECT_EQ(w.Text("lbl_PortType"), "RS-232");
    w.Click("btn_Connect");
    EXPECT_TRUE(w.LedLit()) << w.Log();
    EXPECT_EQ(w.Text("lbl_PortType"), "RS-232");
    EXPECT_TRUE(w.Logged("\nS/N = ")) << w.Log();
    EXPECT_TRUE(w.Logged("\nReceived ScratchPad: ALoadScale = ")) << w.Log();
    w.Window().close();
    EXPECT_FALSE(w.LedLit());
  });
  EXPECT_TRUE(session.Dialogs().Met().empty());
}

TEST(EndToEndPty, SearchFindsThePseudoTerminal) {
  e2e::Session session(Options(e2e::InstrumentKind::Pty));
  const std::string com = std::to_string(session.Pty()->ComNumber());
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Setup");
    w.Click("btn_Search");
    EXPECT_TRUE(w.LedLit()) << w.Log();
    EXPECT_EQ(w.Text("COMportCb"), com);
    EXPECT_EQ(w.Text("lbl_PortType"), "RS-232");
  });
  EXPECT_TRUE(session.Dialogs().Met().empty());
}

// A serial port without a number asks with "Select Port": only the ports that exist are
// listed (the session's one pseudo-terminal at COM 7), Cancel opens nothing and OK opens the
// chosen port.
TEST(EndToEndPty, SelectPortListsOnlyExistingPortsAndCancelOpensNothing) {
  e2e::SessionOptions options = Options(e2e::InstrumentKind::Pty);
  options.ptyComNumber = 7;
  e2e::Session session(options);
  std::vector<std::string> listed;
  bool okEnabled = false;
  session.ExpectModal("Select Port", [&](QWidget& dialog) {
    auto& form = dynamic_cast<TComSelectForm&>(dialog);
    for (int i = 0; i < form.PortsComboBox->ItemCount(); ++i) listed.push_back(form.PortsComboBox->Items(i));
    okEnabled = form.OkBtn->isEnabled();
    form.AbortBtn->click();
  });
  session.ExpectModal("Select Port", [](QWidget& dialog) { dynamic_cast<TComSelectForm&>(dialog).OkBtn->click(); });
  session.Run([&](e2e::WindowDriver& w) {
    TVTQComm& port = *w.Window().Instrument()->RS232Port();
    port.SetPromptForPort(true);
    port.SetComNumber(0);
    EXPECT_ANY_THROW(port.SetOpen(true));
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.ComNumber(), 0);
    port.SetOpen(true);
    EXPECT_TRUE(port.Open());
    EXPECT_EQ(port.ComNumber(), 7);
    port.SetOpen(false);
  });
  EXPECT_EQ(listed, std::vector<std::string>{"COM7"});
  EXPECT_TRUE(okEnabled);
}

// With no port at all, OK cannot choose a port that is not there.
TEST(ComSelectForm, AnEmptyListLeavesOnlyCancel) {
  TComSelectForm empty([](int) { return false; });
  EXPECT_EQ(empty.Caption(), "Select Port");
  EXPECT_EQ(empty.PortsComboBox->ItemCount(), 0);
  EXPECT_FALSE(empty.OkBtn->isEnabled());
  EXPECT_EQ(empty.ChosenComNumber(), 0);
  // Only COM1 to COM50 are offered, the first selected.
  TComSelectForm some([](int n) { return n == 3 || n == 50 || n == 51; });
  ASSERT_EQ(some.PortsComboBox->ItemCount(), 2);
  EXPECT_EQ(some.PortsComboBox->Items(1), "COM50");
  EXPECT_EQ(some.ChosenComNumber(), 3);
  if (const char* folder = std::getenv("SARNIX_APP_SHOTS"))
    some.grab().save(QString::fromStdString(std::string(folder) + "/select-port.png"));
}

// The scenarios the tour shows run cleanly here too.
TEST(EndToEndScenarios, EveryRegisteredScenarioRunsWithoutFailures) {
  for (const std::string& name : e2e::ScenarioRegistry::Instance().Names()) {
    SCOPED_TRACE(name);
    const e2e::Scenario& scenario = *e2e::ScenarioRegistry::Instance().Find(name);
    // A live test in real time is the tour's; MainFormRunTest runs it on virtual time.
    if (scenario.realTimeRun) continue;
    // Offscreen it would be another scenario's run again.
    if (scenario.onDisplayOnly) continue;
    e2e::Session session(Options(scenario.instrument));
    std::vector<std::string> steps;
    std::set<std::string> views;
    const int code = e2e::RunScenario(
        session, scenario,
        [&](const std::string& step, e2e::WindowDriver& w) {
          steps.push_back(step);
          if (step == "connect" || step == "search") {
            EXPECT_TRUE(w.LedLit()) << w.Log();
          }
        },
        [&](const std::string& step, const std::string& sheet, e2e::WindowDriver& w) {
          views.insert(step + "/" + sheet);
          // A graph sheet shows its plot at a readable size, not squeezed into a strip.
          for (const char* plot : {"RawData_Plot", "StressData_Plot", "ZuriCurve_Plot", "FrictAngle_Plot", "Density_Plot"})
            if (QWidget* widget = w.Window().Widgets().Widget(plot); widget && widget->isVisible()) {
              EXPECT_GT(widget->height(), 300) << step << "/" << sheet << ": " << plot;
            }
        });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(steps.size(), scenario.steps.size());
    if (name == "analysis") {
      // Each data set shows the sheets of its test type; the comparison its graphs.
      for (const char* view : {"flow-function/tbsht_S1Graph", "flow-function/tbsht_FL1Graph", "wall-friction/tbsht_FR1Graph",
                               "bulk-density/tbsht_D1Graph", "comparison/tbsht_FLCGraph"})
        EXPECT_TRUE(views.count(view)) << view;
      EXPECT_FALSE(views.count("wall-friction/tbsht_FL1Graph"));
      EXPECT_FALSE(views.count("bulk-density/tbsht_S1Graph"));
    }
    // A dialog the scenario did not expect is a failure of its own; those it expects all came.
    EXPECT_TRUE(session.Dialogs().AllExpectedMet());
  }
}

}  // namespace
