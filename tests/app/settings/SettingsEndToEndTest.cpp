// The settings as a user meets them: the program run by the harness with the simulated USB
// instrument (COM 5 in the machine's store).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QPoint>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AnalysisDataSets.h"
#include "AppTestSupport.h"
#include "ComboBox.h"
#include "datasets/DataSetCommands.h"
#include "DkDock.h"
#include "DkToolWindow.h"
#include "datasets/DataSetWiring.h"
#include "datasets/OpenDataDlg.h"
#include "datasets/OpenDataForm.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "InstrumentSide.h"
#include "MaskEdit.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotXYChannel.h"
#include "Registry.h"
#include "RunControl.h"
#include "ProgramState.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainForm.h"
#include "Session.h"
#include "settings/UnitSelection.h"
#include "toolwindows/ToolWindowRules.h"
#include "toolwindows/WindowPlacements.h"
#include "DkFloatingRules.h"
#include "DkFloatingWindowParent.h"
#include "WindowDriver.h"
#include "window/ScriptedPointer.h"
#include "window/SettingsWriteTrigger.h"
#include "WindowPlacement.h"

using apptest::ReadText;
using apptest::WriteText;

namespace {

e2e::SessionOptions UsbOptions() {
  e2e::SessionOptions options;
  options.instrument = e2e::InstrumentKind::Usb;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  return options;
}

TEST(SettingsEndToEnd, ThePortAndUnitChosenInOneRunAreWrittenAtClose) {
  e2e::Session session(UsbOptions());
  session.Dialogs().ExpectMessage("must be restarted", mrNo);
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Setup");
    w.Choose("COMportCb", "5");
    w.Click("btn_Connect");
    EXPECT_TRUE(w.LedLit()) << w.Log();
    w.Choose("cbx_StressUnits", "pounds/inch² (lb/in²)");
    w.Window().close();
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
  const std::string settings = ReadText(session.Roots().SettingsFolder() + "Sarnix.INI");
  EXPECT_NE(settings.find("PortNum=5\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Stress=4\n"), std::string::npos);
  EXPECT_NE(settings.find("Section=4\n"), std::string::npos);
}

// A program that does not live to close keeps the port and unit chosen: they are in the file
// as soon as they are chosen.
TEST(SettingsEndToEnd, ThePortAndUnitAreWrittenWhenChosen) {
  e2e::Session session(UsbOptions());
  const std::string file = session.Roots().SettingsFolder() + "Sarnix.INI";
  session.Dialogs().ExpectMessage("must be restarted", mrNo);
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Setup");
    w.Choose("COMportCb", "5");
    w.Click("btn_Connect");
    EXPECT_TRUE(w.LedLit()) << w.Log();
    EXPECT_NE(ReadText(file).find("PortNum=5\n"), std::string::npos) << ReadText(file);
    w.Choose("cbx_StressUnits", "pounds/inch² (lb/in²)");
    EXPECT_TRUE(w.WaitFor([&] { return ReadText(file).find("Stress=4\n") != std::string::npos; }, 2000))
        << ReadText(file);
    // The file as a kill now would leave it is put back after the close.
    const std::string atTheKill = ReadText(file);
    w.Window().close();
    WriteText(file, atTheKill);
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
  session.Run([&](e2e::WindowDriver& w) {
    EXPECT_EQ(w.Text("COMportCb"), "5");
    EXPECT_EQ(w.Text("cbx_StressUnits"), "pounds/inch² (lb/in²)");
  });
}

// Settings changed away from the set-up page are written without a close too: the page
// shown (a change made by the program on the user's behalf as well as a click) and the place
// of the main window. The files are read as a kill would leave them.
TEST(SettingsEndToEnd, ChangesElsewhereAreWrittenWithoutAClose) {
  e2e::Session session(UsbOptions());
  const std::string file = session.Roots().SettingsFolder() + "Sarnix.INI";
  const std::string places = session.Roots().UserConfig() + "/sarnix/user.reg";
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Tests");
    auto* pages = w.Window().Widgets().As<QTabWidget>("pgctrl_main");
    ASSERT_NE(pages, nullptr);
    const std::string section = "Section=" + std::to_string(pages->currentIndex()) + "\n";
    EXPECT_TRUE(w.WaitFor([&] { return ReadText(file).find(section) != std::string::npos; }, 2000))
        << ReadText(file);
    const std::string placesBefore = ReadText(places);
    w.Window().move(w.Window().pos() + QPoint(37, 23));
    EXPECT_TRUE(w.WaitFor([&] { return ReadText(places) != placesBefore; }, 2000));
    const std::string atTheKill = ReadText(file);
    w.Window().close();
    WriteText(file, atTheKill);
  });
  session.Run([&](e2e::WindowDriver& w) {
    auto* pages = w.Window().Widgets().As<QTabWidget>("pgctrl_main");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->currentWidget(), w.Find("tbsht_Tests"));
  });
}

// The range of a plot file's first axis (its first X axis); NaN where the file has none.
std::pair<double, double> FileAxisRange(const std::string& file) {
  const TMemIniFile ini(file);
  return {ini.ReadFloat("AXIS_0", "Minimum", NAN), ini.ReadFloat("AXIS_0", "Maximum", NAN)};
}

bool SameRange(std::pair<double, double> a, double min, double max) {
  const double tolerance = 1e-9 * std::max(1.0, std::fabs(max - min));
  return std::fabs(a.first - min) <= tolerance && std::fabs(a.second - max) <= tolerance;
}

