#pragma once
// Fakes of the link, the main window and the run control around a StatusMonitor; every call
// lands in one event list so tests can check the order of what happens.
#include <functional>
#include <string>
#include <vector>

#include "Clock.h"
#include "DataCodec.h"
#include "ProgramState.h"
#include "Scratchpad.h"
#include "StatusMonitor.h"

struct MonitorEvents {
  std::vector<std::string> list;
  int frame = 0;  // number of the frame being handled, from 1
  void Add(std::string e) { list.push_back(std::move(e)); }
};

struct FakeStatusLink : IStatusLink {
  explicit FakeStatusLink(MonitorEvents& e) : events(e) {}
  void SetAxialSpeed(float speed) override {
    speeds.push_back(speed);
    events.Add("Speed " + std::to_string(static_cast<int>(speed * 10)) + "@" + std::to_string(events.frame));
  }
  void SetStreaming(bool on) override { events.Add(on ? "Streaming on" : "Streaming off"); }
  void SetReplyTimeOut(int ms) override { events.Add("TimeOut " + std::to_string(ms)); }
  void SetPortClosing(bool closing) override {
    portClosing = closing;
    events.Add(closing ? "PortClosing" : "PortOpen");
  }
  MonitorEvents& events;
  std::vector<float> speeds;
  bool portClosing = false;
};

struct FakeStatusView : IStatusView {
  explicit FakeStatusView(MonitorEvents& e) : events(e) {}
  void LockUIForTest(bool lock) override { events.Add(lock ? "Lock" : "Unlock"); }
  void ShowAlarmMessage(const std::string& text) override {
    messages.push_back(text);
    messageFrames.push_back(events.frame);
    events.Add("Message " + text);
    if (whileOpen) whileOpen();
  }
  void PrepareRawDataView() override { events.Add("RawView"); }
  void HideSplashScreen() override { events.Add("HideSplash"); }
  MonitorEvents& events;
  std::vector<std::string> messages;
  std::vector<int> messageFrames;
  std::function<void()> whileOpen;
};

struct FakeRunControl : ITestRunControl {
  explicit FakeRunControl(MonitorEvents& e) : events(e) {}
  void EndTestRun() override {
    events.Add("EndTestRun");
    TestRunning = false;
    if (monitor) monitor->CancelFinding();
  }
  void ResetTestRun() override { events.Add("ResetTestRun@" + std::to_string(events.frame)); }
  void AdvanceToNextStep() override { events.Add("NextStep@" + std::to_string(events.frame)); }
  void StartProgramTimer() override { events.Add("Timer@" + std::to_string(events.frame)); }
  MonitorEvents& events;
  StatusMonitor* monitor = nullptr;
};

// A monitor wired to the fakes on a virtual clock, with its log lines numbered by frame.
struct MonitorRig {
  MonitorRig() {
    ResetProgramState();
    run.monitor = &monitor;
  }
  ~MonitorRig() { ResetProgramState(); }

  // One frame: the previous reading moves on, the lid position is `d`, then the status word.
  void Frame(std::uint16_t status, float d) {
    PreviousReading = CurrentReading;
    CurrentReading.AxialDistance = d;
    Frame(status);
  }
  void Frame(std::uint16_t status) {
    ++events.frame;
    monitor.HandleStatusWord(status);
  }
  // Frame number at which a log line was written, -1 when never.
  int LogFrame(const std::string& prefix) const {
    for (const auto& [frame, line] : log)
      if (line.rfind(prefix, 0) == 0) return frame;
    return -1;
  }

  VirtualClock clock;
  ScopedDefaultClock scopedClock{clock};
  MonitorEvents events;
  FakeStatusLink link{events};
  FakeStatusView view{events};
  FakeRunControl run{events};
  Scratchpad calibration;
  HostOffsets offsets;
  DataCodec codec{calibration, offsets};
  std::vector<std::pair<int, std::string>> log;
  StatusMonitor monitor{link,        view,  run, offsets, calibration, codec,
                        [this](const std::string& line) { log.emplace_back(events.frame, line); }};
};
