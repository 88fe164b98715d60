// The print preview: the page drawn for each paper and orientation, toolbar 0 hidden while it
// is drawn, the print events with the plot as Sender, the settings dialog writing back, and
// Print using the preview's paper.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "Clock.h"
#include "Dialogs.h"
#include "PlotComponent.h"
#include "PlotOutputState.h"
#include "PlotPreviewForms.h"
#include "RecordingCanvas.h"
#include "RecordingPrintDevice.h"
#include "UiTestEnvironment.h"
#include "xEditorChoices.h"
#include "xEditorEdit.h"
#include "xEditorButtons.h"

namespace {

// The form is used directly, without its modal loop, so a test can call its painting and button
// methods itself. The plot is declared before the form and so outlives it, which matters because
// the form holds a plain pointer to the plot.
class PlotPreview : public testing::Test {
protected:
  PlotPreview() {
    plot.SetBounds(0, 0, 500, 200);
    form.Plot = &plot;
    // Leaves 600 x 400 pixels for the page in the cases below.
    form.Preview->resize(620, 420);
  }

  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
  TxPlotPreviewForm form;
};

TEST_F(PlotPreview, ThePageTakesTheRoomOfItsPaperAndOrientation) {
  struct Case {
    int paper, orientation;
    TRect page;
  };
  // Each page is the largest of its shape within 600 x 400, centred on (305, 205). Legal landscape
  // is limited by the width: 400 high would need 400 * 14 / 8.5 = 659 across, so it becomes 600
  // wide and 600 * 8.5 / 14 = 364 high, from 23 to 387.
  for (const Case& c : {Case{0, 0, {151, 5, 459, 405}}, Case{0, 1, {46, 5, 564, 405}}, Case{1, 0, {184, 5, 426, 405}},
                        Case{1, 1, {5, 23, 605, 387}}, Case{2, 0, {164, 5, 446, 405}}, Case{2, 1, {22, 5, 588, 405}},
                        Case{3, 0, {164, 5, 446, 405}}, Case{3, 1, {22, 5, 588, 405}}, Case{4, 0, {164, 5, 446, 405}},
                        Case{4, 1, {21, 5, 589, 405}}, Case{7, 0, {151, 5, 459, 405}}}) {
    form.PaperSizeIndex = c.paper;
    form.Orientation = c.orientation;
    TRecordingCanvas canvas;
    form.DrawPreviewPage(canvas);
    const std::vector<TCanvasCall> rectangles = canvas.CallsNamed("Rectangle");
    ASSERT_GE(rectangles.size(), 2u) << c.paper;
    const TRect& p = c.page;
    // The first rectangle is the page's black shadow, 7 pixels to the right and down. It has to be
    // drawn before the white page, which covers all but its edge.
    EXPECT_EQ(rectangles[0].Args, (std::vector<int>{p.Left + 7, p.Top + 7, p.Right + 7, p.Bottom + 7}))
        << c.paper << " " << c.orientation;
    EXPECT_EQ(rectangles[0].Brush.Color, clBlack);
    EXPECT_EQ(rectangles[1].Args, (std::vector<int>{p.Left, p.Top, p.Right, p.Bottom})) << c.paper;
    EXPECT_EQ(rectangles[1].Brush.Color, clWhite);
  }
}

TEST_F(PlotPreview, ThePlotSitsInsideTheMarginsKeepingItsAspect) {
  form.PaperSizeIndex = 0;
  form.Orientation = 0;
  TRecordingCanvas canvas;
  form.DrawPreviewPage(canvas);
  // Letter portrait: page (151, 5) 309 x 400, 36 pixels an inch, printable 237 x 328; the
  // 500 x 200 plot becomes 237 x 95 at the 1-inch corner.
  const std::vector<TCanvasCall> fills = canvas.CallsNamed("FillRect");
  ASSERT_FALSE(fills.empty());
  // The corner is one inch in from the page's: 151 + 36 = 187 and 5 + 36 = 41. The width fills the
  // printable 237, and the height follows as 237 * 200 / 500 = 94.8, rounded to 95, far below the
  // 328 available.
  EXPECT_EQ(fills[0].Args, (std::vector<int>{187, 41, 187 + 237, 41 + 95}));
}

TEST_F(PlotPreview, PaintingHidesOnlyToolbarZeroBetweenThePrintEventsOfThePlot) {
  // A second toolbar, index 1, is needed to show that hiding stops at index 0.
  plot.AddToolBar();
  std::vector<std::string> events;
  plot.OnBeforePrint = [&](TxPlotComponent* sender) {
    EXPECT_EQ(sender, &plot);
    // Visibility is noted inside the event, because toolbar 0 is shown again by the time
    // PreviewPaint returns.
    events.push_back(std::string("before ") + (plot.ToolBar(0)->Visible() ? "0 shown" : "0 hidden") +
                     (plot.ToolBar(1)->Visible() ? ", 1 shown" : ", 1 hidden"));
  };
  plot.OnAfterPrint = [&](TxPlotComponent* sender) {
    EXPECT_EQ(sender, &plot);
    events.push_back("after");
  };
  TRecordingCanvas canvas;
  form.PreviewPaint(canvas);
  EXPECT_EQ(events, (std::vector<std::string>{"before 0 hidden, 1 shown", "after"}));
  EXPECT_TRUE(plot.ToolBar(0)->Visible());
  EXPECT_EQ(canvas.CallsNamed("DrawBitmap").size(), 1u);
}

TEST_F(PlotPreview, SettingsOkWritesMarginsOrientationAndNameIntoThePlot) {
  form.DocumentName = "Old";
  form.Orientation = 1;
  // Queued before the dialog opens, because SettingsButtonClick blocks until the dialog closes.
  // The timer then fires inside the dialog's own event loop and plays the user.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* settings = dynamic_cast<TxPlotPreviewSettingsForm*>(w);
      if (!settings || !settings->isVisible()) continue;
      EXPECT_EQ(settings->PrintDocumentNameEdit->AsString(), "Old");
      EXPECT_EQ(settings->PrintOrientationRadioGroup->ItemIndex(), 1);
      // Only the left and bottom margins are changed; the top one, checked below, must keep its
      // value of 1.
      settings->PrintMarginLeftEdit->SetFloatSilently(0.5);
      settings->PrintMarginBottomEdit->SetFloatSilently(2);
      settings->PrintOrientationRadioGroup->SetItemIndexSilently(0);
      settings->PrintDocumentNameEdit->SetStringSilently("Report");
      settings->PrintPaperSizeComboBox->SetItemIndexSilently(3);
      settings->SetModalResult(mrOk);
    }
  });
  form.SettingsButtonClick();
  EXPECT_DOUBLE_EQ(plot.PrintMarginLeft, 0.5);
  EXPECT_DOUBLE_EQ(plot.PrintMarginBottom, 2);
  EXPECT_DOUBLE_EQ(plot.PrintMarginTop, 1);
  EXPECT_EQ(plot.PrintOrientation, 0);
  EXPECT_EQ(plot.PrintDocumentName, "Report");
  // The paper size goes back to the preview form, while margins, orientation and name go to the
  // plot.
  EXPECT_EQ(form.PaperSizeIndex, 3);
  EXPECT_EQ(form.Caption(), "Report (Preview)");

  // Cancel changes nothing.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* settings = dynamic_cast<TxPlotPreviewSettingsForm*>(w); settings && settings->isVisible()) {
        settings->PrintDocumentNameEdit->SetStringSilently("Other");
        settings->SetModalResult(mrCancel);
      }
  });
  form.SettingsButtonClick();
  EXPECT_EQ(plot.PrintDocumentName, "Report");
}

