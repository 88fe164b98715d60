// The mark of a run not saved yet lies beside the test database, in the machine's common folder
// that every operator may write: a link another operator planted under a name the mark's
// writing could be expected to use never leads the mark into a file of ours, and nothing
// planted at a mark's name holds up the start that looks for marks left behind.
#include "UnsavedRunMark.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "Clock.h"
#include "DateUtils.h"
#include "DataModule.h"
#include "Exceptions.h"
#include "OtherAccount.h"
#include "ProgramState.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "SqlStatement.h"
#include "UnmarkedRuns.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

std::string ThisHostName() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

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

  // A "Sample Information" row, as a run's start writes it.
  static void AddSample(TData_Module& module, int id, const std::string& batch) {
    TSqlStatement row(module.SX_Connect.Handle(),
                      "INSERT INTO \"Sample Information\" (SampleID, ProductName, BatchNumber, SampleNumber) VALUES "
                      "(?, 'Limestone', ?, '1')");
    row.BindInt(1, id);
    row.Bind(2, Variant(batch));
    row.Execute();
  }
  static UnsavedRun RunOf(int id, const std::string& batch) {
    UnsavedRun run;
    run.SampleID = id;
    run.Product = "Limestone";
    run.Batch = batch;
    run.Sample = "1";
    run.Steps = 14;
    return run;
  }
  // The test database in a folder of its own, `mode` and root's, in the group `group`.
  void UseFolder(const std::string& name, mode_t mode, gid_t group) {
    const std::string folder = root + "/" + name;
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    ASSERT_EQ(0, ::chown(folder.c_str(), 0, group));
    ASSERT_EQ(0, ::chmod(folder.c_str(), mode));
    SharedFolder = folder + "/";
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
  }
  std::vector<std::string> MarksIn(const std::string& folder) const {
    std::vector<std::string> marks;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind(std::string(kDatabaseFileName) + ".unsaved-run", 0) == 0)
        marks.push_back(entry.path().filename().string());
    return marks;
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
  // The names a mark being written could be expected to take: those the process id gave.
  const std::string planted = SharedFolder + kDatabaseFileName + ".unsaved-run." + std::to_string(::getpid()) + ".new";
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

// Two programs with the same process id (two computers on one shared folder, two containers or
// sandboxes): here two data modules of this one process, each running a test. Each run keeps a
// mark of its own; a third program sees both tests running and refuses to delete either. The
// first program ends without Save (its lock goes, its mark stays): the next start offers its
// run, while the second run goes on untouched.
TEST_F(UnsavedRunMarkTest, TwoRunsOfOneProcessIdEachKeepTheirDataSet) {
  auto first = std::make_unique<TData_Module>();
  auto second = std::make_unique<TData_Module>();
  auto third = std::make_unique<TData_Module>();
  AddSample(*first, 7, "L-7");
  AddSample(*first, 8, "L-8");
  ASSERT_TRUE(first->RunMark().Set(RunOf(7, "L-7"))) << first->RunMark().Failure();
  ASSERT_TRUE(second->RunMark().Set(RunOf(8, "L-8"))) << second->RunMark().Failure();
  EXPECT_NE(first->RunMark().FileName(), second->RunMark().FileName());
  EXPECT_EQ(MarksIn(SharedFolder).size(), 2u);

  const struct {
    TData_Module* looking;
    int sampleID;
    const char* running;
  } seen[] = {{third.get(), 7, "Limestone / L-7 / 1"},
              {third.get(), 8, "Limestone / L-8 / 1"},
              {second.get(), 7, "Limestone / L-7 / 1"},
              {first.get(), 8, "Limestone / L-8 / 1"}};
  for (const auto& c : seen) {
    const std::optional<UnsavedRun> run = c.looking->RunMark().RunningElsewhere(c.sampleID);
    EXPECT_EQ(run ? run->Identity() : std::string(), c.running) << c.sampleID;
  }
  EXPECT_THROW(third->RunMark().RefuseIfRunningElsewhere(7, "deleted"), EDatabaseError);

  // The first program is killed.
  first.reset();
  const std::vector<UnsavedRun> left = third->RunMark().LeftBehind();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].SampleID, 7);
  EXPECT_FALSE(third->RunMark().RunningElsewhere(7).has_value());
  const std::optional<UnsavedRun> running = third->RunMark().RunningElsewhere(8);
  EXPECT_EQ(running ? running->Identity() : std::string(), "Limestone / L-8 / 1");
  second->RunMark().Clear();
}

