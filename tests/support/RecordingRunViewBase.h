#pragma once
// The part of a recorded main window that the run tests share: the texts shown on the status
// panels are kept, the text of every message box goes to `messages`, and the OK/Cancel and
// Yes/No questions answer as scripted. Derived views add what the rest of the calls do.
#include <string>
#include <vector>

#include "RunControl.h"

struct RecordingRunViewBase : IRunView {
  void PrepareRawDataView() override {}
  void HideSplashScreen() override {}
  void ShowStepText(const std::string& text) override { stepText = text; }
  void ShowTimeCaption(const std::string& text) override { timeCaption = text; }
  void ShowTimeLeft(const std::string& text) override { timeLeft = text; }
  bool AskOkCancel(const std::string& text) override {
    messages.push_back(text);
    return okCancelAnswer;
  }
  void ShowErrorMessage(const std::string& text) override { messages.push_back(text); }
  void ShowInformation(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    messages.push_back(text);
    return yesNoAnswer;
  }
  void FocusControl(const std::string& name) override { focus = name; }
  void ShowRunIdentity(const std::string& text) override { identity = text; }
  void ShowTestTypeText(const std::string& text) override { testType = text; }

  std::vector<std::string> messages;
  std::string stepText, timeCaption, timeLeft, focus, identity, testType;
  bool okCancelAnswer = true, yesNoAnswer = true;
};
