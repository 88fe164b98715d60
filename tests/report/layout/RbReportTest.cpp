// The report around its bands: the page's stored lengths applied to the report's size, a
// report written to the component stream and read into a fresh one, the page background and
// the controls placed on the page itself, the presence switches and new band names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/RbError.h"
#include "export/RbExportFilter.h"
#include "Reader.h"
#include "RecordingCanvas.h"
#include "ReportFixture.h"
#include "Streams.h"
#include "Writer.h"

namespace {
using rbtest::ReportFixture;
using rbtest::TraceControl;

class ReportTest : public ReportFixture {};

// A picture control standing in for the image control: it draws the page background.
class FakeImage : public TraceControl {
public:
  using TraceControl::TraceControl;
  bool DrawsBackground() const override { return true; }
  void DrawBackground(TCanvas& canvas, const TRect& r) override {
    canvas.Brush.Color = Color();
    canvas.FillRect(r);
  }
};

TEST_F(ReportTest, StoredPageValuesSetTheReportSize) {
  report->Page().SetStoredValues({127.0, 4572.0, 127.0, 2159.0, 127.0, 127.0, 0.0});
  report->Page().AfterLoading();
  EXPECT_EQ(report->Width(), 816);
  EXPECT_EQ(report->Height(), 1728);
}

TEST_F(ReportTest, ResizingTheReportResizesACustomPageAndLaysTheBandsOut) {
  TRbBand* title = Band(rbTitle, "Title", 100);
  EXPECT_EQ(title->Width(), 680);
  report->SetBounds(0, 0, 480, 400);
  EXPECT_NEAR(report->Page().Stored(TRbPage::WidthIx), 1270, 1e-9);  // 480 pixels are 5 inches
  EXPECT_EQ(title->Width(), 480 - 76);
  report->Page().SetPaperSize(TRbPaperSize::A4);
  report->SetBounds(0, 0, 300, 400);  // a table size keeps its own dimensions
  EXPECT_DOUBLE_EQ(report->Page().Stored(TRbPage::WidthIx), 2100);
}

TEST_F(ReportTest, AWrittenReportReadsBackEqual) {
  report->Page().SetColumns(2);
  report->Page().SetLength(TRbPage::ColumnSpaceIx, 50);
  report->ReportTitle = "Flow functions";
  TRbBand* title = Band(rbTitle, "Title", 120);
  TRbBand* detail = Band(rbDetail, "Detail", 80);
  Child(detail, "DetailChild", 40);
  auto* group = AddBand<TRbGroup>("Group", 60);
  group->Expression = "Data.Outer";
  group->SetFooterBand(Band(rbDetail, "GroupFooter", 30));
  TraceControl* control = markers[0];
  control->Size().Set(TRbPrintableSize::LeftIx, 250);
  control->Size().Set(TRbPrintableSize::TopIx, 15);
  title->Frame().SetDrawTop(true);

  TMemoryStream stream;
  TWriter(stream).WriteRootComponent(*report);
  TComponent owner;
  auto* read = new TBandReport(&owner);
  stream.SetPosition(0);
  TReader(stream).ReadRootComponent(*read);

  auto describe = [](TCustomBandReport& r) {
    std::vector<std::string> lines;
    const TRbPage& p = r.Page();
    std::string page = "page " + std::to_string(p.Columns());
    for (double v : p.StoredValues()) page += " " + std::to_string(static_cast<int>(v * 100));
    lines.push_back(page + " " + r.ReportTitle + " " + std::to_string(r.Width()) + "x" + std::to_string(r.Height()));
    for (TRbCustomBand* band : r.BandList()) {
      std::string line = band->Name() + " " + RbBandTypeCaption(band->BandType()) + " " +
                         std::to_string(static_cast<int>(band->Size().StoredHeight() * 100)) + " " +
                         std::to_string(band->Top()) + "/" + std::to_string(band->Height());
      for (TRbControl* child : band->Children())
        if (auto* p = dynamic_cast<TRbPrintable*>(child))
          for (double v : p->Size().StoredValues()) line += " " + std::to_string(static_cast<int>(v * 100));
      lines.push_back(line);
    }
    return lines;
  };
  EXPECT_EQ(describe(*read), describe(*report));
  EXPECT_EQ(read->BandList().size(), 5u);
  auto* readGroup = dynamic_cast<TRbGroup*>(read->FindComponent("Group"));
  ASSERT_NE(readGroup, nullptr);
  EXPECT_EQ(readGroup->Expression, "Data.Outer");
  EXPECT_EQ(readGroup->Master(), read);
  EXPECT_EQ(readGroup->FooterBand(), read->FindComponent("GroupFooter"));
  EXPECT_TRUE(static_cast<TRbCustomBand*>(read->FindComponent("Title"))->Frame().DrawTop());
}

TEST_F(ReportTest, TheLastImageOfTheNameIsTheBackgroundOfEveryPage) {
  Band(rbTitle, "Title", 500);
  Band(rbSummary, "Summary", 500);
  TComponent otherForm;  // names are unique per owner
  auto image = [&](const std::string& name, TColor color, TComponent* owner) {
    auto* picture = new FakeImage(owner, trace, name);
    picture->SetName(name);
    picture->SetParent(report);
    picture->SetColor(color);
    picture->Size().Set(TRbPrintableSize::LeftIx, 0);
    picture->Size().Set(TRbPrintableSize::TopIx, 0);
    picture->Size().Set(TRbPrintableSize::WidthIx, 2000);
    picture->Size().Set(TRbPrintableSize::HeightIx, 1000);
    return picture;
  };
  image("Back", clRed, form.get());
  auto* later = image("Back", clGreen, &otherForm);
  image("Stamp", clBlue, form.get());
  report->BackImageControl = "Back";
  report->RunReport();
  EXPECT_EQ(report->BackImage(), later);
  ASSERT_EQ(Pages(), 2);
  for (const auto& sheet : recorder->Sheets()) {
    const auto fills = sheet->CallsNamed("FillRect");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].Color, clGreen);  // first on the page, stretched over the paper
    EXPECT_EQ(fills[0].Args, (std::vector<int>{0, 0, 4724, 2362}));
  }
  // The other controls on the page print at the end of every page; the background does not.
  EXPECT_EQ(trace, (std::vector<std::string>{"Title@1:100", "Back@1:0", "Stamp@1:0", "Summary@2:100", "Back@2:0",
                                             "Stamp@2:0"}));

  report->BackImageControl = "Nothing";
  report->RunReport();
  EXPECT_EQ(report->BackImage(), nullptr);
}

