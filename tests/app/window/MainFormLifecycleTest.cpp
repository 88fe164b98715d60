/*
 * Drives MainFormLifecycle through FormCreate, FormShow and FormClose, and RunProgram through a
 * whole start, with recorders in place of the real windows. The recorders turn calls into text in
 * one ordered list, so a test can check the order of steps as well as their presence. Much of the
 * outcome lives in program-wide state such as the folder names, MaintDate, ShuttingDown and the
 * Screen cursor, which the fixture resets before and after each test. FormCreate has to come
 * before the fixture's DataModule(), because it fills the folder names the database is set up
 * from, and FormShow and FormClose then take that module.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <sqlite3.h>

#include "AnalysisSetup.h"
#include "AppTestSupport.h"
#include "Clock.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "DatasetHelpers.h"
#include "window/MainFormLifecycle.h"
#include "window/ProgramMain.h"
#include "ProgramState.h"
#include "Schema.h"
#include "Screen.h"
#include "ScriptedDialogService.h"
#include "Units.h"

namespace fs = std::filesystem;
using namespace apptest;

namespace {

// The window as the lifecycle sees it: every call recorded in order.
class RecordingMainFormView : public IMainFormView {
public:
  void AppendLog(const std::string& line) override { log.push_back(line); }
  void SetCaption(const std::string& text) override { caption = text; }
  void SetControlEnabled(const std::string& name, bool enabled) override {
    events.push_back((enabled ? "enable " : "disable ") + name);
  }
  // Records the size of the list beside its name, so a list of 24 members reads "list FCompHeaders
  // 24" and a control missing from it fails the comparison.
  void BuildControlList(const ControlListNames& names) override {
    events.push_back(std::string("list ") + names.List + " " + std::to_string(names.Members.size()));
  }
  void ReleaseControlLists() override { events.push_back("release lists"); }
  void FillAccessoryGrids() override { events.push_back("accessory grids"); }
  void PrepareTestsPage() override { events.push_back("tests page"); }
  // ShuttingDown is read at the moment of the call, so a disconnect made after the flag is set
  // leaves a different text. That is how the close test proves the order of the two.
  void DisconnectInstrument() override {
    events.push_back(std::string("disconnect") + (ShuttingDown ? " after shutdown" : ""));
  }

  std::vector<std::string> log;
  std::vector<std::string> events;
  std::string caption;

  // Returns copies in the order of the calls. A prefix takes in longer texts: "disconnect" also
  // finds "disconnect after shutdown", while "disable" does not find it.
  std::vector<std::string> EventsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& e : events)
      if (e.starts_with(prefix)) found.push_back(e);
    return found;
  }
};

// Member order matters here: the folder texts are built from dir, and the scoped clock and dialog
// guards come after the objects they refer to, so they are destroyed first.
class MainFormLifecycleTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterUnitConversions();
    ResetProgramState();
    UseBaseDisplayUnitChoices();
    WriteText(dir / "program/Sarnix.INI", "[COMM]\nPortNum=0\n");
    // File 5 is left out on purpose, so that the first-start test has a seed file that is missing.
    for (int i = 1; i <= 10; ++i)
      if (i != 5) WriteText(dir / ("program/user~plt" + std::to_string(i) + ".cfg"), "plot " + std::to_string(i));
  }
  void TearDown() override { ResetProgramState(); }

  // The callbacks capture the fixture and read its members only when called, so they must not
  // outlive the test, and the value of unlocked that counts is the one at the time of the login.
  MainFormParts Parts() {
    MainFormParts parts{view, {}, {}, {}};
    parts.folders = {[this] { return appData; }, [this] { return commonDocuments; }, [this] { return documents; }};
    parts.programFolder = dir / "program";
    parts.adminLogin = [this](const std::string& subKey) {
      // The key is noted before the answer is given, so the length of loginKeys is the number of
      // times a password was asked for, whatever the outcome.
      loginKeys.push_back(subKey);
      return unlocked;
    };
    return parts;
  }
  // Call it after FormCreate: SettingsFolder and SharedFolder are taken from the program state as
  // they stand now. The installation is set up before the module is constructed on it.
  std::unique_ptr<TData_Module> DataModule() {
    SetupInstallation(TSetupFolders{SettingsFolder, SharedFolder, dir / "program/"});
    return std::make_unique<TData_Module>();
  }

  TempDir dir;
  std::string appData = dir / "config";
  std::string commonDocuments = dir / "data";
  std::string documents = dir / "Documents";
  bool unlocked = true;
  std::vector<std::string> loginKeys;
  RecordingMainFormView view;
  VirtualClock clock{46000.5};
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
};

TEST_F(MainFormLifecycleTest, FirstStartMakesTheFoldersAndSeedsTheSettingsFolder) {
  MainFormLifecycle form(Parts());
  form.FormCreate();

  const std::string settings = appData + "/VTQ/Sarnix Vuzi Pro/";
  EXPECT_EQ(SettingsFolder, settings);
  EXPECT_EQ(SharedFolder, commonDocuments + "/VTQ/Sarnix Vuzi Pro/");
  EXPECT_EQ(DocumentsFolder, documents + "/");
  EXPECT_TRUE(fs::is_directory(SettingsFolder));
  EXPECT_TRUE(fs::is_directory(SharedFolder));
  EXPECT_TRUE(fs::is_directory(DocumentsFolder));  // a new account may have none yet
  EXPECT_EQ(RecentFolders, (std::array<std::string, 3>{DocumentsFolder, DocumentsFolder, DocumentsFolder}));
  EXPECT_EQ(ReadText(settings + "Sarnix.INI"), "[COMM]\nPortNum=0\n");
  EXPECT_EQ(ReadText(settings + "user~plt10.cfg"), "plot 10");
  // A seed file missing from the program folder is skipped without a word.
  EXPECT_FALSE(fs::exists(settings + "user~plt5.cfg"));
  EXPECT_EQ(view.log, std::vector<std::string>{"Shared Path: " + SharedFolder});
  EXPECT_EQ(form.HelpFile(), dir / "program/SarnixZuriPro.chm");
  EXPECT_EQ(ProgramTitle, kProgramTitle);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  EXPECT_TRUE(form.FirstShowPending());

  // The whole list is compared, so this also proves that the accessory grids are filled after the
  // control lists are built, and that the tests page is not yet prepared at creation.
  EXPECT_EQ(view.events, (std::vector<std::string>{"list FCompHeaders 24", "list FCompGrids 24", "list FPaneBoxes 27",
                                                   "list FLocusBoxes 9", "list FWallLocusBoxes 9",
                                                   "list FPlotOptionBoxes 6", "list FResultBoxes 19",
                                                   "list FToolWindows 32", "accessory grids"}));
  EXPECT_EQ(SlotSampleIDs, std::vector<int>(9, 0));
  EXPECT_EQ(SlotTestTypes.size(), 9u);
  EXPECT_EQ(SlotWallAngles.size(), 9u);
  EXPECT_TRUE(std::all_of(SlotZuriFunction.begin(), SlotZuriFunction.end(), [](auto& l) { return l.empty(); }));
  EXPECT_FALSE(RawDataPresent);
  // No settings file of the user had a maintenance date: today's, so no compaction follows.
  EXPECT_NEAR(MaintDate, clock.Now(), 1.0);
  // FormCreate leaves the hourglass up for the first show to take down. This test shows nothing,
  // so it puts the shared cursor back itself.
  Screen->SetCursor(crDefault);
}

TEST_F(MainFormLifecycleTest, AnExistingSettingsFileIsKept) {
  const std::string settings = appData + "/VTQ/Sarnix Vuzi Pro/";
  // Both files are in place before FormCreate. Seeding decides file by file: the user's plot 2
  // survives while plot 3, which the user lacks, is still copied from the program folder.
  WriteText(settings + "Sarnix.INI", "[DATABASE]\nMaintDate=2020-05-17\n");
  WriteText(settings + "user~plt2.cfg", "my plot");
  MainFormLifecycle form(Parts());
  form.FormCreate();
  EXPECT_EQ(ReadText(settings + "Sarnix.INI"), "[DATABASE]\nMaintDate=2020-05-17\n");
  EXPECT_EQ(ReadText(settings + "user~plt2.cfg"), "my plot");
  EXPECT_EQ(ReadText(settings + "user~plt3.cfg"), "plot 3");
  EXPECT_LT(MaintDate, clock.Now() - 1000);  // the user's date is in place before the data module
  Screen->SetCursor(crDefault);
}

TEST_F(MainFormLifecycleTest, AFolderTheSystemLacksEndsStartUpAndIsNeverMade) {
  // A folder made from the fallback text would appear in the current folder.
  struct RestoreCwd {
    fs::path cwd = fs::current_path();
    // Runs on an early return from an ASSERT too, and before the fixture's temporary folder is
    // destroyed, so the process is not left standing inside it.
    ~RestoreCwd() { fs::current_path(cwd); }
  } restore;
  fs::create_directories(dir / "cwd");
  fs::current_path(dir / "cwd");
  // Each pass takes away one folder: 0 the application data, 1 the common documents, 2 the
  // personal documents. The other two stay valid, so each lookup is shown to stop the start by
  // itself.
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    // Folder names and log lines of the pass before would otherwise still be there and could hide
    // a failure.
    ResetProgramState();
    view.log.clear();
    MainFormParts parts = Parts();
    auto fallback = [] { return std::string(kPathNotAvailable); };
    (which == 0 ? parts.folders.AppData : which == 1 ? parts.folders.CommonDocuments : parts.folders.Personal) =
        fallback;
    MainFormLifecycle form(parts);
    try {
      form.FormCreate();
      ADD_FAILURE() << "start-up went on";
    } catch (const EStartupError& e) {
      EXPECT_NE(std::string(e.what()).find("not available on this system"), std::string::npos);
      ASSERT_FALSE(view.log.empty());
      EXPECT_EQ(view.log.back(), e.what());
    }
    // A start that failed must not leave a first show waiting, nor the hourglass on the screen.
    EXPECT_FALSE(form.FirstShowPending());
    EXPECT_EQ(Screen->Cursor(), crDefault);
  }
  EXPECT_TRUE(fs::is_empty(dir / "cwd"));
}

TEST_F(MainFormLifecycleTest, FirstShowLogsTheTitleAndSetsTheCaptionOnce) {
  MainFormLifecycle form(Parts());
  form.FormCreate();
  auto dm = DataModule();
  form.FormShow(*dm);
  EXPECT_EQ(view.caption, "Sarnix Vuzi Pro V1.3 Build 23: ");
  EXPECT_EQ(view.log, (std::vector<std::string>{"Shared Path: " + SharedFolder, kProgramTitle}));
  // The login key is the program title and the version, joined by a backslash.
  EXPECT_EQ(loginKeys, std::vector<std::string>{"Sarnix Vuzi Pro\\1.3.23"});
  EXPECT_FALSE(SecureMode);
  EXPECT_TRUE(ModeSuffix.empty());
  EXPECT_TRUE(view.EventsStartingWith("disable").empty());
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_FALSE(form.FirstShowPending());

  // A second show changes nothing and asks for no password.
  const auto log = view.log;
  // Copies, because the view goes on recording during the second show.
  const auto events = view.events;
  form.FormShow(*dm);
  EXPECT_EQ(view.log, log);
  EXPECT_EQ(view.events, events);
  EXPECT_EQ(loginKeys.size(), 1u);
  EXPECT_EQ(view.EventsStartingWith("tests page").size(), 1u);
}

TEST_F(MainFormLifecycleTest, SecureModeDisablesTheSixControlsAndMarksCaptionAndLog) {
  unlocked = false;
  MainFormLifecycle form(Parts());
  form.FormCreate();
  auto dm = DataModule();
  form.FormShow(*dm);
  EXPECT_TRUE(SecureMode);
  EXPECT_EQ(ModeSuffix, ": Secure Mode");
  // The doubled colon is expected: the caption already ends in ": " and the suffix ": Secure Mode"
  // brings its own.
  EXPECT_EQ(view.caption, "Sarnix Vuzi Pro V1.3 Build 23: : Secure Mode");
  EXPECT_EQ(view.log, (std::vector<std::string>{"Shared Path: " + SharedFolder, kProgramTitle, "Secure Mode"}));
  EXPECT_EQ(view.EventsStartingWith("disable"),
            (std::vector<std::string>{"disable TestTypeGrp", "disable pnl_Opts", "disable pnl_TestStress",
                                      "disable savetest_bitem", "disable deltest_bitem", "disable deldata_bitem"}));
}

TEST_F(MainFormLifecycleTest, CloseEmptiesTheResultAndStepTablesAndDisconnectsBeforeShuttingDown) {
  MainFormLifecycle form(Parts());
  form.FormCreate();
  auto dm = DataModule();
  form.FormShow(*dm);
  // Each of the three tables gets at least one row first, since a count of 0 after the close would
  // prove nothing for a table that was empty all along.
  dm->SX_Connect.Execute("INSERT INTO \"Statistics\" (ResultID, Minimum) VALUES (3, 1.5)");
  dm->SX_Connect.Execute("INSERT INTO \"Result Sets\" (SampleID, ResultID, grouping, samporder) VALUES (1, 3, 0, 1)");
  dm->SX_Connect.Execute("INSERT INTO \"Test Stresses\" (StepNumber, LocusNo) VALUES (1, 1), (2, 1)");
  // The casts give both tables one pointer type, which the braced list needs.
  for (TDataSet* table : {static_cast<TDataSet*>(&dm->Tbl_Statistics), static_cast<TDataSet*>(&dm->Tbl_ResultSets)})
    if (!table->Active()) table->Open();

  EXPECT_TRUE(form.FormClose(*dm));
  // Counts with SQLite directly rather than through the datasets, so the result is what the
  // database holds. A failed statement gives -1, so a missing table cannot pass for an empty one.
  auto count = [&](const std::string& table) {
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT COUNT(*) FROM \"" + table + "\"";
    if (sqlite3_prepare_v2(dm->SX_Connect.Handle(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return -1;
    const int rows = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return rows;
  };
  EXPECT_EQ(count("Statistics"), 0);
  EXPECT_EQ(count("Result Sets"), 0);
  EXPECT_EQ(count("Test Stresses"), 0);
  EXPECT_EQ(view.events.back(), "release lists");
  // Exactly one entry, without " after shutdown": the instrument was disconnected once, while
  // ShuttingDown was still false.
  EXPECT_EQ(view.EventsStartingWith("disconnect"), std::vector<std::string>{"disconnect"});
  EXPECT_TRUE(ShuttingDown);
}

// One state of AnalysisErrorText with the texts expected from it. The dialog puts the analysis
// errors on a new line, the log keeps to one line and joins them with ": ", and with no errors
// both show the bare message.
struct HandlerCase {
  std::string analysisErrors;
  std::string dialogText;
  std::string logLine;
};

TEST_F(MainFormLifecycleTest, ApplicationHandlerShowsAndLogsWithTheAnalysisErrors) {
  MainFormLifecycle form(Parts());
  const HandlerCase cases[] = {{"", "Division by zero", "Division by zero"},
                               {"Locus 2 has too few points", "Division by zero\nLocus 2 has too few points",
                                "Division by zero: Locus 2 has too few points"}};
  for (const HandlerCase& c : cases) {
    AnalysisErrorText = c.analysisErrors;
    dialogs.Clear();
    view.log.clear();
    // Stands for an operation interrupted half way; the handler has to give the normal cursor
    // back.
    Screen->SetCursor(crHourGlass);
    form.ApplicationEventsException(EZeroDivide("Division by zero"));
    ASSERT_EQ(dialogs.Messages(), std::vector<std::string>{c.dialogText});
    EXPECT_EQ(dialogs.LastQuestion().type, mtError);
    EXPECT_EQ(view.log, std::vector<std::string>{c.logLine});
    EXPECT_EQ(Screen->Cursor(), crDefault);
  }
}

// The program's main block with a window that records whether it was shown.
class RecordingMainWindow : public IProgramMainWindow {
public:
  // The list belongs to the test and must outlive the window, whose destructor still writes
  // "freed" to it.
  explicit RecordingMainWindow(std::vector<std::string>& events) : events_(events) { events_.push_back("created"); }
  ~RecordingMainWindow() override { events_.push_back("freed"); }
  void ShowMainWindow(TData_Module&) override { events_.push_back("shown"); }

private:
  std::vector<std::string>& events_;
};

class LogRecorder : public ILogSink {
public:
  void LogLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

TEST_F(MainFormLifecycleTest, ADatabaseThatCannotBeOpenedEndsTheProgramWithItsMessage) {
  SharedFolder = dir / "data/";
  WriteText(SharedFolder + "Sarnix.MDB", "this is not a database");
  // A maintenance date of today keeps compaction out of the start.
  MaintDate = clock.Now();
  std::vector<std::string> events;
  std::vector<std::string> console;
  LogRecorder log;
  ScopedProgramLog useLog(log);
  ProgramParts parts;
  parts.createMainWindow = [&] { return std::make_unique<RecordingMainWindow>(events); };
  parts.createDataModule = [] { return std::make_unique<TData_Module>(); };
  parts.runLoop = [&] {
    events.push_back("loop");
    return 0;
  };
  parts.consoleLine = [&](const std::string& line) { console.push_back(line); };

  EXPECT_EQ(RunProgram(parts), 1);
  // Neither "shown" nor "loop" appears: the window is created before the database is opened, and
  // is freed again when opening fails.
  EXPECT_EQ(events, (std::vector<std::string>{"created", "freed"}));
  ASSERT_EQ(dialogs.Messages().size(), 1u);
  const std::string message = dialogs.Messages()[0];
  EXPECT_NE(message.find("Sarnix.MDB"), std::string::npos) << message;
  EXPECT_EQ(dialogs.LastQuestion().type, mtError);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back(), message);
  // The dialog, the last log line and the console must all carry the same text.
  EXPECT_EQ(console, std::vector<std::string>{message});
}

TEST_F(MainFormLifecycleTest, AGoodStartShowsTheWindowAndRunsTheLoop) {
  SharedFolder = dir / "data/";
  SetupInstallation(TSetupFolders{dir / "config/", SharedFolder, dir / "program/"});
  MaintDate = clock.Now();
  std::vector<std::string> events;
  ProgramParts parts;
  parts.createMainWindow = [&] { return std::make_unique<RecordingMainWindow>(events); };
  parts.createDataModule = [] { return std::make_unique<TData_Module>(); };
  parts.runLoop = [&] {
    events.push_back("loop");
    return 0;
  };
  EXPECT_EQ(RunProgram(parts), 0);
  // The window is freed only after the loop has returned.
  EXPECT_EQ(events, (std::vector<std::string>{"created", "shown", "loop", "freed"}));
  EXPECT_TRUE(dialogs.Questions().empty());
}

}  // namespace

namespace {

// The window system ends the process with exit() while the loop runs (the display was lost):
// the stress rows still waiting are written, the reason is logged and the process ends with
// code 1 at once, without destroying the objects still in use.
TEST_F(MainFormLifecycleTest, ExitCalledWhileRunningWritesTheWaitingRowsAndEndsCleanly) {
  SharedFolder = dir / "data/";
  SetupInstallation(TSetupFolders{dir / "config/", SharedFolder, dir / "program/"});
  MaintDate = clock.Now();
  const std::string database = SharedFolder + "Sarnix.MDB";
  // The block runs in a child process, so its memory changes are lost to this one. Only the exit
  // code, the error output and the database file can be checked afterwards.
  EXPECT_EXIT(
      {
        std::vector<std::string> events;
        TData_Module* module = nullptr;
        ProgramParts parts;
        parts.createMainWindow = [&] { return std::make_unique<RecordingMainWindow>(events); };
        parts.createDataModule = [&] {
          auto m = std::make_unique<TData_Module>();
          // RunProgram receives ownership of the module; the plain pointer only lets the loop
          // reach it while it is alive.
          module = m.get();
          return m;
        };
        parts.runLoop = [&] {
          module->SX_Connect.ExecuteRaw("INSERT INTO \"Sample Information\" (SampleID, ProductName) VALUES (77, 'X')");
          TDbQuery& q = module->Qry_CurrData;
          q.Close();
          q.Parameters[0].SetValue(77);
          q.Open();
          // This is the stress row still waiting when the process ends. The sample row above was
          // executed directly on the connection.
          q.AppendRecord({77, 1, 1, 2.5, 1, 3.0, 4.0, 1.5, 900.0, 21.0, 40.0});
          // std::exit does not unwind the stack, so the window and the module are not destroyed on
          // the way out. The return after it only gives the lambda its int result.
          std::exit(1);
          return 0;
        };
        RunProgram(parts);
      },
      testing::ExitedWithCode(1), "ended from outside while running");
  // A fresh connection, opened after the child has ended, sees only what reached the file. A count
  // of 1 shows that the row was written, and written once.
  TDbConnection check(database);
  check.Open();
  TSqlStatement rows(check.Handle(), "SELECT COUNT(*) FROM \"Stress Data\" WHERE SampleID = 77");
  rows.Step();
  EXPECT_EQ(rows.Column(0).AsInteger(), 1);
}

}  // namespace
