// uidemo menus --shot: the menus opened by keys are written over the window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <string>

#include "Color.h"
#include "UiDemoMenus.h"
#include "UiTestEnvironment.h"

TEST(UiDemoMenusTest, ShotShowsTheWindowWithThreeOpenMenus) {
  const std::string file = QDir::tempPath().toStdString() + "/uidemo-menus-test.png";
  int argc = 1;
  char name[] = "uidemo";
  char* argv[] = {name, nullptr};
  ASSERT_EQ(RunMenusDemo(argc, argv, file.c_str()), 0);
  const QImage shot(QString::fromStdString(file));
  ASSERT_FALSE(shot.isNull());
  EXPECT_GE(shot.width(), 420);
  // The selected rows of the three menus are drawn in the highlight colour.
  const TColor h = ColorToRGB(clHighlight);
  const QRgb highlight = qRgb(GetRValue(h), GetGValue(h), GetBValue(h));
  int rows = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixel(x, y) == highlight) ++rows;
  EXPECT_GT(rows, 3 * 100);
  QFile::remove(QString::fromStdString(file));
}