TEST_F(PlotPreview, PrintUsesThePaperChosenInThePreview) {
  TRecordingPrintDevice device;
  TRecordingPrintDevice* printer = &device;
  // The plot keeps a plain pointer to a device local to this test. The plot belongs to the fixture
  // and lives longer, hence the reset to nullptr at the end.
  plot.PlatformPrinter = printer;
  plot.PrintShowDialog = false;
  form.PaperSizeIndex = 1;  // Legal
  form.PrintButtonClick();
  // The index in the preview's list is not the printer's paper code: index 1, Legal, reaches the
  // device as 5.
  EXPECT_EQ(printer->Mode.PaperSize, 5);
  EXPECT_EQ(printer->Sheets().size(), 1u);
  // The chosen paper applies to this one print; no paper code stays behind in the plot for the
  // next.
  EXPECT_FALSE(plot.OutputState().PaperCode.has_value());
  plot.PlatformPrinter = nullptr;
}

TEST_F(PlotPreview, ShowPrintPreviewShowsTheDocumentNameAndClosesWithClose) {
  plot.PrintDocumentName = "Flow";
  std::string caption;
  // ShowPrintPreview returns only after the form is closed, so the caption has to be read, and
  // Close pressed, from a timer running meanwhile. For the same reason the captured local is still
  // alive then.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* preview = dynamic_cast<TxPlotPreviewForm*>(w); preview && preview->isVisible()) {
        caption = preview->Caption();
        preview->CloseButtonClick();
      }
  });
  plot.ShowPrintPreview();
  EXPECT_EQ(caption, "Flow (Preview)");
}

}  // namespace
