// Page and column flow against fake bands of fixed heights: each band that does not fit the
// room left asks for the next column (as a band does when it prints), then records where it
// printed. The traces show pages, columns, positions and the numbering constants.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layout/RbPageFlow.h"

namespace {

// Drives TRbPageFlow through a fixture that is also its host: Run builds a flow, hands it bands
// looked up by kind and ends the last page, while the flow calls back for headers, footers,
// constants and printer pages. Bands and flow share the pen position, and a band may cause a page
// change from inside its own PrintSelf, so entries of other bands can land in the trace before its
// own. The later tests use a host without bands and check room and footer reserve by numbers
// alone.
class FlowFixture;

class FakeBand : public TRbFlowBand {
public:
  // Page footers pass checkRoom as false: they print inside the reserved room, where SpaceLeft no
  // longer counts any space for them, so a check would ask for another page while this one is
  // ending.
  FakeBand(FlowFixture& fixture, std::string name, double height, bool checkRoom = true)
      : fixture_(fixture), name_(std::move(name)), height_(height), checkRoom_(checkRoom) {}
  double Height() const override { return height_; }
  double Width() const override { return width; }
  bool AlignToBottom() const override { return alignToBottom; }
  void PrintSelf() override;

  double width = 900;
  bool alignToBottom = false;
  std::function<void()> afterPrint;

private:
  FlowFixture& fixture_;
  std::string name_;
  double height_;
  bool checkRoom_;
};

class FlowFixture : public ::testing::Test, public TRbFlowHost {
public:
  TRbFlowBand* FindBand(TRbFlowBandKind kind) override {
    auto it = bands.find(kind);
    return it == bands.end() ? nullptr : it->second.get();
  }
  void SetConstant(const char* name, int value) override { constants[name] = value; }
  void StartPrinterPage() override { ++printerPages; }
  bool FilterUnpaged() const override { return unpaged; }
  // Leaves a mark in the trace, so the expected lists also fix where group headers are reprinted:
  // after the page or column header and before the band that caused the break.
  void ReprintGroupHeaders() override { trace.push_back("groups"); }

  // Replaces a band of the same kind. The returned reference holds only until that kind is added
  // again or erased.
  FakeBand& Add(TRbFlowBandKind kind, const std::string& name, double height, bool checkRoom = true) {
    bands[kind] = std::make_unique<FakeBand>(*this, name, height, checkRoom);
    return *bands[kind];
  }
  // A run: the title, one detail per record, then the last page ends.
  void Run(int records) {
    // A new flow for each run starts page numbering over, but trace, constants and printerPages
    // keep their contents, so tests that run repeatedly clear what they compare. Changes to page,
    // bands and options must be made before this call.
    flow = std::make_unique<TRbPageFlow>(*this, page);
    flow->FirstPageHeader = firstPageHeader;
    flow->LastPageFooter = lastPageFooter;
    flow->Exporting = unpaged;
    // The reserve must be known before the first band prints, or details would run into the
    // footer's room.
    if (auto* footer = FindBand(TRbFlowBandKind::PageFooter)) flow->FooterReserve = footer->Height();
    flow->OutputBand(FindBand(TRbFlowBandKind::Title));
    for (int i = 0; i < records; ++i) flow->OutputBand(FindBand(TRbFlowBandKind::Detail));
    flow->OutputBand(FindBand(TRbFlowBandKind::Summary));
    // Set before the page ends, because a final page gets its footer only with LastPageFooter.
    flow->FinalPage = true;
    flow->EndCurrentPage();
  }

