// Report units: the conversion table, the Characters unit against the report font, the page's
// paper sizes, orientation, custom lengths and columns, the band size, the "Values" lists and
// the frame bar geometry.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Exceptions.h"
#include "layout/RbBandSize.h"
#include "layout/RbFrameGeometry.h"
#include "layout/RbPage.h"
#include "controls/RbPrintableSize.h"
#include "Reader.h"
#include "Streams.h"
#include "Writer.h"

namespace {

// MeasureInInches() yields a reference to a setting shared by the tests, and new size objects take
// their starting unit from it. Each test begins metric and the value found is put back afterwards.
class UnitsTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = MeasureInInches();
    MeasureInInches() = false;
  }
  void TearDown() override { MeasureInInches() = saved_; }
  bool saved_ = false;
};

// Stored values are tenths of a millimetre, so 254 is one inch. Pixels scale with resolution and
// zoom: 254 at 96 dpi and 40 % gives 254 / 254 * 96 * 0.4 = 38.4. Checking both directions catches
// a factor changed in only one of them.
TEST_F(UnitsTest, ConvertsEveryUnitBothWays) {
  TRbBandSize size;
  size.Resolution = 96;
  size.ReportFontSize = 10;
  struct Row {
    TRbUnit unit;
    bool horizontal;
    int zoom;
    double stored;
    double shown;
  } rows[] = {
      {TRbUnit::MM, true, 100, 2100, 210},
      {TRbUnit::Inches, false, 100, 254, 1},
      {TRbUnit::Pixels, true, 100, 254, 96},
      {TRbUnit::Pixels, true, 40, 254, 38.4},
      {TRbUnit::Pixels, false, 200, 127, 96},
      {TRbUnit::Characters, true, 100, 31.496062992, 1},
      {TRbUnit::Characters, false, 100, 57.204724409, 1},
      {TRbUnit::Native, true, 100, 123.4, 123.4},
  };
  for (const auto& row : rows) {
    size.Zoom = row.zoom;
    EXPECT_NEAR(size.ToUnits(row.unit, row.horizontal, row.stored), row.shown, 1e-9)
        << static_cast<int>(row.unit) << " zoom " << row.zoom;
    EXPECT_NEAR(size.FromUnits(row.unit, row.horizontal, row.shown), row.stored, 1e-9)
        << static_cast<int>(row.unit) << " zoom " << row.zoom;
  }
}

// The cell shrinks as the font size grows: 20 gives half the width of 10. The size acts as a
// divisor, hence the exception at 0.
TEST_F(UnitsTest, CharacterCellFollowsTheReportFont) {
  EXPECT_NEAR(CharacterCellWidth(10), 3.1496, 1e-4);
  EXPECT_NEAR(CharacterCellHeight(-10), 5.7205, 1e-4);  // the font size's sign is ignored
  EXPECT_NEAR(CharacterCellWidth(20), 3.1496 / 2, 1e-4);
  EXPECT_THROW(CharacterCellWidth(0), EZeroDivide);
}

TEST_F(UnitsTest, NewObjectsStartInTheLocaleUnit) {
  TRbBandSize metric;
  EXPECT_EQ(metric.ActiveUnits(), TRbUnit::MM);
  MeasureInInches() = true;
  TRbBandSize inches;
  EXPECT_EQ(inches.ActiveUnits(), TRbUnit::Inches);
  EXPECT_EQ(inches.UnitsAtCreation(), TRbUnit::Inches);
}

// Each temporary switch remembers the unit active before it, so calls nest: after Characters,
// Pixels, Pixels the first restore still lands on Pixels and the second on Characters.
TEST_F(UnitsTest, PixelsTemporarilyRestoresTheUnitsBefore) {
  TRbBandSize size;
  size.SelectUnits(TRbUnit::Characters);
  size.UsePixelsTemporarily();
  EXPECT_EQ(size.ActiveUnits(), TRbUnit::Pixels);
  size.UsePixelsTemporarily();
  size.RestoreUnits();
  EXPECT_EQ(size.ActiveUnits(), TRbUnit::Pixels);
  size.RestoreUnits();
  EXPECT_EQ(size.ActiveUnits(), TRbUnit::Characters);
  size.RestoreUnits();  // unbalanced: no change
  EXPECT_EQ(size.ActiveUnits(), TRbUnit::Characters);
}

// The stored list holds the length second and the width fourth: 2970 and 2100 for A4, 2794 and
// 2159 for Letter. The inch margins of 127 are half an inch.
TEST_F(UnitsTest, PageDefaultsMetricAndInches) {
  TRbPage metric;
  EXPECT_EQ(metric.PaperSize(), TRbPaperSize::A4);
  EXPECT_EQ(metric.StoredValues(), (std::vector<double>{100, 2970, 100, 2100, 100, 100, 0}));
  EXPECT_EQ(metric.Columns(), 1);
  EXPECT_TRUE(metric.Ruler());
  MeasureInInches() = true;
  TRbPage inches;
  EXPECT_EQ(inches.PaperSize(), TRbPaperSize::Letter);
  EXPECT_EQ(inches.ActiveUnits(), TRbUnit::Inches);
  EXPECT_EQ(inches.StoredValues(), (std::vector<double>{127, 2794, 127, 2159, 127, 127, 0}));
}

