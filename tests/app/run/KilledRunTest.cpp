// A program killed (SIGKILL, as a power cut or the task manager ends it) during a run or in the
// middle of Save: a child process runs the real window on the simulated instrument and is
// killed at a chosen step, or in the Save's writes at a chosen byte; the next start on what it
// left offers the data set, which keeps every step result that was on disk at the kill.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QString>
#include <QStatusBar>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "ComboBox.h"
#include "Connection.h"
#include "CoreHelpers.h"
#include "DataModule.h"
#include "DataModuleSetup.h"
#include "datasets/DataSetCommands.h"
#include "datasets/DataSetWiring.h"
#include "FailingVfs.h"
#include "InstrumentLink.h"
#include "InstrumentSide.h"
#include "MaskEdit.h"
#include "ProgramState.h"
#include "ProgressBox.h"
#include "RunStore.h"
#include "Schema.h"
#include "SimulatedInstrumentBus.h"
#include "SqlStatement.h"
#include "window/MainForm.h"
#include "window/MainWindowFixture.h"
#include "widgets/MainFormWidgets.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kRootVariable = "SARNIX_KILL_ROOT";
constexpr const char* kCaseVariable = "SARNIX_KILL_CASE";
constexpr const char* kProductVariable = "SARNIX_KILL_PRODUCT";
constexpr const char* kTestVariable = "SARNIX_KILL_TEST";
constexpr const char* kQuickTest = "Quick Vuzi Function Test (2 point)";
constexpr const char* kUnshare = "/usr/bin/unshare";

class KilledRunTest : public apptest::MainWindowFixture {
protected:
  void TearDown() override {
    form.reset();
    module.reset();
    delete SplashScreenForm;
    MainWindowFixture::TearDown();
  }

  // The window's folders under `root` (in the child: the parent's test folder).
  void UseRoot(const std::string& root) {
    root_ = root;
    options.folders = {[root] { return root + "/config"; }, [root] { return root + "/data"; },
                       [root] { return root + "/docs"; }};
    options.programFolder = root + "/program";
    options.registry = {root + "/user.reg", ""};
  }
  void StartOnRoot() {
    form = std::make_unique<TMainForm>(options);
    SetupInstallation(TSetupFolders{SettingsFolder, SharedFolder, root_ + "/program/"});
    module = std::make_unique<TData_Module>();
    form->ShowMainWindow(*module);
  }
  int RowsShown() const { return module->Qry_CurrData.RecordCount(); }
  long long Count(const std::string& sql) const {
    TDbConnection c(module->SX_Connect.FileName());
    c.Open();
    TSqlStatement s(c.Handle(), sql);
    return s.Step() ? s.Column(0).AsInteger() : -1;
  }
  std::string NotesOf(const std::string& batch) const {
    TDbConnection c(module->SX_Connect.FileName());
    c.Open();
    TSqlStatement s(c.Handle(), "SELECT Notes FROM \"Sample Information\" WHERE BatchNumber = '" + batch + "'");
    return s.Step() ? s.Column(0).AsString() : std::string();
  }

  // Lets the window and its data module go, as the end of a program does (without its close).
  void Stop() {
    form.reset();
    module.reset();
  }