// A plot's zoom is the user's setting too: shortly after the wheel turn that made it, it is in
// the plot's file with no close, and a start after a kill shows it.
TEST(SettingsEndToEnd, APlotZoomIsWrittenWithoutAClose) {
  e2e::Session session(UsbOptions());
  const std::string file = session.Roots().SettingsFolder() + "user~plt1.cfg";
  double min = 0, max = 0;
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowSheet("tbsht_R1Graph");
    auto* plot = w.Window().Widgets().As<TxXYPlot>("RawData_Plot");
    ASSERT_NE(plot, nullptr);
    plot->ForceLayout();
    TxPlotAxis& axis = *plot->XAxis(0);
    const TRect hit = axis.HitRect();
    const QPointF at((hit.Left + hit.Right) / 2.0, (hit.Top + hit.Bottom) / 2.0);
    // A click on the axis gives it the wheel; its own write is let pass first, so that only
    // the wheel turn can write what follows.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, at, plot->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(plot, &click);
    }
    QElapsedTimer passed;
    passed.start();
    while (passed.elapsed() < 2 * SettingsWriteTrigger::kDelayMs) {
      QApplication::processEvents();
      QThread::msleep(5);
    }
    const double spanBefore = axis.Span();
    QWheelEvent wheel(at, plot->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(plot, &wheel);
    ASSERT_NE(axis.Span(), spanBefore) << "the wheel did not zoom";
    min = axis.Min();
    max = axis.Min() + axis.Span();
    EXPECT_TRUE(w.WaitFor([&] { return SameRange(FileAxisRange(file), min, max); }, 2000)) << ReadText(file);
    // The file as a kill now would leave it is put back after the close.
    const std::string atTheKill = ReadText(file);
    w.Window().close();
    WriteText(file, atTheKill);
  });
  session.Run([&](e2e::WindowDriver& w) {
    auto* plot = w.Window().Widgets().As<TxXYPlot>("RawData_Plot");
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(SameRange({plot->XAxis(0)->Min(), plot->XAxis(0)->Min() + plot->XAxis(0)->Span()}, min, max))
        << plot->XAxis(0)->Min() << " + " << plot->XAxis(0)->Span();
  });
}

// Runs the window's events for twice the time the settings writer waits after a trigger: a
// write that anything before asked for has happened by the end.
// The settings files as a kill would leave them.
std::vector<std::string> SettingsFiles(e2e::Session& session) {
  return {ReadText(session.Roots().SettingsFolder() + "Sarnix.INI"),
          ReadText(session.Roots().UserConfig() + "/sarnix/user.reg"),
          ReadText(session.Roots().SettingsFolder() + "user~plt1.cfg")};
}

// Clicks Open on the Analysis page's toolbar with `sampleId` chosen in the open-data dialog.
void ClickOpen(e2e::Session& session, e2e::WindowDriver& w, int sampleId) {
  struct Pick : IDataSetChooser {
    int id;
    explicit Pick(int i) : id(i) {}
    int ChooseDataSet(const std::string&) override { return id; }
  } pick{sampleId};
  TDataSetCommands& commands = session.Window()->DataSets()->Commands();
  IDataSetChooser* chooser = commands.Chooser;
  commands.Chooser = &pick;
  w.ClickItem("analysis_tlbr", "Open");
  commands.Chooser = chooser;
}

// An Open changes pages, panes and the raw-data graph on its own and asks its question with
// the window half changed (another sheet in front, the raw-data panes away, the graph empty):
// neither the files a kill during the question leaves nor those after the Open, answered Yes
// or No, differ from before it; nor after a Clear. A page the user chooses afterwards is written.
TEST(SettingsEndToEnd, AnOpenOrAClearWritesNoSettingsButTheUsersNextChangeIs) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::array<int, 4> ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
  session.Run([&](e2e::WindowDriver& w) {
    // Where the user opens from: a data set with its Raw Data sheet in front, settled.
    w.ShowPage("tbsht_Analysis");
    session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", mrYes);
    ClickOpen(session, w, ids[0]);
    w.ShowSheet("tbsht_RawOne");
    apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
    const std::vector<std::string> before = SettingsFiles(session);
    ASSERT_FALSE(before[0].empty());
    ASSERT_FALSE(before[1].empty());

    std::vector<std::string> atTheQuestion;
    session.Dialogs().OnDialog = [&](const std::string& text) {
      if (text.find("display the Raw Data") == std::string::npos) return;
      apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
      atTheQuestion = SettingsFiles(session);
    };
    for (const int answer : {mrYes, mrNo}) {
      SCOPED_TRACE(answer == mrYes ? "answered Yes" : "answered No");
      atTheQuestion.clear();
      session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", answer);
      ClickOpen(session, w, ids[0]);
      EXPECT_EQ(SlotSampleIDs[0], ids[0]);
      EXPECT_EQ(RawDataPresent, answer == mrYes);
      ASSERT_EQ(atTheQuestion.size(), before.size()) << "the question was not asked";
      for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(atTheQuestion[i], before[i]) << "file " << i;
      apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
      const std::vector<std::string> after = SettingsFiles(session);
      for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << "file " << i;
    }
    session.Dialogs().OnDialog = nullptr;

    w.ClickItem("analysis_tlbr", "Clear");
    EXPECT_EQ(SlotSampleIDs[0], 0);
    apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
    const std::vector<std::string> cleared = SettingsFiles(session);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(cleared[i], before[i]) << "file " << i;

    w.ShowPage("tbsht_Tests");
    auto* pages = w.Window().Widgets().As<QTabWidget>("pgctrl_main");
    ASSERT_NE(pages, nullptr);
    const std::string section = "Section=" + std::to_string(pages->currentIndex()) + "\n";
    apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
    EXPECT_NE(ReadText(session.Roots().SettingsFolder() + "Sarnix.INI").find(section), std::string::npos)
        << section << ReadText(session.Roots().SettingsFolder() + "Sarnix.INI");
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}

// How often each file in the folders watched was written, as the system saw it: put in place
// by a rename (a replacement) or made at its name (a copy). The writers' own temporary files
// (hidden names) are left out.
class FileWrites {
public:
  explicit FileWrites(const std::vector<std::string>& folders) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    for (const std::string& folder : folders) {
      std::filesystem::create_directories(folder);
      const int watch = inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CREATE);
      EXPECT_GE(watch, 0) << folder;
      folders_[watch] = folder;
    }
  }
  ~FileWrites() { close(fd_); }
  FileWrites(const FileWrites&) = delete;
  FileWrites& operator=(const FileWrites&) = delete;

  // The writes since the last call, by file name (folder and name).
  std::map<std::string, int> Take() {
    std::map<std::string, int> writes;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got <= 0) {
        EXPECT_TRUE(got < 0 && errno == EAGAIN) << "the file events could not be read";
        return writes;
      }
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        EXPECT_EQ(event->mask & IN_Q_OVERFLOW, 0u) << "file events were lost";
        if (event->len > 0 && event->name[0] != '.') ++writes[folders_[event->wd] + "/" + event->name];
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

private:
  int fd_;
  std::map<int, std::string> folders_;
};

