// Bands printing in small reports: a table of report shapes against their event traces, the
// continuation of a control across a page break, the lines that span a grown band, the child
// band chain, link refusal, the band order and the heights a band needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "layout/RbDesignScheme.h"
#include "RecordingCanvas.h"
#include "ReportFixture.h"
#include "ScriptedDialogService.h"
#include "controls/TextControlSupport.h"

namespace {
using rbtest::ReportFixture;
using rbtest::TraceControl;

// Builds small reports band by band and compares what was printed, where and in what order. A test
// adds bands through the fixture's helpers, RunReport fills the shared trace and the recorded
// sheets, and the expectations read those afterwards, so the bands have to be in place before the
// run. Trace entries read Name@page:y with y in tenths of a millimetre; logEvents adds +Name
// before a band and -Name after it. From the child chain test on, the tests work on the band
// objects without a run: links, order, heights, loading and the design view.
class BandTest : public ReportFixture {};

// One row of the table below: a report to build, and the trace and page count its run must leave.
struct Shape {
  const char* name;
  // Takes the fixture as a parameter because the report is created anew for each row; the builder
  // must reach the current one and keep no pointer from an earlier row.
  std::function<void(BandTest&)> build;
  // Compared as a whole, so an extra, missing or reordered entry fails the row.
  std::vector<std::string> trace;
  int pages;
};

// The fixture page leaves 800 tenths of a millimetre between the margins (100 to 900). The
// report has no dataset, so its bands print once: title, detail, summary.
TEST_F(BandTest, ReportShapesAgainstTheirTraces) {
  const Shape shapes[] = {
      {"a disabled band fires only AfterPrint(false); its child still prints",
       [](BandTest& t) {
         t.logEvents = true;
         t.Band(rbTitle, "Title", 100);
         TRbBand* detail = t.Band(rbDetail, "Detail", 100);
         t.Child(detail, "DetailChild", 50);
         // The disabled band claims no height: the child lands at 200, directly below the title's
         // 100 to 200.
         detail->SetEnabled(false);
       },
       {"+Title", "Title@1:100", "-Title", "-Detail(false)", "+DetailChild", "DetailChild@1:200", "-DetailChild"},
       1},
      {"BeforePrint answering false prints nothing of the band",
       [](BandTest& t) {
         t.logEvents = true;
         t.Band(rbDetail, "Detail", 100);
         t.Band(rbSummary, "Summary", 100);
         // The refused band takes no room either, so the summary prints at 100, the top of the
         // page.
         t.refuse = "Detail";
       },
       {"+Detail", "-Detail(false)", "+Summary", "Summary@1:100", "-Summary"},
       1},
      {"a band taller than the printable height prints where it is",
       [](BandTest& t) {
         t.Band(rbTitle, "Title", 100);
         // 900 exceeds the 800 a whole page offers, so a new page would not help: the band stays
         // at 200 and it is the summary that moves to page 2.
         t.Band(rbDetail, "Detail", 900);
         t.Band(rbSummary, "Summary", 50);
       },
       {"Title@1:100", "Detail@1:200", "Summary@2:100"},
       2},
      {"a band that does not fit moves to the next page",
       [](BandTest& t) {
         t.Band(rbTitle, "Title", 700);
         // The title ends at 800, leaving 100 of room for a band of 150.
         t.Band(rbDetail, "Detail", 150);
       },
       {"Title@1:100", "Detail@2:100"},
       2},
      {"a page footer's child prints below it without a room check",
       [](BandTest& t) {
         t.Band(rbTitle, "Title", 100);
         // The footer starts at 800, not 850: the room kept at the bottom covers the footer's 50
         // and its child's 50, up to the margin at 900.
         t.Child(t.Band(rbPageFooter, "PageFooter", 50), "FooterChild", 50);
       },
       {"Title@1:100", "PageFooter@1:800", "FooterChild@1:850"},
       1},
      {"an overlay band never prints",
       [](BandTest& t) {
         t.Band(rbOverlay, "Overlay", 100);
         t.Band(rbTitle, "Title", 100);
       },
       {"Title@1:100"},
       1},
      {"NewPage from AfterPrint ends the page at once",
       [](BandTest& t) {
         t.Band(rbPageHeader, "PageHeader", 50);
         t.Band(rbTitle, "Title", 100);
         t.Band(rbDetail, "Detail", 100);
         t.Band(rbSummary, "Summary", 100);
         t.Band(rbPageFooter, "PageFooter", 50);
         // The detail ends at 350 with plenty of room left, so the break before the summary comes
         // from NewPage alone. The footer still prints at its place, 850, before page 2 opens with
         // its header.
         t.afterPrint = [&t](const std::string& name) {
           if (name == "Detail") t.report->NewPage();
         };
       },
       {"PageHeader@1:100", "Title@1:150", "Detail@1:250", "PageFooter@1:850", "PageHeader@2:100", "Summary@2:150",
        "PageFooter@2:850"},
       2},
      {"without LastPageFooter the last page has no footer; AlignToBottom sits on the margin",
       [](BandTest& t) {
         // Replaces the whole option set, which leaves LastPageFooter out; the one page here is
         // also the last, so its footer is dropped.
         t.report->Options = FirstPageHeader;
         t.Band(rbTitle, "Title", 100);
         t.Band(rbPageFooter, "PageFooter", 50);
         t.AddBand<TRbBand>("Summary", 100, [](TRbBand& b) {
           b.SetBandType(rbSummary);
           // The summary is 100 high, so its top is 900 - 100 = 800 instead of 200, where it would
           // follow the title.
           b.AlignToBottom = true;
         });
       },
       {"Title@1:100", "Summary@1:800"},
       1},
      {"the first ForceNewPage after the title does not break, later ones do",
       [](BandTest& t) {
         // Answers true three times and so gives three detail records; the counter lives inside
         // the lambda, which is why it is mutable.
         t.report->OnNeedData = [calls = 0](TComponent*, bool& more) mutable { more = ++calls <= 3; };
         t.Band(rbTitle, "Title", 100);
         t.AddBand<TRbBand>("Detail", 100, [](TRbBand& b) {
           b.SetBandType(rbDetail);
           // Record 1 stays below the title at 200, while records 2 and 3 open pages 2 and 3.
           b.ForceNewPage = true;
         });
       },
       {"Title@1:100", "Detail@1:200", "Detail@2:100", "Detail@3:100"},
       3},
      {"the first ForceNewColumn in column 1 does not break; the next one starts column 2",
       [](BandTest& t) {
         t.report->Page().SetColumns(2);
         t.report->OnNeedData = [calls = 0](TComponent*, bool& more) mutable { more = ++calls <= 3; };
         t.AddBand<TRbBand>("Detail", 100, [](TRbBand& b) {
           b.SetBandType(rbDetail);
           // The trace shows page and y but not the column: the last Detail@1:100 is the top of
           // column 2, still on page 1.
           b.ForceNewColumn = true;
         });
       },
       {"Detail@1:100", "Detail@1:200", "Detail@1:100"},
       1},
      {"KeepOnOnePage moves a band whose grown height does not fit",
       [](BandTest& t) {
         t.Band(rbTitle, "Title", 600);
         TRbBand* detail = t.AddBand<TRbBand>("Detail", 100, [](TRbBand& b) {
           b.SetBandType(rbDetail);
           // After the title 200 is left, enough for the band's own 100 but not for 100 plus the
           // memo's growth of about 397 (150 * 254 / 96). Without the flag's check of the grown
           // height the band would start on page 1.
           b.KeepOnOnePage = true;
         });
         TraceControl* memo = t.Control(detail, "memo");
         memo->SetBounds(0, 0, 50, 10);
         memo->ExpandedPixels = 150;  // about 400 tenths of a millimetre
       },
       {"Title@1:100", "Detail@2:100", "memo@2:100"},
       2},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    // The test framework has already called SetUp once, so the row first tears that report down
    // and builds a fresh one; the framework's own TearDown then matches the last SetUp.
    TearDown();
    SetUp();
    // The trace and the switches are reset by hand so that one row's settings cannot reach the
    // next.
    trace.clear();
    logEvents = false;
    refuse.clear();
    afterPrint = nullptr;
    shape.build(*this);
    report->RunReport();
    EXPECT_EQ(trace, shape.trace);
    EXPECT_EQ(printer->PageTotal(), shape.pages);
  }
}

// Without a band nothing asks for a page, and the report must still return to its idle state after
// the run.
TEST_F(BandTest, NoBandsMakeNoPage) {
  report->RunReport();
  EXPECT_EQ(printer->PageTotal(), 0);
  EXPECT_TRUE(report->Idle());
}

TEST_F(BandTest, AControlContinuesOnTheNextPageWithTheFrameDrawnAgain) {
  TRbBand* detail = Band(rbDetail, "Detail", 100);
  // Blue is used by nothing else here, so counting blue fills counts the left frame bars.
  detail->Frame().SetDrawLeft(true);
  detail->Frame().SetColor(clBlue);
  TraceControl* memo = Control(detail, "memo");
  // Two passes are needed to finish the memo: one on page 1 and one at the top of page 2.
  memo->PassesLeft = 2;
  Band(rbSummary, "Summary", 100);
  report->RunReport();
  // The marker printed once; the memo's rest went to page 2, where the summary follows it.
  EXPECT_EQ(trace, (std::vector<std::string>{"Detail@1:100", "memo@1:100", "memo@2:100", "Summary@2:200"}));
  ASSERT_EQ(Pages(), 2);
  // One bar per sheet: the frame is drawn for the continued part too, and not twice on the same
  // sheet.
  for (int sheet = 0; sheet < 2; ++sheet) {
    int bars = 0;
    for (const auto& call : recorder->Sheets()[sheet]->CallsNamed("FillRect")) bars += call.Color == clBlue;
    EXPECT_EQ(bars, 1) << "sheet " << sheet + 1;
  }
}

TEST_F(BandTest, AControlThatPlacesNothingOnAFreshPageIsClippedNotRepeated) {
  TRbBand* detail = Band(rbDetail, "Detail", 100);
  TraceControl* huge = Control(detail, "huge");
  // With 1000 passes outstanding, a loop that merely waited for the control to finish would open
  // page after page.
  huge->PassesLeft = 1000;
  // A stuck control places nothing. Page 1 might just have been short of room, so it gets a second
  // try at the top of page 2; failing there shows that no page will do, and it is printed clipped.
  huge->Stuck = true;
  Band(rbSummary, "Summary", 100);
  report->RunReport();
  EXPECT_EQ(trace, (std::vector<std::string>{"Detail@1:100", "huge@1:100", "huge@2:100", "huge clipped",
                                             "Summary@2:200"}));
  EXPECT_EQ(printer->PageTotal(), 2);
}

TEST_F(BandTest, ALineWithTag1000SpansTheGrownBand) {
  TRbBand* detail = Band(rbDetail, "Detail", 100);
  TraceControl* memo = Control(detail, "memo");
  memo->Grow = 200;
  TraceControl* line = Control(detail, "line");
  // The tag is what selects the spanning behaviour; the control itself is just 10 pixels high.
  line->Tag = 1000;
  // The colour tells this line apart from other drawing when the recorded calls are filtered
  // below.
  line->Frame().SetColor(clGreen);
  line->SetBounds(100, 0, 20, 10);
  TraceControl* other = Control(detail, "other");
  other->Frame().SetColor(clRed);
  report->RunReport();
  std::vector<std::vector<int>> spans;
  for (const auto& call : recorder->Sheets()[0]->CallsNamed("Line"))
    if (call.Pen.Color == clGreen) spans.push_back(call.Args);
  // The band is 100 high and grew by 200: from y 100 to 401 (the rectangle reaches one below),
  // 236 to 947 pixels at 600 dpi; x in the middle of the line's design pixels 100..120 of the
  // band's 680 (the full width between the margins).
  ASSERT_EQ(detail->Width(), 680);
  const int left = 236;
  // The width is the difference of two rounded edges, not a rounded width, so the expected x
  // follows the same rounding as the drawing.
  const int width = static_cast<int>(std::nearbyint((100 + detail->Size().StoredWidth()) * 600 / 254)) - left;
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0], (std::vector<int>{left + static_cast<int>(std::nearbyint(width * 110.0 / 680)), 236,
                                        left + static_cast<int>(std::nearbyint(width * 110.0 / 680)), 947}));
  // The growth of 200 comes from the memo alone; spanning the band must not add to it.
  EXPECT_EQ(detail->Expansion(), 200);

  // Exported, the line goes to the filter as the page shows it: a bar over the grown band
  // (at the export's 96 dpi: 38 to 152 down), not the control's own 10-unit box.
  rbtest::LoggingFilter filter;
  report->ExportToFilter(filter);
  const double scale = 96 / 254.0;
  const int exportLeft = static_cast<int>(std::nearbyint(100 * scale));
  const int exportWidth = static_cast<int>(std::nearbyint((100 + detail->Size().StoredWidth()) * scale)) - exportLeft;
  const int x = exportLeft + static_cast<int>(std::nearbyint(exportWidth * 110.0 / 680));
  // The bar runs from 100 * 96 / 254 = 37.8, rounded to 38, to 401 * 96 / 254 = 151.6, rounded to
  // 152, hence a height of 114.
  const std::string bar = "shape " + std::to_string(x) + ",38 1x114 brush " + std::to_string(clGreen) + " no pen";
  EXPECT_NE(std::find(filter.Log.begin(), filter.Log.end(), bar), filter.Log.end()) << bar;
}