  // Starts the child with `killCase` on this test's folder, its run of `test` on a data set of
  // `product`, its output in `log`; with `ownPidNamespace`, in a process-id namespace of its own
  // (as a container runs a program), where it is process 1 and dies with the "unshare" that
  // started it. The process started, or -1 (a failure added).
  pid_t SpawnChild(const std::string& killCase, const std::string& product, const std::string& test,
                   const std::string& log, bool ownPidNamespace = false) {
    std::vector<std::string> env;
    // The child runs its one test whole: no shard of the parent's run, no report file of it.
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("SARNIX_KILL_", 0) != 0 && std::string(*e).rfind("GTEST_", 0) != 0)
        env.emplace_back(*e);
    env.push_back(std::string(kRootVariable) + "=" + dir.Path());
    env.push_back(std::string(kCaseVariable) + "=" + killCase);
    env.push_back(std::string(kProductVariable) + "=" + product);
    env.push_back(std::string(kTestVariable) + "=" + test);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=KilledRunTest.DISABLED_Child";
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::string unshare = kUnshare, pidNamespace = "--pid", fork = "--fork", killChild = "--kill-child";
    std::vector<char*> argv;
    if (ownPidNamespace)
      for (std::string* a : {&unshare, &pidNamespace, &fork, &killChild}) argv.push_back(a->data());
    for (std::string* a : {&self, &filter, &disabled}) argv.push_back(a->data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
      ADD_FAILURE() << "the child could not be started: " << rc;
      return -1;
    }
    return pid;
  }

  // Runs the child with `killCase` on this test's folder, its run of `test` on a data set of
  // `product`; true when it was killed.
  bool RunChild(const std::string& killCase, const std::string& product = "Limestone",
                const std::string& test = kQuickTest) {
    const std::string log = dir / "child.log";
    const pid_t pid = SpawnChild(killCase, product, test, log);
    if (pid < 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!killed) {
      std::ifstream in(log);
      ADD_FAILURE() << "the child was not killed (status " << status << "):\n"
                    << std::string(std::istreambuf_iterator<char>(in), {});
    }
    return killed;
  }

  // Kills a child at `killCase`, then starts on what it left and keeps the data set offered
  // by `keep` (Enter, Escape, a closed box or the Keep button: each keeps it).
  void KillAndRestart(const std::string& killCase, const TScriptedDialogService::QuestionAnswer& keep) {
    ASSERT_TRUE(RunChild(killCase));
    int shownAtKill = -1;
    std::ifstream(dir / "shown") >> shownAtKill;
    ASSERT_GT(shownAtKill, 0);
    UseRoot(dir.Path());
    dialogs.AnswerQuestion(keep);
    StartOnRoot();
    const long long stored = Count("SELECT COUNT(*) FROM \"Stress Data\"");
    const long long sets = Count("SELECT COUNT(*) FROM \"Sample Information\"");
    const std::vector<std::string> said = dialogs.Messages();
    ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
    const std::string expected = "The test of Limestone / K / 1 was not finished or saved when the program last ended (" +
                                 std::to_string(stored) + " of ";
    EXPECT_EQ(said[0].rfind(expected, 0), 0u) << said[0];
    EXPECT_TRUE(dialogs.LastQuestion().answered);
    EXPECT_EQ(dialogs.LastQuestion().choices, (std::vector<std::string>{"Keep", "Delete"}));
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(NotesOf("K").rfind("Incomplete test", 0), 0u) << NotesOf("K");
    // Every step result shown before the kill was on disk: nothing is lost.
    EXPECT_EQ(stored, shownAtKill);
    const std::string raw = DbRunDataStore::RawDataFile("Limestone", "K", "1");
    std::string rawState = "no raw file";
    if (fs::exists(raw)) {
      TDataSet readings("Readings");
      try {
        readings.LoadFromFile(raw);
        rawState = "raw file whole, " + std::to_string(readings.RecordCount()) + " readings";
      } catch (const std::exception& e) {
        rawState = std::string("raw file damaged: ") + e.what();
        ADD_FAILURE() << rawState;
      }
    }
    std::cout << "[kill " << killCase << "] shown at the kill " << shownAtKill << ", stored " << stored
              << ", kept in memory 0 (the process is gone); next start asked: \"" << said[0] << "\"; " << rawState
              << "\n";
  }

  // Kills a child's Save in its raw-data file (`kill`) and keeps the data set at the next start.
  void KillInTheRawFileAndKeep(const std::string& kill, bool whole, bool rawOfAnother = false);
  // Open as its command does, `sampleID` chosen in the open-data dialog.
  void OpenChosen(int sampleID) {
    struct Pick : IDataSetChooser {
      int id = 0;
      int ChooseDataSet(const std::string&) override { return id; }
    } pick;
    pick.id = sampleID;
    TDataSetCommands& commands = form->DataSets()->Commands();
    commands.Chooser = &pick;
    commands.Open();
    commands.Chooser = nullptr;
  }

  std::string root_;
};