// An operator whose umask is 077 runs a test in a sticky folder every operator may write (no
// group shares it): the mark is still one the other operators' programs can read and lock, so
// they see the test running.
TEST_F(UnsavedRunMarkTest, AMarkIsReadableByOtherAccountsWhateverTheUmask) {
  otheraccount::Account second;
  if (!otheraccount::AvailableSecond(second, why)) GTEST_SKIP() << why;
  UseFolder("sticky", 01777, 0);
  auto runner = std::make_unique<TData_Module>();
  auto looking = std::make_unique<TData_Module>();
  AddSample(*runner, 7, "L-7");
  {
    struct Umask {
      mode_t before = ::umask(077);
      ~Umask() { ::umask(before); }
    } umask077;
    otheraccount::FilesAs operatorA(other);
    ASSERT_TRUE(runner->RunMark().Set(RunOf(7, "L-7"))) << runner->RunMark().Failure();
  }
  struct stat st {};
  ASSERT_EQ(0, ::stat(runner->RunMark().FileName().c_str(), &st));
  EXPECT_EQ(st.st_uid, other.uid);
  EXPECT_EQ(st.st_mode & 0444, 0444u);
  otheraccount::FilesAs operatorB(second);
  const std::optional<UnsavedRun> run = looking->RunMark().RunningElsewhere(7);
  EXPECT_EQ(run ? run->Identity() : std::string(), "Limestone / L-7 / 1");
}

