// Plot labels: margins in font units, the thickness they ask for, captions level and turned,
// images from the plot's image lists, enabled and greyed.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "Bitmap.h"
#include "Clock.h"
#include "ImageList.h"
#include "PlotComponent.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"

namespace {

class PlotLabels : public testing::Test {
protected:
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
  TxPlotLabel* label = plot.Label(plot.AddLabel());
  TRecordingCanvas canvas;  // characters 8 x 16 pixels

  std::vector<TCanvasCall> Texts() const { return canvas.CallsNamed("TextOut"); }
};

TEST_F(PlotLabels, Defaults) {
  EXPECT_TRUE(label->Horizontal());
  EXPECT_EQ(label->Alignment(), xahCenter);
  EXPECT_EQ(label->ImageListIndex(), -1);
  EXPECT_EQ(label->ImageIndex(), 0);
  EXPECT_EQ(label->MarginTop(), 0);
  EXPECT_EQ(label->MarginBottom(), 0);
  EXPECT_EQ(label->Font()->Name(), "Arial");
  EXPECT_EQ(label->Font()->Size(), 14);
  EXPECT_EQ(label->Font()->Style(), fsBold);
  EXPECT_EQ(label->Font()->Color(), clWhite);
}

TEST_F(PlotLabels, ThicknessIncludesTheMargins) {
  struct Case {
    const char* caption;
    double top, bottom, left, right;
    int thickness, topMargin, bottomMargin, leftMargin, rightMargin;
  };
  for (const Case& c : {
           Case{"Sample", 0, 0, 0, 0, 16, 0, 0, 0, 0},
           Case{"Sample", 0.4, 0, 0, 0, 22, 6, 0, 0, 0},  // 16 * 0.4 = 6.4
           Case{"Sample", 0.5, 1, 1.5, 2, 40, 8, 16, 12, 16},
           Case{"Sample", 0.15625, 0.21875, 0.0625, 0.1875, 22, 2, 4, 0, 2},  // halves to even
           Case{"Two\r\nlines", 0.5, 0.5, 0, 0, 48, 8, 8, 0, 0},
       }) {
    SCOPED_TRACE(c.thickness);
    label->SetCaption(c.caption);
    label->SetMarginTop(c.top);
    label->SetMarginBottom(c.bottom);
    label->SetMarginLeft(c.left);
    label->SetMarginRight(c.right);
    EXPECT_EQ(label->RequiredThickness(canvas), c.thickness);
    EXPECT_EQ(label->TopMargin(), c.topMargin);
    EXPECT_EQ(label->BottomMargin(), c.bottomMargin);
    EXPECT_EQ(label->LeftMargin(), c.leftMargin);
    EXPECT_EQ(label->RightMargin(), c.rightMargin);
  }
  // An image replacing the caption is not measured: still the caption's height and margins.
  plot.ImageList(0).SetSize(40, 40);
  plot.ImageList(0).Add(QImage(40, 40, QImage::Format_ARGB32));
  label->SetImageListIndex(0);
  EXPECT_EQ(label->RequiredThickness(canvas), 48);  // the two-line caption with its margins
  EXPECT_TRUE(canvas.Calls().empty());  // measuring draws nothing
}

TEST_F(PlotLabels, LevelCaptionIsAlignedWithinItsMargins) {
  label->SetRect({10, 20, 210, 60});
  label->SetMarginLeft(1);
  label->SetMarginRight(2);
  label->SetMarginTop(0.5);
  label->SetMarginBottom(0.5);
  struct Case {
    TxAlignmentHorizontal alignment;
    int x;
  };
  // "R&D" is 3 characters, 24 pixels, drawn as it is in 18..194 x 28..52. Vertical centring
  // applies to single lines only, so the text starts at the top margin (the layout gives a
  // label the height of its text and margins).
  for (const Case& c : {Case{xahLeft, 18}, Case{xahCenter, 94}, Case{xahRight, 170}}) {
    SCOPED_TRACE(c.x);
    canvas.Clear();
    label->SetCaption("R&D");
    label->SetAlignment(c.alignment);
    label->Draw(canvas, clBlack);
    const std::vector<TCanvasCall> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "R&D");
    EXPECT_EQ(texts[0].Args, (std::vector<int>{c.x, 28}));
    EXPECT_EQ(texts[0].Brush.Style, bsClear);
    EXPECT_EQ(texts[0].Font.Name, "Arial");
  }
  // Invisible: nothing.
  canvas.Clear();
  label->SetVisible(false);
  label->Draw(canvas, clBlack);
  EXPECT_TRUE(canvas.Calls().empty());
}

TEST_F(PlotLabels, VerticalCaptionReadsUpwardFromEitherEnd) {
  label->SetHorizontal(false);
  label->SetRect({0, 0, 30, 300});
  label->SetCaption("Title");  // 40 pixels long
  label->SetMarginLeft(1);     // 8 pixels from the bottom with left alignment
  label->SetMarginRight(2);    // 16 pixels from the top with right alignment
  struct Case {
    TxAlignmentHorizontal alignment;
    int start;  // where the upward text begins (its bottom end)
  };
  for (const Case& c : {Case{xahLeft, 292}, Case{xahRight, 56}, Case{xahCenter, 170}}) {
    SCOPED_TRACE(c.start);
    canvas.Clear();
    label->SetAlignment(c.alignment);
    label->Draw(canvas, clBlack);
    const std::vector<TCanvasCall> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Font.Orientation, 900);
    EXPECT_EQ(texts[0].Args, (std::vector<int>{7, c.start}));
  }
}

