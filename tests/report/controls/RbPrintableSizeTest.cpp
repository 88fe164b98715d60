// The printable control's size: its "Values" list against pixel bounds, the parent zoom,
// alignment to the band, the bounds read from a stored form and the enabled rule.
#include <gtest/gtest.h>

#include <vector>

#include "controls/RbPrintableSize.h"

namespace {

TEST(PrintableSize, ValuesAndPixelBounds) {
  TRbPrintableSize size;
  EXPECT_EQ(size.StoredValues(), (std::vector<double>{10, 10, 10, 10}));
  TRbPixelBounds bounds;
  size.SetControlBounds = [&](const TRbPixelBounds& b) { bounds = b; };
  // 24 pixels high, 96 wide, at left 0 and top 48 (96 dpi).
  size.SetStoredValues({63.5, 0.0, 127.0, 254.0});
  size.AfterLoading();
  EXPECT_EQ(bounds, (TRbPixelBounds{0, 48, 96, 24}));
  size.SelectUnits(TRbUnit::MM);
  size.Set(TRbPrintableSize::LeftIx, 25.4);
  EXPECT_DOUBLE_EQ(size.Stored(TRbPrintableSize::LeftIx), 254);
  EXPECT_EQ(bounds.Left, 96);
  size.Zoom = 50;
  size.ApplyZoom();
  EXPECT_EQ(bounds, (TRbPixelBounds{48, 24, 48, 12}));
}

TEST(PrintableSize, PixelsReadScaledByTheParentPanelZoom) {
  TRbPrintableSize size;
  size.SetStoredValues({254, 0, 0, 254});
  size.SelectUnits(TRbUnit::Pixels);
  EXPECT_DOUBLE_EQ(size.Width(), 96);
  size.ParentPanelZoom = 50;
  EXPECT_DOUBLE_EQ(size.Width(), 48);
  size.SelectUnits(TRbUnit::MM);
  EXPECT_DOUBLE_EQ(size.Width(), 25.4);  // only the pixel unit is scaled
}

TEST(PrintableSize, AlignmentToTheBand) {
  struct Row {
    TAlignment alignment;
    bool onBand;
    int expected;
  } rows[] = {
      {taLeftJustify, true, 0}, {taRightJustify, true, 640}, {taCenter, true, 320},
      {taLeftJustify, false, 0}, {taRightJustify, false, 17}, {taCenter, false, 17},
  };
  for (const auto& row : rows)
    EXPECT_EQ(RbAlignedLeft(row.alignment, row.onBand, 720, 80, 17), row.expected)
        << row.alignment << " " << row.onBand;
  EXPECT_EQ(RbAlignedLeft(taCenter, true, 80, 87, 0), -3);  // halves truncate toward zero
}

TEST(PrintableSize, LoadedPixelBoundsFillZeroValues) {
  EXPECT_EQ(RbLoadedBounds({0, 10, 96, 0}, {48, 20, 0, 24}), (TRbPixelBounds{48, 10, 96, 24}));
  EXPECT_EQ(RbLoadedBounds({0, 0, 0, 0}, {0, 0, 0, 0}), (TRbPixelBounds{0, 0, 0, 0}));
}

TEST(PrintableSize, InvisibleControlCountsAsEnabled) {
  EXPECT_TRUE(RbCountsAsEnabled(true, true));
  EXPECT_TRUE(RbCountsAsEnabled(false, false));
  EXPECT_FALSE(RbCountsAsEnabled(false, true));
}

}  // namespace
