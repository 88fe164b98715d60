// Data loops of a report: groups over a six-row table, print-if-empty, records supplied by an
// event, headers reprinted on a new page, sub-details, progress, cancellation and two columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportFixture.h"

namespace {
using rbtest::ReportFixture;
using rbtest::TraceControl;

// Runs whole reports and checks the order in which their bands print as records go by. Records
// come either from the table made by MakeData or from the OnNeedData handler set by NeedData, and
// markers on the bands write to the shared trace. A test chooses what an entry shows: the
// position, the bare name or, after LogValues, the current record's value. Data, bands and groups
// have to be set up before RunReport.
class ControllerTest : public ReportFixture {
public:
  // Markers that log the Value field of the current record instead of their position.
  void LogValues() {
    // Changes the markers that exist at this moment, so call it after the last band has been
    // added.
    logPositions = false;
    for (TraceControl* marker : markers) marker->Extra = [this] { return Field("Value"); };
  }
  TRbGroup* Group(const std::string& name, const std::string& expression, TRbBand* footer, double height = 30) {
    auto* group = AddBand<TRbGroup>(name, height);
    group->Expression = expression;
    // A null footer leaves a group with a header alone. A footer is passed in as a detail band and
    // becomes a group footer through this link.
    if (footer) group->SetFooterBand(footer);
    return group;
  }
  // Answers true `records` times, then false; logs each call.
  void NeedData(int records) {
    // The counter belongs to the handler and is not reset between runs: a second run would get
    // false at once.
    report->OnNeedData = [this, records, calls = 0](TComponent*, bool& more) mutable {
      trace.push_back("need");
      // The refused call is logged too, so NeedData(3) leaves four "need" entries.
      more = ++calls <= records;
    };
  }
};

TEST_F(ControllerTest, TwoNestedGroupsOverSixRows) {
  // The columns are Outer, Inner and Value. From 12 to 13 Inner stays 2 while Outer changes from 1
  // to 2, so the new Inner header before Detail 13 comes from the outer break alone.
  MakeData({{1, 1, 10}, {1, 1, 11}, {1, 2, 12}, {2, 2, 13}, {2, 3, 14}, {2, 3, 15}});
  Band(rbTitle, "Title", 30);
  Band(rbDetail, "Detail", 30);
  Band(rbSummary, "Summary", 30);
  Group("Outer", "Data.Outer", Band(rbDetail, "OuterFooter", 30));
  Group("Inner", "Data.Inner", Band(rbDetail, "InnerFooter", 30));
  LogValues();
  report->RunReport();
  // A footer sees the last record of its group; an outer break breaks the inner group too.
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "Title 10", "Outer 10", "Inner 10", "Detail 10", "Detail 11", "InnerFooter 11", "Inner 12",
                       "Detail 12", "InnerFooter 12", "OuterFooter 12", "Outer 13", "Inner 13", "Detail 13",
                       "InnerFooter 13", "Inner 14", "Detail 14", "Detail 15", "InnerFooter 15", "OuterFooter 15",
                       "Summary 15"}));
  // Counts the six records across the groups; it does not restart at a group break.
  EXPECT_EQ(report->DetailNumber(), 6);
  EXPECT_EQ(printer->Progress(), 100);
}

TEST_F(ControllerTest, AnEmptyDataSetPrintsOnceOrNotAtAll) {
  struct Row {
    bool printIfEmpty;
    // With the option on, the title, detail and summary print once, but the column header and the
    // group's bands stay out. With it off, not even a page is made.
    std::vector<std::string> trace;
  } rows[] = {{true, {"Title", "Detail", "Summary"}}, {false, {}}};
  for (const Row& row : rows) {
    // Gives each row a fresh report, since the bands are added again below.
    TearDown();
    SetUp();
    trace.clear();
    MakeData({});
    Band(rbTitle, "Title", 30);
    Band(rbColumnHeader, "ColumnHeader", 30);
    Band(rbDetail, "Detail", 30);
    Band(rbSummary, "Summary", 30);
    Group("Group", "Data.Outer", Band(rbDetail, "GroupFooter", 30));
    logPositions = false;
    report->SetPrintIfEmpty(row.printIfEmpty);
    report->RunReport();
    EXPECT_EQ(trace, row.trace) << row.printIfEmpty;
    EXPECT_EQ(printer->PageTotal(), row.printIfEmpty ? 1 : 0);
  }
}

TEST_F(ControllerTest, OnNeedDataIsAskedBeforeTheHeader) {
  // The first "need" comes before the title: whether there is a record at all is settled before
  // anything prints.
  NeedData(3);
  Band(rbTitle, "Title", 30);
  Band(rbDetail, "Detail", 30);
  Band(rbSummary, "Summary", 30);
  logPositions = false;
  report->RunReport();
  EXPECT_EQ(trace, (std::vector<std::string>{"need", "Title", "Detail", "need", "Detail", "need", "Detail", "need",
                                             "Summary"}));
}

