// Datasets belong to the window's thread: a port's reader thread that reaches into one is
// reported by the dataset's name, and work on the window's own thread is not.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DataSet.h"
#include "ThreadCheck.h"

namespace {

TEST(ThreadCheck, ADatasetTouchedFromAnotherThreadIsReportedByName) {
  std::mutex mutex;
  std::vector<std::string> failures;
  threadcheck::ScopedChecks checks([&](const std::string& what) {
    std::lock_guard lock(mutex);
    failures.push_back(what);
  });
  TDataSet raw("Qry_RawData");
  raw.AddField("Time", ftFloat);
  raw.CreateDataSet();
  struct Touch {
    const char* name;
    std::function<void()> touch;
    const char* reported;
  };
  const std::vector<Touch> touches{
      {"a row appended",
       [&] {
         raw.Append();
         raw.FieldByName("Time").SetAsFloat(0.05);
         raw.Post();
       },
       "TDataSet::Append Qry_RawData"},
      {"a value read", [&] { (void)raw.FieldByName("Time").AsFloat(); }, "TDataSet field read Qry_RawData"},
      {"a move", [&] { raw.Last(); }, "TDataSet move Qry_RawData"},
  };
  for (const Touch& t : touches) {
    SCOPED_TRACE(t.name);
    failures.clear();
    t.touch();
    EXPECT_TRUE(failures.empty());
    std::thread reader(t.touch);
    reader.join();
    ASSERT_FALSE(failures.empty());
    EXPECT_EQ(failures.front().rfind(t.reported, 0), 0u) << failures.front();
  }
  EXPECT_EQ(raw.RecordCount(), 2);
}

}  // namespace
