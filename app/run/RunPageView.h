#pragma once
// What a test run reaches of the main window (IRunView): the status word's view on the built
// widgets (TStatusPageView), the texts of the status bar running_stat, the run's questions and
// messages as message boxes, focus to the sample identity fields and the weight button.
#include <cstdint>
#include <functional>
#include <string>

#include "datasets/DataSetHooks.h"
#include "RunControl.h"
#include "RunPage.h"
#include "StatusPageView.h"

class MainFormWidgets;
class TTestSetupWidgetView;

class TRunPageView : public IRunView {
public:
  // The panels of running_stat are the set-up view's.
  TRunPageView(const MainFormWidgets& widgets, TTestSetupWidgetView& setup)
      : widgets_(widgets), setup_(setup), status_(widgets) {}

  // Through the run page's lock once the run has joined the window.
  void LockUIForTest(bool lock) override;
  void UnlockAfterLinkLoss() override;
  void ShowAlarmMessage(const std::string& text) override { status_.ShowAlarmMessage(text); }
  void PrepareRawDataView() override { status_.PrepareRawDataView(); }
  void HideSplashScreen() override { status_.HideSplashScreen(); }

  void ShowStepText(const std::string& text) override { SetPanel(3, text); }
  void ShowTimeCaption(const std::string& text) override { SetPanel(4, text); }
  void ShowTimeLeft(const std::string& text) override { SetPanel(5, text); }
  bool AskOkCancel(const std::string& text) override;
  void ShowWeightEntry() override;
  void ShowErrorMessage(const std::string& text) override;
  // The finished data set analysed onto the result pages.
  void AnalyzeDataSet() override {
    if (OnAnalyzeDataSet) OnAnalyzeDataSet();
  }

  void ShowInformation(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  bool PromptSaveData() override { return DataSets->PromptSaveData(); }
  void FocusControl(const std::string& name) override;
  void EmptySampleNumber() override;
  // The current data set cleared, the result pages set for the test type, the data-set and
  // save items (with the raw data) enabled for the new run.
  void PrepareDataSet(std::uint8_t testType) override;
  // The run's data set is the current one: its name and test type also stand in current_stat.
  void ShowRunIdentity(const std::string& text) override {
    SetPanel(1, text);
    if (CurrentStatus) CurrentStatus(1, text);
  }
  void ShowTestTypeText(const std::string& text) override {
    if (CurrentStatus) CurrentStatus(3, text);
  }
  void ShowProgress(const std::string& text, int seconds) override;
  void HideWeightEntry() override;

  // Joined by the window: the current data set's commands (a stand-in until they join), the run
  // page's lock, whether the custom test method is chosen, the result pages per test type and
  // the analysis of the finished data set.
  IDataSetHooks* DataSets = &runOnly_;
  RunPage* Page = nullptr;
  std::function<bool()> CustomMethod;
  std::function<void(int testType)> ConfigureResultPages;
  std::function<void()> OnAnalyzeDataSet;
  // Sets a panel of the status bar current_stat.
  std::function<void(int panel, const std::string& text)> CurrentStatus;
  TRunOnlyDataSetHooks& RunOnlyHooks() { return runOnly_; }

private:
  void SetPanel(int panel, const std::string& text);

  const MainFormWidgets& widgets_;
  TTestSetupWidgetView& setup_;
  TStatusPageView status_;
  TRunOnlyDataSetHooks runOnly_;
};
