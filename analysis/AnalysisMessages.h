#pragma once
// The two texts through which every analysis step reports: errors and warnings, each line
// separated by a single carriage return (code 13, no line feed).
//
// A warning is appended after a carriage return. A step that fails puts its own heading and a
// carriage return in front of the error text and raises again, so the chain reads from the
// outermost step inward. The driver that catches the exception appends a carriage return and
// the exception's message.
#include <string>
#include <string_view>
#include <vector>

#include "Exceptions.h"

inline constexpr char kAnalysisLineBreak = '\r';

class AnalysisMessages {
private:
  std::string ownErrors_;
  std::string ownWarnings_;

public:
  // Texts of its own (tests, runs whose messages are dropped).
  AnalysisMessages() : AnalysisErrorText(ownErrors_), AnalysisWarningText(ownWarnings_) {}
  // Works on the given texts, e.g. the program-wide AnalysisErrorText and AnalysisWarningText.
  AnalysisMessages(std::string& errors, std::string& warnings)
      : AnalysisErrorText(errors), AnalysisWarningText(warnings) {}
  AnalysisMessages(const AnalysisMessages&) = delete;
  AnalysisMessages& operator=(const AnalysisMessages&) = delete;

  std::string& AnalysisErrorText;
  std::string& AnalysisWarningText;
  // The last run could not write its results to the database (a full disk, a lock, ...): what
  // the pages show is more than the database holds, and a report read from it would be blank.
  bool StoreFailed = false;
  // The comparison slots whose results the database refused when they were last analysed, in
  // ascending order; StoreFailed is set while any is listed. Set through MarkSlotStored.
  std::vector<int> UnstoredSlots;

  // Carriage return + text.
  void AddWarning(std::string_view text);
  // Text without a line break in front (a few warnings are written this way).
  void AppendWarningDirect(std::string_view text);
  // Text + carriage return + the old error text.
  void RecordError(std::string_view text);
  // Carriage return + message: what a driver does with an exception that reached it.
  void AppendExceptionMessage(std::string_view message);

  // After a comparison slot was analysed: whether its results reached the database. The slot
  // is listed in UnstoredSlots or taken off it, and StoreFailed says whether any slot is left.
  void MarkSlotStored(int slot, bool stored);

  // Both texts emptied, StoreFailed cleared and no slot listed.
  void Clear();
  bool Empty() const { return AnalysisErrorText.empty() && AnalysisWarningText.empty(); }
};

// Runs one analysis step; when it raises an exception of the program's family, records
// `errorHeading` in front of the error text and raises again.
template <class Step>
decltype(auto) RunAnalysisStep(AnalysisMessages& messages, std::string_view errorHeading, Step&& step) {
  try {
    return step();
  } catch (const Exception&) {
    messages.RecordError(errorHeading);
    throw;
  }
}

// "%d" formatted into one of the analysis texts (the first "%d" is replaced).
std::string FormatAnalysisText(std::string_view pattern, int value);