TEST_F(UnitsTest, PaperSizeAndOrientationSetWidthAndLength) {
  TRbPage page;
  page.SetOrientation(poLandscape);
  EXPECT_DOUBLE_EQ(page.Stored(TRbPage::WidthIx), 2970);
  EXPECT_DOUBLE_EQ(page.Stored(TRbPage::LengthIx), 2100);
  page.SetOrientation(poPortrait);
  EXPECT_DOUBLE_EQ(page.Stored(TRbPage::WidthIx), 2100);
  EXPECT_DOUBLE_EQ(page.Stored(TRbPage::LengthIx), 2970);
  // Default keeps the size; a table size keeps the user's units.
  page.SelectUnits(TRbUnit::Inches);
  page.SetPaperSize(TRbPaperSize::Default);
  EXPECT_DOUBLE_EQ(page.Stored(TRbPage::WidthIx), 2100);
  page.SetPaperSize(TRbPaperSize::Letter);
  EXPECT_EQ(page.ActiveUnits(), TRbUnit::Inches);
  EXPECT_NEAR(page.Width(), 8.5, 1e-12);
  EXPECT_NEAR(page.PageLength(), 11, 1e-12);
  EXPECT_EQ(page.PaperSize(), TRbPaperSize::Letter);
}

// On the A4 page the new lengths are silently ignored. The paper size must be Custom first; then
// 100 mm is stored as 1000.
TEST_F(UnitsTest, WidthAndLengthTakenOnlyOnACustomPage) {
  TRbPage page;
  page.SetLength(TRbPage::WidthIx, 100);
  page.SetLength(TRbPage::LengthIx, 100);
  EXPECT_DOUBLE_EQ(page.Width(), 210);
  EXPECT_DOUBLE_EQ(page.PageLength(), 297);
  page.SetPaperSize(TRbPaperSize::Custom);
  page.SetLength(TRbPage::WidthIx, 100);
  page.SetLength(TRbPage::LengthIx, 150);
  EXPECT_DOUBLE_EQ(page.Stored(TRbPage::WidthIx), 1000);
  EXPECT_DOUBLE_EQ(page.Stored(TRbPage::LengthIx), 1500);
  // A custom page keeps its size across orientation changes.
  page.SetOrientation(poLandscape);
  EXPECT_DOUBLE_EQ(page.Stored(TRbPage::WidthIx), 1000);
}

TEST_F(UnitsTest, ColumnsBelowOneAndUnchangedAreIgnored) {
  TRbPage page;
  int layouts = 0;
  page.LayoutBands = [&] { ++layouts; };
  // 1 is the current count, so it must not trigger a layout either.
  for (int columns : {0, -1, 1}) page.SetColumns(columns);
  EXPECT_EQ(page.Columns(), 1);
  EXPECT_EQ(layouts, 0);
  page.SetColumns(3);
  EXPECT_EQ(page.Columns(), 3);
  EXPECT_EQ(layouts, 1);
}

// Setting the stored values alone must not resize the report; AfterLoading does it once, with the
// whole list in place. The width is 2159 / 254 * 96 = 816 pixels, the length 4572 / 254 * 96 =
// 1728.
TEST_F(UnitsTest, StoredPageValuesApplyToTheReportPixelSize) {
  TRbPage page;
  page.SetPaperSize(TRbPaperSize::Custom);
  std::vector<std::pair<int, int>> sizes;
  page.ResizeReport = [&](int w, int h) { sizes.emplace_back(w, h); };
  const std::vector<double> values{127.0, 4572.0, 127.0, 2159.0, 127.0, 127.0, 0.0};
  page.SetStoredValues(values);
  EXPECT_TRUE(sizes.empty());
  page.AfterLoading();
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0], (std::pair<int, int>{816, 1728}));  // 8.5 x 18 inches at 96 dpi
  EXPECT_EQ(page.StoredValues(), values);
  EXPECT_DOUBLE_EQ(page.LeftMargin(), 12.7);
  // At 40 % zoom: 326.4 x 691.2 pixels, rounded.
  page.Zoom = 40;
  page.ApplyZoom();
  EXPECT_EQ(sizes.back(), (std::pair<int, int>{326, 691}));
}

// The reverse of ResizeReport: pixels become stored tenths, 192 / 96 * 254 = 508, but only on a
// custom page.
TEST_F(UnitsTest, ResizedCustomReportTakesThePixelSize) {
  TRbPage page;
  page.ReportResized(96, 192);  // A4: kept
  EXPECT_DOUBLE_EQ(page.Stored(TRbPage::WidthIx), 2100);
  page.SetPaperSize(TRbPaperSize::Custom);
  page.ReportResized(96, 192);
  EXPECT_DOUBLE_EQ(page.Stored(TRbPage::WidthIx), 254);
  EXPECT_DOUBLE_EQ(page.Stored(TRbPage::LengthIx), 508);
}

