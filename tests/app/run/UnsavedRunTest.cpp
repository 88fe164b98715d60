// A program killed during a run: what it left on disk (the database with the run's "Sample
// Information" row and the stress rows of the steps done) is found at the next start and
// offered: kept as an incomplete data set (the default, also for Escape or a closed box) or
// deleted (only by its Delete button); the data set saved before is untouched either way. The mark of a program still running on the database is left alone.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "ComboBox.h"
#include "DataModule.h"
#include "InstrumentSide.h"
#include "window/MainForm.h"
#include "widgets/MainFormWidgets.h"
#include "MaskEdit.h"
#include "ProgramState.h"
#include "ResString.h"
#include "RunControl.h"
#include "RunStore.h"
#include "Schema.h"
#include "Session.h"
#include "SqlStatement.h"
#include "UiTestEnvironment.h"
#include "WindowDriver.h"

namespace fs = std::filesystem;

namespace {

// Rows of `table` of the data sets of sample `sample` (by the sample's "Sample Information" rows).
int RowsOfSample(TData_Module& m, const std::string& table, const std::string& sample) {
  const std::string sql = table == "Sample Information"
                              ? "SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleNumber = ?"
                              : "SELECT COUNT(*) FROM \"" + table +
                                    "\" WHERE SampleID IN (SELECT SampleID FROM \"Sample Information\" WHERE SampleNumber = ?)";
  TSqlStatement count(m.SX_Connect.Handle(), sql);
  count.Bind(1, Variant(sample));
  return count.Step() ? static_cast<int>(count.Column(0).AsInteger()) : -1;
}

struct UnsavedRunTest : ::testing::Test {
  UnsavedRunTest() {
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
    ASSERT_TRUE(w.WaitFor([&w] { return w.LedLit(); }, 5000));
  }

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