TEST_F(BandTest, RemovingAMiddleChildLinksTheGrandchild) {
  TRbBand* top = Band(rbDetail, "Top", 100);
  TRbChildBand* middle = Child(top, "Middle", 50);
  TRbChildBand* bottom = Child(middle, "Bottom", 50);
  EXPECT_EQ(report->BandList(), (std::vector<TRbCustomBand*>{top, middle, bottom}));
  // Drops the middle band but not what hangs below it: the bottom band moves up to the top one,
  // and the links must agree in both directions.
  top->SetHasChild(false);
  EXPECT_EQ(bottom->ParentBand(), top);
  EXPECT_EQ(top->FindChildBand(), bottom);
  EXPECT_EQ(report->BandList(), (std::vector<TRbCustomBand*>{top, bottom}));
}

TEST_F(BandTest, CircularLinksAreRefused) {
  TRbBand* a = Band(rbDetail, "A", 100);
  TRbBand* b = Band(rbSummary, "B", 50);
  TRbBand* c = Band(rbTitle, "C", 30);
  a->SetLinkBand(b);
  b->SetLinkBand(c);
  // With a to b and b to c in place, this link would close the ring, and a walk along the links,
  // such as the one for LinkedHeight, would have no end.
  c->SetLinkBand(a);  // at run time: silently ignored
  EXPECT_EQ(c->LinkBand(), nullptr);
  // A band linked to itself is the shortest ring. The refusal keeps the earlier link to b instead
  // of clearing it.
  a->SetLinkBand(a);
  EXPECT_EQ(a->LinkBand(), b);
  // Linked heights add in tenths of a millimetre.
  EXPECT_DOUBLE_EQ(a->LinkedHeight(), 180);

  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  // The reply is queued before the call that shows the message.
  dialogs.AnswerMessage(1);
  // At design time the same refusal is also reported to the user.
  c->SetDesigning(true);
  c->SetLinkBand(a);
  EXPECT_EQ(c->LinkBand(), nullptr);
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{"Circular linking not allowed"}));

  TRbChildBand* child = Child(a, "AChild", 20);
  TRbChildBand* grandchild = Child(child, "AGrandchild", 20);
  // Parent links are guarded in the same way: the grandchild already descends from the child, so
  // the old parent stays.
  child->SetParentBand(grandchild);
  EXPECT_EQ(child->ParentBand(), a);
}

