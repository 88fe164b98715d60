#pragma once
// The pieces the console puts around the instrument link: a call queue that stands for the
// user-interface thread, a port list view and error dialogs that print.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "Clock.h"
#include "InstrumentLink.h"
#include "RunControl.h"

// Calls handed over by reader threads; the main thread runs them in Pump.
class ConsoleCallQueue {
public:
  void Post(std::function<void()> call);
  // Runs queued calls and due timers for `ms` milliseconds of the clock.
  void Pump(Clock& clock, std::int64_t ms);

private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> calls_;
};

class ConsoleLinkView final : public ILinkView, public ILinkDialogs {
public:
  void ClearPortList() override { items_.clear(); }
  void AddPortItem(const std::string& caption) override { items_.push_back(caption); }
  int PortItemCount() const override { return static_cast<int>(items_.size()); }
  std::string PortItemText(int index) const override { return items_.at(static_cast<std::size_t>(index)); }
  int PortItemIndex() const override { return index_; }
  void SetPortItemIndex(int index) override { index_ = index; }
  void CheckPortMenuItem(int) override {}
  void SetPortType(const std::string& text) override;
  void ShowConnected(bool on) override;
  void SetCommGroupEnabled(bool) override {}
  void ShowError(const std::string& text) override;

private:
  std::vector<std::string> items_;
  int index_ = -1;
  bool shown_ = false;
};

// What the main window would show of the run: messages are printed, questions answered OK or
// Yes, and a fresh sample's weight is asked for through `weightWanted`.
class ConsoleRunView final : public IRunView {
public:
  explicit ConsoleRunView(std::ostream& err) : err_(err) {}
  void LockUIForTest(bool) override {}
  void ShowAlarmMessage(const std::string& text) override { Print(text); }
  void PrepareRawDataView() override {}
  void HideSplashScreen() override {}
  void ShowStepText(const std::string& text) override { stepText = text; }
  void ShowTimeCaption(const std::string&) override {}
  void ShowTimeLeft(const std::string&) override {}
  bool AskOkCancel(const std::string& text) override {
    Print(text);
    return true;
  }
  void ShowWeightEntry() override { weightWanted = true; }
  void ShowErrorMessage(const std::string& text) override { Print(text); }
  void AnalyzeDataSet() override {}
  void ShowInformation(const std::string& text) override { Print(text); }
  bool AskYesNo(const std::string& text) override {
    Print(text);
    return true;
  }
  bool PromptSaveData() override { return true; }
  void FocusControl(const std::string&) override {}
  void EmptySampleNumber() override {}
  void PrepareDataSet(std::uint8_t) override {}
  void ShowRunIdentity(const std::string&) override {}
  void ShowTestTypeText(const std::string&) override {}
  void ShowProgress(const std::string&, int) override {}
  void HideWeightEntry() override {}

  std::string stepText;
  bool weightWanted = false;

private:
  void Print(const std::string& text) { err_ << "Message: " << text << std::endl; }
  std::ostream& err_;
};

// A console without a database: no data set exists, and none is written.
class NoRunData final : public IRunDataStore {
public:
  bool SampleExists(const std::string&, const std::string&, const std::string&) override { return false; }
  void DeleteDataSet(const std::string&, const std::string&, const std::string&) override {}
  std::string NextSampleNumber(const std::string&, const std::string&) override { return "1"; }
  int AppendSampleInformation(const std::vector<Variant>&) override { return 0; }
};