std::string Listed(const std::map<std::string, int>& writes) {
  std::string text;
  for (const auto& [file, count] : writes) text += "\n  " + file + ": " + std::to_string(count);
  return text;
}

// The start writes no settings of its own choosing: a first start makes each file it needs once
// (the settings file and the plot files copied from the program folder, the plots' designs, the
// key of the window placements) and writes into the settings file, once, the values the copy
// lacks and the start fills in (the documents folder for the remembered folders, the templates
// chosen); a later start writes none, the window shown and its events run well past the settings
// writer's delay, and a close that follows no change writes nothing. The files a user's change
// writes after that (a page with other panes, the window's place) are each replaced once.
TEST(SettingsEndToEnd, AStartWritesNoSettingsAndAFirstStartEachFileOnce) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::string settings = session.Roots().SettingsFolder();
  const std::string places = session.Roots().UserConfig() + "/sarnix";
  // The folders exist so that they can be watched; they hold nothing yet.
  FileWrites writes({settings.substr(0, settings.size() - 1), places});
  const auto settle = [] { apptest::RunEventsFor(3 * SettingsWriteTrigger::kDelayMs); };

  std::map<std::string, int> first, closed;
  session.Run([&](e2e::WindowDriver&) {
    settle();
    first = writes.Take();
  });
  // The first close stores nothing either: the window as the program laid it out is no choice
  // of the user's.
  closed = writes.Take();
  EXPECT_TRUE(closed.empty()) << "the close" << Listed(closed);
  for (const auto& [file, count] : first)
    EXPECT_EQ(count, file == settings + "Sarnix.INI" ? 2 : 1) << file << Listed(first);
  EXPECT_EQ(first.count(settings + "Sarnix.INI"), 1u) << Listed(first);
  const TMemIniFile filled(settings + "Sarnix.INI");
  for (const char* path : {"Path_1", "Path_2", "Path_3"})
    EXPECT_EQ(filled.ReadString("FILE_PATHS", path, ""), session.Roots().Personal() + "/") << path;
  EXPECT_NE(filled.ReadString("TEMPLATES", "Test", ""), "") << ReadText(settings + "Sarnix.INI");

  for (int start = 2; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    std::map<std::string, int> later, paged, moved;
    session.Run([&](e2e::WindowDriver& w) {
      settle();
      later = writes.Take();
      // Each change of the user's (another page, with other panes; the window's place) writes
      // each file it touches once, taken one at a time: two changes made further apart than
      // the writes' delay (as on a busy machine) are two writes.
      w.ShowPage(start == 2 ? "tbsht_Analysis" : "tbsht_Setup");
      settle();
      paged = writes.Take();
      w.Window().move(w.Window().pos() + QPoint(37, 23));
      settle();
      moved = writes.Take();
    });
    closed = writes.Take();
    EXPECT_TRUE(closed.empty()) << "the close" << Listed(closed);
    EXPECT_TRUE(later.empty()) << Listed(later);
    for (const auto* change : {&paged, &moved})
      for (const auto& [file, count] : *change) EXPECT_EQ(count, 1) << file << Listed(*change);
    EXPECT_EQ(paged.count(settings + "Sarnix.INI"), 1u) << Listed(paged);
    EXPECT_EQ(moved.count(places + "/user.reg"), 1u) << Listed(moved);
  }
}

// Clicks the tool button `caption` of the toolbar `group` with the mouse, as the user does: a
// press and a release at its middle, then the events the click queued.
void MouseClickItem(e2e::WindowDriver& w, const std::string& group, const std::string& caption) {
  QWidget* bar = w.Find(group);
  ASSERT_NE(bar, nullptr);
  for (QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
    if (button->text().toStdString() != caption) continue;
    ASSERT_TRUE(button->isEnabled()) << caption;
    const QPointF at = QRectF(button->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, at, button->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(button, &click);
    }
    QApplication::processEvents();
    return;
  }
  FAIL() << group << " has no item " << caption;
}

// Opens `sampleId` by a click of the mouse on Open, its question answered `answer`.
void MouseOpen(e2e::Session& session, e2e::WindowDriver& w, int sampleId, int answer) {
  struct Pick : IDataSetChooser {
    int id;
    explicit Pick(int i) : id(i) {}
    int ChooseDataSet(const std::string&) override { return id; }
  } pick{sampleId};
  TDataSetCommands& commands = session.Window()->DataSets()->Commands();
  IDataSetChooser* chooser = commands.Chooser;
  commands.Chooser = &pick;
  session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", answer);
  MouseClickItem(w, "analysis_tlbr", "Open");
  commands.Chooser = chooser;
}

