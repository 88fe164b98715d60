// The settings as a user meets them: the program run by the harness with the simulated USB
// instrument (COM 5 in the machine's store).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPoint>
#include <QTabWidget>
#include <QThread>
#include <QWheelEvent>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AnalysisDataSets.h"
#include "AppTestSupport.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "ProgramState.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainForm.h"
#include "Session.h"
#include "settings/UnitSelection.h"
#include "WindowDriver.h"
#include "window/SettingsWriteTrigger.h"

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

// The start writes no settings: a first start makes each file it needs once (the settings
// file and the plot files copied from the program folder, the plots' designs, the key of the
// window placements), a later start writes none, the window shown and its events run well past
// the settings writer's delay. The files a user's change writes after that (a page with other
// panes, the window's place: several placements) are each replaced once.
TEST(SettingsEndToEnd, AStartWritesNoSettingsAndAFirstStartEachFileOnce) {
  e2e::SessionOptions options;
  options.onFailure = [](const std::string& what) { ADD_FAILURE() << what; };
  e2e::Session session(options);
  const std::string settings = session.Roots().SettingsFolder();
  const std::string places = session.Roots().UserConfig() + "/sarnix";
  // The folders exist so that they can be watched; they hold nothing yet.
  FileWrites writes({settings.substr(0, settings.size() - 1), places});
  const auto settle = [] { apptest::RunEventsFor(3 * SettingsWriteTrigger::kDelayMs); };

  std::map<std::string, int> first;
  session.Run([&](e2e::WindowDriver&) {
    settle();
    first = writes.Take();
  });
  writes.Take();  // the close's
  for (const auto& [file, count] : first) EXPECT_EQ(count, 1) << file << Listed(first);
  EXPECT_EQ(first.count(settings + "Sarnix.INI"), 1u) << Listed(first);

  for (int start = 2; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    std::map<std::string, int> later, changed;
    session.Run([&](e2e::WindowDriver& w) {
      settle();
      later = writes.Take();
      // A change of the user's (another page, with other panes, and the window's place) writes
      // each file it touches once.
      w.ShowPage(start == 2 ? "tbsht_Analysis" : "tbsht_Setup");
      w.Window().move(w.Window().pos() + QPoint(37, 23));
      settle();
      changed = writes.Take();
    });
    writes.Take();  // the close's
    EXPECT_TRUE(later.empty()) << Listed(later);
    EXPECT_EQ(changed, (std::map<std::string, int>{{settings + "Sarnix.INI", 1}, {places + "/user.reg", 1}}))
        << Listed(changed);
  }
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