// Files this account may not read at marks' names (another account's, made under a umask of 077,
// or planted): whether a mark names a running test cannot be told, so nothing it may mark is
// deleted. Only a name of a mark's form for a data set (its SampleID and a run's token) is a mark,
// and it holds up that data set only; the refusal names the file and its maker, and says who may
// remove it, which ends the refusal. Other names at marks' places (a process id's, the single one,
// a SampleID without a token) hold up nothing.
TEST_F(UnsavedRunMarkTest, AFileThatCannotBeReadHoldsUpOnlyTheDataSetItsNameMarks) {
  otheraccount::Account second;
  if (!otheraccount::AvailableSecond(second, why)) GTEST_SKIP() << why;
  UseFolder("sticky", 01777, 0);
  auto looking = std::make_unique<TData_Module>();
  for (const int id : {7, 8, 9, 4242}) AddSample(*looking, id, "L-" + std::to_string(id));
  const std::string marks = SharedFolder + kDatabaseFileName + ".unsaved-run.";
  const auto plant = [&](const std::string& file, const std::string& text) {
    ASSERT_EQ(0, otheraccount::Run(other, [&] {
                const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
                if (fd >= 0) ::close(fd);
                return written ? 0 : 1;
              }));
  };
  const auto refusal = [&](int id) {
    otheraccount::FilesAs operatorB(second);
    return looking->RunMark().Refusal(id, "deleted").value_or("");
  };
  const std::string unreadable = marks + "8-0123456789abcdef";
  plant(unreadable, "8\nLimestone\nL-8\n1\n14\n");
  // The five bytes of a process id's name, the single name, a SampleID without a token.
  plant(marks + "4242", "4242\n");
  plant(SharedFolder + kDatabaseFileName + ".unsaved-run", "9\nLimestone\nL-9\n1\n14\n");
  plant(marks + "9", "9\nLimestone\nL-9\n1\n14\n");
  plant(marks + "7-0123456789abcdeX", "7\nLimestone\nL-7\n1\n14\n");
  const std::string maker = "nobody (user id " + std::to_string(other.uid) + ")";
  EXPECT_EQ(refusal(8), "The data set Limestone / L-8 / 1 cannot be deleted: whether a test is running on it in another "
                        "program cannot be told (the mark " + unreadable + ", made by " + maker +
                            ", cannot be read by this account: Permission denied; if no test runs on the data set, "
                            "removing that file ends this refusal, which " + maker + " or root may do). Nothing was "
                            "changed.");
  for (const int id : {7, 9, 4242}) EXPECT_EQ(refusal(id), "") << id;
  // Its maker removes it: the refusal ends.
  ASSERT_EQ(0, otheraccount::Run(other, [&] { return ::unlink(unreadable.c_str()) == 0 ? 0 : 1; }));
  EXPECT_EQ(refusal(8), "");
  // Root, who may read them all, sees no mark of a running program: nothing holds up.
  plant(unreadable, "8\nLimestone\nL-8\n1\n14\n");
  EXPECT_FALSE(looking->RunMark().Refusal(8, "deleted").has_value());

  // In the lab's folder shared with its group (no sticky bit) every account of the group may
  // remove it.
  UseFolder("shared", 02775, otheraccount::kSharedGroup);
  looking = std::make_unique<TData_Module>();
  AddSample(*looking, 8, "L-8");
  const std::string shared = SharedFolder + kDatabaseFileName + ".unsaved-run.8-0123456789abcdef";
  ASSERT_EQ(0, otheraccount::Run(other, [&] {
              const int fd = ::open(shared.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
              return fd >= 0 && ::close(fd) == 0 ? 0 : 1;
            }));
  const ::group* group = ::getgrgid(otheraccount::kSharedGroup);
  ASSERT_NE(group, nullptr);
  const std::string said = refusal(8);
  EXPECT_NE(said.find("(the mark " + shared + ", made by " + maker + ", cannot be read by this account: Permission "
                      "denied; if no test runs on the data set, removing that file ends this refusal, which any "
                      "account of the group " + group->gr_name + " (group id " +
                      std::to_string(otheraccount::kSharedGroup) + ") or root may do). Nothing was changed."),
            std::string::npos)
      << said;
}

// Another program runs a test in a sticky folder every account may write; its mark is given a
// second name, which the door will not open the mark through. Whether the test runs can then not
// be told, and another program's Delete of its data set is refused, naming the way back: once the
// second name is gone the test is seen running again.
TEST_F(UnsavedRunMarkTest, ARunningTestsMarkWithASecondNameStillRefusesTheDelete) {
  otheraccount::Account second;
  if (!otheraccount::AvailableSecond(second, why)) GTEST_SKIP() << why;
  UseFolder("sticky", 01777, 0);
  auto runner = std::make_unique<TData_Module>();
  auto looking = std::make_unique<TData_Module>();
  AddSample(*runner, 7, "L-7");
  AddSample(*runner, 8, "L-8");
  {
    otheraccount::FilesAs operatorA(other);
    ASSERT_TRUE(runner->RunMark().Set(RunOf(7, "L-7"))) << runner->RunMark().Failure();
  }
  const std::string mark = runner->RunMark().FileName();
  const std::string secondName = SharedFolder + "kept";
  ASSERT_EQ(0, ::link(mark.c_str(), secondName.c_str()));
  const auto refusal = [&](int id) {
    otheraccount::FilesAs operatorB(second);
    return looking->RunMark().Refusal(id, "deleted").value_or("");
  };
  const std::string said = refusal(7);
  EXPECT_EQ(said.rfind("The data set Limestone / L-7 / 1 cannot be deleted: whether a test is running on it in another "
                       "program cannot be told (the mark " + mark + ", made by nobody (user id " +
                           std::to_string(other.uid) + "), has another name as well and is not opened here. ",
                       0),
            0u)
      << said;
  EXPECT_NE(said.find("find / -samefile \"" + mark + "\""), std::string::npos) << said;
  EXPECT_NE(said.find("Once it has one name again, this refusal ends). Nothing was changed."), std::string::npos) << said;
  EXPECT_EQ(refusal(8), "");
  ASSERT_EQ(0, ::unlink(secondName.c_str()));
  EXPECT_EQ(refusal(7), UnsavedRunMark::RunningElsewhereText(RunOf(7, "L-7"), "deleted"));
  runner->RunMark().Clear();
}

// A lock that cannot be taken at all, as on a network file system without locks (ENOLCK), tells
// nothing of the mark's program: the run that cannot lock its mark is noted in the database
// instead, and another program neither takes a mark it cannot lock for one whose program ended
// nor lets its data set be deleted.
int NoLocks(int, int) {
  errno = ENOLCK;
  return -1;
}

struct LocksRefused {
  LocksRefused() { UnsavedRunMark::SetLockCall(NoLocks); }
  ~LocksRefused() { UnsavedRunMark::SetLockCall(nullptr); }
};

TEST_F(UnsavedRunMarkTest, AMarkWhoseLockCannotBeTakenNeverCountsAsEnded) {
  auto runner = std::make_unique<TData_Module>();
  auto looking = std::make_unique<TData_Module>();
  TDbConnection& db = runner->SX_Connect;
  for (const int id : {7, 8, 9}) AddSample(*runner, id, "L-" + std::to_string(id));
  {
    LocksRefused noLocks;
    db.BeginTrans();
    runner->RunMark().Claim(RunOf(7, "L-7"));
    db.CommitTrans();
  }
  UnsavedRunMark& mark = runner->RunMark();
  EXPECT_FALSE(mark.Marked());
  EXPECT_TRUE(mark.Unmarked());
  EXPECT_NE(mark.Failure().find("was not written (it cannot be locked: No locks available)"), std::string::npos)
      << mark.Failure();
  EXPECT_TRUE(MarksIn(SharedFolder).empty());
  EXPECT_EQ(looking->RunMark().Refusal(7, "deleted").value_or(""),
            UnsavedRunMark::RunningElsewhereText(RunOf(7, "L-7"), "deleted"));
  ASSERT_TRUE(mark.Clear()) << mark.Failure();

  // A program that runs a test on data set 8, and one that ended with data set 9 unsaved; the
  // looking program's locks are refused.
  ASSERT_TRUE(mark.Set(RunOf(8, "L-8"))) << mark.Failure();
  const std::string ended = SharedFolder + kDatabaseFileName + ".unsaved-run.9-0123456789abcdef";
  std::ofstream(ended) << "9\nLimestone\nL-9\n1\n14\n";
  {
    LocksRefused noLocks;
    for (const auto& [id, file] : {std::pair{8, mark.FileName()}, std::pair{9, ended}}) {
      const std::string said = looking->RunMark().Refusal(id, "deleted").value_or("");
      EXPECT_NE(said.find("cannot be told (its mark " + file + " cannot be locked here: No locks available)"),
                std::string::npos)
          << said;
    }
    EXPECT_TRUE(looking->RunMark().LeftBehind().empty());
    const auto passedOver = [](const std::string& file) {
      return "The mark \"" + file + "\" cannot be locked: No locks available; whether its program still runs cannot be "
             "told.";
    };
    EXPECT_EQ(looking->RunMark().PassedOver(),
              (std::vector<std::string>{passedOver(mark.FileName()), passedOver(ended)}));
  }
  EXPECT_TRUE(fs::exists(ended));
  // With locks, the ended program's run is offered and the running one's data set refused.
  const std::vector<UnsavedRun> left = looking->RunMark().LeftBehind();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].SampleID, 9);
  EXPECT_TRUE(looking->RunMark().RunningElsewhere(8).has_value());
  mark.Clear();
}