TEST_F(ControllerTest, SubDetailsWithoutDataPrintAsEmptyForEveryRecord) {
  // Two records, so the sub-detail's header, band and footer must appear twice, once after each
  // detail.
  NeedData(2);
  Band(rbDetail, "Detail", 30);
  auto* sub = AddBand<TRbSubDetail>("Sub", 30);
  sub->Bands().SetHasHeader(true);
  sub->Bands().SetHasFooter(true);
  // SetHasHeader and SetHasFooter create these bands themselves, so they get their markers here
  // rather than from AddBand.
  Hook(*sub->HeaderBand(), "SubHeader");
  Hook(*sub->FooterBand(), "SubFooter");
  auto* before = AddBand<TRbSubDetail>("Before", 30, [](TRbSubDetail& b) { b.SetPrintBefore(true); });
  before->BandController().PrintIfEmpty = false;  // prints nothing without data
  logPositions = false;
  report->RunReport();
  EXPECT_EQ(trace, (std::vector<std::string>{"need", "Detail", "SubHeader", "Sub", "SubFooter", "need", "Detail",
                                             "SubHeader", "Sub", "SubFooter", "need"}));
}

TEST_F(ControllerTest, GroupHeadersReprintOnANewPageWhenAsked) {
  // Nine records of one group, so no header on page 2 can come from a group break. Page 1 holds
  // two headers of 50 and seven details of 100, exactly 800; records 8 and 9 go to page 2.
  MakeData({{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 1, 4}, {1, 1, 5}, {1, 1, 6}, {1, 1, 7}, {1, 1, 8}, {1, 1, 9}});
  Band(rbDetail, "Detail", 100);
  TRbGroup* outer = Group("Outer", "Data.Outer", nullptr, 50);
  Group("Inner", "Data.Inner", nullptr, 50);
  struct Row {
    bool reprint;
    std::vector<std::string> page2;
  } rows[] = {
      // The inner group follows the reprinted outer one.
      {true, {"Outer@2:100", "Inner@2:150", "Detail@2:200", "Detail@2:300"}},
      {false, {"Detail@2:100", "Detail@2:200"}},
  };
  // The same report runs twice, so the second run also checks that data and groups start again
  // from the beginning.
  for (const Row& row : rows) {
    trace.clear();
    outer->ReprintOnNewPage = row.reprint;
    report->RunReport();
    std::vector<std::string> page2;
    for (const std::string& line : trace)
      if (line.find("@2:") != std::string::npos) page2.push_back(line);
    EXPECT_EQ(page2, row.page2) << row.reprint;
    // The headers on page 1 do not depend on the option.
    EXPECT_EQ(trace.front(), "Outer@1:100");
  }
}

TEST_F(ControllerTest, ACancelledRunPrintsNoFooters) {
  MakeData({{1, 1, 10}, {1, 1, 11}, {1, 1, 12}, {1, 1, 13}});
  Band(rbDetail, "Detail", 30);
  Band(rbSummary, "Summary", 30);
  Group("Group", "Data.Outer", Band(rbDetail, "GroupFooter", 30));
  LogValues();
  afterPrint = [this](const std::string& name) {
    // Cancels after the second of four records. The third and fourth details, the group footer and
    // the summary must all be missing from the trace.
    if (name == "Detail" && Field("Value") == "11") printer->CancelRun();
  };
  report->RunReport();
  EXPECT_EQ(trace, (std::vector<std::string>{"Group 10", "Detail 10", "Detail 11"}));
  EXPECT_EQ(printer->PageTotal(), 1);  // the page so far is kept
}

TEST_F(ControllerTest, TwoColumnsFillBelowTheTitleThenANewPage) {
  report->Page().SetColumns(2);
  NeedData(8);
  Band(rbTitle, "Title", 100);
  Band(rbColumnHeader, "ColumnHeader", 50);
  TRbBand* detail = Band(rbDetail, "Detail", 200);
  // The pen's x makes the column visible, which page and y alone would not show.
  for (TraceControl* marker : markers)
    marker->Extra = [this] { return "x" + std::to_string(report->Flow()->PenX); };
  report->RunReport();
  // The second column starts one column width right of the left margin at 100, with no gap between
  // them.
  const int second = 100 + static_cast<int>(std::nearbyint(detail->Size().StoredWidth()));
  const std::string x2 = " x" + std::to_string(second);
  // Details of 200 print at 250, 450 and 650, ending at 850, so a fourth does not fit above 900.
  // Column 2 starts at 200, below the title, not at the margin. Page 2 has no title and starts at
  // 100. The eight records split into 3, 3 and 2, and "need" precedes a column header because the
  // next record is fetched before the break.
  EXPECT_EQ(trace, (std::vector<std::string>{"need", "Title@1:100 x100", "ColumnHeader@1:200 x100", "Detail@1:250 x100",
                                             "need", "Detail@1:450 x100", "need", "Detail@1:650 x100", "need",
                                             "ColumnHeader@1:200" + x2, "Detail@1:250" + x2, "need",
                                             "Detail@1:450" + x2, "need", "Detail@1:650" + x2, "need",
                                             "ColumnHeader@2:100 x100", "Detail@2:150 x100", "need",
                                             "Detail@2:350 x100", "need"}));
  EXPECT_EQ(printer->PageTotal(), 2);
}

}  // namespace