TEST_F(ReportTest, PresenceSwitchesAndNewBandNames) {
  TBandReportBands& bands = report->Bands();
  EXPECT_FALSE(bands.HasTitle());
  bands.SetHasTitle(true);
  bands.SetHasDetail(true);
  bands.SetHasDetail(true);  // one is enough
  ASSERT_TRUE(bands.HasTitle());
  EXPECT_EQ(report->FindBand(rbTitle)->Name(), "TitleBand1");
  EXPECT_EQ(report->BandList().size(), 2u);
  report->AddNewBand(rbDetail);
  EXPECT_NE(form->FindComponent("DetailBand2"), nullptr);
  bands.SetHasTitle(false);
  EXPECT_FALSE(bands.HasTitle());
  EXPECT_EQ(report->BandList().size(), 2u);
}

TEST_F(ReportTest, AnErrorInABandEventEndsTheRunAndTheReportRunsAgain) {
  Band(rbTitle, "Title", 100);
  Band(rbDetail, "Detail", 100);
  bool fail = true;
  afterPrint = [&fail](const std::string& name) {
    if (name == "Title" && fail) throw ERbError("band event failed");
  };
  EXPECT_THROW(report->RunReport(), ERbError);
  EXPECT_TRUE(report->Idle());
  EXPECT_EQ(report->Flow(), nullptr);
  EXPECT_EQ(printer->State(), 2);  // the document was ended with the page made so far
  EXPECT_EQ(report->Units(), TRbUnit::Native);
  fail = false;
  trace.clear();
  report->RunReport();
  EXPECT_EQ(trace, (std::vector<std::string>{"Title@1:100", "Detail@1:200"}));
}

// Logs what a run hands to an export filter.
class ReportLoggingFilter : public TRbExportFilter {
public:
  ReportLoggingFilter() : TRbExportFilter("out.x") {}
  void BeginExport(int width, int length, const TFont& font) override {
    log.push_back("BeginExport " + std::to_string(width) + "x" + std::to_string(length));
    TRbExportFilter::BeginExport(width, length, font);
  }
  void StartPage() override { log.push_back("StartPage"); }
  void FinishPage() override { log.push_back("FinishPage"); }
  void EndExport() override {
    log.push_back("EndExport");
    TRbExportFilter::EndExport();
  }
  void PutBand(TRbCustomBand* band, double x, double y, double expansion) override {
    log.push_back("PutBand " + band->Name() + " " + std::to_string(static_cast<int>(x)) + "," +
                  std::to_string(static_cast<int>(y)) + " +" + std::to_string(static_cast<int>(expansion)));
  }
  std::vector<std::string> log;
};

// Bands reach the filter at the position where they print, with their growth.
TEST_F(ReportTest, AnExportRunHandsItsBandsToTheFilter) {
  Band(rbTitle, "Title", 100);
  Band(rbDetail, "Detail", 750);  // does not fit below the title
  markers[1]->Grow = 50;
  ReportLoggingFilter filter;
  report->Exporting = true;
  report->DrawToCanvas = false;
  report->ExportFilter = &filter;
  report->RunReport();
  EXPECT_EQ(filter.log, (std::vector<std::string>{"BeginExport 2000x1000", "FinishPage", "StartPage",
                                                  "PutBand Title 100,100 +0", "FinishPage", "StartPage",
                                                  "PutBand Detail 100,100 +50", "FinishPage", "EndExport"}));
  EXPECT_EQ(printer->State(), 2);  // an export keeps no pages: the document was aborted
}

