#pragma once
// What a test run reaches of the main window (IRunView): the status word's view on the built
// widgets (TStatusPageView), the texts of the status bar running_stat, the run's questions and
// messages as message boxes, focus to the sample identity fields and the weight button.
#include <string>

#include "RunControl.h"
#include "StatusPageView.h"

class MainFormWidgets;
class TTestSetupWidgetView;

class TRunPageView : public IRunView {
public:
  // The panels of running_stat are the set-up view's.
  TRunPageView(const MainFormWidgets& widgets, TTestSetupWidgetView& setup)
      : widgets_(widgets), setup_(setup), status_(widgets) {}

  void LockUIForTest(bool lock) override { status_.LockUIForTest(lock); }
  void ShowAlarmMessage(const std::string& text) override { status_.ShowAlarmMessage(text); }
  void PrepareRawDataView() override { status_.PrepareRawDataView(); }
  void HideSplashScreen() override { status_.HideSplashScreen(); }

  void ShowStepText(const std::string& text) override { SetPanel(3, text); }
  void ShowTimeCaption(const std::string& text) override { SetPanel(4, text); }
  void ShowTimeLeft(const std::string& text) override { SetPanel(5, text); }
  bool AskOkCancel(const std::string& text) override;
  void ShowWeightEntry() override;
  void ShowErrorMessage(const std::string& text) override;
  // The analysis of a finished data set joins with the result pages.
  void AnalyzeDataSet() override {}

  void ShowInformation(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  // The save prompt joins with the data files; until then nothing unsaved is at stake.
  bool PromptSaveData() override { return true; }
  void FocusControl(const std::string& name) override;
  void EmptySampleNumber() override;
  // The result pages for the test type join with their own code.
  void PrepareDataSet(std::uint8_t) override {}
  void ShowRunIdentity(const std::string& text) override { SetPanel(1, text); }
  void ShowTestTypeText(const std::string&) override {}
  void ShowProgress(const std::string& text, int seconds) override;
  void HideWeightEntry() override;

private:
  void SetPanel(int panel, const std::string& text);

  const MainFormWidgets& widgets_;
  TTestSetupWidgetView& setup_;
  TStatusPageView status_;
};
