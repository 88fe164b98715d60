// Calls posted to the thread's event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <stdexcept>
#include <thread>

#include "Application.h"
#include "PostedEventDispatcher.h"
#include "UiTestEnvironment.h"

// Posts calls and pumps Qt's event queue by hand to see when they run, in what cases they are
// dropped and where their exceptions go. Post makes the thread's dispatcher if there is none and
// Release discards it with its waiting calls. Each test ends released, because the tests share the
// main thread and a leftover dispatcher would show in the next one.
TEST(PostedEventDispatcherTest, RunsOnlyWhenTheLoopHandlesEvents) {
  int runs = 0;
  TPostedEventDispatcher::Post([&] { ++runs; });
  EXPECT_TRUE(TPostedEventDispatcher::Exists());
  EXPECT_EQ(runs, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
  TPostedEventDispatcher::Release();
}

TEST(PostedEventDispatcherTest, ReleaseDropsWaitingCalls) {
  int runs = 0;
  TPostedEventDispatcher::Post([&] { ++runs; });
  TPostedEventDispatcher::Release();
  EXPECT_FALSE(TPostedEventDispatcher::Exists());
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 0);
}

TEST(PostedEventDispatcherTest, ReleasedFromInsideACallDropsTheRest) {
  int runs = 0;
  TPostedEventDispatcher::Post([&] {
    ++runs;
    TPostedEventDispatcher::Release();
  });
  TPostedEventDispatcher::Post([&] { ++runs; });
  QCoreApplication::processEvents();
  // processEvents leaves DeferredDelete events alone, so they are sent here explicitly; an object
  // given to deleteLater during the call is gone before the checks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(TPostedEventDispatcher::Exists());
  // a new dispatcher is made for the next post
  TPostedEventDispatcher::Post([&] { ++runs; });
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 2);
  TPostedEventDispatcher::Release();
}

TEST(PostedEventDispatcherTest, ExceptionsGoToTheApplicationsHandler) {
  TApplication app;
  std::string caught;
  app.OnException = [&](const std::exception& e) { caught = e.what(); };
  int after = 0;
  TPostedEventDispatcher::Post([] { throw std::runtime_error("boom"); });
  // Posted behind the throwing call: it must still run, so one exception does not cost the calls
  // after it.
  TPostedEventDispatcher::Post([&] { ++after; });
  QCoreApplication::processEvents();
  EXPECT_EQ(caught, "boom");
  EXPECT_EQ(after, 1);
  TPostedEventDispatcher::Release();
}

TEST(PostedEventDispatcherTest, EachThreadHasItsOwnDispatcher) {
  TPostedEventDispatcher::Post([] {});
  // Starts as true so that the false checked below can only have come from the other thread; join
  // makes the read safe.
  bool otherHadOne = true;
  std::thread([&] { otherHadOne = TPostedEventDispatcher::Exists(); }).join();
  EXPECT_FALSE(otherHadOne);
  TPostedEventDispatcher::Release();
}
