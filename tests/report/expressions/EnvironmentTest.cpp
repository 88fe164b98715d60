// Environments: named expressions as constants and user functions, activation, the shared
// environment and the recursion guard.
#include <gtest/gtest.h>

#include <string>

#include "DateUtils.h"
#include "common/RbError.h"
#include "expressions/RbEvEnvironment.h"
#include "expressions/RbExprLibrary.h"
#include "ReportTestSupport.h"

namespace {

// A report's own environment as the report engine fills it.
class ReportEnvironment : public ::testing::Test {
protected:
  // The order matters, as the tests address entries by index: PAGENUMBER is 0 and REPORTTITLE is
  // 2. The initial expressions also set the kind of each constant, number or text, which decides
  // what may be stored in it later.
  ReportEnvironment() {
    env_.DefineEntry("PageNumber", "0");
    env_.DefineEntry("COLUMNNUMBER", "0");
    env_.DefineEntry("REPORTTITLE", "''");
  }
  // Compiles the text anew with each call, so nothing is carried over from an earlier evaluation
  // except the state of env_ itself.
  KindText Eval(const std::string& text) {
    TRbEvaluator evaluator;
    evaluator.SetLocalEnvironment(&env_);
    return Describe(evaluator.EvaluateText(text));
  }
  TRbEvEnvironment env_;
};

TEST_F(ReportEnvironment, NamesAreStoredUpperCasedAndDefineEntryKeepsTheOldExpression) {
  ASSERT_EQ(env_.Count(), 3);
  EXPECT_EQ(env_.Strings(0), "PAGENUMBER");
  // Finds the existing entry in spite of the different case and leaves it alone: the count stays 3
  // and the expression stays "0", not "42".
  env_.DefineEntry("pagenumber", "42");
  EXPECT_EQ(env_.Count(), 3);
  EXPECT_EQ(env_.Entry(0)->ExpressionText(), "0");
  EXPECT_EQ(env_.IndexOf("ReportTitle"), 2);
  EXPECT_EQ(env_.IndexOf("nothing"), -1);
}

TEST_F(ReportEnvironment, ConstantsOverwrittenThroughTheirElements) {
  // Activation compiles the entries and so creates the constant elements that the stores below
  // write to.
  env_.Activate();
  TRbEvEnvironment::StoreText(env_.ConstantElement("REPORTTITLE"), "Flow function");
  TRbEvEnvironment::StoreInteger(env_.ConstantElement("PAGENUMBER"), 3);
  EXPECT_EQ(Eval("REPORTTITLE"), Str("Flow function"));
  EXPECT_EQ(Eval("reporttitle + ', page ' + STR(PageNumber)"), Str("Flow function, page 3"));
  // a store into the other kind of element changes nothing
  TRbEvEnvironment::StoreInteger(env_.ConstantElement("REPORTTITLE"), 7);
  TRbEvEnvironment::StoreText(env_.ConstantElement("PAGENUMBER"), "x");
  EXPECT_EQ(Eval("REPORTTITLE"), Str("Flow function"));
  EXPECT_EQ(Eval("PAGENUMBER"), Int(3));
  // StoreValue may change an integer constant to a float, as both are numbers. The integer 9 on
  // the next line is refused by the text element, so REPORTTITLE keeps its value.
  TRbEvEnvironment::StoreValue(env_.ConstantElement("PAGENUMBER"), TRbEvValue::FromFloat(2.5));
  TRbEvEnvironment::StoreValue(env_.ConstantElement("REPORTTITLE"), TRbEvValue::FromInteger(9));
  EXPECT_EQ(Eval("PAGENUMBER"), Flt("2.5"));
  EXPECT_EQ(Eval("REPORTTITLE"), Str("Flow function"));
  TRbEvEnvironment::StoreValue(env_.ConstantElement("REPORTTITLE"), TRbEvValue::FromString("Other"));
  // Reads the entry directly, without an evaluator, and sees the stored value as well.
  EXPECT_EQ(env_.EntryValue("REPORTTITLE").Text, "Other");
  EXPECT_EQ(env_.ConstantElement("MISSING"), nullptr);
  env_.Deactivate();
  EXPECT_FALSE(env_.IsActive());
  EXPECT_EQ(env_.ConstantElement("PAGENUMBER"), nullptr);  // discarded with the run
}

TEST_F(ReportEnvironment, EntriesNeedAnActiveEnvironment) {
  // Caught by hand, and not with EXPECT_THROW, because the message is checked too.
  try {
    env_.EntryValue("PAGENUMBER");
    FAIL() << "no exception";
  } catch (const ERbError& e) {
    EXPECT_STREQ(e.what(), "Evaluator not prepared");
  }
  EXPECT_THROW(Eval("PAGENUMBER + 1"), ERbError);
  TRbEvaluator early;  // compiled before the run: raises until the environment is active
  early.SetLocalEnvironment(&env_);
  early.Compile("COPY('abc', 1, PAGENUMBER + 2)");
  EXPECT_THROW(early.Evaluate(), ERbError);
  env_.Activate();
  // PAGENUMBER is 0, so the length is 0 + 2 and COPY takes "ab". The evaluator is the one that
  // failed before; it needs no second Compile.
  EXPECT_EQ(Describe(early.Evaluate()), Str("ab"));  // no arguments left over from the failed call
  // A second activation on top of the first, so the single Deactivate that follows must not end
  // the run.
  env_.Activate();
  env_.Deactivate();
  EXPECT_TRUE(env_.IsActive());  // counted
  EXPECT_EQ(Eval("PAGENUMBER + 1"), Int(1));
  // In an active environment an unknown name is an error value with an empty message. Only an
  // inactive environment raises an exception.
  EXPECT_EQ(Describe(env_.EntryValue("NOSUCH")), Err(""));
  env_.Deactivate();
  env_.Deactivate();  // one too many changes nothing
  EXPECT_FALSE(env_.IsActive());
  // One activation has to be enough after the surplus Deactivate. If the count had dropped below
  // zero, this call would only bring it back to zero.
  env_.Activate();
  EXPECT_EQ(Eval("PAGENUMBER"), Int(0));
  env_.Deactivate();
}

TEST_F(ReportEnvironment, EntriesActAsUserFunctions) {
  env_.DefineEntry("TAX", "PAGENUMBER * 2 + 1");
  env_.Activate();
  // Stored after TAX was compiled, yet TAX uses it: entries refer to each other's current value. 5
  // * 2 + 1 gives 11, times 10 is 110.
  TRbEvEnvironment::StoreInteger(env_.ConstantElement("PAGENUMBER"), 5);
  EXPECT_EQ(Eval("TAX * 10"), Int(110));
  // defined while active: compiled at once
  env_.DefineEntry("LATE", "'late ' + STR(TAX)");
  EXPECT_NE(env_.ConstantElement("LATE"), nullptr);
  EXPECT_EQ(Eval("LATE"), Str("late 11"));
  env_.Deactivate();
}

TEST_F(ReportEnvironment, RecursionIsAnErrorValue) {
  // LOOP calls itself directly, while PING and PONG call each other, so the guard has to catch a
  // circle through several entries too.
  env_.DefineEntry("LOOP", "LOOP + 1");
  env_.DefineEntry("PING", "PONG");
  env_.DefineEntry("PONG", "'x' + PING");
  env_.Activate();
  // The recursion ends in an error value and not in an exception or an endless descent, so
  // evaluation can go on afterwards.
  EXPECT_EQ(Describe(env_.EntryValue("LOOP")), Err("Recursive calls not allowed"));
  EXPECT_EQ(Eval("PING"), Err("Recursive calls not allowed"));
  EXPECT_EQ(Eval("LOOP"), Err("Recursive calls not allowed"));  // the guard was cleared
  env_.Deactivate();
}

TEST_F(ReportEnvironment, RemovedEntryLeavesCompiledExpressionsSafe) {
  env_.DefineEntry("GONE", "7");
  env_.Activate();
  TRbEvaluator evaluator;
  evaluator.SetLocalEnvironment(&env_);
  evaluator.Compile("GONE + 1");
  EXPECT_EQ(Describe(evaluator.Evaluate()), Int(8));
  // The evaluator above is already compiled with a call to GONE. It must notice that the entry no
  // longer exists and must not use what it found during its first evaluation, 7 + 1 = 8.
  env_.RemoveEntry("gone");
  env_.RemoveEntry("gone");  // absent: nothing happens
  EXPECT_EQ(env_.IndexOf("GONE"), -1);
  EXPECT_EQ(Describe(evaluator.Evaluate()), Err("Unknown function : GONE"));
  env_.Deactivate();
}

TEST_F(ReportEnvironment, LocalEntriesComeBeforeSharedOnes) {
  env_.DefineEntry("APPNAME", "'mine'");
  env_.Activate();
  EXPECT_EQ(Eval("APPNAME"), Str("mine"));
  // An evaluator without a local environment still finds the shared entry. Only the kind is
  // checked, since the name depends on the running program.
  EXPECT_EQ(Describe(TRbEvaluator().EvaluateText("APPNAME")).kind, evString);
  env_.Deactivate();
}

TEST(SharedEnvironment, StartUpEntries) {
  TRbEvEnvironment& shared = SharedEnvironment();
  // A lower bound, because the whole process shares this environment and may have added entries.
  // The first three keep fixed places.
  ASSERT_GE(shared.Count(), 3);
  EXPECT_EQ(shared.Strings(0), "APPSTARTTIME");
  EXPECT_EQ(shared.Strings(1), "APPSTARTDATE");
  EXPECT_EQ(shared.Strings(2), "APPNAME");
  EXPECT_EQ(ArgumentSeparator(), ',');
  const TRbEvValue date = TRbEvaluator().EvaluateText("AppStartDate");
  EXPECT_EQ(date.Kind, evString);
  TDateTime parsed = 0;
  // The date changes from day to day, so the test only asks that the text can be read back as a
  // date.
  EXPECT_TRUE(TryStrToDate(date.Text, parsed)) << date.Text;
  EXPECT_EQ(TRbEvaluator().EvaluateText("APPSTARTTIME").Kind, evString);
  // The shared entries stay compiled once any expression has been compiled.
  EXPECT_TRUE(shared.IsActive());
  EXPECT_EQ(Describe(shared.EntryValue("APPNAME")).kind, evString);
}

// Deactivating an environment discards its entries, whose evaluators deactivate the shared
// environment in turn; the guard keeps the shared entries compiled through all of it.
TEST(SharedEnvironment, StaysCompiledWhileOtherEnvironmentsComeAndGo) {
  // Compiles any expression so that the shared environment is active before the loop, even when
  // this test runs alone.
  TRbEvaluator().EvaluateText("1");
  // Repeated so that an activation lost in one run would show in the checks of that run or a later
  // one.
  for (int run = 0; run < 3; ++run) {
    TRbEvEnvironment report;
    // Uses two shared entries, so evaluating it depends on the shared environment while the
    // report's own is active.
    report.DefineEntry("HEADER", "APPNAME + ' ' + APPSTARTDATE");
    report.DefineEntry("PAGE", "0");
    report.Activate();
    EXPECT_EQ(report.EntryValue("HEADER").Kind, evString);
    // The expression "0" compiles to a single element, so index 0 exists and index 1 is past the
    // end, which gives null.
    EXPECT_NE(report.Entry(1)->ElementAt(0), nullptr);
    EXPECT_EQ(report.Entry(1)->ElementAt(1), nullptr);
    report.Deactivate();
    // The entry itself stays, but its compiled elements are gone, so pointers to them must not be
    // kept beyond Deactivate.
    EXPECT_EQ(report.Entry(1)->ElementAt(0), nullptr);
    EXPECT_TRUE(SharedEnvironment().IsActive());
    EXPECT_EQ(SharedEnvironment().EntryValue("APPSTARTTIME").Kind, evString);
  }
}

}  // namespace
