// A popup window around a menu view: its size follows the view plus the frame, it paints the
// frame and the items inside it, and it ignores close requests.
#include <gtest/gtest.h>

#include <QImage>

#include "DkItems.h"
#include "DkPopupWindow.h"
#include "TextMeasurer.h"
#include "UiTestEnvironment.h"

namespace {

QRgb Rgb(TColor c) {
  const TColor v = ColorToRGB(c);
  return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
}

struct PopupFixture {
  PopupFixture() {
    for (const char* caption : {"&Open", "&Save", "E&xit"}) {
      auto* item = new TDkItem(&root);
      item->SetCaption(caption);
      root.Add(item);
    }
    window = std::make_unique<TDkPopupWindow>(nullptr, &root, false);
    window->View()->SetTextMeasurer(&measurer);
    window->View()->ValidatePositions();
  }
  ~PopupFixture() { window.reset(); }
  TFixedTextMeasurer measurer{6, 13, 10};
  TDkRootItem root;
  std::unique_ptr<TDkPopupWindow> window;
};

}  // namespace

TEST(DkPopupWindowTest, SizeIsTheViewPlusTheFrame) {
  PopupFixture f;
  const TSize view = f.window->View()->Size();
  ASSERT_GT(view.cx, 0);
  EXPECT_EQ(f.window->width(), view.cx + 6);
  EXPECT_EQ(f.window->height(), view.cy + 6);
  EXPECT_EQ(f.window->Client()->geometry(), QRect(3, 3, view.cx, view.cy));
  EXPECT_TRUE(f.window->windowFlags() & Qt::Tool);
  EXPECT_TRUE(f.window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(f.window->testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST(DkPopupWindowTest, PaintsTheFrameAroundTheItems) {
  PopupFixture f;
  const QImage img = f.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  EXPECT_EQ(img.pixel(0, h / 2), Rgb(cl3DLight));
  EXPECT_EQ(img.pixel(w - 1, h / 2), Rgb(cl3DDkShadow));
  EXPECT_EQ(img.pixel(2, h / 2), Rgb(clBtnFace));
  // Inside the frame: the menu background with the captions' ink somewhere on it.
  int ink = 0;
  for (int y = 3; y < h - 3; ++y)
    for (int x = 3; x < w - 3; ++x)
      if (img.pixel(x, y) == Rgb(clMenuText)) ++ink;
  EXPECT_GT(ink, 20);
  if (const char* dir = std::getenv("SARNIX_RENDER_DIR")) img.scaled(w * 3, h * 3).save(QString(dir) + "/popup.png");
}

TEST(DkPopupWindowTest, CloseRequestsAreIgnored) {
  PopupFixture f;
  f.window->show();
  EXPECT_FALSE(f.window->close());
  EXPECT_TRUE(f.window->isVisible());
  f.window->hide();
}