  TRbFlowPage page{1000, 2100, 50, 50, 100, 100, 100, 1};
  std::map<TRbFlowBandKind, std::unique_ptr<FakeBand>> bands;
  std::map<std::string, int> constants;
  std::vector<std::string> trace;
  std::unique_ptr<TRbPageFlow> flow;
  int printerPages = 0;
  bool unpaged = false, firstPageHeader = false, lastPageFooter = false;
};

void FakeBand::PrintSelf() {
  TRbPageFlow& flow = *fixture_.flow;
  // Asks just once, so a band that does not fit the next column either still prints there. The
  // break comes before the trace entry, which therefore shows the new page, column and position.
  if (checkRoom_ && flow.SpaceLeft() < height_) flow.AdvanceColumn();
  fixture_.trace.push_back(name_ + " p" + std::to_string(flow.PageNo) + "c" +
                           std::to_string(flow.ColumnNo) + " " + std::to_string(flow.PenX) + "," +
                           std::to_string(flow.PenY));
  // The pen moves before afterPrint runs, so a handler that calls NewPage finds this band
  // finished.
  flow.PenY += static_cast<int>(height_);
  if (afterPrint) afterPrint();
}

using Trace = std::vector<std::string>;

TEST_F(FlowFixture, NoBandsNoPage) {
  // Every lookup gives null here, so this also requires OutputBand to accept a null band without
  // opening a page.
  Run(3);
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(printerPages, 0);
  EXPECT_EQ(flow->PageNo, 0);
}

// After two details the pen is at 750 and 1000 - 50 - 80 - 750 = 120 is left, too little for 300,
// so the third detail goes to page 2. The footer sits at 1000 - 50 - 80 = 870.
TEST_F(FlowFixture, OneColumnHeadersAndFooters) {
  Add(TRbFlowBandKind::Title, "title", 100);
  Add(TRbFlowBandKind::PageHeader, "header", 50);
  Add(TRbFlowBandKind::Detail, "detail", 300);
  Add(TRbFlowBandKind::PageFooter, "footer", 80, false);
  struct Row {
    bool lastPageFooter;
    Trace expected;
  } rows[] = {
      {false,
       {"title p1c1 100,50", "detail p1c1 100,150", "detail p1c1 100,450", "footer p1c1 100,870",
        "header p2c1 100,50", "groups", "detail p2c1 100,100", "detail p2c1 100,400"}},
      {true,
       {"title p1c1 100,50", "detail p1c1 100,150", "detail p1c1 100,450", "footer p1c1 100,870",
        "header p2c1 100,50", "groups", "detail p2c1 100,100", "detail p2c1 100,400", "footer p2c1 100,870"}},
  };
  for (const auto& row : rows) {
    trace.clear();
    printerPages = 0;
    lastPageFooter = row.lastPageFooter;
    Run(4);
    EXPECT_EQ(trace, row.expected) << row.lastPageFooter;
    EXPECT_EQ(printerPages, 2);
    EXPECT_EQ(constants["PAGENUMBER"], 2);
  }
}

TEST_F(FlowFixture, TwoColumnsBeginBelowTheTitleOnPageOne) {
  page.Columns = 2;
  Add(TRbFlowBandKind::Title, "title", 100);
  Add(TRbFlowBandKind::ColumnHeader, "colhead", 20);
  Add(TRbFlowBandKind::Detail, "detail", 400);
  // Column 2 starts at x 100 + 900 + 100 = 1100, with the width taken from the detail band. There
  // the second detail would begin at 570 with 380 left, less than its 400, so it opens page 2,
  // whose columns start at the top margin.
  Run(5);
  // Column 2 of page 1 starts at the title's bottom; its second detail no longer fits.
  const Trace expected{"title p1c1 100,50",    "detail p1c1 100,150", "detail p1c1 100,550",
                       "colhead p1c2 1100,150", "groups",              "detail p1c2 1100,170",
                       "colhead p2c1 100,50",  "groups",              "detail p2c1 100,70",
                       "detail p2c1 100,470"};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(constants["COLUMNNUMBER"], 1);
}

TEST_F(FlowFixture, ColumnWidthFromThePageWithoutADetailBand) {
  page.Columns = 3;  // (1900 - 2 x 100) / 3 = 566 per column
  Add(TRbFlowBandKind::Title, "title", 900);
  Add(TRbFlowBandKind::Summary, "summary", 900);
  // The title fills column 1 down to 950, so the summary moves to column 2 at x 100 + 566 + 100 =
  // 766. That column also begins at 950, and the summary prints there without asking again.
  Run(0);
  EXPECT_EQ(trace, (Trace{"title p1c1 100,50", "groups", "summary p1c2 766,950"}));
}

TEST_F(FlowFixture, UnpagedFilterNeverBreaks) {
  unpaged = true;
  Add(TRbFlowBandKind::Detail, "detail", 400);
  // The last detail ends at 1650, far past the page length of 1000, and still no break occurs.
  Run(4);
  EXPECT_EQ(trace, (Trace{"detail p1c1 100,50", "detail p1c1 100,450", "detail p1c1 100,850",
                          "detail p1c1 100,1250"}));
}

TEST_F(FlowFixture, NewPageFromAfterPrint) {
  Add(TRbFlowBandKind::PageHeader, "header", 50);
  auto& detail = Add(TRbFlowBandKind::Detail, "detail", 100);
  // NewPage prints the page header but, unlike a break for lack of room, leaves no "groups" mark.
  // The call after the last record leaves a page 3 with only its header.
  detail.afterPrint = [this] { flow->NewPage(); };
  Run(2);
  EXPECT_EQ(trace, (Trace{"detail p1c1 100,50", "header p2c1 100,50", "detail p2c1 100,100",
                          "header p3c1 100,50"}));
}

TEST_F(FlowFixture, AlignToBottomUsesThePageLength) {
  // A custom landscape page: the same vertical extent decides the room and the bottom position.
  page.Length = 1500;
  Add(TRbFlowBandKind::Detail, "detail", 100);
  Add(TRbFlowBandKind::PageFooter, "footer", 80, false);
  auto& summary = Add(TRbFlowBandKind::Summary, "summary", 200);
  // Without a footer the summary starts at 1500 - 50 - 200 = 1250. When one follows, its 80 are
  // kept free as well, giving 1170, and the footer then starts at 1370.
  summary.alignToBottom = true;
  struct Row {
    bool lastPageFooter;
    Trace expected;
  } rows[] = {
      {false, {"detail p1c1 100,50", "summary p1c1 100,1250"}},  // no footer follows
      {true, {"detail p1c1 100,50", "summary p1c1 100,1170", "footer p1c1 100,1370"}},
  };
  for (const auto& row : rows) {
    trace.clear();
    lastPageFooter = row.lastPageFooter;
    Run(1);
    EXPECT_EQ(trace, row.expected);
  }
  // As the run's first band it opens page 1 before moving down.
  bands.erase(TRbFlowBandKind::Detail);
  trace.clear();
  lastPageFooter = false;
  Run(0);
  EXPECT_EQ(trace, (Trace{"summary p1c1 100,1250"}));
}

TEST_F(FlowFixture, FirstForcedBreaksAreIgnored) {
  page.Columns = 2;
  Add(TRbFlowBandKind::Detail, "detail", 100);
  Run(1);
  // Run has left this set, and the breaks below are to act as they do in the middle of a report.
  flow->FinalPage = false;
  flow->ForceColumnBreak();  // first request in column 1: only remembered
  EXPECT_EQ(flow->ColumnNo, 1);
  EXPECT_TRUE(flow->ColumnBreakPending);
  flow->ForceColumnBreak();
  EXPECT_EQ(flow->ColumnNo, 2);
  // The flag swallows one page break and is cleared by it, so the next request does start page 2.
  flow->TitleJustPrinted = true;
  flow->ForcePageBreak();  // right after the title: nothing
  EXPECT_EQ(flow->PageNo, 1);
  EXPECT_FALSE(flow->TitleJustPrinted);
  flow->ForcePageBreak();
  EXPECT_EQ(flow->PageNo, 2);
  EXPECT_EQ(flow->ColumnNo, 1);
  // An idle flow ignores both kinds of break and reports no room at all.
  flow->Idle = true;
  flow->ForcePageBreak();
  flow->ForceColumnBreak();
  EXPECT_EQ(flow->PageNo, 2);
  EXPECT_EQ(flow->SpaceLeft(), 0);
}

}  // namespace