// The list is height, then width, whereas ResizeBand gets the width first: 2540 gives 960 pixels
// and 63.5 gives 24. SetHeight calls ResizeBand at once, without another AfterLoading.
TEST_F(UnitsTest, BandSizeValuesAndBounds) {
  TRbBandSize size;
  EXPECT_EQ(size.StoredValues(), (std::vector<double>{20, 40}));
  std::pair<int, int> bounds{-1, -1};
  size.ResizeBand = [&](int w, int h) { bounds = {w, h}; };
  size.SetStoredValues({63.5, 2540});
  size.AfterLoading();
  EXPECT_EQ(bounds, (std::pair<int, int>{960, 24}));
  size.SetHeight(10);  // mm
  EXPECT_DOUBLE_EQ(size.StoredHeight(), 100);
  EXPECT_EQ(bounds.second, 38);  // 37.795 pixels
}

// The end marker closes the property list and pairs with ReadListEnd in ReadFrom, so both helpers
// must keep the same order of calls.
void WriteTo(TRbUnitBase& object, TMemoryStream& stream) {
  TWriter writer(stream);
  writer.WriteProperties(object);
  writer.WriteListEnd();
}

void ReadFrom(TMemoryStream& stream, TRbUnitBase& object) {
  // The stream still stands behind the bytes just written.
  stream.SetPosition(0);
  TReader reader(stream);
  reader.ReadProperties(object);
  reader.ReadListEnd();
}

// Round trips for lists of seven, two and four values. The page also goes through AfterLoading, to
// show that values read from a stream give the same pixel size as values set directly.
TEST_F(UnitsTest, ValuesTravelThroughTheComponentStream) {
  TRbPage written;
  written.SetPaperSize(TRbPaperSize::Custom);
  written.SetStoredValues({127.0, 4572.0, 127.0, 2159.0, 127.0, 127.0, 0.0});
  TMemoryStream pageStream;
  WriteTo(written, pageStream);
  TRbPage read;
  std::pair<int, int> size{0, 0};
  read.ResizeReport = [&](int w, int h) { size = {w, h}; };
  ReadFrom(pageStream, read);
  EXPECT_EQ(read.StoredValues(), written.StoredValues());
  read.AfterLoading();
  EXPECT_EQ(size, (std::pair<int, int>{816, 1728}));

  TRbBandSize band;
  band.SetStoredValues({63.5, 1905});
  TMemoryStream bandStream;
  WriteTo(band, bandStream);
  TRbBandSize bandRead;
  ReadFrom(bandStream, bandRead);
  EXPECT_EQ(bandRead.StoredValues(), (std::vector<double>{63.5, 1905}));

  TRbPrintableSize control;
  control.SetStoredValues({63.5, 0.0, 127.0, 254.0});
  TMemoryStream controlStream;
  WriteTo(control, controlStream);
  TRbPrintableSize controlRead;
  ReadFrom(controlStream, controlRead);
  EXPECT_EQ(controlRead.StoredValues(), control.StoredValues());
}

// The expected values match widths in points of 1/72 inch, rounded: at 600 dpi width 1 is 600 / 72
// = 8.33, so 8, and width 2 is 16.67, so 17. Width 1 still gives one pixel at the tiny scale 0.01,
// 0 gives none, and -1 gives one pixel at both resolutions tried.
TEST(FrameGeometry, BarThickness) {
  const double dpi600 = 600 / 254.0;
  struct Row {
    double scale;
    int width;
    int expected;
  } rows[] = {
      {dpi600, 1, 8},  {dpi600, 2, 17}, {dpi600, 0, 0}, {dpi600, -1, 1},
      {96 / 254.0, -1, 1}, {0.01, 1, 1},  {96 / 254.0, 1, 1}, {96 / 254.0, 3, 4},
  };
  for (const auto& row : rows)
    EXPECT_EQ(RbFrameBarThickness(row.scale, row.width), row.expected)
        << row.scale << " " << row.width;
}

// Bars come in the order top, bottom, left, right and lie inside the rectangle. With thickness 8
// the top bar ends at 20 + 8 = 28 and the bottom one starts at 70 - 8 = 62; the side bars keep the
// full height, so the corners overlap.
TEST(FrameGeometry, BarsAlongTheSetSides) {
  const TRbFrameBar r{10, 20, 110, 70};
  const double dpi600 = 600 / 254.0;
  TRbFrameSides all{true, true, true, true};
  EXPECT_EQ(RbFrameBars(r, all, dpi600, dpi600, 1),
            (std::vector<TRbFrameBar>{{10, 20, 110, 28}, {10, 62, 110, 70}, {10, 20, 18, 70},
                                      {102, 20, 110, 70}}));
  TRbFrameSides left{false, false, true, false};
  EXPECT_EQ(RbFrameBars(r, left, 1.0, dpi600, -1), (std::vector<TRbFrameBar>{{10, 20, 11, 70}}));
  // Width 0 returns an empty list rather than bars of zero thickness.
  EXPECT_TRUE(RbFrameBars(r, all, dpi600, dpi600, 0).empty());
}

}  // namespace