// What an Open, a Clear or a change of the raw-data graph's Y axis changes on its own (pages,
// panes, the graph filled, emptied and scaled; an Open answered No leaves another sheet in front,
// the raw-data panes away and the graph empty) is the program's, not the user's: the settings
// files are written neither by that command nor by the next one, each clicked with the mouse as
// the user does, after an Open answered Yes and one answered No. A change of the user's made
// afterwards writes its own file and nothing of what the commands did.
TEST(SettingsEndToEnd, WhatACommandChangesOnItsOwnIsWrittenNeitherThenNorAtTheNextCommand) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::array<int, 4> ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
  const std::string settings = session.Roots().SettingsFolder();
  const std::string places = session.Roots().UserConfig() + "/sarnix";
  FileWrites writes({settings.substr(0, settings.size() - 1), places});
  const auto settle = [] { apptest::RunEventsFor(3 * SettingsWriteTrigger::kDelayMs); };
  session.Run([&](e2e::WindowDriver& w) {
    // Where the user opens from: a data set with its Raw Data sheet in front, settled.
    w.ShowPage("tbsht_Analysis");
    MouseOpen(session, w, ids[0], mrYes);
    w.ShowSheet("tbsht_RawOne");
    settle();
    const std::vector<std::string> before = SettingsFiles(session);
    writes.Take();
    auto* yAxis = session.Window()->Widgets().As<TComboBox>("YaxisCb1");
    ASSERT_NE(yAxis, nullptr);
    ASSERT_GE(yAxis->count(), 3);
    int yChoice = 1;
    const auto unchanged = [&](const std::string& what) {
      SCOPED_TRACE(what);
      settle();
      const std::map<std::string, int> written = writes.Take();
      EXPECT_TRUE(written.empty()) << Listed(written);
      const std::vector<std::string> now = SettingsFiles(session);
      for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(now[i], before[i]) << "file " << i;
    };
    for (const int answer : {mrYes, mrNo}) {
      SCOPED_TRACE(answer == mrYes ? "after an Open answered Yes" : "after an Open answered No");
      MouseOpen(session, w, ids[0], answer);
      unchanged("the Open");
      MouseOpen(session, w, ids[0], mrYes);
      unchanged("the next Open");
      MouseOpen(session, w, ids[0], answer);
      MouseClickItem(w, "analysis_tlbr", "Clear");
      unchanged("a Clear");
      MouseOpen(session, w, ids[0], answer);
      // The user's key on the Y axis box, and the axis chosen.
      for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(yAxis, &key);
      }
      yChoice = 3 - yChoice;
      w.Choose("YaxisCb1", yAxis->itemText(yChoice).toStdString());
      unchanged("a change of the Y axis");
    }
    EXPECT_TRUE(session.Dialogs().AllExpectedMet());

    // The user's own change: another sheet chosen writes the settings file alone.
    w.ShowSheet("tbsht_StressOne");
    settle();
    const std::map<std::string, int> written = writes.Take();
    EXPECT_EQ(written, (std::map<std::string, int>{{settings + "Sarnix.INI", 1}})) << Listed(written);
    EXPECT_NE(ReadText(settings + "Sarnix.INI").find("MainPage=1\n"), std::string::npos)
        << ReadText(settings + "Sarnix.INI");

    // Every other sheet the user shows after it: the panes and plots it shows, as their docks lay
    // them out at its show (a pane grown to its rows, a graph fitted to its dock), are the
    // program's. The sheet is the one change, in the settings file alone.
    const std::vector<std::string> placed = SettingsFiles(session);
    for (const char* sheet :
         {"tbsht_ZuriOne", "tbsht_FL1Graph", "tbsht_FL1ResDat", "tbsht_FrictionOne", "tbsht_FR1Graph",
          "tbsht_FR1ResDat", "tbsht_DensityOne", "tbsht_D1Graph", "tbsht_D1ResDat", "tbsht_HopperOne",
          "tbsht_M1Graph", "tbsht_M1ResDat", "tbsht_R1Data", "tbsht_R1Graph", "tbsht_S1Data", "tbsht_S1Graph",
          "tbsht_S1Res", "tbsht_RawOne", "tbsht_Comparison", "tbsht_ZuriComp", "tbsht_FLCGraph", "tbsht_FLCRes",
          "tbsht_FLCData", "tbsht_FrictComp", "tbsht_FRCGraph", "tbsht_FRCRes", "tbsht_FRCData",
          "tbsht_DensityComp", "tbsht_DCGraph", "tbsht_DCRes", "tbsht_DCData", "tbsht_HopperComp",
          "tbsht_C1Graph", "tbsht_C1ResDat", "tbsht_Analysis"}) {
      SCOPED_TRACE(sheet);
      w.ShowSheet(sheet);
      settle();
      const std::map<std::string, int> sheetWrites = writes.Take();
      for (const auto& [file, count] : sheetWrites) EXPECT_EQ(file, settings + "Sarnix.INI") << Listed(sheetWrites);
      const std::vector<std::string> now = SettingsFiles(session);
      EXPECT_EQ(now[1], placed[1]) << "the window placements";
      EXPECT_EQ(now[2], placed[2]) << "the raw-data graph's file";
    }
  });
}