namespace {

// Finds no bands, so page changes move only the flow's own numbers. The other host calls keep
// their base class behaviour.
class NullHost : public TRbFlowHost {
public:
  TRbFlowBand* FindBand(TRbFlowBandKind) override { return nullptr; }
  void SetConstant(const char*, int) override {}
};

TEST(PageFlowRoom, MakeRoomCases) {
  NullHost host;
  // Room runs from 50 to 950. A height of 200.4 at 750 still counts as fitting the 200 left, while
  // 200 at 751 does not. A band of 901 exceeds the whole 900, so a new page would not help and it
  // stays where it is.
  const TRbFlowPage page{1000, 2100, 50, 50, 100, 100, 0, 1};
  struct Row {
    const char* name;
    int penY;
    double height;
    bool pageFooter, detail;
    int expectedPage;
    bool expectedOverflow;
  } rows[] = {
      {"fits", 700, 200, false, true, 1, false},
      {"exactly fits", 750, 200.4, false, true, 1, false},
      {"detail breaks", 751, 200, false, true, 2, true},
      {"other band breaks", 751, 200, false, false, 2, false},
      {"page footer never checks", 950, 200, true, false, 1, false},
      {"taller than the page prints in place", 700, 901, false, true, 1, false},
      {"before page 1 never fits", -1, 10, true, false, 1, false},
  };
  for (const auto& row : rows) {
    TRbPageFlow flow(host, page);
    // A penY of -1 marks the row that starts with no page open; there MakeRoom itself must open
    // page 1, even for a page footer.
    if (row.penY != -1) {
      flow.AdvanceColumn();  // page 1
      flow.PenY = row.penY;
    }
    // Starts as true so that a detail that fits has to clear it; a detail that breaks must leave
    // it true.
    flow.OverflowBreak = true;
    flow.MakeRoom(row.height, row.pageFooter, row.detail);
    EXPECT_EQ(flow.PageNo, row.expectedPage) << row.name;
    if (row.detail) {
      EXPECT_EQ(flow.OverflowBreak, row.expectedOverflow) << row.name;
    }
  }
}

TEST(PageFlowRoom, ExpansionAndFooterReserve) {
  NullHost host;
  TRbPageFlow flow(host, TRbFlowPage{1000, 2100, 50, 50, 100, 100, 0, 1});
  EXPECT_FALSE(flow.CanExpand(10, 0, 0));  // no page yet
  flow.AdvanceColumn();
  // Only the entries marked true count, each with the sum of its heights: 80 + 20 + 30 = 130, and
  // the 500 is left out.
  flow.MeasurePageFooters({{true, {80, 20}}, {false, {500}}, {true, {30}}});
  EXPECT_DOUBLE_EQ(flow.FooterReserve, 130);
  flow.PenY = 500;  // 1000 - 50 - 130 - 500 = 320 left
  // The three heights are added together: 320 just fits the room left, 320.6 does not.
  EXPECT_TRUE(flow.CanExpand(300, 10, 10));
  EXPECT_FALSE(flow.CanExpand(300, 10, 10.6));
}

}  // namespace
