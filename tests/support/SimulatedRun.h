#pragma once
// A whole test run against the simulated instrument on virtual time, for end-to-end tests and
// for making data sets to analyse. The instrument side is the one assembly (InstrumentSide) on
// two in-process ports: every command reaches the simulator as bytes at the moment it is sent,
// and the simulator's bytes come back as packets cut at each carriage return. Time moves 10 ms at a
// time; the run timer and the link's watchdog fire on the virtual clock, and frames the
// instrument sends while a handler blocks (DelayMs) queue up and are handled afterwards.
//
// Link with: instrument, instrument_sim.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "CoreHelpers.h"
#include "InstrumentSide.h"
#include "InstrumentSimulator.h"
#include "ProgramState.h"
#include "RecordingRunViewBase.h"
#include "SimulatedInstrumentBus.h"
#include "TestSequencerStores.h"
#include "PrivateTempFolder.h"

// What the main window would show, recorded; the dialogs answer as scripted.
struct SimulatedRunView : RecordingRunViewBase {
  void LockUIForTest(bool lock) override { locked = lock; }
  void ShowAlarmMessage(const std::string& text) override {
    messages.push_back(text);
    if (whileAlarmOpen) whileAlarmOpen(text);
  }
  void ShowWeightEntry() override { ++weightEntries; }
  void AnalyzeDataSet() override { ++analyses; }
  bool PromptSaveData() override { return true; }
  void EmptySampleNumber() override {}
  void PrepareDataSet(std::uint8_t) override {}
  void ShowProgress(const std::string&, int) override {}
  void HideWeightEntry() override {}

  bool locked = false;
  int weightEntries = 0, analyses = 0;
  std::function<void(const std::string&)> whileAlarmOpen;
};

// Data sets kept in memory: "Sample Information" rows and the stress rows.
struct SimulatedRunData : IRunDataStore {
  bool SampleExists(const std::string& p, const std::string& b, const std::string& s) override {
    return std::any_of(samples.begin(), samples.end(),
                       [&](const Sample& x) { return x.product == p && x.batch == b && x.sample == s; });
  }
  void DeleteDataSet(const std::string& p, const std::string& b, const std::string& s) override {
    for (const Sample& x : samples)
      if (x.product == p && x.batch == b && x.sample == s) stress.DeleteSample(x.id);
    std::erase_if(samples, [&](const Sample& x) { return x.product == p && x.batch == b && x.sample == s; });
  }
  std::string NextSampleNumber(const std::string&, const std::string&) override {
    return std::to_string(samples.size() + 1);
  }
  int AppendSampleInformation(const std::vector<Variant>& values) override {
    samples.push_back({++lastID, values[1].AsString(), values[2].AsString(), values[3].AsString(), values});
    return lastID;
  }
  struct Sample {
    int id;
    std::string product, batch, sample;
    std::vector<Variant> values;
  };
  std::vector<Sample> samples;
  MemoryStressData stress;
  int lastID = 0;
};

// Stores default to the in-memory ones; pass the database adapters to write a real database.
struct SimulatedRunStores {
  IRunDataStore* samples = nullptr;
  IStepTableStore* steps = nullptr;
  IStressDataStore* stress = nullptr;
};

class SimulatedRun final : public SimulatedInstrumentBus, ILinkView, ILinkDialogs {
public:
  using Stores = SimulatedRunStores;

  explicit SimulatedRun(SimulatorConfig config = {}, Stores stores = {})
      : SimulatedInstrumentBus(config),
        folder_(MakeFolder()),
        side(InstrumentSideParts{clock, *this, *this, view, stores.samples ? *stores.samples : data,
                                 stores.steps ? *stores.steps : steps, stores.stress ? *stores.stress : data.stress,
                                 [this](const std::string& l) { Log(l); }, nullptr, nullptr,
                                 folder_.string() + "/"},
             usbPort, rs232Port) {
    link.PumpWait = [this](int ms) { Advance(ms); };
    link.Delay = [](int ms) { DelayMs(ms); };
    link.OnDataFrame = [this] {
      ++framesInTest;
      run.OnDataFrame();
    };
  }
  ~SimulatedRun() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  SimulatedRun(const SimulatedRun&) = delete;
  SimulatedRun& operator=(const SimulatedRun&) = delete;

  // Connects over the simulated RS-232 port (the calibration block is read); true when connected.
  bool Connect() {
    link.ConnectPort(1);
    Advance(1000, [this] { return link.Connected(); });
    return link.Connected();
  }

  // Runs until the test has ended and the lid is up again; false when `maxMs` passed first.
  bool RunToEnd(std::int64_t maxMs = 4 * 3600 * 1000) {
    Advance(maxMs, [this] { return Idle(); });
    return Idle();
  }
  bool Idle() { return run.Idle(); }

  bool Logged(const std::string& prefix) const { return LogIndex(prefix) >= 0; }
  // Index of the first log line that starts with `prefix`, -1 when none.
  int LogIndex(const std::string& prefix, int from = 0) const {
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < log.size(); ++i)
      if (log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
  // Number of log lines containing `text`.
  int LogCount(const std::string& text) const {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  const std::vector<StressRow>& StressRows() const { return data.stress.Rows; }

  SimulatedRunView view;
  SimulatedRunData data;
  MemoryStepTable steps;
  std::vector<std::string> log;
  std::vector<std::string> linkErrors;
  std::uint64_t framesInTest = 0;

private:
  std::filesystem::path folder_;

public:
  InstrumentSide side;
  Scratchpad& pad = side.pad;
  HostOffsets& offsets = side.offsets;
  CalibrationBlock& calibration = side.calibration;
  DataCodec& codec = side.codec;
  InstrumentLink& link = side.Link();
  RunControl& run = side.Run();

private:
  static std::filesystem::path MakeFolder() {
    return testsupport::MakePrivateTempFolder("sarnix-simrun");
  }
  void Log(const std::string& line) { log.push_back(line); }

  // ILinkView / ILinkDialogs.
  void ClearPortList() override {}
  void AddPortItem(const std::string&) override {}
  int PortItemCount() const override { return 0; }
  std::string PortItemText(int) const override { return {}; }
  int PortItemIndex() const override { return -1; }
  void SetPortItemIndex(int) override {}
  void CheckPortMenuItem(int) override {}
  void SetPortType(const std::string&) override {}
  void ShowConnected(bool) override {}
  void SetCommGroupEnabled(bool) override {}
  void ShowError(const std::string& text) override { linkErrors.push_back(text); }
};