// The child: runs the test the parent names (the quick test unless it says) on the parent's
// folder and is killed where the case says: "run:N" once the N-th step result is shown,
// "save:B" in the Save's writes after B bytes.
TEST_F(KilledRunTest, DISABLED_Child) {
  const char* root = std::getenv(kRootVariable);
  const char* killCase = std::getenv(kCaseVariable);
  if (!root || !killCase) GTEST_SKIP() << "run by KilledRunTest only";
  const char* product = std::getenv(kProductVariable);
  const char* test = std::getenv(kTestVariable);
  FullDisk disk(root);
  SimulatedInstrumentBus bus;
  UseRoot(root);
  options.driver = nullptr;
  options.usbPort = &bus.usbPort;
  options.rs232Port = &bus.rs232Port;
  options.clock = &bus.clock;
  StartOnRoot();
  InstrumentLink& link = form->Instrument()->Link();
  link.PumpWait = [&bus](int ms) { bus.Advance(ms); };
  link.Delay = [](int ms) { DelayMs(ms); };
  link.ConnectPort(1);
  bus.Advance(2000, [&] { return link.Connected(); });
  ASSERT_TRUE(link.Connected());
  for (QAbstractButton* button : form->Widgets().Widget("StandardGrp")->findChildren<QAbstractButton*>())
    if (button->text() == QString::fromStdString(test ? test : kQuickTest)) button->click();
  form->Widgets().As<TComboBox>("cbx_ProdName")->setEditText(QString::fromStdString(product ? product : "Limestone"));
  form->Widgets().As<TComboBox>("cbx_BatchNo")->setEditText("K");
  dynamic_cast<TCustomMaskEdit*>(form->Widgets().Widget("nedt_Weight"))->SetText("300");
  form->Widgets().As<QPushButton>("btn_RunTest")->click();
  const auto idle = [this] { return form->Instrument()->Run().Idle(); };
  ASSERT_FALSE(idle());
  const std::string which = killCase;
  const auto noteShown = [&] { std::ofstream(std::string(root) + "/shown") << RowsShown() << "\n"; };
  // "hold:NAME:N": once the N-th step result is shown, the child writes its data set's SampleID
  // and its process id into the file "held-NAME" of the parent's folder and waits, its run going
  // on unsaved, until it is killed.
  if (which.rfind("hold:", 0) == 0) {
    const std::string name = which.substr(5, which.rfind(':') - 5);
    const int step = std::stoi(which.substr(which.rfind(':') + 1));
    bus.Advance(12 * 3600 * 1000, [&] { return RowsShown() >= step || idle(); });
    ASSERT_FALSE(idle());
    const std::string held = std::string(root) + "/held-" + name;
    std::ofstream(held + ".part") << SlotSampleIDs[0] << " " << ::getpid() << "\n";
    fs::rename(held + ".part", held);
    for (;;) ::pause();
  }
  if (which.rfind("run:", 0) == 0) {
    const int step = std::stoi(which.substr(4));
    bus.Advance(12 * 3600 * 1000, [&] { return RowsShown() >= step || idle(); });
    noteShown();
    ::raise(SIGKILL);
  }
  bus.Advance(12 * 3600 * 1000, idle);
  ASSERT_TRUE(idle());
  noteShown();
  form->Widgets().As<QCheckBox>("ckbx_SaveRawData")->setChecked(true);
  std::ofstream(std::string(root) + "/readings") << module->Qry_RawData.RecordCount() << "\n";
  // "save:raw-closed": once the raw readings' temporary file is written whole, before it
  // takes the raw-data file's name.
  if (which == "save:raw-closed")
    disk.KillAtCloseOf(".tmp-");
  else
    disk.KillAfter(std::stoll(which.substr(5)));
  form->DataSets()->Commands().Save();
  ADD_FAILURE() << "Save ended without the kill, after writing "
                << std::stoll(which.substr(5)) - failing_vfs::Shared().killAfter.load() << " bytes";
  form.reset();
  module.reset();
}

using Keep = TScriptedDialogService::QuestionAnswer;