// An Open answered Yes ends on the Raw Data sheet with the readings on its graph, as the first
// Open after a start does, whatever came before it: a Clear, or an Open answered No (both take
// the raw-data panes away, and another sheet comes to the front meanwhile). The sheet the user
// had is what the settings keep, and a later start's Open ends there too.
TEST(SettingsEndToEnd, AnOpenAnsweredYesEndsOnTheRawDataSheetWhateverCameBefore) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::array<int, 4> ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
  const auto onRawData = [&](e2e::WindowDriver& w) {
    auto* sheets = session.Window()->Widgets().As<QTabWidget>("pgctrl_analysis");
    auto* plot = session.Window()->Widgets().As<TxXYPlot>("RawData_Plot");
    ASSERT_TRUE(sheets && plot);
    EXPECT_EQ(sheets->currentWidget(), w.Find("tbsht_RawOne"))
        << "in front: " << (sheets->currentWidget() ? sheets->currentWidget()->objectName().toStdString() : "none");
    EXPECT_GT(plot->Channel(0)->Count(), 0) << "no readings on the graph";
  };
  struct Case {
    const char* before;
    std::function<void(e2e::WindowDriver&)> step;
  };
  const Case cases[] = {
      {"the first Open after the start", [](e2e::WindowDriver&) {}},
      {"a Clear", [&](e2e::WindowDriver& w) { MouseClickItem(w, "analysis_tlbr", "Clear"); }},
      {"an Open answered No", [&](e2e::WindowDriver& w) { MouseOpen(session, w, ids[0], mrNo); }},
      {"a Clear after an Open answered No",
       [&](e2e::WindowDriver& w) {
         MouseOpen(session, w, ids[0], mrNo);
         MouseClickItem(w, "analysis_tlbr", "Clear");
       }},
  };
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Analysis");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("after ") + c.before);
      c.step(w);
      apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
      MouseOpen(session, w, ids[0], mrYes);
      onRawData(w);
    }
    MouseClickItem(w, "analysis_tlbr", "Clear");
    apptest::RunEventsFor(2 * SettingsWriteTrigger::kDelayMs);  // past the write delay
  });
  EXPECT_NE(ReadText(session.Roots().SettingsFolder() + "Sarnix.INI").find("MainPage=0\n"), std::string::npos)
      << ReadText(session.Roots().SettingsFolder() + "Sarnix.INI");
  session.Run([&](e2e::WindowDriver& w) {
    SCOPED_TRACE("a later start");
    w.ShowPage("tbsht_Analysis");
    MouseOpen(session, w, ids[0], mrYes);
    onRawData(w);
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}

// The placement the window store holds for `window` (all zero, Found 0, when none).
ToolWindowPlacement StoredPlacement(e2e::Session& session, const std::string& window) {
  TRegistry registry({session.Roots().UserConfig() + "/sarnix/user.reg", ""});
  ToolWindowPlacement placement;
  ReadWindowPlacement(window, placement, registry);
  return placement;
}

// Opens the data set of `product` by a click of the mouse on Open, chosen in the open-data
// dialog as the user chooses it (the dialog keeps it as the data set opened last), its question
// answered Yes.
void DialogOpen(e2e::Session& session, e2e::WindowDriver& w, const std::string& product, bool timeConsolidated) {
  TOpenDataDlg& dialog = *session.Window()->OpenData();
  dialog.Runner = [&](Topen_data_frm& form) {
    if (timeConsolidated) form.ckbx_Time->setChecked(true);
    form.cbx_ProdNames->setCurrentIndex(form.cbx_ProdNames->findText(QString::fromStdString(product)));
    form.btn_Open->click();
    return form.ModalResult() == mrOk;
  };
  session.Dialogs().ExpectMessage("Do you want to display the Raw Data?", mrYes);
  MouseClickItem(w, "analysis_tlbr", "Open");
  dialog.Runner = nullptr;
}

// An Open answered Yes and closed at once, and the same let settle first: the close writes none
// of the panes, plots or settings the Open changed on its own (the raw-data graph filled and
// scaled), nor the settings file unchanged. The Open's own change of the settings (the data set
// opened last) is written once, without waiting for the close. A plot the user zoomed is the one
// file the close writes after that, and the graph the next start shows is the user's.
TEST(SettingsEndToEnd, TheCloseWritesOnlyWhatTheUserChanged) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
  const std::string settings = session.Roots().SettingsFolder();
  const std::string places = session.Roots().UserConfig() + "/sarnix";
  FileWrites writes({settings.substr(0, settings.size() - 1), places});
  const auto settle = [] { apptest::RunEventsFor(3 * SettingsWriteTrigger::kDelayMs); };
  const auto rawRange = [&session] {
    const TxPlotAxis& x = *session.Window()->Widgets().As<TxXYPlot>("RawData_Plot")->XAxis(0);
    return std::pair{x.Min(), x.Min() + x.Span()};
  };
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Analysis");
    settle();
  });
  const std::vector<std::string> before = SettingsFiles(session);
  const std::pair<double, double> designed = FileAxisRange(settings + "user~plt1.cfg");
  writes.Take();

  for (const bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "closed once settled" : "closed at once");
    std::map<std::string, int> beforeClose;
    session.Run([&](e2e::WindowDriver& w) {
      w.ShowPage("tbsht_Analysis");
      settle();
      writes.Take();
      // Another data set each time: the data set opened last is a change of the settings.
      DialogOpen(session, w, settled ? "Flour" : "Limestone", settled);
      ASSERT_NE(rawRange(), designed) << "the Open did not scale the raw-data graph";
      if (settled) {
        settle();
        beforeClose = writes.Take();
      }
    });
    EXPECT_TRUE(session.Dialogs().AllExpectedMet());
    const std::map<std::string, int> atClose = writes.Take();
    const std::map<std::string, int> identity{{settings + "Sarnix.INI", 1}};
    if (settled) {
      // Written when it was made; the close has nothing left to write.
      EXPECT_EQ(beforeClose, identity) << Listed(beforeClose);
      EXPECT_TRUE(atClose.empty()) << Listed(atClose);
    } else {
      EXPECT_EQ(atClose, identity) << Listed(atClose);
    }
    const std::vector<std::string> now = SettingsFiles(session);
    EXPECT_EQ(TMemIniFile(settings + "Sarnix.INI").ReadString("LAST_FILE", "Product", ""),
              settled ? "Flour" : "Limestone")
        << now[0];
    EXPECT_EQ(now[1], before[1]) << "the window placements";
    EXPECT_EQ(now[2], before[2]) << "the raw-data graph's file";
  }

  // The user's zoom of the raw-data graph is written, by the close if not before, and shown
  // at the next start; nothing else is written.
  std::pair<double, double> zoomed;
  session.Run([&](e2e::WindowDriver& w) {
    DialogOpen(session, w, "Limestone", false);
    settle();
    writes.Take();
    // Zoomed without an input event: only the close can write it.
    TxPlotAxis& x = *session.Window()->Widgets().As<TxXYPlot>("RawData_Plot")->XAxis(0);
    x.SetMinSpan(x.Min() + x.Span() / 4, x.Span() / 2);
    zoomed = rawRange();
  });
  const std::map<std::string, int> written = writes.Take();
  EXPECT_EQ(written, (std::map<std::string, int>{{settings + "user~plt1.cfg", 1}})) << Listed(written);
  EXPECT_TRUE(SameRange(FileAxisRange(settings + "user~plt1.cfg"), zoomed.first, zoomed.second))
      << ReadText(settings + "user~plt1.cfg");
  session.Run([&](e2e::WindowDriver&) {
    EXPECT_TRUE(SameRange(rawRange(), zoomed.first, zoomed.second)) << rawRange().first << ".." << rawRange().second;
  });
}

// A pane the user drags off its dock floats at the next start where it was left, and one the
// user closes stays closed: the store holds what the window showed at the close. The drag is
// written once, shortly after it, without a close.
TEST(SettingsEndToEnd, APaneTheUserFloatsOrClosesComesBackSoAtTheNextStart) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::array<int, 4> ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
  const std::string places = session.Roots().UserConfig() + "/sarnix";
  FileWrites writes({places});
  const auto settle = [] { apptest::RunEventsFor(3 * SettingsWriteTrigger::kDelayMs); };
  const auto pane = [&session](const char* name) {
    return dynamic_cast<TDkToolWindow*>(session.Window()->Widgets().Widget(name));
  };

  QPoint floatedAt;
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Analysis");
    MouseOpen(session, w, ids[0], mrYes);
    w.ShowSheet("tbsht_R1Graph");
    settle();
    writes.Take();
    TDkToolWindow* graph = pane("R1Graph_tlwn");
    ASSERT_TRUE(graph && graph->Docked() && graph->isVisible());
    // Dragged by its handle to the middle of the window, away from any dock of the sheet shown.
    const QPoint from = graph->mapToGlobal(QPoint(40, 5));
    const QPoint to = w.Window().mapToGlobal(QPoint(w.Window().width() / 2, 30));
    ASSERT_TRUE(apptest::DragByScript(w.Window(), graph, from, to));
    ASSERT_TRUE(graph->Floating()) << "the drag did not float the pane";
    floatedAt = {graph->FloatingPosition().X, graph->FloatingPosition().Y};
    settle();
    const std::map<std::string, int> dragged = writes.Take();
    EXPECT_EQ(dragged, (std::map<std::string, int>{{places + "/user.reg", 1}})) << Listed(dragged);
    const ToolWindowPlacement stored = StoredPlacement(session, "R1Graph_tlwn");
    EXPECT_EQ(stored.DockNumber, 0);
    EXPECT_EQ(QPoint(stored.RowOrLeft, stored.PosOrTop), floatedAt);
    // The raw-data table's pane closed by the user (its box on the Display panel).
    w.ShowSheet("tbsht_R1Data");
    w.Click("ckbx_RD1");
    ASSERT_FALSE(pane("R1Data_tlwn")->isVisible());
    writes.Take();
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());

  session.Run([&](e2e::WindowDriver& w) {
    SCOPED_TRACE("the next start");
    w.ShowPage("tbsht_Analysis");
    MouseOpen(session, w, ids[0], mrYes);
    TDkToolWindow* graph = pane("R1Graph_tlwn");
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->Floating()) << "docked again on " << (graph->CurrentDock() ? graph->CurrentDock()->Tag : 0);
    EXPECT_EQ(QPoint(graph->FloatingPosition().X, graph->FloatingPosition().Y), floatedAt);
    EXPECT_FALSE(pane("R1Data_tlwn")->isVisible());
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}

