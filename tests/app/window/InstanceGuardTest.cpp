// The guard against a second copy: its count, instance-number and action rules on a fake
// registry, the lock-and-socket registry between two registries of one user, and the real
// program started a second time.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>

#include "AppTestSupport.h"
#include "window/LocalInstanceRegistry.h"
#include "window/MgPrevInstance.h"
#include "window/ProgramMain.h"

namespace {

struct FakeRegistry : IInstanceRegistry {
  explicit FakeRegistry(std::vector<std::string> numbers) : numbers(std::move(numbers)) {}
  std::vector<std::string> Instances() override { return numbers; }
  void ActivateOther() override { ++activated; }
  std::vector<std::string> numbers;
  int activated = 0;
};

TEST(InstanceGuardTest, CountNumberAndActionRules) {
  struct Case {
    std::vector<std::string> running;
    TmgFoundAction action;
    int calls, count, number, activated;
    bool quits;
  };
  const Case cases[] = {
      {{""}, mgfaRestoreAndQuit, 0, 1, 1, 0, false},        // the first copy raises nothing
      {{"", ""}, mgfaRestoreAndQuit, 1, 2, 1, 1, true},
      {{"", "1"}, mgfaRestore, 1, 2, 2, 1, false},
      {{"1", "2", ""}, mgfaQuit, 1, 3, 2, 0, true},        // the number stops at MaxInstances
      {{"", ""}, mgfaNone, 1, 2, 1, 0, false},
  };
  for (const Case& c : cases) {
    FakeRegistry registry(c.running);
    TMgPrevInstance guard(registry);
    guard.FoundAction = c.action;
    int calls = 0, seenCount = 0, seenNumber = 0;
    guard.OnAllowedInstancesExceeded = [&](TMgPrevInstance&, int count, int number, TmgFoundAction&) {
      ++calls;
      seenCount = count;
      seenNumber = number;
    };
    SCOPED_TRACE(c.running.size());
    EXPECT_EQ(guard.CountInstances(), c.quits);
    EXPECT_EQ(guard.InstanceCount(), c.count);
    EXPECT_EQ(calls, c.calls);
    if (c.calls) {
      EXPECT_EQ(seenCount, c.count);
      EXPECT_EQ(seenNumber, c.number);
    }
    EXPECT_EQ(registry.activated, c.activated);
  }
  // The program's guard: alone it goes on; with another copy that copy comes forward and this
  // one ends.
  FakeRegistry alone({""});
  EXPECT_FALSE(ProgInstCheck(alone));
  EXPECT_EQ(alone.activated, 0);
  FakeRegistry second({"", ""});
  EXPECT_TRUE(ProgInstCheck(second));
  EXPECT_EQ(second.activated, 1);
}

TEST(InstanceGuardTest, TheFirstCopyHoldsTheLockAndIsAskedToComeForward) {
  apptest::TempDir runtime;
  TLocalInstanceRegistry first(runtime.Path());
  int activated = 0;
  first.OnActivate = [&] { ++activated; };
  EXPECT_EQ(first.Instances().size(), 1u);
  {
    TLocalInstanceRegistry second(runtime.Path());
    EXPECT_EQ(second.Instances().size(), 2u);
    second.ActivateOther();
    EXPECT_TRUE(apptest::WaitFor([&] { return activated == 1; }));
  }
  // The first copy still holds the lock after the second has gone.
  TLocalInstanceRegistry third(runtime.Path());
  EXPECT_EQ(third.Instances().size(), 2u);
}

#ifdef SARNIX_PROGRAM
// The program started while this test holds the running copy's place: it asks the running copy
// to come forward and ends at once, without making a folder or a file.
TEST(InstanceGuardTest, ASecondProgramEndsAtOnceAndBringsTheFirstForward) {
  apptest::TempDir runtime, home;
  std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  TLocalInstanceRegistry first(runtime.Path());
  int activated = 0;
  first.OnActivate = [&] { ++activated; };
  ASSERT_EQ(first.Instances().size(), 1u);

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
  env.insert("HOME", QString::fromStdString(home.Path()));
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_CACHE_HOME"})
    env.insert(name, QString::fromStdString(home / name));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(QString::fromStdString(home.Path()));
  program.start(SARNIX_PROGRAM, {});
  ASSERT_TRUE(program.waitForStarted(10000));
  EXPECT_TRUE(apptest::WaitFor([&] { return program.state() == QProcess::NotRunning; }));
  if (program.state() != QProcess::NotRunning) {
    program.kill();
    program.waitForFinished(5000);
  }
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_TRUE(apptest::WaitFor([&] { return activated == 1; }));
  EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
}
#endif

}  // namespace