// Two programs with the same process id run a test each on one test database: each in a
// process-id namespace of its own, as two containers (or two computers on one shared folder)
// run them, and each is process 1 there. A third program refuses to delete either data set.
// The first is killed: the next start offers its data set, and still refuses to delete the
// second's, whose run goes on.
TEST_F(KilledRunTest, TwoRunsWithTheSameProcessIdEachKeepTheirDataSet) {
  if (::geteuid() != 0 || ::access(kUnshare, X_OK) != 0) GTEST_SKIP() << "needs root and " << kUnshare;
  // The folders and the database, made once before the two programs start.
  UseRoot(dir.Path());
  StartOnRoot();
  Stop();
  dialogs.Clear();
  struct Held {
    pid_t unshare = -1;
    int sampleID = 0;
    int pid = 0;
  };
  const auto start = [&](const std::string& name, Held& held) {
    held.unshare = SpawnChild("hold:" + name + ":2", "Limestone", kQuickTest, dir / ("child-" + name + ".log"), true);
    ASSERT_GT(held.unshare, 0);
    const std::string note = dir / ("held-" + name);
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(note) && std::chrono::steady_clock::now() < due && ::waitpid(held.unshare, nullptr, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(note);
    ASSERT_TRUE(in >> held.sampleID >> held.pid) << apptest::ReadText(dir / ("child-" + name + ".log"));
  };
  // Kills a program and waits until it is gone (its namespace's process 1 goes with "unshare").
  const auto kill = [](Held& held) {
    if (held.unshare <= 0) return;
    std::ifstream children("/proc/" + std::to_string(held.unshare) + "/task/" + std::to_string(held.unshare) +
                           "/children");
    pid_t program = 0;
    children >> program;
    ::kill(held.unshare, SIGKILL);
    ::waitpid(held.unshare, nullptr, 0);
    held.unshare = -1;
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      std::ifstream stat("/proc/" + std::to_string(program) + "/stat");
      std::string text;
      if (program <= 0 || !std::getline(stat, text) || text.substr(text.rfind(')') + 2, 1) == "Z" ||
          std::chrono::steady_clock::now() > due)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  Held first, second;
  struct KillAtEnd {
    std::function<void()> kill;
    ~KillAtEnd() { kill(); }
  } killAtEnd{[&] {
    kill(first);
    kill(second);
  }};
  start("first", first);
  start("second", second);
  ASSERT_GT(first.sampleID, 0);
  ASSERT_GT(second.sampleID, 0);
  ASSERT_NE(first.sampleID, second.sampleID);
  EXPECT_EQ(first.pid, 1);
  EXPECT_EQ(second.pid, 1);

  // The third program.
  const auto refusedDelete = [&](int sampleID, const std::string& sample) {
    SlotSampleIDs[0] = sampleID;
    dialogs.AnswerMessage(mrOk);  // "Are you sure you want to permanently delete this data file?"
    const std::size_t before = dialogs.Messages().size();
    form->DataSets()->Commands().Delete();
    const std::vector<std::string> said = dialogs.Messages();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = " + std::to_string(sampleID)), 1);
    ASSERT_EQ(said.size(), before + 1) << testing::PrintToString(said);
    EXPECT_EQ(said.back(), "The data set Limestone / K / " + sample +
                               " cannot be deleted: a test is running on it in another program. Nothing was changed.");
    dialogs.Clear();
  };
  UseRoot(dir.Path());
  StartOnRoot();
  EXPECT_TRUE(dialogs.Messages().empty()) << testing::PrintToString(dialogs.Messages());
  refusedDelete(first.sampleID, "1");
  refusedDelete(second.sampleID, "2");
  Stop();

  kill(first);
  dialogs.AnswerQuestion(Keep::Press("Keep"));
  StartOnRoot();
  const std::vector<std::string> said = dialogs.Messages();
  ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
  EXPECT_EQ(said[0].rfind("The test of Limestone / K / 1 was not finished or saved when the program last ended (", 0), 0u)
      << said[0];
  dialogs.Clear();
  refusedDelete(second.sampleID, "2");
}


// A Save killed while it writes the raw readings: the next start keeps the data set, and a
// temporary raw-data file that reads whole becomes its raw-data file (the question says so),
// so the kept data set opens with every reading; one killed part way is not whole, stays
// beside it as ".unfinished" (the question names it) and goes when the data set is deleted.
TEST_F(KilledRunTest, AKillWhenTheRawFileIsWrittenWholeKeepsItsReadingsWithTheDataSet) {
  KillInTheRawFileAndKeep("save:raw-closed", true);
}
TEST_F(KilledRunTest, AKillInTheMiddleOfTheRawFileKeepsItAsUnfinishedUntilTheDataSetGoes) {
  KillInTheRawFileAndKeep("save:20000", false);
}
// The raw-data file under the same names holds another data set's readings: it is neither
// replaced by the whole raw data kept (that stays beside as ".unfinished") nor deleted with
// the kept data set.
TEST_F(KilledRunTest, TheRawFileOfAnotherDataSetOfTheSameNamesIsNeitherReplacedNorDeleted) {
  KillInTheRawFileAndKeep("save:raw-closed", true, true);
}

void KilledRunTest::KillInTheRawFileAndKeep(const std::string& kill, bool whole, bool rawOfAnother) {
  const struct {
    const char* kill;
    bool whole;
  } c{kill.c_str(), whole};
  {
    ASSERT_TRUE(RunChild(c.kill));
    long long readings = -1;
    std::ifstream(dir / "readings") >> readings;
    ASSERT_GT(readings, 1000);
    UseRoot(dir.Path());
    std::vector<std::string> temporary;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "data"))
      if (entry.path().filename().string().find(".RAW.tmp-") != std::string::npos)
        temporary.push_back(entry.path().string());
    ASSERT_EQ(temporary.size(), 1u) << "the kill left no temporary raw-data file";
    // Written before the next start, as a program started after the kill sees it (this test
    // process began before the child wrote it).
    fs::last_write_time(temporary[0], fs::file_time_type::clock::now() - std::chrono::hours(1));
    const std::string raw = (fs::path(temporary[0]).parent_path() / "Limestone_K_1.RAW").string();
    constexpr int kOtherSampleID = 999;
    if (rawOfAnother) apptest::WriteRawReadings(raw, kOtherSampleID, 4);
    dialogs.AnswerQuestion(Keep::Enter);
    StartOnRoot();
    EXPECT_EQ(raw, DbRunDataStore::RawDataFile("Limestone", "K", "1"));
    EXPECT_EQ(fs::path(raw).parent_path(), fs::path(temporary[0]).parent_path());
    const std::vector<std::string> said = dialogs.Messages();
    ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
    EXPECT_FALSE(fs::exists(temporary[0]));
    if (rawOfAnother) {
      EXPECT_NE(said[0].find("holds the Raw Data of another data set"), std::string::npos) << said[0];
      const int kept = static_cast<int>(Count("SELECT SampleID FROM \"Sample Information\" WHERE BatchNumber = 'K'"));
      EXPECT_TRUE(TDataSetCommands::RawFileOfAnotherDataSet(raw, kept));
      EXPECT_EQ(TDataSetCommands::WholeRawDataReadings(raw, kOtherSampleID), 4);
      const std::vector<std::string> unfinished = TDataSetCommands::UnfinishedRawFiles(raw);
      ASSERT_EQ(unfinished.size(), 1u);
      EXPECT_NE(said[0].find(unfinished[0]), std::string::npos) << said[0];
      EXPECT_EQ(TDataSetCommands::WholeRawDataReadings(unfinished[0], kept), readings);
      // Deleted later, the data set takes its own readings along and leaves the other's file.
      dialogs.AnswerMessage(mrNo);  // not the other data set's raw data
      OpenChosen(kept);
      ASSERT_EQ(SlotSampleIDs[0], kept);
      dialogs.AnswerMessage(mrOk);
      form->DataSets()->Commands().Delete();
      EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Sample Information\" WHERE BatchNumber = 'K'"), 0);
      EXPECT_FALSE(fs::exists(unfinished[0]));
      EXPECT_EQ(TDataSetCommands::WholeRawDataReadings(raw, kOtherSampleID), 4);
      return;
    }
    if (c.whole) {
      EXPECT_NE(said[0].find("The raw data of an unfinished Save (" + std::to_string(readings) + " readings) is whole"),
                std::string::npos)
          << said[0];
      ASSERT_TRUE(fs::exists(raw));
      EXPECT_TRUE(TDataSetCommands::UnfinishedRawFiles(raw).empty());
      // Opened as the Open command does, with its raw data shown.
      const int kept = static_cast<int>(Count("SELECT SampleID FROM \"Sample Information\" WHERE BatchNumber = 'K'"));
      dialogs.AnswerMessage(mrYes);
      OpenChosen(kept);
      EXPECT_EQ(SlotSampleIDs[0], kept);
      EXPECT_EQ(module->Qry_RawData.RecordCount(), readings);
      EXPECT_TRUE(RawDataPresent);
      std::cout << "[kill " << c.kill << "] the kept data set opens with " << module->Qry_RawData.RecordCount()
                << " of its " << readings << " readings; asked: \"" << said[0] << "\"\n";
    } else {
      EXPECT_FALSE(fs::exists(raw));
      const std::vector<std::string> unfinished = TDataSetCommands::UnfinishedRawFiles(raw);
      ASSERT_EQ(unfinished.size(), 1u);
      EXPECT_NE(said[0].find(temporary[0]), std::string::npos) << said[0];
      EXPECT_NE(said[0].find(unfinished[0]), std::string::npos) << said[0];
      EXPECT_EQ(TDataSetCommands::WholeRawDataReadings(unfinished[0], SlotSampleIDs[0]), -1);
      // Deleted later, the data set takes it along.
      const int kept = static_cast<int>(Count("SELECT SampleID FROM \"Sample Information\" WHERE BatchNumber = 'K'"));
      OpenChosen(kept);
      ASSERT_EQ(SlotSampleIDs[0], kept);
      dialogs.AnswerMessage(mrOk);
      form->DataSets()->Commands().Delete();
      EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Sample Information\""), 0);
      EXPECT_FALSE(fs::exists(unfinished[0]));
      std::cout << "[kill " << c.kill << "] not whole, kept as " << unfinished[0] << " and deleted with its data set\n";
    }
  }
}

