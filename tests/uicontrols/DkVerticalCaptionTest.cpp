// Vertical captions: drawn reading downwards, centred, with the accelerator underlined.
#include <gtest/gtest.h>

#include <QImage>

#include "DkCommon.h"
#include "QtCanvas.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"

namespace {

// The bounding box of the non-white pixels.
QRect InkBounds(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != Qt::white) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

TEST(VerticalCaption, ReadsDownwardsCentredInItsRectangle) {
  QImage image(40, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    TQtCanvas canvas(&image);
    canvas.Font.Color = clBlack;
    canvas.Font.Name = "Arial";
    DrawVerticalCaption(canvas, "&Toolbar caption", Rect(0, 0, 40, 200), 0);
    EXPECT_EQ(canvas.Font.Orientation, 0);
  }
  image.save(QString(SARNIX_BINARY_DIR) + "/vertical-caption.png");
  const QRect ink = InkBounds(image);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GT(ink.height(), 3 * ink.width());  // runs downwards
  EXPECT_NEAR(ink.center().y(), 100, 6);
  EXPECT_NEAR(ink.center().x(), 20, 6);
}

TEST(VerticalCaption, UnderlineOnlyWithoutHidePrefix) {
  TFixedTextMeasurer measurer(8, 16, 13);
  TRecordingCanvas shown;
  shown.SetTextMeasurer(&measurer);
  DrawVerticalCaption(shown, "Te&xt", Rect(0, 0, 30, 100), 0);
  TRecordingCanvas hidden;
  hidden.SetTextMeasurer(&measurer);
  DrawVerticalCaption(hidden, "Te&xt", Rect(0, 0, 30, 100), kDtHidePrefix);
  // cell 16 high centred in 30: bottom side at x 7, so the turned cell starts at 7 + 16;
  // text 4 x 8 wide centred in 100: y 34
  const auto texts = shown.CallsNamed("TextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, "Text");
  EXPECT_EQ(texts[0].Font.Orientation, 2700);
  EXPECT_EQ(texts[0].Args, (std::vector<int>{23, 34}));
  // the underline runs in the descent (3 pixels) along the 'x', after "Te"
  const auto lines = shown.CallsNamed("Line");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Args, (std::vector<int>{8, 50, 8, 58}));
  EXPECT_TRUE(hidden.CallsNamed("Line").empty());
}
