// The mark of a run not saved yet lies beside the test database, in the machine's common folder
// that every operator may write: a link another operator planted under a name the mark's
// writing could be expected to use never leads the mark into a file of ours, and nothing
// planted at a mark's name holds up the start that looks for marks left behind.
#include "UnsavedRunMark.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Clock.h"
#include "DataModule.h"
#include "Exceptions.h"
#include "OtherAccount.h"
#include "ProgramState.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "SqlStatement.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class UnsavedRunMarkTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!otheraccount::Available(other, why)) GTEST_SKIP() << why;
    ResetProgramState();
    char pattern[] = "/tmp/sarnix_mark_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    root = pattern;
    ASSERT_EQ(0, ::chmod(root.c_str(), 0755));
    ASSERT_TRUE(otheraccount::MakeSharedFolder(root + "/common"));
    SharedFolder = root + "/common/";
    MaintDate = clock.Now();
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
  }
  void TearDown() override {
    if (root.empty()) return;
    fs::remove_all(root);
    ResetProgramState();
  }

  otheraccount::Account other;
  std::string why, root;
  VirtualClock clock{45000.5};
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
};

TEST_F(UnsavedRunMarkTest, APlantedLinkNeverLeadsTheMarkIntoAnotherFile) {
  auto module = std::make_unique<TData_Module>();
  UnsavedRunMark mark(*module);
  const std::string victim = root + "/bashrc";
  std::ofstream(victim) << "mine";
  // The names a mark being written could take, known from the process id.
  const std::string planted = mark.FileName() + ".new";
  ASSERT_EQ(0, otheraccount::Run(other, [&] { return ::symlink(victim.c_str(), planted.c_str()) == 0 ? 0 : 1; }));

  UnsavedRun run;
  run.SampleID = 7;
  run.Product = "Limestone";
  run.Batch = "L-7";
  run.Sample = "2";
  run.Steps = 14;
  mark.Set(run);
  EXPECT_EQ(ReadAll(victim), "mine");
  EXPECT_EQ(ReadAll(mark.FileName()), "7\nLimestone\nL-7\n2\n14\n");
  // Another operator's program may read the mark and take its lock.
  struct stat st {};
  ASSERT_EQ(0, ::stat(mark.FileName().c_str(), &st));
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  EXPECT_TRUE(fs::is_symlink(planted));  // left as it was
  mark.Clear();
}

