// The printable base control on a report: alignment to its band, the bounds it takes from a
// stored form, the enabled rule, the frame of its print and its design view.
#include <gtest/gtest.h>

#include "Canvas.h"
#include "Filer.h"
#include "RecordingCanvas.h"
#include "ReportFixture.h"
#include "Streams.h"

namespace {
using rbtest::ReportFixture;
using rbtest::TraceControl;

class PrintableTest : public ReportFixture {};

TEST_F(PrintableTest, AlignsToItsBandAndFollowsABandResize) {
  // A band of its own (on a report the layout decides the width).
  auto* band = new TRbBand(form.get());
  band->Size().UsePixelsTemporarily();
  band->Size().SetWidth(720);
  band->Size().RestoreUnits();
  TraceControl* control = Control(band, "c");
  control->SetBounds(5, 0, 80, 20);
  struct Row {
    TAlignment alignment;
    int left;
  } rows[] = {{taRightJustify, 640}, {taCenter, 320}, {taLeftJustify, 0}};
  control->SetAlignToBand(true);
  for (const Row& row : rows) {
    control->SetAlignment(row.alignment);
    EXPECT_EQ(control->Left(), row.left) << row.alignment;
  }
  control->SetAlignment(taRightJustify);
  band->Size().UsePixelsTemporarily();
  band->Size().SetWidth(400);
  band->Size().RestoreUnits();
  EXPECT_EQ(control->Left(), 320);
  // The stored left follows the pixels: 320 pixels at 96 dpi are 846.67 tenths of a millimetre.
  EXPECT_NEAR(control->Size().Stored(TRbPrintableSize::LeftIx), 320 * 254.0 / 96, 1e-9);

  // On the report itself there is no band to centre on: the left stays.
  TraceControl* onPage = Control(nullptr, "page");
  onPage->SetParent(report);
  onPage->SetBounds(50, 10, 80, 20);
  onPage->SetAlignment(taCenter);
  onPage->SetAlignToBand(true);
  EXPECT_EQ(onPage->Left(), 50);
}

TEST_F(PrintableTest, CharactersFollowTheReportFont) {
  TraceControl* control = Control(Band(rbDetail, "Detail", 100), "c");
  report->SetUnits(TRbUnit::Characters);
  control->Size().Set(TRbPrintableSize::WidthIx, 1);
  control->Size().Set(TRbPrintableSize::HeightIx, 1);
  // One character of the 10-point report font is 3.1496 mm wide and 5.7205 mm high.
  EXPECT_NEAR(control->Size().Stored(TRbPrintableSize::WidthIx), 31.496, 1e-3);
  EXPECT_NEAR(control->Size().Stored(TRbPrintableSize::HeightIx), 57.205, 1e-3);
}

TEST_F(PrintableTest, CountsAsEnabledWhenEnabledOrNotVisible) {
  TraceControl* control = Control(Band(rbDetail, "Detail", 100), "c");
  struct Row {
    bool enabled, visible, counts;
  } rows[] = {{true, true, true}, {true, false, true}, {false, true, false}, {false, false, true}};
  for (const Row& row : rows) {
    control->SetEnabled(row.enabled);
    control->SetVisible(row.visible);
    EXPECT_EQ(control->CountsAsEnabled(), row.counts) << row.enabled << row.visible;
  }
}

TEST_F(PrintableTest, BoundsFromAStoredFormFillTheZeroValues) {
  TraceControl* control = Control(Band(rbDetail, "Detail", 100), "c");
  control->BeginLoading();
  control->SetBounds(48, 0, 0, 0);  // the stored pixel bounds: only the left is not 0
  control->Size().SetStoredValues({63.5, 0.0, 127.0, 254.0});
  control->EndLoading();
  EXPECT_EQ(control->Left(), 48);
  EXPECT_EQ(control->Top(), 48);
  EXPECT_EQ(control->Width(), 96);
  EXPECT_EQ(control->Height(), 24);
  EXPECT_NEAR(control->Size().Stored(TRbPrintableSize::LeftIx), 127.0, 1e-9);
}

TEST_F(PrintableTest, BaseFrameDrawsOnlyWithSidesAndOnTheCanvas) {
  TRbBand* band = Band(rbTitle, "Title", 200);
  TraceControl* control = Control(band, "c");
  control->Size().Set(TRbPrintableSize::LeftIx, 100);
  control->Size().Set(TRbPrintableSize::TopIx, 20);
  control->Size().Set(TRbPrintableSize::WidthIx, 200);
  control->Size().Set(TRbPrintableSize::HeightIx, 50);
  band->SetColor(clRed);
  auto frameFills = [&] {
    int n = 0;
    for (const auto& call : recorder->Sheets().back()->CallsNamed("FillRect")) n += call.Color == clBlue;
    return n;
  };
  control->Frame().SetColor(clBlue);
  report->RunReport();
  EXPECT_EQ(frameFills(), 0);  // no sides

  control->Frame().SetDrawTop(true);
  control->Frame().SetDrawLeft(true);
  report->RunReport();
  ASSERT_EQ(frameFills(), 2);
  const auto fills = recorder->Sheets().back()->CallsNamed("FillRect");
  // The top bar: 1 point at 600 dpi is 8 pixels; the control sits at (200, 120) tenths of a
  // millimetre on the paper (the band at the margins, the control 100 and 20 into it).
  std::vector<int> top;
  for (const auto& call : fills)
    if (call.Color == clBlue && call.Args[3] - call.Args[1] == 8) top = call.Args;
  EXPECT_EQ(top, (std::vector<int>{472, 283, 945, 291}));

  report->DrawToCanvas = false;  // as during an export: nothing drawn
  report->RunReport();
  EXPECT_EQ(frameFills(), 0);
}

TEST_F(PrintableTest, DesignViewHasCornerMarksAndAWhiteFill) {
  TraceControl* control = Control(Band(rbDetail, "Detail", 100), "c");
  control->SetBounds(0, 0, 40, 20);
  TRecordingCanvas canvas;
  control->PaintDesign(canvas);
  std::vector<std::string> lines;
  for (const auto& call : canvas.CallsNamed("Line")) lines.push_back(call.ToString());
  EXPECT_EQ(lines, (std::vector<std::string>{"Line(0,3,0,0)", "Line(0,0,3,0)", "Line(0,16,0,19)", "Line(0,19,3,19)",
                                             "Line(36,0,39,0)", "Line(39,0,39,3)", "Line(36,19,39,19)",
                                             "Line(39,19,39,16)"}));
  ASSERT_EQ(canvas.CallsNamed("FillRect").size(), 1u);
  EXPECT_EQ(canvas.CallsNamed("FillRect")[0].Color, clWhite);

  control->SetTransparent(true);
  TRecordingCanvas transparent;
  control->PaintDesign(transparent);
  EXPECT_TRUE(transparent.CallsNamed("FillRect").empty());
}

}  // namespace