// A program killed between writing its mark's part file and putting it in place leaves the part:
// the next start removes it, through the folder's door, when its lock is free and it is not
// just being written. Only names of a part's form are touched, and only regular files.
TEST_F(UnsavedRunMarkTest, APartFileOfAMarkWhoseProgramEndedIsSwept) {
  auto module = std::make_unique<TData_Module>();
  const std::string marks = SharedFolder + kDatabaseFileName + ".unsaved-run.";
  const std::string ended = marks + "7-0123456789abcdef.0a1b2c3d.new";
  const std::string held = marks + "8-0123456789abcdef.1a2b3c4d.new";
  const std::string fresh = marks + "9-0123456789abcdef.2a3b4c5d.new";
  const std::string link = marks + "10-0123456789abcdef.3a4b5c6d.new";
  const std::vector<std::string> otherNames = {marks + "4242.new", marks + "7-0123456789abcdef.new",
                                               marks + "7-0123456789abcdef.0a1b2c3g.new", SharedFolder + "x.0a1b2c3d.new"};
  const std::string victim = root + "/victim";
  std::ofstream(victim) << "mine";
  for (const std::string& file : otherNames) std::ofstream(file) << "7\n";
  for (const std::string& file : {ended, held, fresh}) std::ofstream(file) << "7\nLimestone\nL-7\n1\n14\n";
  ASSERT_EQ(0, otheraccount::Run(other, [&] { return ::symlink(victim.c_str(), link.c_str()) == 0 ? 0 : 1; }));
  // Written ten minutes ago, all but the fresh one.
  const timespec past[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
  for (const std::string& file : otherNames) ASSERT_EQ(0, ::utimensat(AT_FDCWD, file.c_str(), past, 0));
  for (const std::string& file : {ended, held}) ASSERT_EQ(0, ::utimensat(AT_FDCWD, file.c_str(), past, 0));
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, link.c_str(), past, AT_SYMLINK_NOFOLLOW));
  const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(0, ::flock(holder, LOCK_EX | LOCK_NB));

  EXPECT_TRUE(module->RunMark().LeftBehind().empty());
  EXPECT_FALSE(fs::exists(fs::symlink_status(ended)));
  for (const std::string& file : {held, fresh}) EXPECT_TRUE(fs::exists(file)) << file;
  for (const std::string& file : otherNames) EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(victim), "mine");
  // Its program ends: the next start sweeps its part too.
  ::close(holder);
  module->RunMark().LeftBehind();
  EXPECT_FALSE(fs::exists(held));
}