TEST_F(PlotLabels, ImageFromAPlotImageList) {
  TCustomImageList& list = plot.ImageList(1);
  list.SetSize(4, 4);
  QImage strip(12, 4, QImage::Format_ARGB32);
  strip.fill(qRgb(200, 0, 0));
  list.Add(strip);  // three red images
  label->SetRect({0, 0, 100, 30});
  label->SetCaption("Caption");
  label->SetImageListIndex(1);
  label->SetMarginTop(0.25);   // 4 pixels
  label->SetMarginLeft(0.5);   // 4 pixels
  label->SetMarginRight(1);    // 8 pixels

  // Out of range: the caption instead.
  label->SetImageIndex(3);
  label->Draw(canvas, clBlack);
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].Text, "Caption");
  EXPECT_TRUE(canvas.CallsNamed("SetPixel").empty());

  struct Case {
    TxAlignmentHorizontal alignment;
    int x;
  };
  for (const Case& c : {Case{xahLeft, 4}, Case{xahCenter, 48}, Case{xahRight, 88}}) {
    SCOPED_TRACE(c.x);
    canvas.Clear();
    label->SetImageIndex(2);
    label->SetAlignment(c.alignment);
    label->Draw(canvas, clBlack);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(canvas.CallsNamed("SetPixel").size(), 16u);
    EXPECT_EQ(canvas.Pixels(c.x, 4), RGB(200, 0, 0));
    EXPECT_EQ(canvas.Pixels(c.x + 3, 7), RGB(200, 0, 0));
    EXPECT_EQ(canvas.Pixels(c.x - 1, 4), CLR_INVALID);
    EXPECT_EQ(canvas.Pixels(c.x, 3), CLR_INVALID);
  }
  // A disabled label draws the image greyed.
  canvas.Clear();
  label->SetEnabled(false);
  label->Draw(canvas, clBlack);
  const QRgb grey = GreyedColor(qRgb(200, 0, 0));
  EXPECT_EQ(canvas.Pixels(88, 4), RGB(qRed(grey), qGreen(grey), qBlue(grey)));
  // Image list indices other than 0..2 choose no list.
  label->SetEnabled(true);
  for (int index : {-1, 3}) {
    canvas.Clear();
    label->SetImageListIndex(index);
    label->Draw(canvas, clBlack);
    EXPECT_EQ(Texts().size(), 1u);
  }
}

// The bounding box of the light pixels of `image` within `area`.
TRect LightPixels(const QImage& image, const TRect& area) {
  TRect box{area.Right, area.Bottom, area.Left - 1, area.Top - 1};
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if (qRed(image.pixel(x, y)) > 128) {
        box.Left = std::min(box.Left, x);
        box.Right = std::max(box.Right, x);
        box.Top = std::min(box.Top, y);
        box.Bottom = std::max(box.Bottom, y);
      }
  return box;
}

TEST_F(PlotLabels, DrawnWithTheInstalledFont) {
  TBitmap bitmap(260, 200);
  TCanvas& c = bitmap.Canvas();
  c.Brush.Color = clBlack;
  c.FillRect({0, 0, 260, 200});
  label->SetCaption("Yield & Flow");
  label->SetAlignment(xahLeft);
  label->SetMarginLeft(1);
  label->SetMarginTop(0.5);
  label->SetMarginBottom(0.5);
  const int thickness = label->RequiredThickness(c);
  label->SetRect({0, 10, 200, 10 + thickness});
  label->Draw(c, clBlack);
  // A vertical label on the right, reading upward from its bottom end.
  TxPlotLabel* side = plot.Label(plot.AddLabel());
  side->SetHorizontal(false);
  side->SetCaption("Stress");
  side->SetAlignment(xahLeft);
  side->SetMarginLeft(1);
  side->SetRect({220, 0, 220 + side->RequiredThickness(c), 200});
  side->Draw(c, clBlack);
  const QImage& image = bitmap.Image();
  if (const char* dir = std::getenv("SARNIX_TEST_PNG_DIR")) image.save(QString(dir) + "/plot_labels.png");

  // White text one "0" in from the left, between the top and bottom margins.
  const TRect level = LightPixels(image, {0, 0, 210, 200});
  const int zeroWidth = c.TextWidth("0");
  EXPECT_GE(level.Left, zeroWidth);
  EXPECT_LE(level.Left, zeroWidth + 3);
  EXPECT_GE(level.Top, 10 + label->TopMargin());
  EXPECT_LT(level.Bottom, 10 + thickness - label->BottomMargin());
  EXPECT_GT(level.Right - level.Left, c.TextWidth("Yield Flow"));  // the ampersand is there
  // The turned text ends about one "0" above the bottom and is taller than it is wide.
  const TRect turned = LightPixels(image, {210, 0, 260, 200});
  EXPECT_LE(turned.Bottom, 200 - zeroWidth);
  EXPECT_GE(turned.Bottom, 200 - zeroWidth - 4);
  EXPECT_GT(turned.Bottom - turned.Top, 2 * (turned.Right - turned.Left));
}

}  // namespace
