// Placement of the design view's rulers, margins and column lines.
#include <gtest/gtest.h>

#include <vector>

#include "layout/RbDesignGeometry.h"

namespace {

using RulerLines = std::vector<TRbRulerLine>;

TEST(DesignGeometry, InchRulers) {
  // 2 inches at 96 dpi, zoom 100: quarter-inch lines, numbers on the whole inches.
  EXPECT_EQ(RbRulerLines(TRbUnit::Inches, true, 192, 96, 100),
            (RulerLines{{24, false, -1}, {48, false, -1}, {72, false, -1}, {96, true, 1},
                   {120, false, -1}, {144, false, -1}, {168, false, -1}, {192, true, 2}}));
  // Zoom 40: 192 pixels are 5 inches; only the major lines remain, 38.4 pixels apart.
  EXPECT_EQ(RbRulerLines(TRbUnit::Inches, false, 192, 96, 40),
            (RulerLines{{38, true, 1}, {77, true, 2}, {115, true, 3}, {154, true, 4}, {192, true, 5}}));
}

TEST(DesignGeometry, MillimetreRulers) {
  // 100 pixels at 96 dpi, zoom 100: a line every 5 mm (18.9 pixels), centimetres numbered.
  EXPECT_EQ(RbRulerLines(TRbUnit::MM, true, 100, 96, 100),
            (RulerLines{{19, false, -1}, {38, true, 1}, {57, false, -1}, {76, true, 2}, {94, false, -1}}));
  // Zoom 40: only the centimetre lines, unnumbered.
  const RulerLines zoomed = RbRulerLines(TRbUnit::MM, true, 100, 96, 40);
  EXPECT_EQ(zoomed, (RulerLines{{15, true, -1}, {30, true, -1}, {45, true, -1}, {60, true, -1},
                           {76, true, -1}, {91, true, -1}}));
}

TEST(DesignGeometry, CharacterRulersAndNone) {
  // 10-point font: ten characters are 31.496 mm = 119.04 pixels; a line is 5.72 mm = 21.62.
  EXPECT_EQ(RbRulerLines(TRbUnit::Characters, true, 240, 96, 100, 10),
            (RulerLines{{119, true, 10}, {238, true, 20}}));
  EXPECT_EQ(RbRulerLines(TRbUnit::Characters, false, 50, 96, 100, 10),
            (RulerLines{{22, true, 1}, {43, true, 2}}));
  EXPECT_TRUE(RbRulerLines(TRbUnit::Pixels, true, 500, 96, 100).empty());
  EXPECT_TRUE(RbRulerLines(TRbUnit::Native, true, 500, 96, 100).empty());
}

TEST(DesignGeometry, MarginsAndColumnLines) {
  TRbDesignPage page{794, 1123, 38, 38, 40, 40, 20, 1};
  EXPECT_EQ(RbMarginRect(page, 794, 1123), (TRbDesignRect{40, 38, 754, 1085}));
  EXPECT_TRUE(RbColumnLineXs(page).empty());
  page.Columns = 2;  // column width (794 - 80 - 20) / 2 = 347
  EXPECT_EQ(RbColumnLineXs(page), (std::vector<int>{387, 407}));
  page.Columns = 3;  // (794 - 80 - 40) / 3 = 224.67 -> 225
  EXPECT_EQ(RbColumnLineXs(page), (std::vector<int>{265, 285, 510, 530}));
}

}  // namespace