// The windows whose placements the store holds, in Tag order, the main window last.
std::vector<std::string> StoredPlacementNames(e2e::Session& session) {
  std::vector<std::string> names;
  for (int tag = 1; tag <= kToolWindowCount + 1; ++tag) {
    const std::string name = tag <= kToolWindowCount ? ToolWindowName(tag) : std::string(kMainWindowName);
    if (StoredPlacement(session, name).Found) names.push_back(name);
  }
  return names;
}

// The raw-data graph's pane dragged off its dock by its handle to the middle of the window, as
// the user floats it; where its floating frame stands then.
QPoint FloatRawDataGraph(e2e::Session& session, e2e::WindowDriver& w) {
  w.ShowSheet("tbsht_R1Graph");
  auto* graph = dynamic_cast<TDkToolWindow*>(session.Window()->Widgets().Widget("R1Graph_tlwn"));
  EXPECT_TRUE(graph && graph->Docked() && graph->isVisible());
  if (!graph) return {};
  const QPoint from = graph->mapToGlobal(QPoint(40, 5));
  const QPoint to = w.Window().mapToGlobal(QPoint(w.Window().width() / 2, 30));
  EXPECT_TRUE(apptest::DragByScript(w.Window(), graph, from, to));
  EXPECT_TRUE(graph->Floating()) << "the drag did not float the pane";
  return {graph->FloatingPosition().X, graph->FloatingPosition().Y};
}

