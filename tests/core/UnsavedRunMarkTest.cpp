// The mark of a run not saved yet lies beside the test database, in the machine's common folder
// that every operator may write: a link another operator planted under a name the mark's
// writing could be expected to use never leads the mark into a file of ours.
#include "UnsavedRunMark.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "Clock.h"
#include "DataModule.h"
#include "OtherAccount.h"
#include "ProgramState.h"
#include "Schema.h"
#include "ScriptedDialogService.h"

namespace fs = std::filesystem;

namespace {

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

}  // namespace
