// The expression and system-data controls: results through masks, totals over the records of
// their master, the currency format, page numbers and record counts, and their captions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DateUtils.h"
#include "FormatSettings.h"
#include "layout/RbControllerBand.h"
#include "controls/RbExpr.h"
#include "controls/RbSysData.h"
#include "RecordingCanvas.h"
#include "TextControlSupport.h"

namespace {
using rbtest::TextControlFixture;
using Lines = std::vector<std::string>;

// Builds small reports in memory, runs them and compares the texts drawn on a sheet with the
// expected lines, so most checks go through the whole print path. A test fills the data if it
// needs any, adds bands, places controls on them through Add and only then calls RunReport.
// Captions and the design view are read outside a run, where the controls show their expression or
// a placeholder word. Sheets are numbered from 1 and go on counting when the same report runs
// again.
class ExprControlTest : public TextControlFixture {
public:
  template <class C>
  C* Add(TRbCustomBand* band, const std::string& name) {
    // The form is passed as owner, while SetParent decides on which band the control prints; a
    // control needs both.
    auto* control = new C(form.get());
    control->SetName(name);
    control->SetParent(band);
    return control;
  }
};

TEST(ExprResultText, EveryResultKindUnderAMask) {
  // Texts such as "1,234.5" and "$1,234.50" depend on separators and currency sign, so the
  // settings are fixed here rather than taken from whatever is in force.
  ScopedFormatSettings settings;
  struct Case {
    TRbEvValue value;
    const char* mask;
    std::string expected;
  } cases[] = {
      {TRbEvValue::FromInteger(7), "0.00", "7.00"},
      {TRbEvValue::FromInteger(7), "", "7"},
      {TRbEvValue::FromFloat(2.5), "", "2.5"},
      {TRbEvValue::FromFloat(1234.5), "#,##0.0", "1,234.5"},
      {TRbEvValue::FromBoolean(true), "0.00", "True"},
      {TRbEvValue::FromBoolean(false), "%m", "False"},
      {TRbEvValue::FromString("kPa"), "0.00", "kPa"},
      {TRbEvValue::Error("Division by zero"), "0.00", "Division by zero"},
      {TRbEvValue::FromFloat(1234.5), "%m", "$1,234.50"},
      {TRbEvValue::FromFloat(-3), "Total %m", "Total ($3.00)"},
      // A mask the currency format rejects prints the error's text; the run goes on.
      {TRbEvValue::FromFloat(1.5), "%m %d", "Format '%m %d' invalid or incompatible with argument"},
  };
  // Masks shape numbers only: True, "kPa" and an error text come out unchanged under "0.00". The
  // mask is printed on failure to identify the row.
  for (const Case& c : cases) EXPECT_EQ(TRbExpr::ResultText(c.value, c.mask), c.expected) << c.mask;

  TFormatSettings euro = DefaultFormatSettings();
  euro.CurrencyString = "EUR";
  // Format 3 puts the sign after the number with a space between, so 1234.5 becomes "1.234,50" and
  // then " EUR".
  euro.CurrencyFormat = 3;
  euro.DecimalSeparator = ',';
  euro.ThousandSeparator = '.';
  ScopedFormatSettings local(euro);
  EXPECT_EQ(TRbExpr::ResultText(TRbEvValue::FromFloat(1234.5), "%m"), "1.234,50 EUR");
}

TEST_F(ExprControlTest, ASumOverTheDetailRecordsPrintsOnTheSummary) {
  // The third number of each record is Data.Value, so the sum is 1 + 2 + 3 = 6.
  MakeData({{1, 0, 1}, {1, 0, 2}, {1, 0, 3}});
  Band(rbDetail, "Detail", 50);
  TRbBand* summary = Band(rbSummary, "Summary", 50);
  auto* total = Add<TRbExpr>(summary, "Total");
  total->SetExpression("SUM(Data.Value)");
  auto* masked = Add<TRbExpr>(summary, "Masked");
  masked->SetExpression("SUM(Data.Value)");
  masked->SetMask("0.00");
  masked->Size().Set(TRbPrintableSize::TopIx, 20);
  auto* check = Add<TRbExpr>(summary, "Check");
  // Only the last record, with value 3, makes this true, so "True" on the summary shows that a
  // plain field there still reads the last detail record.
  check->SetExpression("Data.Value > 2");
  check->SetMask("0.00");
  check->Size().Set(TRbPrintableSize::TopIx, 40);
  report->RunReport();
  EXPECT_EQ(Texts(1), (Lines{"6", "6.00", "True"}));
  EXPECT_EQ(total->Caption(), "SUM(Data.Value)");  // the expression again after the run
  // The compiled form does not outlive the run, which goes with the fresh totals checked next.
  EXPECT_FALSE(total->Evaluator().Compiled());

  report->RunReport();  // totals start afresh with each run
  EXPECT_EQ(Texts(2), (Lines{"6", "6.00", "True"}));
}

TEST_F(ExprControlTest, ResetAfterPrintGivesEachGroupItsOwnTotal) {
  // The first number is Data.Outer, the group key: two records fall in group 1 and one in group 2.
  MakeData({{1, 0, 1}, {1, 0, 2}, {2, 0, 10}});
  auto* group = AddBand<TRbGroup>("Group", 20);
  group->Expression = "Data.Outer";
  TRbBand* footer = Band(rbGroupFooter, "GroupFooter", 30);
  group->SetFooterBand(footer);
  Band(rbDetail, "Detail", 20);
  auto* total = Add<TRbExpr>(footer, "Total");
  total->SetExpression("SUM(Data.Value)");
  // Clears the sum once the footer has printed: 1 + 2 gives 3, then the second group starts from
  // zero and gives 10. A running sum would show 13 there.
  total->ResetAfterPrint = true;
  report->RunReport();
  EXPECT_EQ(Texts(1), (Lines{"3", "10"}));
}

TEST_F(ExprControlTest, AMasterDrivesTheTotalsAndIsDroppedWhenFreedFirst) {
  MakeData({{1, 0, 4}, {1, 0, 5}});
  Band(rbDetail, "Detail", 50);
  TRbBand* summary = Band(rbSummary, "Summary", 50);
  auto* count = Add<TRbExpr>(summary, "Count");
  count->SetExpression("COUNT");
  count->SetMaster(report);
  auto* other = Add<TRbExpr>(summary, "Other");
  other->SetExpression("SUM(Data.Value)");
  other->Size().Set(TRbPrintableSize::TopIx, 20);
  auto* master = new TRbBand(form.get());
  // With the report as master this sum would be 4 + 5 = 9; a master that never advances it leaves
  // 0.
  other->SetMaster(master);  // neither a report nor a sub-detail: never advanced
  report->RunReport();
  EXPECT_EQ(Texts(1), (Lines{"2", "0"}));
  // The master goes before the control that refers to it, so the control must clear its pointer or
  // be left with a dangling one.
  delete master;
  EXPECT_EQ(other->Master(), nullptr);
}

TEST_F(ExprControlTest, EmptyExpressionShowsNoneInTheDesignView) {
  TRbBand* band = Band(rbTitle, "Title", 100);
  auto* expr = Add<TRbExpr>(band, "Expr");
  EXPECT_EQ(expr->Caption(), "(none)");
  TRecordingCanvas canvas;
  expr->PaintDesign(canvas);
  // Stops the test here if nothing was drawn, because the next line indexes the first call.
  ASSERT_EQ(canvas.CallsNamed("TextOut").size(), 1u);
  EXPECT_EQ(canvas.CallsNamed("TextOut")[0].Text, "(none)");
  expr->SetExpression("PAGENUMBER");
  EXPECT_EQ(expr->Caption(), "PAGENUMBER");
}

TEST_F(ExprControlTest, PageNumberBehindItsPrefixOnEveryPage) {
  MakeData({{1, 0, 1}, {1, 0, 2}, {1, 0, 3}, {1, 0, 4}, {1, 0, 5}});
  TRbBand* detail = Band(rbDetail, "Detail", 300);  // two on a page
  auto* page = Add<TRbSysData>(detail, "PageNo");
  page->SetData(rbsPageNumber);
  page->SetText("Page ");
  // Outside a run the fixed text stands before a placeholder in brackets instead of a number.
  EXPECT_EQ(page->Caption(), "Page (Page#)");
  auto* number = Add<TRbSysData>(detail, "DetailNo");
  number->SetData(rbsDetailNo);
  number->Size().Set(TRbPrintableSize::TopIx, 20);
  report->RunReport();
  ASSERT_EQ(Pages(), 3);
  // Five records at two to a page fill pages of 2, 2 and 1, so page 3 holds record 5 alone; the
  // record number does not restart on a new page.
  EXPECT_EQ(Texts(3), (Lines{"Page 3", "5"}));
  EXPECT_EQ(Texts(1), (Lines{"Page 1", "1", "Page 1", "2"}));
}

TEST_F(ExprControlTest, SystemDataTexts) {
  report->ReportTitle = "Flow function";
  TRbBand* title = Band(rbTitle, "Title", 100);
  auto* count = Add<TRbSysData>(title, "Count");
  count->SetData(rbsDetailCount);
  auto* name = Add<TRbSysData>(title, "Name");
  name->SetData(rbsReportTitle);
  name->SetText("Report: ");
  name->Size().Set(TRbPrintableSize::TopIx, 20);
  auto* date = Add<TRbSysData>(title, "Date");
  date->SetData(rbsDate);
  date->Size().Set(TRbPrintableSize::TopIx, 40);
  EXPECT_EQ(date->Caption(), "(Date)");
  report->RunReport();
  const Lines texts = Texts(1);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "1");  // no dataset: one record
  EXPECT_EQ(texts[1], "Report: Flow function");
  // Date() carries no time of day, and "c" leaves out a time of zero, so the expected text is the
  // date alone.
  EXPECT_EQ(texts[2], FormatDateTime("c", Date()));
  EXPECT_EQ(RbSysDataWord(rbsDateTime), "Date/Time");
}

}  // namespace