// Another operator plants a FIFO at one mark's name and, at another, a link of its own to a
// FIFO: the start passes both over at once (opening a FIFO nobody writes would wait for ever),
// says what each is, leaves them as they are, and still offers the run a real mark names.
TEST_F(UnsavedRunMarkTest, AFifoOrAnotherAccountsLinkAtAMarkNameIsPassedOverAtOnce) {
  auto module = std::make_unique<TData_Module>();
  module->SX_Connect.ExecuteRaw(
      "INSERT INTO \"Sample Information\" (SampleID, ProductName, BatchNumber, SampleNumber) VALUES (7, 'Limestone', "
      "'L-7', '2')");
  const std::string marks = SharedFolder + kDatabaseFileName + ".unsaved-run.";
  const std::string fifo = marks + "4242", link = marks + "4243", real = marks + "4244";
  const std::string pipe = SharedFolder + "pipe";
  ASSERT_EQ(0, otheraccount::Run(other, [&] {
              return ::mkfifo(fifo.c_str(), 0666) == 0 && ::mkfifo(pipe.c_str(), 0666) == 0 &&
                             ::symlink(pipe.c_str(), link.c_str()) == 0
                         ? 0
                         : 1;
            }));
  std::ofstream(real) << "7\nLimestone\nL-7\n2\n14\n";

  UnsavedRunMark mark(*module);
  std::future<std::vector<UnsavedRun>> looking = std::async(std::launch::async, [&mark] { return mark.LeftBehind(); });
  const bool inTime = looking.wait_for(1s) == std::future_status::ready;
  // A look held up on a FIFO is let go (a writer opens each and goes), so that the test ends.
  for (int round = 0; round < 200 && looking.wait_for(50ms) != std::future_status::ready; ++round)
    for (const std::string& name : {fifo, pipe})
      if (const int writer = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); writer >= 0) ::close(writer);
  ASSERT_TRUE(inTime) << "the look for marks left behind waited on a FIFO";
  const std::vector<UnsavedRun> runs = looking.get();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].SampleID, 7);
  EXPECT_EQ(runs[0].MarkFile, real);
  EXPECT_EQ(runs[0].Steps, 14);
  EXPECT_EQ(mark.PassedOver(),
            (std::vector<std::string>{
                "Cannot open \"" + fifo + "\": it is a FIFO, not a regular file; it was not opened.",
                "Cannot open \"" + link + "\": it is a link made by another account; it was not followed."}));
  struct stat st {};
  EXPECT_EQ(0, ::lstat(fifo.c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(fs::is_symlink(link));
  // The run is kept as ever; this program's own mark is written, locked and cleared beside them.
  mark.Keep(runs[0]);
  EXPECT_FALSE(fs::exists(real));
  UnsavedRun run = runs[0];
  ASSERT_TRUE(mark.Set(run)) << mark.Failure();
  EXPECT_EQ(ReadAll(mark.FileName()), "7\nLimestone\nL-7\n2\n14\n");
  mark.Clear();
  EXPECT_FALSE(fs::exists(mark.FileName()));
}

// The steps a run adds after Run Test (two at each tangent load) are written into its mark,
// which stays locked by the running program throughout.
TEST_F(UnsavedRunMarkTest, TheStepsARunAddsAreWrittenIntoItsMark) {
  auto module = std::make_unique<TData_Module>();
  UnsavedRunMark mark(*module);
  UnsavedRun run;
  run.SampleID = 9;
  run.Product = "Limestone";
  run.Batch = "L-7";
  run.Sample = "3";
  run.Steps = 35;
  ASSERT_TRUE(mark.Set(run)) << mark.Failure();
  ASSERT_TRUE(mark.SetSteps(37)) << mark.Failure();
  EXPECT_EQ(ReadAll(mark.FileName()), "9\nLimestone\nL-7\n3\n37\n");
  const int other = ::open(mark.FileName().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(0, ::flock(other, LOCK_EX | LOCK_NB));
  ::close(other);
  mark.Clear();
  // Without a mark set there is nothing to rewrite.
  EXPECT_TRUE(mark.SetSteps(39));
  EXPECT_FALSE(fs::exists(mark.FileName()));
}

// Which data sets count as another program's running test: only one whose mark another program
// holds locked. Marks of other programs are files named after their process ids; one locked here
// on a descriptor of its own stands for a program still running, one unlocked for a program that
// ended (a crash). This program's own run is not another's.
TEST_F(UnsavedRunMarkTest, OnlyTheRunOfAnotherProgramStillRunningCounts) {
  auto module = std::make_unique<TData_Module>();
  const std::string marks = SharedFolder + kDatabaseFileName + ".unsaved-run.";
  std::ofstream(marks + "4301") << "7\nLimestone\nL-7\n2\n14\n";
  std::ofstream(marks + "4302") << "8\nLimestone\nL-8\n1\n14\n";
  const int live = ::open((marks + "4301").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(0, ::flock(live, LOCK_EX | LOCK_NB));
  UnsavedRunMark& mine = module->RunMark();
  UnsavedRun own;
  own.SampleID = 9;
  own.Product = "Chalk";
  own.Batch = "C-1";
  own.Sample = "1";
  ASSERT_TRUE(mine.Set(own)) << mine.Failure();

  const struct {
    int sampleID;
    const char* running;  // the identity of the run found, "" for none
  } cases[] = {{7, "Limestone / L-7 / 2"}, {8, ""}, {9, ""}, {10, ""}, {0, ""}};
  for (const auto& c : cases) {
    const std::optional<UnsavedRun> run = mine.RunningElsewhere(c.sampleID);
    EXPECT_EQ(run ? run->Identity() : std::string(), c.running) << c.sampleID;
  }
  try {
    mine.RefuseIfRunningElsewhere(7, "deleted");
    ADD_FAILURE() << "not refused";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(),
              "The data set Limestone / L-7 / 2 cannot be deleted: a test is running on it in another program. "
              "Nothing was changed.");
  }
  EXPECT_NO_THROW(mine.RefuseIfRunningElsewhere(8, "deleted"));
  // Another program's look sees this program's run as running.
  auto other = std::make_unique<TData_Module>();
  const std::optional<UnsavedRun> seen = other->RunMark().RunningElsewhere(9);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->Identity(), "Chalk / C-1 / 1");
  // The looks remove no mark: the ended program's run stays to be offered at the next start.
  EXPECT_TRUE(fs::exists(marks + "4301"));
  EXPECT_TRUE(fs::exists(marks + "4302"));
  // The other program ends: its data set is no running test any more.
  ::close(live);
  EXPECT_FALSE(mine.RunningElsewhere(7).has_value());
  mine.Clear();
  EXPECT_FALSE(other->RunMark().RunningElsewhere(9).has_value());
}

// The count the question and the notes give: never more steps stored than the run had.
TEST(UnsavedRunText, SaysTheStepsStoredOfTheStepsTheRunHad) {
  const struct {
    int steps, stored;
    const char* text;
  } cases[] = {
      {14, 12, "12 of 14 steps stored"}, {1, 1, "1 of 1 step stored"}, {0, 1, "1 step stored"},
      {0, 5, "5 steps stored"},
      // A mark not rewritten after the run added steps: the run's number is not known.
      {35, 40, "40 steps stored"},
  };
  for (const auto& c : cases) {
    UnsavedRun run;
    run.Steps = c.steps;
    run.StepsStored = c.stored;
    EXPECT_EQ(run.StoredText(), c.text) << c.steps << " " << c.stored;
  }
}

}  // namespace