  std::unique_ptr<e2e::Session> session;
};

// The files of the database folder as a kill at this moment would leave them.
void CopyDatabaseFiles(const fs::path& database, const fs::path& to) {
  fs::create_directories(to);
  for (const fs::path& file : fs::directory_iterator(database.parent_path()))
    if (file.filename().string().rfind(kDatabaseFileName, 0) == 0 && file.extension() != ".MDB-shm")
      fs::copy_file(file, to / file.filename(), fs::copy_options::overwrite_existing);
}

void RestoreDatabaseFiles(const fs::path& database, const fs::path& from) {
  for (const fs::path& file : fs::directory_iterator(database.parent_path()))
    if (file.filename().string().rfind(kDatabaseFileName, 0) == 0) fs::remove(file);
  for (const fs::path& file : fs::directory_iterator(from)) fs::copy_file(file, database.parent_path() / file.filename());
}

std::vector<fs::path> MarksOf(const fs::path& database) {
  std::vector<fs::path> marks;
  for (const fs::path& file : fs::directory_iterator(database.parent_path()))
    if (file.filename().string().rfind(database.filename().string() + ".unsaved-run", 0) == 0) marks.push_back(file);
  return marks;
}

std::string NotesOfSample(TData_Module& m, const std::string& sample) {
  TSqlStatement notes(m.SX_Connect.Handle(), "SELECT Notes FROM \"Sample Information\" WHERE SampleNumber = ?");
  notes.Bind(1, Variant(sample));
  return notes.Step() ? notes.Column(0).AsString() : std::string();
}

// A run killed after its second step, started again twice from what the kill left: the first
// start keeps the data set (the default answer), the second deletes it. The data set saved
// before is untouched both times.
TEST_F(UnsavedRunTest, AKilledRunIsOfferedKeptByDefaultOrDeleted) {
  const fs::path database = fs::path(session->Roots().SharedFolder()) / kDatabaseFileName;
  const fs::path atTheKill = fs::path(session->Roots().Root()) / "at-the-kill";
  int savedStressRows = 0;
  int rowsAtTheKill = 0;
  session->Dialogs().ExpectMessage("Data Saved");
  session->Run([&](e2e::WindowDriver& w) {
    Connect(w);
    StartQuickRun(w);
    ASSERT_TRUE(w.WaitFor([&] { return Run().Idle(); }, 60 * 60 * 1000)) << w.Log();
    w.Click("savedata_bitem");
    TData_Module& m = *session->DataModule();
    savedStressRows = RowsOfSample(m, "Stress Data", "1");
    ASSERT_GT(savedStressRows, 0);
    // The second run has written its first stress rows when the program is killed.
    StartQuickRun(w);
    ASSERT_TRUE(w.WaitFor([&] { return Run().Sequencer().State().CurrentStepNumber >= 3; }, 60 * 60 * 1000)) << w.Log();
    EXPECT_EQ(RowsOfSample(m, "Sample Information", "2"), 1);
    rowsAtTheKill = RowsOfSample(m, "Stress Data", "2");
    EXPECT_GT(rowsAtTheKill, 0);
    CopyDatabaseFiles(database, atTheKill);
    session->Dialogs().ExpectMessage("The current data is unsaved", mrNo);
  });
  RestoreDatabaseFiles(database, atTheKill);
  ASSERT_EQ(MarksOf(database).size(), 1u);
  // What a Save killed while writing the raw readings leaves beside them, and the same for a
  // data set nobody offers.
  const fs::path shared = session->Roots().SharedFolder();
  const fs::path raw = shared / (DbRunDataStore::DataSetFileName("Limestone", "L-7", "2") + ".RAW");
  const fs::path unfinished = raw.string() + ".tmp-0a1b2c3d";
  const fs::path otherUnfinished = shared / "Other_B_1.RAW.tmp-0a1b2c3e";
  const auto leaveUnfinished = [](const fs::path& file) {
    std::ofstream(file) << "half written";
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  leaveUnfinished(unfinished);
  leaveUnfinished(otherUnfinished);

  // Kept: Enter, on the question's default button "Keep"; the data set stays whole and says it
  // is incomplete.
  using Answer = TScriptedDialogService::QuestionAnswer;
  session->Dialogs().ExpectQuestion(
      "The test of Limestone / L-7 / 2 was not finished or saved when the program last ended (", Answer::Enter);
  session->Run([&](e2e::WindowDriver& w) {
    TData_Module& m = *session->DataModule();
    EXPECT_EQ(RowsOfSample(m, "Sample Information", "2"), 1);
    EXPECT_EQ(RowsOfSample(m, "Stress Data", "2"), rowsAtTheKill);
    EXPECT_EQ(NotesOfSample(m, "2").rfind("Incomplete test", 0), 0u) << NotesOfSample(m, "2");
    EXPECT_EQ(RowsOfSample(m, "Stress Data", "1"), savedStressRows);
    EXPECT_TRUE(w.Logged("Limestone / L-7 / 2 was kept")) << w.Log();
  });
  EXPECT_TRUE(MarksOf(database).empty());
  // The kept data set keeps its half-written raw file under a name no start removes.
  EXPECT_FALSE(fs::exists(unfinished));
  EXPECT_EQ(apptest::ReadText(raw.string() + ".unfinished"), "half written");
  EXPECT_FALSE(fs::exists(otherUnfinished));
  fs::remove(raw.string() + ".unfinished");
  EXPECT_TRUE(session->Dialogs().AllExpectedMet());
  const std::vector<std::string> met = session->Dialogs().Met();
  ASSERT_FALSE(met.empty());
  EXPECT_NE(met.back().find("(" + std::to_string(rowsAtTheKill) + " of "), std::string::npos) << met.back();
  EXPECT_NE(met.back().find("). Keep it as an incomplete data set, or delete it?"), std::string::npos) << met.back();
  // Its buttons, and Keep for Enter, Escape and a closed box alike.
  const TScriptedDialogService::Question& offer = session->Dialogs().LastQuestion();
  EXPECT_EQ(offer.kind, TScriptedDialogService::Kind::Question);
  EXPECT_EQ(offer.choices, (std::vector<std::string>{"Keep", "Delete"}));
  EXPECT_EQ(offer.defaultChoice, 0);
  EXPECT_EQ(offer.cancelChoice, 0);

  // Deleted: only the Delete button removes it, and only it.
  RestoreDatabaseFiles(database, atTheKill);
  leaveUnfinished(unfinished);
  // A file of the same name pattern that a running program holds is being written: never removed.
  const fs::path written = raw.string() + ".tmp-0a1b2c3f";
  leaveUnfinished(written);
  const int hold = ::open(written.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(hold, 0);
  ASSERT_EQ(::flock(hold, LOCK_EX | LOCK_NB), 0);
  // The buttons are captioned as a translation says, and the translated Delete deletes.
  struct Translated {
    TResStringHook native = SetResStringHook([](int, const std::string& text) {
      return text == "Delete" ? std::string("Löschen") : text == "Keep" ? std::string("Behalten") : text;
    });
    ~Translated() { SetResStringHook(native); }
  };
  std::optional<Translated> translated(std::in_place);
  session->Dialogs().ExpectQuestion("The test of Limestone / L-7 / 2 was not finished or saved", Answer::Press("Löschen"));
  session->Run([&](e2e::WindowDriver&) {
    TData_Module& m = *session->DataModule();
    for (const char* table : {"Sample Information", "Stress Data"}) EXPECT_EQ(RowsOfSample(m, table, "2"), 0) << table;
    EXPECT_EQ(RowsOfSample(m, "Sample Information", "1"), 1);
    EXPECT_EQ(RowsOfSample(m, "Stress Data", "1"), savedStressRows);
  });
  EXPECT_TRUE(MarksOf(database).empty());
  EXPECT_FALSE(fs::exists(unfinished));
  EXPECT_TRUE(fs::exists(written));
  ::close(hold);
  translated.reset();
  EXPECT_TRUE(session->Dialogs().AllExpectedMet());
  EXPECT_EQ(session->Dialogs().LastQuestion().choices, (std::vector<std::string>{"Behalten", "Löschen"}));

  // A start after a clean close asks nothing.
  session->Run([&](e2e::WindowDriver&) { EXPECT_EQ(RowsOfSample(*session->DataModule(), "Sample Information", "1"), 1); });
}

// Another copy of the program runs a test on the same database: its mark is locked while it
// runs, so a start here neither asks about its data set nor touches it; once that program has
// ended (its lock gone) the data set is offered.
TEST_F(UnsavedRunTest, TheMarkOfAProgramStillRunningIsLeftAlone) {
  const fs::path database = fs::path(session->Roots().SharedFolder()) / kDatabaseFileName;
  session->Dialogs().ExpectMessage("Data Saved");
  session->Run([&](e2e::WindowDriver& w) {
    Connect(w);
    StartQuickRun(w);
    ASSERT_TRUE(w.WaitFor([&] { return Run().Idle(); }, 60 * 60 * 1000)) << w.Log();
    w.Click("savedata_bitem");
  });
  ASSERT_TRUE(session->Dialogs().AllExpectedMet());
  // The other program's mark names the data set just saved, as a running test's would.
  const fs::path mark = database.string() + ".unsaved-run.99999999";
  {
    TDbConnection c(database.string());
    c.Open();
    TSqlStatement id(c.Handle(), "SELECT SampleID FROM \"Sample Information\" WHERE SampleNumber = '1'");
    ASSERT_TRUE(id.Step());
    std::ofstream out(mark);
    out << id.Column(0).AsInteger() << "\nLimestone\nL-7\n1\n2\n";
  }
  const int held = ::open(mark.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  session->Run([&](e2e::WindowDriver&) { EXPECT_GT(RowsOfSample(*session->DataModule(), "Stress Data", "1"), 0); });
  EXPECT_TRUE(fs::exists(mark));
  for (const std::string& text : session->Dialogs().Met()) EXPECT_EQ(text.find("not finished or saved"), std::string::npos);
  // The other program ends.
  ::close(held);
  session->Dialogs().ExpectQuestion("The test of Limestone / L-7 / 1 was not finished or saved",
                                    TScriptedDialogService::QuestionAnswer::Press("Keep"));
  session->Run([&](e2e::WindowDriver&) { EXPECT_EQ(RowsOfSample(*session->DataModule(), "Sample Information", "1"), 1); });
  EXPECT_TRUE(session->Dialogs().AllExpectedMet());
  EXPECT_FALSE(fs::exists(mark));
}

// Another operator made a FIFO at a mark's name: the start does not wait on it (it would wait
// until someone wrote to it), says in the log what it passed over, leaves it, and offers the run
// of the real mark beside it.
TEST_F(UnsavedRunTest, AFifoAtAMarksNameHoldsUpNoStart) {
  const fs::path database = fs::path(session->Roots().SharedFolder()) / kDatabaseFileName;
  session->Dialogs().ExpectMessage("Data Saved");
  session->Run([&](e2e::WindowDriver& w) {
    Connect(w);
    StartQuickRun(w);
    ASSERT_TRUE(w.WaitFor([&] { return Run().Idle(); }, 60 * 60 * 1000)) << w.Log();
    w.Click("savedata_bitem");
  });
  ASSERT_TRUE(session->Dialogs().AllExpectedMet());
  const fs::path mark = database.string() + ".unsaved-run.99999997";
  {
    TDbConnection c(database.string());
    c.Open();
    TSqlStatement id(c.Handle(), "SELECT SampleID FROM \"Sample Information\" WHERE SampleNumber = '1'");
    ASSERT_TRUE(id.Step());
    std::ofstream(mark) << id.Column(0).AsInteger() << "\nLimestone\nL-7\n1\n2\n";
  }
  const fs::path fifo = database.string() + ".unsaved-run.4242";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0666));
  // A start held up on the FIFO is let go after a while (a writer opens it and goes), so that
  // the test ends and says so.
  std::mutex mutex;
  std::condition_variable changed;
  bool shown = false;
  std::atomic<bool> heldUp{false};
  const auto show = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    shown = true;
    changed.notify_all();
  };
  std::thread watch([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (changed.wait_for(lock, std::chrono::seconds(30), [&] { return shown; })) return;
    heldUp = true;
    do
      if (const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); writer >= 0) ::close(writer);
    while (!changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return shown; }));
  });
  session->Dialogs().ExpectQuestion("The test of Limestone / L-7 / 1 was not finished or saved",
                                    TScriptedDialogService::QuestionAnswer::Press("Keep"));
  session->Run([&](e2e::WindowDriver& w) {
    show();
    EXPECT_TRUE(w.Logged("Cannot open \"" + fifo.string() +
                         "\": it is a FIFO, not a regular file; it was not opened. It was passed over as a mark of an "
                         "unsaved run."))
        << w.Log();
    EXPECT_EQ(NotesOfSample(*session->DataModule(), "1").rfind("Incomplete test", 0), 0u);
  });
  show();
  watch.join();
  EXPECT_FALSE(heldUp) << "the start waited on the FIFO";
  EXPECT_TRUE(session->Dialogs().AllExpectedMet());
  EXPECT_FALSE(fs::exists(mark));
  struct stat st {};
  EXPECT_EQ(0, ::lstat(fifo.c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A Keep the database refuses at the start (another program holds its lock from the question
// on): the message says what was not done and that the data set comes again at the next
// start; the mark stays, and the next start offers it and keeps it.
TEST_F(UnsavedRunTest, AKeepRefusedByALockSaysWhatWasNotDoneAndAsksAgainNextTime) {
  const fs::path database = fs::path(session->Roots().SharedFolder()) / kDatabaseFileName;
  session->Dialogs().ExpectMessage("Data Saved");
  session->Run([&](e2e::WindowDriver& w) {
    Connect(w);
    StartQuickRun(w);
    ASSERT_TRUE(w.WaitFor([&] { return Run().Idle(); }, 60 * 60 * 1000)) << w.Log();
    w.Click("savedata_bitem");
  });
  ASSERT_TRUE(session->Dialogs().AllExpectedMet());
  // A mark left behind by a program that has ended, naming the data set just saved.
  const fs::path mark = database.string() + ".unsaved-run.99999998";
  {
    TDbConnection c(database.string());
    c.Open();
    TSqlStatement id(c.Handle(), "SELECT SampleID FROM \"Sample Information\" WHERE SampleNumber = '1'");
    ASSERT_TRUE(id.Step());
    std::ofstream(mark) << id.Column(0).AsInteger() << "\nLimestone\nL-7\n1\n2\n";
  }
  TDbConnection other(database.string());
  other.Open();
  session->Dialogs().OnDialog = [&](const std::string& text) {
    if (text.find("not finished or saved") != std::string::npos) other.ExecuteRaw("BEGIN EXCLUSIVE");
  };
  session->Dialogs().ExpectQuestion("The test of Limestone / L-7 / 1 was not finished or saved",
                                    TScriptedDialogService::QuestionAnswer::Press("Keep"));
  session->Dialogs().ExpectMessage("The incomplete data set Limestone / L-7 / 1 was not kept as incomplete");
  session->Run([&](e2e::WindowDriver&) {
    if (other.InTransaction()) other.RollbackTrans();
  });
  session->Dialogs().OnDialog = {};
  if (other.InTransaction()) other.RollbackTrans();
  other.Close();
  EXPECT_TRUE(session->Dialogs().AllExpectedMet()) << testing::PrintToString(session->Dialogs().UnmetExpectations());
  const std::vector<std::string> met = session->Dialogs().Met();
  ASSERT_FALSE(met.empty());
  EXPECT_NE(met.back().find("The database is locked by another program"), std::string::npos) << met.back();
  EXPECT_NE(met.back().find("It is offered again at the next start."), std::string::npos) << met.back();
  EXPECT_TRUE(fs::exists(mark));
  {
    TDbConnection c(database.string());
    c.Open();
    TSqlStatement notes(c.Handle(), "SELECT COALESCE(Notes, '') FROM \"Sample Information\" WHERE SampleNumber = '1'");
    ASSERT_TRUE(notes.Step());
    EXPECT_EQ(notes.Column(0).AsString().find("Incomplete test"), std::string::npos);
  }
  // Asked again, and kept.
  session->Dialogs().ExpectQuestion("The test of Limestone / L-7 / 1 was not finished or saved",
                                    TScriptedDialogService::QuestionAnswer::Press("Keep"));
  session->Run([&](e2e::WindowDriver&) {
    EXPECT_EQ(NotesOfSample(*session->DataModule(), "1").rfind("Incomplete test", 0), 0u);
  });
  EXPECT_TRUE(session->Dialogs().AllExpectedMet());
  EXPECT_FALSE(fs::exists(mark));
}

// The start-up Delete of a run whose file name another data set shares (a '.' is left out of
// file names): a cut raw-data file of an unfinished Save may be that other's, so it is kept
// under the name the question gave it, not left under its temporary name for the next start's
// sweep. A removal the folder refuses (a folder stands at the raw-data file's name) is logged,
// and the Delete is not logged as if every file went.
TEST_F(UnsavedRunTest, AStartUpDeleteKeepsWhatTheQuestionSaidAndLogsWhatItCouldNotRemove) {
  const fs::path database = fs::path(session->Roots().SharedFolder()) / kDatabaseFileName;
  session->Run([](e2e::WindowDriver&) {});
  const fs::path shared = session->Roots().SharedFolder();
  const fs::path raw = shared / (DbRunDataStore::DataSetFileName("Limestone", "L-7", "2") + ".RAW");
  ASSERT_EQ(raw, shared / (DbRunDataStore::DataSetFileName("Lime.stone", "L-7", "2") + ".RAW"));
  const fs::path cut = raw.string() + ".tmp-0a1b2c3d";
  const fs::path kept = raw.string() + ".unfinished";
  int run = 0;
  {
    TDbConnection c(database.string());
    c.Open();
    for (const char* product : {"Lime.stone", "Limestone"})
      c.Execute("INSERT INTO \"Sample Information\" (ProductName, BatchNumber, SampleNumber) VALUES (:P, 'L-7', '2')",
                {std::string(product)});
    run = static_cast<int>(sqlite3_last_insert_rowid(c.Handle()));
  }
  // The mark of a program that has ended during the run of Limestone / L-7 / 2.
  std::ofstream(database.string() + ".unsaved-run.99999998") << run << "\nLimestone\nL-7\n2\n2\n";
  std::ofstream(cut) << "half written";
  fs::last_write_time(cut, fs::file_time_type::clock::now() - std::chrono::hours(1));
  fs::create_directories(raw / "in the way");
  session->Dialogs().ExpectQuestion("The test of Limestone / L-7 / 2 was not finished or saved",
                                    TScriptedDialogService::QuestionAnswer::Press("Delete"));
  std::string log;
  session->Run([&](e2e::WindowDriver& w) {
    log = w.Log();
    EXPECT_EQ(RowsOfSample(*session->DataModule(), "Sample Information", "2"), 1);
  });
  EXPECT_TRUE(session->Dialogs().AllExpectedMet());
  const std::vector<std::string> met = session->Dialogs().Met();
  ASSERT_FALSE(met.empty());
  EXPECT_NE(met.back().find("kept, it stays beside the data set as " + kept.string() + "."), std::string::npos)
      << met.back();
  EXPECT_FALSE(fs::exists(cut));
  EXPECT_EQ(apptest::ReadText(kept.string()), "half written");
  EXPECT_NE(log.find("The unfinished raw-data file " + cut.string() + " was kept as " + kept.string()),
            std::string::npos)
      << log;
  EXPECT_TRUE(fs::is_directory(raw));
  EXPECT_NE(log.find("The raw-data file " + raw.string() + " of Limestone / L-7 / 2 could not be removed: "),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("The incomplete data set Limestone / L-7 / 2 was deleted."), std::string::npos) << log;
  EXPECT_NE(log.find("The incomplete data set Limestone / L-7 / 2 was deleted from the database; some of its files "
                     "stay"),
            std::string::npos)
      << log;
}

}  // namespace
