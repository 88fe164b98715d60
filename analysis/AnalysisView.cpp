/*
 * Turns collected message texts into log lines, an error box and a warning label, and gathers the
 * errors of several slots into one text.
 */
#include "AnalysisView.h"

#include "AnalysisTexts.h"

void ShowAnalysisMessages(AnalysisMessages& messages, const std::string& heading, AnalysisView& view) {
  if (!messages.AnalysisErrorText.empty()) {
    // The heading becomes part of the stored text, so showing the same messages twice would put it
    // in front twice.
    messages.AnalysisErrorText = heading + kAnalysisLineBreak + messages.AnalysisErrorText;
    view.AddLogLine(messages.AnalysisErrorText);
    view.ShowErrorMessage(messages.AnalysisErrorText);
  }
  if (!messages.AnalysisWarningText.empty()) {
    // The one-character string is needed because adding a char to a const char* would only move
    // the pointer.
    messages.AnalysisWarningText = kWarningHeading + std::string(1, kAnalysisLineBreak) + messages.AnalysisWarningText;
    view.AddLogLine(messages.AnalysisWarningText);
    view.ShowWarning(messages.AnalysisWarningText);
  }
}

void ClearAnalysisMessages(AnalysisMessages& messages, AnalysisView& view) {
  messages.Clear();
  view.HideWarning();
}

void SlotErrorCollector::TakeSlotErrors(int slot, AnalysisMessages& messages) {
  if (messages.AnalysisErrorText.empty()) return;
  text_ += kAnalysisLineBreak;
  text_ += FormatAnalysisText(kErrorAnalyzingDataSetNo, slot);
  text_ += messages.AnalysisErrorText;
  messages.AnalysisErrorText.clear();
}