TEST_F(BandTest, BandOrderWithGroupsAndSubDetails) {
  // The bands are created out of printing order on purpose, so the list must be sorted by type and
  // role, not by creation.
  TRbBand* summary = Band(rbSummary, "Summary", 50);
  TRbBand* overlay = Band(rbOverlay, "Overlay", 50);
  TRbBand* detail = Band(rbDetail, "Detail", 50);
  TRbBand* footer = Band(rbPageFooter, "PageFooter", 50);
  auto* outer = AddBand<TRbGroup>("Outer", 50);
  auto* inner = AddBand<TRbGroup>("Inner", 50);
  TRbBand* outerFooter = Band(rbDetail, "OuterFooter", 50);
  TRbBand* innerFooter = Band(rbDetail, "InnerFooter", 50);
  // Linking a detail band as a footer changes its type to group footer, as checked below.
  outer->SetFooterBand(outerFooter);
  inner->SetFooterBand(innerFooter);
  auto* after = AddBand<TRbSubDetail>("After", 50);
  after->Bands().SetHasHeader(true);
  after->Bands().SetHasFooter(true);
  auto* before = AddBand<TRbSubDetail>("Before", 50, [](TRbSubDetail& b) { b.SetPrintBefore(true); });
  TRbBand* title = Band(rbTitle, "Title", 50);
  TRbBand* column = Band(rbColumnHeader, "ColumnHeader", 50);
  TRbBand* header = Band(rbPageHeader, "PageHeader", 50);
  EXPECT_EQ(outerFooter->BandType(), rbGroupFooter);
  // Group headers run from outer to inner and their footers from inner to outer. A sub-detail goes
  // before or after the detail by its PrintBefore setting, with its own header and footer around
  // it.
  EXPECT_EQ(report->BandList(),
            (std::vector<TRbCustomBand*>{header, title, column, outer, inner, before, detail, after->HeaderBand(), after,
                                         after->FooterBand(), innerFooter, outerFooter, summary, footer, overlay}));
  // Laid out one under the other from the top margin, full or column width by type.
  int top = report->BandList()[0]->Top();
  for (TRbCustomBand* band : report->BandList()) {
    EXPECT_EQ(band->Top(), top) << band->Name();
    top += band->Height();
  }
  // The top margin of 100 tenths of a millimetre is 37.8 pixels at 96 dpi, rounded to 38.
  EXPECT_EQ(header->Top(), 38);
}