// The operator may write the test database but not create files in its folder (root's, 2755):
// the run's mark cannot be written, so its start notes the run in the database in the same
// transaction as its row. Other programs refuse to delete the data set; Save removes the note.
TEST_F(UnsavedRunMarkTest, ARunWhoseMarkCannotBeWrittenIsNotedInTheDatabase) {
  UseFolder("locked", 02755, otheraccount::kSharedGroup);
  auto runner = std::make_unique<TData_Module>();
  auto looking = std::make_unique<TData_Module>();
  TDbConnection& db = runner->SX_Connect;
  db.BeginTrans();
  AddSample(*runner, 7, "L-7");
  {
    otheraccount::FilesAs operatorA(other);
    runner->RunMark().Claim(RunOf(7, "L-7"));
  }
  db.CommitTrans();
  UnsavedRunMark& mark = runner->RunMark();
  EXPECT_FALSE(mark.Marked());
  EXPECT_TRUE(mark.Unmarked());
  EXPECT_NE(mark.Failure().find("was not written (it cannot be created: Permission denied)"), std::string::npos)
      << mark.Failure();
  EXPECT_TRUE(MarksIn(SharedFolder).empty());
  EXPECT_EQ(looking->RunMark().Refusal(7, "deleted").value_or(""),
            "The data set Limestone / L-7 / 1 cannot be deleted: a test is running on it in another program. Nothing "
            "was changed.");
  EXPECT_FALSE(mark.Refusal(7, "deleted").has_value());
  EXPECT_TRUE(looking->RunMark().LeftBehind().empty());
  // Saved: the data set is no running test any more.
  EXPECT_TRUE(mark.Clear()) << mark.Failure();
  EXPECT_FALSE(looking->RunMark().Refusal(7, "deleted").has_value());
  EXPECT_FALSE(unmarkedruns::Find(db, 7).has_value());

  // A start undone after the note: the note goes with the transaction, and the run is nobody's.
  db.BeginTrans();
  AddSample(*runner, 8, "L-8");
  {
    otheraccount::FilesAs operatorA(other);
    mark.Claim(RunOf(8, "L-8"));
  }
  db.RollbackTrans();
  mark.Abandon();
  EXPECT_FALSE(mark.Unmarked());
  EXPECT_FALSE(unmarkedruns::Find(db, 8).has_value());
}