// The store of the window placements holds what the user chose and nothing the program laid out
// on its own. A session of a start, an Open and a close in which the user moved nothing leaves
// it as it was, at a first start as at a later one: no pane's place nor the size its dock fitted
// it to, nor the main window's. One in which the user floats one pane adds that pane's placement
// alone; the next start shows it floating there and the other panes where the program puts them,
// and a close after it writes nothing.
TEST(SettingsEndToEnd, TheStoreHoldsThePlacementsTheUserChoseAndNoneTheProgramLaidOut) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::array<int, 4> ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
  const std::string store = session.Roots().UserConfig() + "/sarnix/user.reg";
  const auto settle = [] { apptest::RunEventsFor(3 * SettingsWriteTrigger::kDelayMs); };
  const auto pane = [&session](const char* name) {
    return dynamic_cast<TDkToolWindow*>(session.Window()->Widgets().Widget(name));
  };

  for (const char* start : {"a first start", "a later start"}) {
    SCOPED_TRACE(start);
    std::string beforeTheClose;
    session.Run([&](e2e::WindowDriver& w) {
      w.ShowPage("tbsht_Analysis");
      MouseOpen(session, w, ids[0], mrYes);
      settle();
      beforeTheClose = ReadText(store);
    });
    EXPECT_EQ(ReadText(store), beforeTheClose);
    EXPECT_EQ(StoredPlacementNames(session), std::vector<std::string>{}) << ReadText(store);
  }

  QPoint floatedAt;
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Analysis");
    MouseOpen(session, w, ids[0], mrYes);
    settle();
    floatedAt = FloatRawDataGraph(session, w);
    settle();
  });
  EXPECT_EQ(StoredPlacementNames(session), std::vector<std::string>{"R1Graph_tlwn"}) << ReadText(store);
  const ToolWindowPlacement stored = StoredPlacement(session, "R1Graph_tlwn");
  EXPECT_EQ(stored.DockNumber, 0);
  EXPECT_EQ(QPoint(stored.RowOrLeft, stored.PosOrTop), floatedAt);

  std::string beforeTheClose;
  session.Run([&](e2e::WindowDriver& w) {
    SCOPED_TRACE("the next start");
    w.ShowPage("tbsht_Analysis");
    MouseOpen(session, w, ids[0], mrYes);
    TDkToolWindow* graph = pane("R1Graph_tlwn");
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->Floating());
    EXPECT_EQ(QPoint(graph->FloatingPosition().X, graph->FloatingPosition().Y), floatedAt);
    for (const char* other : {"R1Data_tlwn", "S1Graph_tlwn", "sample_tlwn"}) {
      TDkToolWindow* docked = pane(other);
      ASSERT_NE(docked, nullptr) << other;
      ASSERT_NE(docked->CurrentDock(), nullptr) << other;
      EXPECT_FALSE(docked->Floating()) << other;
      EXPECT_EQ(docked->CurrentDock()->Tag, DefaultDockNumber(other)) << other;
    }
    settle();
    beforeTheClose = ReadText(store);
  });
  EXPECT_EQ(ReadText(store), beforeTheClose);

  // "Default Positions" is the user's choice as well: the floating pane docks on its dock again
  // and stays there at the next start.
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Analysis");
    MouseOpen(session, w, ids[0], mrYes);
    settle();
    w.Click("DockDefBtn");
    EXPECT_FALSE(pane("R1Graph_tlwn")->Floating());
    settle();
  });
  EXPECT_EQ(StoredPlacement(session, "R1Graph_tlwn").DockNumber, DefaultDockNumber("R1Graph_tlwn")) << ReadText(store);
  session.Run([&](e2e::WindowDriver& w) {
    SCOPED_TRACE("the start after Default Positions");
    w.ShowPage("tbsht_Analysis");
    MouseOpen(session, w, ids[0], mrYes);
    TDkToolWindow* graph = pane("R1Graph_tlwn");
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(graph->Floating());
    ASSERT_NE(graph->CurrentDock(), nullptr);
    EXPECT_EQ(graph->CurrentDock()->Tag, DefaultDockNumber("R1Graph_tlwn"));
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}

// A floating pane dragged by its caption (a press, three steps with the button held well past the
// writes' delay, a release) is written once, after the release, where it was let go: never while
// the button is held.
TEST(SettingsEndToEnd, AFloatingPaneDraggedByItsCaptionIsWrittenOnceAfterTheRelease) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::array<int, 4> ids = e2e::WriteAnalysisDataSets(session.Roots().SharedFolder(), session.Failures(), true);
  const std::string places = session.Roots().UserConfig() + "/sarnix";
  FileWrites writes({places});
  const auto settle = [] { apptest::RunEventsFor(3 * SettingsWriteTrigger::kDelayMs); };
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Analysis");
    MouseOpen(session, w, ids[0], mrYes);
    settle();
    FloatRawDataGraph(session, w);
    settle();
    writes.Take();
    auto* graph = dynamic_cast<TDkToolWindow*>(session.Window()->Widgets().Widget("R1Graph_tlwn"));
    ASSERT_TRUE(graph && graph->Floating());
    auto* frame = dynamic_cast<TDkFloatingWindowParent*>(graph->window());
    ASSERT_NE(frame, nullptr);
    // A point of the frame's caption.
    QPoint caption(-1, -1);
    for (int y = 0; y < frame->height() && caption.y() < 0; ++y)
      if (frame->HitTest(TPoint{frame->width() / 3, y}) == kDkHitFloatCaption) caption = QPoint(frame->width() / 3, y);
    ASSERT_GE(caption.y(), 0) << "the floating frame shows no caption";
    const QPoint from = frame->mapToGlobal(caption);
    const QPoint step(40, 25);
    const QPoint startedAt(graph->FloatingPosition().X, graph->FloatingPosition().Y);

    std::vector<std::map<std::string, int>> whileHeld;
    bool ran = false;
    QTimer::singleShot(0, [&] {
      ran = true;
      for (int n = 1; n <= 3; ++n) {
        apptest::SendMouse(&w.Window(), QEvent::MouseMove, from + step * n, Qt::LeftButton);
        settle();  // the button held, the pointer still
        whileHeld.push_back(writes.Take());
      }
      apptest::SendMouse(&w.Window(), QEvent::MouseButtonRelease, from + step * 3, Qt::NoButton);
    });
    apptest::SendMouse(frame, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(ran) << "the drag never started";
    ASSERT_EQ(whileHeld.size(), 3u);
    for (std::size_t n = 0; n < whileHeld.size(); ++n)
      EXPECT_TRUE(whileHeld[n].empty()) << "after step " << n + 1 << Listed(whileHeld[n]);
    const QPoint letGo(graph->FloatingPosition().X, graph->FloatingPosition().Y);
    ASSERT_EQ(letGo, startedAt + step * 3) << "the drag did not move the pane";

    settle();
    const std::map<std::string, int> released = writes.Take();
    EXPECT_EQ(released, (std::map<std::string, int>{{places + "/user.reg", 1}})) << Listed(released);
    const ToolWindowPlacement stored = StoredPlacement(session, "R1Graph_tlwn");
    EXPECT_EQ(stored.DockNumber, 0);
    EXPECT_EQ(QPoint(stored.RowOrLeft, stored.PosOrTop), letGo);
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());
}

// Every plot's user file as a kill would leave it, by the plot's tag.
std::map<int, std::string> PlotFiles(e2e::Session& session) {
  std::map<int, std::string> files;
  for (int tag = 1; tag <= 10; ++tag)
    files[tag] = ReadText(session.Roots().SettingsFolder() + "user~plt" + std::to_string(tag) + ".cfg");
  return files;
}

// The range of each axis a plot file holds, in its order (the plot's X axes, then its Y axes).
std::vector<std::pair<double, double>> FileAxisRanges(const std::string& file) {
  const TMemIniFile ini(file);
  std::vector<std::pair<double, double>> ranges;
  for (int k = 0; ini.SectionExists("AXIS_" + std::to_string(k)); ++k) {
    const std::string section = "AXIS_" + std::to_string(k);
    ranges.emplace_back(ini.ReadFloat(section, "Minimum", NAN), ini.ReadFloat(section, "Maximum", NAN));
  }
  return ranges;
}

std::pair<double, double> AxisRange(const TxPlotAxis& axis) { return {axis.Min(), axis.Min() + axis.Span()}; }

// A press and a release of the left mouse button at `at` on `widget`, as the user clicks.
void MouseClickAt(QWidget& widget, QPointF at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &click);
  }
  QApplication::processEvents();
}