TEST_F(BandTest, NeededHeightReachesTheLowestGrowingControl) {
  TRbBand* band = Band(rbDetail, "Detail", 100);  // 38 design pixels
  TraceControl* memo = Control(band, "memo");
  memo->SetBounds(0, 10, 50, 10);
  memo->ExpandedPixels = 60;
  // The memo's expanded bottom (10 + 60 pixels) plus the 19 pixels it had below it.
  EXPECT_NEAR(band->NeededHeight(), (70 + 19) / 0.37795, 1e-9);
  // With nothing to expand, the band needs just its own height.
  memo->ExpandedPixels = 0;
  EXPECT_DOUBLE_EQ(band->NeededHeight(), 100);
}

TEST_F(BandTest, StreamedHeightAppliesWhenTheSizeLeftTheDefault) {
  TRbBand* band = Band(rbDetail, "Detail", 100);
  band->BeginLoading();
  band->SetBounds(0, 0, 0, 60);
  // The stored height stands for 40 pixels while the bounds say 60. Once loading ends the bounds
  // win, and the stored height is recomputed as 60 * 254 / 96 = 158.75.
  band->Size().SetStoredValues({40 * 254.0 / 96, 1000});
  band->EndLoading();
  EXPECT_EQ(band->Height(), 60);
  EXPECT_NEAR(band->Size().StoredHeight(), 60 * 254.0 / 96, 1e-9);
}