// Notes of unmarked runs that other programs wrote (stored rows): whether each still runs, as
// this program can tell. On this computer a note's process is checked; a note of another
// computer, or of another process-id namespace, cannot be checked, and its data set is not
// deleted. The runs whose process has ended are offered at the start, kept or deleted.
TEST_F(UnsavedRunMarkTest, ANoteOfAnUnmarkedRunIsCheckedWhereItsProcessCanBeSeen) {
  auto looking = std::make_unique<TData_Module>();
  TDbConnection& db = looking->SX_Connect;
  // A program that ran a test and has ended.
  ProcessIdentity ended;
  {
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t child = ::fork();
    if (child == 0) {
      char c = 0;
      ::_exit(::read(ready[0], &c, 1) == 1 ? 0 : 1);
    }
    ended = ProcessIdentity::OfThisProcess();
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string text;
    std::getline(stat, text);
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int n = 3; n <= 22; ++n) fields >> field;
    ended.Pid = child;
    ended.StartTicks = std::stoll(field);
    ASSERT_EQ(1, ::write(ready[1], "x", 1));
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(0, otheraccount::Wait(child));
  }
  const ProcessIdentity self = ProcessIdentity::OfThisProcess();
  ASSERT_FALSE(self.Machine.empty());
  ASSERT_GT(self.StartTicks, 0);
  // How each note that cannot be checked from here says who can: a program on the note's computer,
  // and the administrator's release when that is another computer; a program in the note's own
  // container or sandbox when it is this computer.
  const std::string elsewhere =
      "only a program on lab-pc-2 can tell whether it still runs, and there the next start after it has ended offers "
      "the data set; if no program on lab-pc-2 runs it any more (the computer was replaced or reinstalled), the "
      "administrator can release the data set with Delete, which names the computer and asks first). Nothing was "
      "changed.";
  const std::string sandbox =
      "only a program in the same container or sandbox of this computer can tell whether it still runs, and there the "
      "next start after it has ended offers the data set). Nothing was changed.";
  const struct {
    const char* what;
    ProcessIdentity process;
    RunElsewhere::Kind state;
    const char* host = nullptr;  // the computer's name noted (null: this one's)
    const std::string* why = nullptr;
  } cases[] = {
      {"a program of this computer that still runs", self, RunElsewhere::Kind::Running},
      {"a program that has ended", ended, RunElsewhere::Kind::None},
      {"a program of an earlier boot", {self.Machine, "00000000-0000-0000-0000-000000000000", self.Namespace, self.Pid,
                                        self.StartTicks},
       RunElsewhere::Kind::None},
      {"a program whose process id a later one has", {self.Machine, self.Boot, self.Namespace, self.Pid,
                                                      self.StartTicks + 1},
       RunElsewhere::Kind::None},
      {"a program of another computer", {"0123456789abcdef0123456789abcdef", self.Boot, self.Namespace, self.Pid,
                                         self.StartTicks},
       RunElsewhere::Kind::Unknown, "lab-pc-2", &elsewhere},
      {"a program in another process-id namespace", {self.Machine, self.Boot, "pid:[1]", 1, self.StartTicks},
       RunElsewhere::Kind::Unknown, nullptr, &sandbox},
      {"a program that could not tell its own start", {self.Machine, self.Boot, "", self.Pid, 0},
       RunElsewhere::Kind::Unknown, nullptr, &sandbox},
  };
  int id = 10;
  for (const auto& c : cases) {
    AddSample(*looking, ++id, c.what);
    unmarkedruns::Note(db, RunOf(id, c.what), "it cannot be created: Permission denied");
    TSqlStatement as(db.Handle(), "UPDATE \"Unmarked Runs\" SET Machine = ?, Boot = ?, PidNamespace = ?, Pid = ?, "
                                  "StartTicks = ?, Host = COALESCE(?, Host) WHERE SampleID = ?");
    as.Bind(1, Variant(c.process.Machine));
    as.Bind(2, Variant(c.process.Boot));
    as.Bind(3, Variant(c.process.Namespace));
    as.BindInt(4, c.process.Pid);
    as.BindInt(5, c.process.StartTicks);
    as.Bind(6, c.host ? Variant(std::string(c.host)) : Variant());
    as.BindInt(7, id);
    as.Execute();
  }
  std::vector<int> offered;
  id = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunElsewhere state = looking->RunMark().RunStateOf(++id);
    EXPECT_EQ(state.State, c.state);
    EXPECT_EQ(state.Computer, c.host ? c.host : "");
    const std::string said = looking->RunMark().Refusal(id, "archived").value_or("");
    const std::string identity = std::string("Limestone / ") + c.what + " / 1";
    switch (c.state) {
      case RunElsewhere::Kind::None: EXPECT_EQ(said, ""); offered.push_back(id); break;
      case RunElsewhere::Kind::Running: EXPECT_EQ(said, UnsavedRunMark::RunningElsewhereText(RunOf(id, c.what), "archived")); break;
      case RunElsewhere::Kind::Unknown:
        // Which computer, and since when.
        EXPECT_EQ(said.rfind("The data set " + identity + " cannot be archived: whether a test is running on it in "
                             "another program cannot be told (its test was started by a program of root on " +
                                 (c.host ? std::string(c.host) : ThisHostName()) + " at " + DateTimeToStr(clock.Now()) +
                                 ", which could not write its mark beside the test database; " + *c.why,
                             0),
                  0u)
            << said;
        break;
    }
  }
  std::vector<UnsavedRun> left = looking->RunMark().LeftBehind();
  std::vector<int> found;
  for (const UnsavedRun& run : left) {
    found.push_back(run.SampleID);
    EXPECT_TRUE(run.Unmarked);
  }
  EXPECT_EQ(found, offered);
  // Kept and deleted as the runs of marks are: the note goes with either.
  ASSERT_GE(left.size(), 2u);
  looking->RunMark().Keep(left[0]);
  looking->RunMark().Delete(left[1]);
  EXPECT_FALSE(unmarkedruns::Find(db, left[0].SampleID).has_value());
  EXPECT_FALSE(unmarkedruns::Find(db, left[1].SampleID).has_value());
  TSqlStatement notes(db.Handle(), "SELECT Notes FROM \"Sample Information\" WHERE SampleID = ?");
  notes.BindInt(1, left[0].SampleID);
  ASSERT_TRUE(notes.Step());
  EXPECT_EQ(notes.Column(0).AsString().rfind("Incomplete test", 0), 0u);
  TSqlStatement gone(db.Handle(), "SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = ?");
  gone.BindInt(1, left[1].SampleID);
  ASSERT_TRUE(gone.Step());
  EXPECT_EQ(gone.Column(0).AsInteger(), 0);
  // The note of an ended program whose data set is gone goes at the start; that of a program
  // still running stays (its Save stores the data set again).
  for (const int gone : {98, 99}) unmarkedruns::Note(db, RunOf(gone, "gone"), "it cannot be created: Permission denied");
  db.ExecuteRaw("UPDATE \"Unmarked Runs\" SET Boot = 'earlier' WHERE SampleID = 99");
  for (const UnsavedRun& run : looking->RunMark().LeftBehind()) EXPECT_LT(run.SampleID, 98);
  EXPECT_TRUE(unmarkedruns::Find(db, 98).has_value());
  EXPECT_FALSE(unmarkedruns::Find(db, 99).has_value());
}

