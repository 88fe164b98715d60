/*
 * Builds the error and warning texts of a run and keeps the list of slots whose results were not
 * stored. Warnings grow at the end, the headings of failed steps at the front.
 */
#include "AnalysisMessages.h"

#include <algorithm>

void AnalysisMessages::AddWarning(std::string_view text) {
  AnalysisWarningText += kAnalysisLineBreak;
  AnalysisWarningText += text;
}

void AnalysisMessages::AppendWarningDirect(std::string_view text) { AnalysisWarningText += text; }

// Recording "A" and then "B" gives B, break, A, break.
void AnalysisMessages::RecordError(std::string_view text) {
  std::string chain(text);
  chain += kAnalysisLineBreak;
  chain += AnalysisErrorText;
  AnalysisErrorText = std::move(chain);
}

void AnalysisMessages::AppendExceptionMessage(std::string_view message) {
  AnalysisErrorText += kAnalysisLineBreak;
  AnalysisErrorText += message;
}

void AnalysisMessages::MarkSlotStored(int slot, bool stored) {
  // The list is sorted without duplicates, so this one position serves the test, the erase and the
  // insert: 2 goes into {1, 3} before the 3.
  const auto at = std::lower_bound(UnstoredSlots.begin(), UnstoredSlots.end(), slot);
  const bool listed = at != UnstoredSlots.end() && *at == slot;
  if (stored && listed) UnstoredSlots.erase(at);
  if (!stored && !listed) UnstoredSlots.insert(at, slot);
  StoreFailed = !UnstoredSlots.empty();
}

void AnalysisMessages::Clear() {
  StoreFailed = false;
  UnstoredSlots.clear();
  AnalysisErrorText.clear();
  AnalysisWarningText.clear();
}

std::string FormatAnalysisText(std::string_view pattern, int value) {
  std::string text(pattern);
  const auto at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
  return text;
}