// Three data sets of one raw-data file name (a '.' is left out of file names): A, Limestone,
// saved with its raw data; B, Lime.stone, killed when its Save's raw file was written whole and
// kept at the next start, its readings beside A's file as ".unfinished"; C, Limest.one, killed
// during its run and deleted at the start after. C's Delete takes none of B's readings, nor A's.
TEST_F(KilledRunTest, AStartUpDeleteTakesOnlyItsOwnRunsRawReadings) {
  ASSERT_TRUE(RunChild("save:raw-closed", "Lime.stone"));
  long long readingsOfB = -1;
  std::ifstream(dir / "readings") >> readingsOfB;
  ASSERT_GT(readingsOfB, 1000);
  UseRoot(dir.Path());
  std::vector<fs::path> temporary;
  for (const auto& entry : fs::recursive_directory_iterator(dir / "data"))
    if (entry.path().filename().string().find(".RAW.tmp-") != std::string::npos) temporary.push_back(entry.path());
  ASSERT_EQ(temporary.size(), 1u) << "the kill left no temporary raw-data file";
  fs::last_write_time(temporary[0], fs::file_time_type::clock::now() - std::chrono::hours(1));
  const fs::path folder = temporary[0].parent_path();
  const std::string raw = (folder / "Limestone_K_1.RAW").string();
  const std::string keptOfB = raw + ".unfinished";
  // A: its row and its raw-data file, as Save leaves them.
  int a = 0;
  {
    TDbConnection c((folder / kDatabaseFileName).string());
    c.Open();
    c.ExecuteRaw("INSERT INTO \"Sample Information\" (ProductName, BatchNumber, SampleNumber) VALUES "
                 "('Limestone', 'K', '1')");
    TSqlStatement id(c.Handle(), "SELECT SampleID FROM \"Sample Information\" WHERE ProductName = 'Limestone'");
    ASSERT_TRUE(id.Step());
    a = static_cast<int>(id.Column(0).AsInteger());
  }
  apptest::WriteRawReadings(raw, a, 4);

  dialogs.AnswerQuestion(Keep::Enter);
  StartOnRoot();
  const auto idOf = [this](const std::string& product) {
    return static_cast<int>(Count("SELECT SampleID FROM \"Sample Information\" WHERE ProductName = '" + product + "'"));
  };
  const int b = idOf("Lime.stone");
  ASSERT_GT(b, 0);
  ASSERT_EQ(dialogs.Messages().size(), 1u) << testing::PrintToString(dialogs.Messages());
  EXPECT_NE(dialogs.Messages()[0].find("the raw-data file " + raw + " holds the Raw Data of another data set, so kept, "
                                       "it stays beside the data set as " + keptOfB + "."),
            std::string::npos)
      << dialogs.Messages()[0];
  ASSERT_EQ(TDataSetCommands::WholeRawDataReadings(keptOfB, b), readingsOfB);
  Stop();

  ASSERT_TRUE(RunChild("run:3", "Limest.one"));
  dialogs.AnswerQuestion(Keep::Press("Delete"));
  StartOnRoot();
  const std::vector<std::string> said = dialogs.Messages();
  ASSERT_EQ(said.size(), 2u) << testing::PrintToString(said);
  EXPECT_EQ(said[1].rfind("The test of Limest.one / K / 1 was not finished or saved when the program last ended (3 of "),
            0u)
      << said[1];
  EXPECT_EQ(Count("SELECT COUNT(*) FROM \"Sample Information\" WHERE ProductName = 'Limest.one'"), 0);
  // B's readings and A's file stay, each with its data set.
  EXPECT_EQ(TDataSetCommands::WholeRawDataReadings(keptOfB, b), readingsOfB);
  EXPECT_EQ(TDataSetCommands::WholeRawDataReadings(raw, a), 4);
  EXPECT_EQ(idOf("Lime.stone"), b);
  EXPECT_EQ(idOf("Limestone"), a);
  EXPECT_NE(Log().find("The unfinished raw-data file " + keptOfB + " was kept"), std::string::npos) << Log();
}

