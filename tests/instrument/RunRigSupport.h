/*
 * Lets tests drive a real RunControl and read back what it did. A test fills the fakes and sets
 * their answers, calls the run control, then inspects the recorded events, rows and log lines.
 * Link commands go to the test object itself, which derives from RunRigTest and implements the
 * link's methods. The run control and the data store share one stress table, so rows deleted with
 * a data set vanish for both. Time comes from the virtual clock, and the global program state is
 * reset after each test.
 */
#pragma once
// A run control wired to recording fakes on a virtual clock: the link records commands, the
// view records what it shows, the stores keep rows in memory.
#include <string>
#include <vector>

#include "Clock.h"
#include "DataCodec.h"
#include "ProgramState.h"
#include "RecordingRunViewBase.h"
#include "RunControl.h"
#include "Scratchpad.h"
#include "SequencerTestSupport.h"
#include "TestSequencerStores.h"

struct RecordingPlot : ILivePlot {
  // The mask maps a channel to one of two places: even numbers to 0, odd ones to 1.
  void SetCapacity(int channel, int points) override { capacity[channel & 1] = points; }
  void EnableAllTracking() override { tracking = true; }
  void SetAxisMin(Axis a, double min) override { mins[a] = min; }
  void SetAxisSpan(Axis a, double span) override { spans[a] = span; }
  void AddXY(int channel, double x, double y) override { points.push_back({channel, x, y}); }
  void ClearData() override {
    points.clear();
    ++clears;
  }
  void SetAxisTitle(Axis a, const std::string& title) override { titles[a] = title; }
  bool LogScale(Axis a) const override { return logs[a]; }
  void SetLogScale(Axis a, bool log) override { logs[a] = log; }
  bool AutoScale() const override { return autoScale; }
  void AutoScalePlot() override { ++autoScaled; }
  // Starts at -1 so that an axis set to 0 can be told from one never set.
  double mins[3] = {-1, -1, -1};
  double spans[3] = {0, 0, 0};
  std::string titles[3];
  bool logs[3] = {false, false, false};
  bool autoScale = false;
  int clears = 0, autoScaled = 0;
  struct Point {
    int channel;
    double x, y;
  };
  int capacity[2] = {0, 0};
  bool tracking = false;
  std::vector<Point> points;
};

// Dialogs and window changes go to `events` in order, while alarm texts go to `messages`.
// PromptSaveData only answers and leaves no event.
struct RecordingRunView : RecordingRunViewBase {
  void LockUIForTest(bool lock) override { events.push_back(lock ? "Lock" : "Unlock"); }
  void ShowAlarmMessage(const std::string& text) override {
    messages.push_back(text);
    // Runs after the text is recorded and before the call returns, so a test can act while the
    // message is open.
    if (whileAlarm) whileAlarm();
  }
  void ShowWeightEntry() override { events.push_back("WeightEntry"); }
  void AnalyzeDataSet() override { events.push_back("Analyze"); }
  bool PromptSaveData() override { return saveAnswer; }
  void EmptySampleNumber() override { events.push_back("EmptySampleNumber"); }
  void PrepareDataSet(std::uint8_t) override { events.push_back("PrepareDataSet"); }
  void ShowProgress(const std::string& text, int) override { events.push_back(text); }
  void HideSplashScreen() override { events.push_back("HideSplash"); }
  void HideWeightEntry() override { events.push_back("HideWeightEntry"); }

  std::vector<std::string> events;
  bool saveAnswer = true;
  std::function<void()> whileAlarm;
};

struct MemoryRunData : IRunDataStore {
  struct Sample {
    int id;
    std::string product, batch, sample;
    std::vector<Variant> values;
  };
  bool SampleExists(const std::string& p, const std::string& b, const std::string& s) override {
    for (const auto& x : samples)
      if (x.product == p && x.batch == b && x.sample == s) return true;
    return false;
  }
  void DeleteDataSet(const std::string& p, const std::string& b, const std::string& s) override {
    for (const auto& x : samples)
      if (x.product == p && x.batch == b && x.sample == s) {
        // The stress rows hang on the sample's id, so they go while the sample is still there to
        // supply it. The samples are erased after the loop because erasing inside it would
        // invalidate its iterators.
        stress.DeleteSample(x.id);
        deletedRawFiles.push_back(x.id);
      }
    std::erase_if(samples, [&](const Sample& x) { return x.product == p && x.batch == b && x.sample == s; });
  }
  std::string NextSampleNumber(const std::string&, const std::string&) override { return next; }
  int AppendSampleInformation(const std::vector<Variant>& values) override {
    // 0 means failure; real ids start at 1 because the counter is raised before use.
    if (failAppend) return 0;
    samples.push_back({++lastID, values[1].AsString(), values[2].AsString(), values[3].AsString(), values});
    return lastID;
  }
  std::vector<Sample> samples;
  MemoryStressData stress;
  std::vector<int> deletedRawFiles;
  std::string next = "8";
  int lastID = 0;
  bool failAppend = false;
};

// A test that is the run control's link itself: the run control on the recording view, the
// in-memory stores and a virtual clock made the default one; the link's commands are the
// test's to record. The program's state is reset after each test.
class RunRigTest : public ::testing::Test, public IRunLink {
protected:
  void TearDown() override { ResetProgramState(); }

  VirtualClock clock;
  // Declared after the clock and before `run`, so the virtual clock is the default while the run
  // control is built and until it is destroyed.
  ScopedDefaultClock scoped{clock};
  Scratchpad cal;
  HostOffsets offsets;
  DataCodec codec{cal, offsets};
  RecordingRunView view;
  MemoryRunData data;
  MemoryStepTable steps;
  std::vector<std::string> log, commands;
  // Built before the derived test's own part exists, so a link call made from its constructor
  // would not reach the test's overrides.
  RunControl run{*this, view, data, steps, data.stress, offsets, cal, codec,
                 [this](const std::string& l) { log.push_back(l); }, clock};
};