// A test run draws the raw-data and stress-data graphs live, each scaled to the readings as they
// arrive: those limits are the program's. No plot file changes for them, neither by the clicks
// that start the run and choose a page while it runs, nor after its end, nor at the close. A
// limit the user sets on the raw-data graph while the run draws it is the user's: it is written,
// and the next start shows it beside the limits the file held before the run.
TEST(SettingsEndToEnd, ARunsLiveScalingIsNotWrittenButALimitTheUserSetsThenIs) {
  e2e::SessionOptions options;
  options.instrument = e2e::InstrumentKind::Simulated;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::string rawFile = session.Roots().SettingsFolder() + "user~plt1.cfg";
  const auto settle = [] { apptest::RunEventsFor(3 * SettingsWriteTrigger::kDelayMs); };
  const auto plot = [&session](const char* name) { return session.Window()->Widgets().As<TxXYPlot>(name); };
  const auto clickPageTab = [](e2e::WindowDriver& w, const char* page) {
    auto* pages = w.Window().Widgets().As<QTabWidget>("pgctrl_main");
    ASSERT_NE(pages, nullptr);
    QTabBar& tabs = *pages->tabBar();
    MouseClickAt(tabs, tabs.tabRect(pages->indexOf(w.Find(page))).center());
    ASSERT_EQ(pages->currentWidget(), w.Find(page));
  };
  // The raw-data graph's files as they are before the run; the user's axis (its first Y axis)
  // is given a range that holds every reading, which the graph's tracking leaves alone.
  std::map<int, std::string> before;
  std::vector<std::pair<double, double>> fileRanges;
  const std::pair<double, double> users{-100000.0, 9900000.0};
  session.Dialogs().ExpectMessage("The current data is unsaved", mrNo);
  session.Run([&](e2e::WindowDriver& w) {
    w.ShowPage("tbsht_Setup");
    w.Choose("COMportCb", std::to_string(e2e::kSimulatedComNumber));
    w.Click("btn_Connect");
    ASSERT_TRUE(w.WaitFor([&w] { return w.LedLit(); }, 5000));
    w.ShowPage("tbsht_Tests");
    w.ClickItem("StandardGrp", "Quick Vuzi Function Test (2 point)");
    MainFormWidgets& widgets = session.Window()->Widgets();
    widgets.As<TComboBox>("cbx_ProdName")->setEditText("Limestone");
    widgets.As<TComboBox>("cbx_BatchNo")->setEditText("L-7");
    dynamic_cast<TCustomMaskEdit*>(widgets.Widget("nedt_Weight"))->SetText("300");
    settle();
    before = PlotFiles(session);
    fileRanges = FileAxisRanges(rawFile);
    ASSERT_EQ(fileRanges.size(), 3u) << before[1];

    auto* run = widgets.As<QPushButton>("btn_RunTest");
    MouseClickAt(*run, QRectF(run->rect()).center());
    ASSERT_FALSE(session.Window()->Instrument()->Run().Idle()) << w.Log();
    clickPageTab(w, "tbsht_Analysis");
    w.ShowSheet("tbsht_R1Graph");
    TxXYPlot& raw = *plot("RawData_Plot");
    ASSERT_TRUE(w.WaitFor([&] { return raw.Channel(0)->Count() > 300; }, 3 * 60 * 1000)) << w.Log();
    ASSERT_NE(AxisRange(*raw.XAxis(0)), fileRanges[0]) << "the run did not scale the raw-data graph";
    settle();
    clickPageTab(w, "tbsht_Tests");
    settle();
    {
      SCOPED_TRACE("while the run draws");
      const std::map<int, std::string> now = PlotFiles(session);
      for (int tag = 1; tag <= 10; ++tag) EXPECT_EQ(now.at(tag), before.at(tag)) << "plot " << tag;
    }

    // The user's limit, set as their zoom box or the axis's editor sets it, ending with their
    // input (a key let go), and a click on another page: the run goes on, its readings
    // stretching the other axes, before the input's write is due.
    raw.YAxis(0)->SetMinSpan(users.first, users.second - users.first);
    {
      QKeyEvent key(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
      QApplication::sendEvent(&raw, &key);
    }
    clickPageTab(w, "tbsht_Analysis");
    ASSERT_TRUE(w.WaitFor([&] { return session.Window()->Instrument()->Run().Idle(); }, 60 * 60 * 1000)) << w.Log();
    TxXYPlot& stress = *plot("StressData_Plot");
    ASSERT_GT(stress.Channel(0)->Count(), 0) << "the run drew no stress data";
    ASSERT_NE(AxisRange(*stress.XAxis(0)), FileAxisRanges(session.Roots().SettingsFolder() + "user~plt2.cfg").at(0))
        << "the run did not scale the stress-data graph";
    ASSERT_EQ(AxisRange(*raw.YAxis(0)), users) << "the run's tracking moved the user's limit";
    settle();
    clickPageTab(w, "tbsht_Tests");
    settle();
  });
  EXPECT_TRUE(session.Dialogs().AllExpectedMet());

  // After the run and after the close: the raw-data graph's file differs from before by the
  // user's limit alone, every other plot file is as it was.
  const std::map<int, std::string> after = PlotFiles(session);
  for (int tag = 2; tag <= 10; ++tag) EXPECT_EQ(after.at(tag), before.at(tag)) << "plot " << tag;
  std::vector<std::pair<double, double>> expected = fileRanges;
  expected.at(1) = users;
  const std::vector<std::pair<double, double>> written = FileAxisRanges(rawFile);
  ASSERT_EQ(written.size(), expected.size()) << after.at(1);
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_TRUE(SameRange(written[k], expected[k].first, expected[k].second))
        << "axis " << k << ": " << written[k].first << ".." << written[k].second << "\n" << after.at(1);
  // Nothing else of the raw-data graph's file changed (its colours, titles, lines).
  TMemIniFile withoutTheUsers(rawFile);
  withoutTheUsers.WriteFloat("AXIS_1", "Minimum", fileRanges[1].first);
  withoutTheUsers.WriteFloat("AXIS_1", "Maximum", fileRanges[1].second);
  EXPECT_EQ(withoutTheUsers.Text(), before.at(1));

  session.Run([&](e2e::WindowDriver&) {
    SCOPED_TRACE("the next start");
    TxXYPlot& raw = *plot("RawData_Plot");
    EXPECT_TRUE(SameRange(AxisRange(*raw.YAxis(0)), users.first, users.second));
    EXPECT_TRUE(SameRange(AxisRange(*raw.XAxis(0)), fileRanges[0].first, fileRanges[0].second))
        << AxisRange(*raw.XAxis(0)).first << ".." << AxisRange(*raw.XAxis(0)).second;
  });
}

TEST(SettingsEndToEnd, TheStoredPortConnectsAtStartWithoutAClick) {
  e2e::Session session(UsbOptions());
  WriteText(session.Roots().SettingsFolder() + "Sarnix.INI", "[COMM]\nPortNum=5\n[UNITS]\nStress=4\n");
  session.Run([&](e2e::WindowDriver& w) {
    EXPECT_TRUE(w.WaitFor([&] { return w.LedLit(); }, 3000)) << w.Log();
    EXPECT_EQ(w.Text("COMportCb"), "5");
    EXPECT_EQ(w.Text("lbl_Connected"), "Connected");
    EXPECT_EQ(w.Text("cbx_StressUnits"), "pounds/inch² (lb/in²)");
    EXPECT_FALSE(w.Find("img_Stress")->isVisible());
  });
  EXPECT_TRUE(session.Dialogs().Met().empty());
}

}  // namespace
