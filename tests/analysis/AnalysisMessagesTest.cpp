/*
 * Checks how analysis messages are built up and shown. Steps run through RunAnalysisStep record
 * their heading while an exception passes, newest in front, and RunAnalysisDriver stops the
 * exception at the outside, appends its text and shows the whole on the view. Warnings grow in a
 * separate text in the order they arrive. A carriage return serves as the line break.
 */
#include <gtest/gtest.h>

#include "AnalysisMessages.h"
#include "AnalysisTexts.h"
#include "AnalysisView.h"
#include "RecordingAnalysisView.h"

namespace {

// A step that fails inside another step: the outer heading comes first, the driver appends
// the exception's message at the end.
TEST(AnalysisMessagesTest, ErrorChainReadsFromOutermostStepInward) {
  AnalysisMessages m;
  RecordingAnalysisView view;
  RunAnalysisDriver(m, view, kErrorAnalyzingData, [&] {
    RunAnalysisStep(m, kErrorInConsLoci, [&] {
      // The exception leaves the inner step first, so this heading is recorded first and the outer
      // ones are then put in front of it.
      RunAnalysisStep(m, kErrorConsolidationLoci, [&]() -> int { throw EZeroDivide("Floating point division by zero"); });
      return 0;
    });
  });
  const std::string expected =
      "Error Analyzing Data:\rIn Analysis Cons Loci:\rError calculating Consolidation Loci.\r\r"
      "Floating point division by zero";
  EXPECT_EQ(m.AnalysisErrorText, expected);
  ASSERT_EQ(view.ErrorBoxes.size(), 1u);
  EXPECT_EQ(view.ErrorBoxes[0], expected);
  EXPECT_EQ(view.LogLines, std::vector<std::string>{expected});
  EXPECT_FALSE(view.WarningVisible);
}

TEST(AnalysisMessagesTest, WarningsAreAppendedAndShownUnderWarningHeading) {
  AnalysisMessages m;
  RecordingAnalysisView view;
  // AddWarning sets a return before its text and AppendWarningDirect does not, which is why the
  // last warning follows "not be used." without a break.
  m.AddWarning(FormatAnalysisText(kNoEndPoints, 3));
  m.AddWarning(kLocusNotUsed);
  m.AppendWarningDirect(kCriticalDensityZero);
  ShowAnalysisMessages(m, kErrorCalculating, view);
  const std::string expected =
      "Warning:\r\rNo end points were found for locus #3.\rThis locus will not be used.Critical Density is zero.";
  // The heading "Warning:" becomes part of the stored text when it is shown, not just of the
  // caption.
  EXPECT_EQ(m.AnalysisWarningText, expected);
  EXPECT_TRUE(view.WarningVisible);
  EXPECT_EQ(view.WarningCaption, expected);
  EXPECT_TRUE(view.ErrorBoxes.empty());

  ClearAnalysisMessages(m, view);
  EXPECT_TRUE(m.Empty());
  EXPECT_FALSE(view.WarningVisible);
  EXPECT_EQ(view.WarningCaption, "");
}

TEST(AnalysisMessagesTest, NewestErrorComesFirst) {
  AnalysisMessages m;
  m.RecordError("first");
  m.RecordError("second");
  EXPECT_EQ(m.AnalysisErrorText, "second\rfirst\r");
}

TEST(AnalysisMessagesTest, DriverShowsNothingWhenAllWentWell) {
  AnalysisMessages m;
  RecordingAnalysisView view;
  RunAnalysisDriver(m, view, kErrorAnalyzingData, [] {});
  EXPECT_TRUE(view.LogLines.empty());
  EXPECT_TRUE(view.ErrorBoxes.empty());
}

// Only a failed database write marks the results as not stored; the next run starts clean.
TEST(AnalysisMessagesTest, AFailedDatabaseWriteMarksTheResultsNotStored) {
  AnalysisMessages m;
  RecordingAnalysisView view;
  RunAnalysisDriver(m, view, kErrorAnalyzingData, [] { throw EConvertError("no locus"); });
  EXPECT_FALSE(m.StoreFailed);
  RunAnalysisDriver(m, view, kErrorAnalyzingData, [] { throw EDatabaseError("database or disk is full"); });
  EXPECT_TRUE(m.StoreFailed);
  EXPECT_NE(m.AnalysisErrorText.find("database or disk is full"), std::string::npos);
  // Clear resets the flag along with the texts; otherwise a later good run would still count as
  // not stored.
  m.Clear();
  EXPECT_FALSE(m.StoreFailed);
}

// The driver lets a std::logic_error through, so the caller has to deal with it.
TEST(AnalysisMessagesTest, ForeignExceptionsPassTheDriver) {
  AnalysisMessages m;
  RecordingAnalysisView view;
  EXPECT_THROW(RunAnalysisDriver(m, view, kErrorAnalyzingData, [] { throw std::logic_error("x"); }),
               std::logic_error);
}

TEST(AnalysisMessagesTest, BindsToGivenTexts) {
  std::string errors = "old\r", warnings;
  // The object works directly on the two strings, so they must outlive it. Text already there is
  // kept behind the new error.
  AnalysisMessages m(errors, warnings);
  m.RecordError("new");
  m.AddWarning("w");
  EXPECT_EQ(errors, "new\rold\r");
  EXPECT_EQ(warnings, "\rw");
}

TEST(AnalysisMessagesTest, SlotErrorsAreCollectedUnderTheirSlotHeading) {
  AnalysisMessages m;
  SlotErrorCollector collected;
  m.RecordError(kErrorCriticalValues);
  // Puts a return before the message. Together with the one that ends a recorded heading this
  // makes the blank line seen for slot 3; slot 5 has no heading and gets a single return.
  m.AppendExceptionMessage("Operation aborted");
  // Taking the errors empties the messages, so that slot 5 does not repeat the text of slot 3.
  collected.TakeSlotErrors(3, m);
  EXPECT_TRUE(m.AnalysisErrorText.empty());
  collected.TakeSlotErrors(4, m);  // no errors: nothing added
  m.AppendExceptionMessage("x");
  collected.TakeSlotErrors(5, m);
  EXPECT_EQ(collected.Text(),
            "\rError Analyzing Data Set #3:Error calculating Critical values.\r\rOperation aborted"
            "\rError Analyzing Data Set #5:\rx");
}

TEST(AnalysisMessagesTest, FormatFillsTheLocusNumber) {
  EXPECT_EQ(FormatAnalysisText(kOnlyOnePoint, 2), "Only one stress data point was collected for locus # 2.");
  // Compares just the start of a longer text, far enough to include the locus number.
  EXPECT_EQ(FormatAnalysisText(kLossOfStrength, 4).substr(0, 62),
            "The Sarnix showed loss of strength beginning at locus #4. Bett");
}

}  // namespace