// A run on this computer whose mark could not be written, of another account, seen through a /proc
// that hides other accounts' processes (hidepid, here mounted over the plain /proc as a sandbox
// or a service has it): a third account's Delete is refused, and the refusal says who can see the
// run and when the data set is offered. The run's own account sees it running; once it has ended,
// every account's start offers the data set.
TEST_F(UnsavedRunMarkTest, AHiddenRunOnThisComputerSaysWhoCanOfferItAndTheyCan) {
  otheraccount::Account second;
  if (!otheraccount::AvailableSecond(second, why)) GTEST_SKIP() << why;
  auto module = std::make_unique<TData_Module>();
  AddSample(*module, 7, "L-7");
  // The run's program: the account `other`, waiting until told to end.
  int hold[2];
  ASSERT_EQ(0, ::pipe2(hold, O_CLOEXEC));
  const pid_t runner = otheraccount::Start(other, [&] {
    ::close(hold[1]);
    // As a program the account started itself: its own account may look into its process.
    ::prctl(PR_SET_DUMPABLE, 1);
    char c;
    return ::read(hold[0], &c, 1) >= 0 ? 0 : 1;
  });
  ::close(hold[0]);
  ProcessIdentity process = ProcessIdentity::OfThisProcess();
  {
    std::ifstream stat("/proc/" + std::to_string(runner) + "/stat");
    std::string text;
    std::getline(stat, text);
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int n = 3; n <= 22; ++n) fields >> field;
    process.Pid = runner;
    process.StartTicks = std::stoll(field);
  }
  unmarkedruns::Note(module->SX_Connect, RunOf(7, "L-7"), "it cannot be created: Permission denied");
  TSqlStatement as(module->SX_Connect.Handle(),
                   "UPDATE \"Unmarked Runs\" SET Account = 'nobody', Pid = ?, StartTicks = ?, Uid = ? WHERE SampleID = 7");
  as.BindInt(1, process.Pid);
  as.BindInt(2, process.StartTicks);
  as.BindInt(3, other.uid);
  as.Execute();
  module.reset();
  // Every account of the lab may open the test database.
  ASSERT_EQ(0, ::chmod((SharedFolder + kDatabaseFileName).c_str(), 0666));
  // Looks as `account` through a /proc with hidepid mounted over the plain one: the refusal of the
  // Delete (or "") and the data sets the start offers, written to a pipe.
  const auto look = [&](const otheraccount::Account& account) -> std::pair<std::string, std::string> {
    int said[2];
    if (::pipe2(said, O_CLOEXEC) != 0) return {"no pipe", ""};
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(said[0]);
      const gid_t groups[] = {otheraccount::kSharedGroup};
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, "hidepid=2") != 0)
        ::_exit(3);
      if (::setgroups(1, groups) != 0 || ::setresgid(account.gid, account.gid, account.gid) != 0 ||
          ::setresuid(account.uid, account.uid, account.uid) != 0)
        ::_exit(4);
      std::string text;
      {
        TData_Module looking;
        text = looking.RunMark().Refusal(7, "deleted").value_or("") + "\n";
        for (const UnsavedRun& run : looking.RunMark().LeftBehind()) text += std::to_string(run.SampleID) + " ";
      }
      const bool written = ::write(said[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
      ::_exit(written ? 0 : 5);
    }
    ::close(said[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(said[0]);
    const int status = otheraccount::Wait(child);
    if (status != 0) return {"the look ended with " + std::to_string(status), ""};
    const std::size_t line = text.find('\n');
    return {text.substr(0, line), text.substr(line + 1)};
  };
  const std::string refusal =
      "The data set Limestone / L-7 / 1 cannot be deleted: whether a test is running on it in another program cannot "
      "be told (its test was started by a program of nobody on " + ThisHostName() + " at " + DateTimeToStr(clock.Now()) +
      ", which could not write its mark beside the test database; its process is still there on this computer, "
      "hidden from this account, which cannot see whether it is that program; the account that ran it, nobody, or "
      "root may, and once the process has ended the next start of any account on this computer offers the data "
      "set). Nothing was changed.";
  const auto [running, offeredWhileRunning] = look(second);
  if (running == "the look ended with 3") {
    ::close(hold[1]);
    otheraccount::Wait(runner);
    GTEST_SKIP() << "no /proc can be mounted in a namespace of its own here";
  }
  EXPECT_EQ(running, refusal);
  EXPECT_EQ(offeredWhileRunning, "");
  // The run's own account sees it running.
  EXPECT_EQ(look(other).first, UnsavedRunMark::RunningElsewhereText(RunOf(7, "L-7"), "deleted"));
  // The run ends: any account's start offers the data set.
  ::close(hold[1]);
  ASSERT_EQ(0, otheraccount::Wait(runner));
  for (const otheraccount::Account& account : {second, other})
    EXPECT_EQ(look(account), std::make_pair(std::string(), std::string("7 "))) << account.uid;
}

// The administrator's way out of a note left by a run on another computer (one replaced or
// reinstalled never clears it): the data set is released, to be offered as a run whose program
// has ended, and then deleted with its note. A data set whose test may run on this computer is
// never released so, nor one no note holds.
TEST_F(UnsavedRunMarkTest, OnlyANoteOfAnotherComputerIsReleased) {
  auto looking = std::make_unique<TData_Module>();
  TDbConnection& db = looking->SX_Connect;
  const ProcessIdentity self = ProcessIdentity::OfThisProcess();
  ASSERT_FALSE(self.Machine.empty());
  const struct {
    int id;
    const char* machine;  // null: this computer's
    const char* host;     // null: this computer's name
    const char* pidNamespace;
    bool released;
  } cases[] = {
      {21, "0123456789abcdef0123456789abcdef", "lab-pc-2", nullptr, true},
      {22, nullptr, nullptr, nullptr, false},                                  // running here
      {23, nullptr, nullptr, "pid:[1]", false},                                // a sandbox of this computer
      {24, "0123456789abcdef0123456789abcdef", nullptr, nullptr, false},       // this computer's name
      {25, "", "lab-pc-2", nullptr, false},                                    // its machine not noted
  };
  for (const auto& c : cases) {
    AddSample(*looking, c.id, "L-" + std::to_string(c.id));
    unmarkedruns::Note(db, RunOf(c.id, "L-" + std::to_string(c.id)), "it cannot be created: Permission denied");
    TSqlStatement as(db.Handle(), "UPDATE \"Unmarked Runs\" SET Machine = COALESCE(?, Machine), Host = COALESCE(?, "
                                  "Host), PidNamespace = COALESCE(?, PidNamespace) WHERE SampleID = ?");
    as.Bind(1, c.machine ? Variant(std::string(c.machine)) : Variant());
    as.Bind(2, c.host ? Variant(std::string(c.host)) : Variant());
    as.Bind(3, c.pidNamespace ? Variant(std::string(c.pidNamespace)) : Variant());
    as.BindInt(4, c.id);
    as.Execute();
  }
  db.ExecuteRaw("INSERT INTO \"Stress Data\" (SampleID, StepNumber) VALUES (21, 1), (21, 2)");
  AddSample(*looking, 26, "L-26");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    if (!c.released) {
      try {
        looking->RunMark().Release(c.id);
        ADD_FAILURE() << "released";
      } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "The data set Limestone / L-" + std::to_string(c.id) + " / 1 was not released: only the "
                               "data set of a test started on another computer, whose program only that computer can "
                               "see, can be released. Nothing was changed.");
      }
      EXPECT_TRUE(unmarkedruns::Find(db, c.id).has_value());
    }
  }
  EXPECT_THROW(looking->RunMark().Release(26), EDatabaseError);
  const UnsavedRun run = looking->RunMark().Release(21);
  EXPECT_EQ(run.Identity(), "Limestone / L-21 / 1");
  EXPECT_TRUE(run.Unmarked);
  EXPECT_EQ(run.StoredText(), "2 of 14 steps stored");
  EXPECT_EQ(run.ReleasedFrom, "lab-pc-2");
  // Released, nothing changed yet; deleted as a run whose program has ended, note and all.
  EXPECT_TRUE(looking->RunMark().Refusal(21, "deleted").has_value());
  looking->RunMark().Delete(run);
  EXPECT_FALSE(unmarkedruns::Find(db, 21).has_value());
  TSqlStatement gone(db.Handle(), "SELECT COUNT(*) FROM \"Sample Information\" WHERE SampleID = 21");
  ASSERT_TRUE(gone.Step());
  EXPECT_EQ(gone.Column(0).AsInteger(), 0);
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