// A Standard test adds two steps at each locus's tangent load: a run killed after them is
// offered, and kept, with the steps it had at the kill, not those of its table at Run Test.
// Its table has 35 steps at Run Test, seven a locus, each locus followed by two numbers kept
// for its tangent steps (nine numbers a locus); at the 40th step result the fourth locus's
// pair has been added (at step 34) and the fifth's not yet (at step 43): 35 + 4 x 2 = 43.
TEST_F(KilledRunTest, AStandardRunKilledAfterItsTangentStepsCountsThem) {
  ASSERT_TRUE(RunChild("run:40", "Limestone", "Standard Vuzi Function Test"));
  UseRoot(dir.Path());
  dialogs.AnswerQuestion(Keep::Enter);
  StartOnRoot();
  const std::vector<std::string> said = dialogs.Messages();
  ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
  EXPECT_EQ(said[0],
            "The test of Limestone / K / 1 was not finished or saved when the program last ended (40 of 43 steps "
            "stored). Keep it as an incomplete data set, or delete it?");
  EXPECT_EQ(NotesOf("K"), "Incomplete test: the program ended before it was finished or saved (40 of 43 steps stored).");
}

TEST_F(KilledRunTest, AKillAfterTheThirdStepKeepsItsThreeSteps) { KillAndRestart("run:3", Keep::Enter); }
TEST_F(KilledRunTest, AKillAfterTheTwelfthStepKeepsItsTwelveSteps) { KillAndRestart("run:12", Keep::Escape); }
TEST_F(KilledRunTest, AKillAtTheSavesFirstWriteKeepsTheWholeTest) { KillAndRestart("save:0", Keep::Close); }
TEST_F(KilledRunTest, AKillInTheMiddleOfTheSaveKeepsTheWholeTest) { KillAndRestart("save:20000", Keep::Press("Keep")); }

}  // namespace
