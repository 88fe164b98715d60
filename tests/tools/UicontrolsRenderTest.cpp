// The render tool's scenes: a toolbar one button high, a framed menu with the selected row.
#include <gtest/gtest.h>

#include "Color.h"
#include "RenderScenes.h"
#include "UiTestEnvironment.h"

namespace {
QRgb Rgb(TColor c) {
  const TColor v = ColorToRGB(c);
  return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
}
}  // namespace

TEST(UicontrolsRenderTest, ToolbarIsOneButtonHighWithButtonsOf23) {
  const TRenderScene scene = BuildToolbarScene();
  const QImage bar = RenderToolbar(scene);
  EXPECT_EQ(bar.height(), 22);
  // New, Open (hot: raised edge from x = 23), Save.
  EXPECT_EQ(bar.pixel(23, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(bar.pixel(45, 21), Rgb(clBtnShadow));
  EXPECT_EQ(bar.pixel(0, 0), Rgb(clBtnFace)) << "New is neither hot nor checked";
  // The open folder's yellow inside its button.
  bool yellow = false;
  for (int x = 23; x < 46; ++x) yellow |= bar.pixel(x, 10) == qRgb(255, 255, 0);
  EXPECT_TRUE(yellow);
}

TEST(UicontrolsRenderTest, MenuHasARaisedFrameAndTheSelectedRowHighlighted) {
  const TRenderScene scene = BuildMenuScene();
  const QImage menu = RenderMenu(scene);
  EXPECT_EQ(menu.pixel(0, 0), Rgb(cl3DLight));
  EXPECT_EQ(menu.pixel(menu.width() - 1, menu.height() - 1), Rgb(cl3DDkShadow));
  int highlighted = 0;
  for (int y = 0; y < menu.height(); ++y) highlighted += menu.pixel(menu.width() / 2, y) == Rgb(clHighlight);
  EXPECT_GE(highlighted, 12) << "one row of the selected item";
  EXPECT_GT(menu.width(), menu.height() / 3);
}
