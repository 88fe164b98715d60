// The application object: the guard and its handler, calls from other threads, the clock.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>

#include "Application.h"
#include "Exceptions.h"
#include "ScriptedDialogService.h"
#include "Timer.h"
#include "UiTestEnvironment.h"

namespace {

// Gives each test its own application, with errors going to a scripted dialog service and to a
// vector of log lines that the tests compare whole.
class ApplicationTest : public testing::Test {
protected:
  ApplicationTest() {
    app.Title = "Test Program";
    app.OnLog = [this](const std::string& line) { log.push_back(line); };
  }
  TApplication app;
  TScriptedDialogService dialogs;
  // Declared after dialogs, which it refers to: members are destroyed in reverse order, so it goes
  // first.
  ScopedDialogService scoped{dialogs};
  std::vector<std::string> log;
};

TEST_F(ApplicationTest, GuardedHandsTheExceptionToTheDialogAndTheLog) {
  // Guarded is given no application; that app has been constructed is enough for its log to
  // receive the text.
  Guarded([] { throw EConvertError("'abc' is not a valid floating point value"); });
  ASSERT_EQ(dialogs.Questions().size(), 1u);
  EXPECT_EQ(dialogs.LastQuestion().type, mtError);
  EXPECT_EQ(dialogs.LastQuestion().text, "'abc' is not a valid floating point value");
  EXPECT_EQ(log, std::vector<std::string>{"'abc' is not a valid floating point value"});
}

TEST_F(ApplicationTest, AbortIsSilentAndOtherThrowsAreReported) {
  Guarded([] { throw EAbort("stop"); });
  EXPECT_TRUE(dialogs.Questions().empty());
  Guarded([] { throw std::runtime_error("plain"); });
  Guarded([] { throw 42; });
  // Three throws, two lines: EAbort leaves none, and the int, which has no what(), gets a fixed
  // text.
  EXPECT_EQ(log, (std::vector<std::string>{"plain", "Unknown exception"}));
}

TEST_F(ApplicationTest, AReplacedHandlerGetsTheExceptionInstead) {
  std::string seen;
  app.OnException = [&](const std::exception& e) { seen = e.what(); };
  Guarded([] { throw EDatabaseError("locked"); });
  EXPECT_EQ(seen, "locked");
  // Logging is part of the default handling, so a replaced handler takes that over too.
  EXPECT_TRUE(log.empty());
}

TEST_F(ApplicationTest, ExceptionInATimerHandlerReachesTheApplicationHandler) {
  VirtualClock clock;
  TTimer timer(nullptr, &clock);
  timer.SetInterval(50);
  timer.SetOnTimer([] { throw ERangeError("Range check error"); });
  // The exception must not come out of Advance; it would end the test here.
  clock.Advance(50);
  EXPECT_EQ(log, std::vector<std::string>{"Range check error"});
  EXPECT_EQ(dialogs.LastQuestion().type, mtError);
  clock.Advance(50);  // the timer keeps running after a failed tick
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(ApplicationTest, SynchronizeRunsOnTheUiThreadAndWaits) {
  std::thread::id ranOn;
  std::atomic<bool> returned{false};
  bool result = false;
  std::thread worker([&] {
    result = app.Synchronize([&] { ranOn = std::this_thread::get_id(); });
    returned = true;
  });
  // This thread has to handle messages while the worker waits. Joining at once would deadlock,
  // each thread waiting for the other.
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (returned) loop.quit();
  });
  poll.start(1);
  loop.exec();
  worker.join();
  // result is a plain bool: the worker writes it, and the join orders that write before this read.
  EXPECT_TRUE(result);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(ApplicationTest, SynchronizeRaisesTheCallsExceptionInTheWorker) {
  std::atomic<bool> returned{false};
  std::string caught;
  std::thread worker([&] {
    try {
      app.Synchronize([] { throw EInOutError("disk full", 28); });
    } catch (const EInOutError& e) {
      caught = e.what();
    }
    // Set after the try block, so that the loop below ends whether or not Synchronize threw.
    returned = true;
  });
  while (!returned) app.ProcessMessages();
  worker.join();
  EXPECT_EQ(caught, "disk full");
  // The exception goes to the waiting caller instead of the application's handler, so nothing is
  // logged.
  EXPECT_TRUE(log.empty());
}

TEST_F(ApplicationTest, ReleaseFreesAWorkerBlockedInSynchronize) {
  std::atomic<bool> waiting{false};
  // Starts as true, so that the false expected below can only come from Synchronize.
  bool result = true;
  bool ran = false;
  std::thread worker([&] {
    // Set just before the call, so Release may come before or after the worker starts to wait;
    // Synchronize has to return false in both cases.
    waiting = true;
    result = app.Synchronize([&] { ran = true; });
  });
  while (!waiting) std::this_thread::yield();
  // The UI thread shuts down without handling messages: releasing lets the join finish.
  app.Release();
  worker.join();
  EXPECT_FALSE(result);
  EXPECT_FALSE(app.Synchronize([&] { ran = true; }));
  // A released call still lying in the queue would run here and set ran.
  app.ProcessMessages();
  EXPECT_FALSE(ran);
}

TEST_F(ApplicationTest, QueuedCallsRunInOrderInsideTheGuard) {
  std::vector<int> order;
  std::thread worker([&] {
    app.Queue([&] { order.push_back(1); });
    app.Queue([] { throw EListError("List index out of bounds (3)"); });
    app.Queue([&] { order.push_back(2); });
  });
  // Joining before any message is handled works because Queue, unlike Synchronize, does not wait
  // for its call to run.
  worker.join();
  app.ProcessMessages();
  // Each call has its own guard: the throw between them does not keep the 2 from being added.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(log, std::vector<std::string>{"List index out of bounds (3)"});
}

TEST_F(ApplicationTest, RealClockTimersFireFromTheEventLoop) {
  QEventLoop loop;
  int fired = 0;
  DefaultClock().StartTimer(1, false, [&] {
    ++fired;
    loop.quit();
  });
  QTimer guard;  // ends the wait should the timer never fire
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(5000);
  loop.exec();
  // The loop ends either way; the count tells the clock's timer (1) from the guard's timeout (0).
  EXPECT_EQ(fired, 1);
}

TEST_F(ApplicationTest, OnlyOneApplicationObjectExists) {
  EXPECT_EQ(Application, &app);
  // The failed constructor must leave the global pointer alone: no destructor runs for an object
  // whose constructor threw, so nothing would set it back.
  EXPECT_THROW(TApplication second, EInvalidOperation);
  EXPECT_EQ(Application, &app);
}

}  // namespace