TEST_F(BandTest, DesignViewHasOutlineFrameAndCaption) {
  TRbBand* band = Band(rbPageFooter, "PageFooter", 100);
  // Without the ruler, the caption is the one text and the four outline sides are the only lines,
  // so the counts below are exact.
  report->Page().SetRuler(false);
  TRecordingCanvas canvas;
  band->PaintDesign(canvas);
  const auto texts = canvas.CallsNamed("TextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "Page Footer");
  EXPECT_EQ(texts[0].Args[0], 2);
  // The caption sits near the bottom edge, placed by the canvas's own text height rather than a
  // fixed number.
  EXPECT_EQ(texts[0].Args[1], band->Height() - canvas.TextHeight("W") - 4);
  const auto lines = canvas.CallsNamed("Line");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].Pen.Style, RbDesignScheme().BandOutlineStyle);
  EXPECT_EQ(lines[0].Pen.Color, RbDesignScheme().BandOutlineColor);
  // Disabled: grey.
  band->SetEnabled(false);
  // A second canvas keeps the first painting's calls out of the way, so index 0 is the first fill
  // of the disabled band.
  TRecordingCanvas grey;
  band->PaintDesign(grey);
  EXPECT_EQ(grey.CallsNamed("FillRect")[0].Color, 0xC0C0C0);
}

}  // namespace
