#pragma once
// What the analysis shows on the main window's analysis page, as the window implements it.
#include <string>

#include "AnalysisMessages.h"

class AnalysisView {
public:
  virtual ~AnalysisView() = default;
  // One line of the debug log.
  virtual void AddLogLine(const std::string& line) = 0;
  // The error message box with an OK button; returns when it is closed.
  virtual void ShowErrorMessage(const std::string& text) = 0;
  // The warning label beside the results: caption set, label and its icon visible.
  virtual void ShowWarning(const std::string& caption) = 0;
  // Caption emptied, label and icon hidden.
  virtual void HideWarning() = 0;
};

// Puts the heading in front of the error text and "Warning:" in front of the warning text,
// logs both and shows them (error box, warning label). Neither text is emptied.
void ShowAnalysisMessages(AnalysisMessages& messages, const std::string& heading, AnalysisView& view);
// Empties both texts and hides the warning label.
void ClearAnalysisMessages(AnalysisMessages& messages, AnalysisView& view);

// The driver discipline: runs `body`; an exception of the program's family that reaches this
// level has its message appended to the error text. Then, when either text is not empty, they
// are shown under `heading`. Other exceptions pass on.
template <class Body>
void RunAnalysisDriver(AnalysisMessages& messages, AnalysisView& view, const std::string& heading, Body&& body) {
  try {
    body();
  } catch (const EDatabaseError& e) {
    messages.StoreFailed = true;
    messages.AppendExceptionMessage(e.Message());
  } catch (const Exception& e) {
    messages.AppendExceptionMessage(e.Message());
  }
  if (!messages.Empty()) ShowAnalysisMessages(messages, heading, view);
}

// Errors of several comparison slots under one text: for each slot that left errors, a
// carriage return, "Error Analyzing Data Set #<slot>:" and its errors.
class SlotErrorCollector {
public:
  // Takes the slot's errors out of `messages` (its error text is emptied).
  void TakeSlotErrors(int slot, AnalysisMessages& messages);
  const std::string& Text() const { return text_; }

private:
  std::string text_;
};