TEST_F(ReportTest, ZoomReachesBandsAndControls) {
  TRbBand* band = Band(rbDetail, "Detail", 200);  // 76 design pixels
  TraceControl* control = markers[0];
  control->Size().Set(TRbPrintableSize::WidthIx, 254);  // 96 design pixels
  for (int ignored : {0, 301, -5}) {
    report->SetZoom(ignored);
    EXPECT_EQ(report->Zoom(), 100) << ignored;
  }
  report->SetZoom(50);
  EXPECT_EQ(band->Zoom(), 50);
  EXPECT_EQ(band->Height(), 38);
  EXPECT_EQ(control->Width(), 48);
  EXPECT_EQ(report->Width(), 378);
  EXPECT_DOUBLE_EQ(band->Size().StoredHeight(), 200);  // the stored lengths stay
}

TEST_F(ReportTest, AReportWithoutOwnerOwnsItsBandsAndFreesThem) {
  auto alone = std::make_unique<TBandReport>();
  alone->Bands().SetHasTitle(true);
  alone->Bands().SetHasDetail(true);
  alone->Bands().SetHasSummary(true);
  auto* group = new TRbGroup(alone.get());
  group->SetParent(alone.get());
  group->SetFooterBand(alone->AddNewBand(rbGroupFooter));
  alone->FindBand(rbDetail)->SetHasChild(true);
  EXPECT_EQ(alone->ComponentCount(), 6);
  EXPECT_EQ(alone->BandList().size(), 6u);
  alone->RunReport();  // a printer of its own
  ASSERT_NE(alone->ReportPrinter(), nullptr);
  EXPECT_EQ(alone->ReportPrinter()->PageTotal(), 1);
  alone.reset();
}

TEST_F(ReportTest, DesignViewOfThePage) {
  report->Page().SetColumns(2);
  report->Page().SetRuler(false);
  TRecordingCanvas canvas;
  report->PaintDesign(canvas);
  // Margins 100 tenths of a millimetre are 38 pixels on the 756 x 378 page.
  const auto rects = canvas.CallsNamed("Rectangle");
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].Args, (std::vector<int>{38, 38, 718, 340}));
  EXPECT_EQ(canvas.CallsNamed("Line").size(), 2u);  // the two column lines

  // Rulers in inches on the report itself carry numbers beside the inch lines (756 / 96 x 4
  // rounds to 32 quarter-inch lines, so the eighth inch line just past the edge is counted); a repaint
  // request stays pending until the next paint.
  report->Page().SetRuler(true);
  report->SetUnits(TRbUnit::Inches);
  report->RequestDesignRepaint();
  EXPECT_TRUE(report->RepaintPending());
  TRecordingCanvas rulers;
  report->PaintDesign(rulers);
  EXPECT_FALSE(report->RepaintPending());
  std::vector<std::string> numbers;
  for (const auto& call : rulers.CallsNamed("TextOut")) numbers.push_back(call.ToString());
  EXPECT_EQ(numbers, (std::vector<std::string>{"TextOut(98,2,\"1\")", "TextOut(194,2,\"2\")", "TextOut(290,2,\"3\")",
                                               "TextOut(386,2,\"4\")", "TextOut(482,2,\"5\")", "TextOut(578,2,\"6\")",
                                               "TextOut(674,2,\"7\")", "TextOut(770,2,\"8\")", "TextOut(2,98,\"1\")",
                                               "TextOut(2,194,\"2\")", "TextOut(2,290,\"3\")", "TextOut(2,386,\"4\")"}));
}

}  // namespace

// A named paper put on a report's page gives that paper's width and length in every unit of
// the report, also after the report's own size followed the page.
TEST(ReportPage, NamedPaperKeepsItsLengthOnAReport) {
  for (TRbUnit units : {TRbUnit::Inches, TRbUnit::MM, TRbUnit::Pixels}) {
    TComponent owner;
    auto* report = new TBandReport(&owner);
    report->SetUnits(units);
    report->Page().SetLength(TRbPage::LengthIx, report->Page().PageLength() / 2);
    report->Page().SetPaperSize(TRbPaperSize::A4);
    EXPECT_DOUBLE_EQ(report->Page().Stored(TRbPage::WidthIx), 2100) << static_cast<int>(units);
    EXPECT_DOUBLE_EQ(report->Page().Stored(TRbPage::LengthIx), 2970) << static_cast<int>(units);
    report->Page().SetPaperSize(TRbPaperSize::Letter);
    EXPECT_DOUBLE_EQ(report->Page().Stored(TRbPage::LengthIx), 2794) << static_cast<int>(units);
  }
}
