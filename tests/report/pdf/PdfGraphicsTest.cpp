// The items the PDF filter makes of graphic controls: shapes with their fill and outline, the
// rule, text backgrounds, and pictures rendered per control kind with their display scales;
// the printer resolution read from the report's print device without a print job.
#include <gtest/gtest.h>

#include "BitmapGraphic.h"
#include "DataSet.h"
#include "Field.h"
#include "PrintDevice.h"
#include "controls/RbBackgroundShape.h"
#include "controls/RbDBImage.h"
#include "controls/RbImage.h"
#include "pdf/RbPDFDocumentFilter.h"
#include "pdf/RbPdfGraphics.h"
#include "controls/RbShape.h"
#include "layout/RbBandReport.h"
#include "RecordingPrintDevice.h"
#include "Streams.h"

namespace {

// One point per device unit keeps the expectations readable.
TRbPdfGraphicScale UnitScale(int printerDpi = 0) {
  TRbPdfGraphicScale scale;
  scale.Horz = scale.Vert = 1;
  scale.PrinterDpi = printerDpi;
  return scale;
}

std::unique_ptr<TBitmapGraphic> Picture(int w, int h, TColor color = clRed) {
  auto bitmap = std::make_unique<TBitmapGraphic>();
  bitmap->Bitmap().SetSize(w, h);
  bitmap->Bitmap().Canvas().Brush.Color = color;
  bitmap->Bitmap().Canvas().FillRect({0, 0, w, h});
  return bitmap;
}

struct ShapeLine {
  int code;
  bool fill;
  bool operator==(const ShapeLine&) const = default;
};

std::vector<ShapeLine> Shapes(const std::vector<TPDFItemRec>& items) {
  std::vector<ShapeLine> out;
  for (const auto& item : items) {
    EXPECT_EQ(item.Kind, pikShape);
    out.push_back({item.ShapeCode, item.Fill});
  }
  return out;
}

}  // namespace

TEST(PdfGraphics, ShapeKindsMapToShapeCodes) {
  const std::pair<TRbShapeType, int> cases[] = {
      {rbsRectangle, pscRectangle},       {rbsCircle, pscEllipse},          {rbsVertLine, pscVertLine},
      {rbsHorLine, pscHorzLine},          {rbsTopAndBottom, pscTopAndBottom}, {rbsRightAndLeft, pscLeftAndRight},
      {rbsRoundRect, pscRoundRect}};
  for (const auto& [kind, code] : cases) {
    TRbShape shape;
    shape.Shape = kind;
    TRbPDFShape pdfShape;
    pdfShape.ShapeType = kind;
    EXPECT_EQ(PdfGraphicItems(shape, 0, 0, UnitScale()).front().ShapeCode, code) << int(kind);
    EXPECT_EQ(PdfGraphicItems(pdfShape, 0, 0, UnitScale()).front().ShapeCode, code) << int(kind);
  }
}

TEST(PdfGraphics, AVisiblePenDrawsTheOutlineAgainOverTheFigure) {
  TRbShape shape;
  shape.SetBounds(0, 0, 80, 40);
  shape.Shape = rbsCircle;
  shape.Pen.Color = clRed;
  shape.Pen.Width = 2;
  shape.Brush.Color = clBlue;
  // Filled brush, visible pen: the filled figure, then its outline.
  auto items = PdfGraphicItems(shape, 10, 20, UnitScale());
  EXPECT_EQ(Shapes(items), (std::vector<ShapeLine>{{pscEllipse, true}, {pscEllipse, false}}));
  EXPECT_EQ(items[0].FillColor, clBlue);
  EXPECT_EQ(items[1].LineColor, clRed);
  EXPECT_DOUBLE_EQ(items[1].LineWidth, 2);
  EXPECT_DOUBLE_EQ(items[0].X, 10);
  EXPECT_DOUBLE_EQ(items[0].Y, 20);
  EXPECT_DOUBLE_EQ(items[0].Width, 80);
  EXPECT_DOUBLE_EQ(items[0].Height, 40);
  // Clear brush, visible pen: the outline twice.
  shape.Brush.Style = bsClear;
  EXPECT_EQ(Shapes(PdfGraphicItems(shape, 10, 20, UnitScale())),
            (std::vector<ShapeLine>{{pscEllipse, false}, {pscEllipse, false}}));
  // Filled brush, clear pen: only the filled figure.
  shape.Brush.Style = bsSolid;
  shape.Pen.Style = psClear;
  EXPECT_EQ(Shapes(PdfGraphicItems(shape, 10, 20, UnitScale())), (std::vector<ShapeLine>{{pscEllipse, true}}));
}

TEST(PdfGraphics, RuleAndTextBackgroundInPoints) {
  TRbPdfGraphicScale scale;  // 0.75 points per 96-dpi pixel
  TRbHRule rule;
  rule.SetBounds(0, 0, 200, 8);
  rule.Pen.Width = 4;
  rule.Pen.Color = clGreen;
  auto items = PdfGraphicItems(rule, 100, 40, scale);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].ShapeCode, pscHorzLine);
  EXPECT_FALSE(items[0].Fill);
  EXPECT_DOUBLE_EQ(items[0].X, 75);
  EXPECT_DOUBLE_EQ(items[0].Y, 30);
  EXPECT_DOUBLE_EQ(items[0].Width, 150);
  EXPECT_DOUBLE_EQ(items[0].Height, 6);
  EXPECT_DOUBLE_EQ(items[0].LineWidth, 3);
  EXPECT_EQ(items[0].LineColor, clGreen);
  rule.Pen.Style = psClear;  // draws nothing on the page either
  EXPECT_TRUE(PdfGraphicItems(rule, 100, 40, scale).empty());

  // A text control's background: its pixel bounds are device units.
  TRbBackgroundShape background;
  background.Brush.Color = clYellow;
  background.Pen.Style = psClear;
  background.TRbControl::SetBounds(40, 80, 120, 20);
  items = PdfGraphicItems(background, 40, 80, scale);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].ShapeCode, pscRectangle);
  EXPECT_TRUE(items[0].Fill);
  EXPECT_EQ(items[0].FillColor, clYellow);
  EXPECT_DOUBLE_EQ(items[0].Width, 90);
  EXPECT_DOUBLE_EQ(items[0].Height, 15);
}

TEST(PdfGraphics, PicturesRenderPerControlKind) {
  struct Case {
    const char* name;
    bool stretch, center;
    std::intptr_t tag;
    int pixelW, pixelH;
    double scaleX, scaleY;
  };
  // A 40 x 20 picture on a 100 x 60 control; the default printer has 600 dpi.
  const Case cases[] = {
      {"stretched", true, false, 0, 100, 60, 1, 1},
      {"own pixels scaled to the box", true, false, 999, 40, 20, 2.5, 3},
      {"unstretched, own pixels scaled", false, false, 999, 40, 20, 2.5, 3},
      {"printer pixels", false, false, 12345, 100, 10, 0.16, 0.16},  // 60 x 96/600 = 9.6
      {"natural size", false, false, 0, 100, 60, 1, 1},
      {"natural size centred", false, true, 0, 100, 60, 1, 1},
  };
  for (const Case& c : cases) {
    TRbImage image;
    image.SetBounds(0, 0, 100, 60);
    image.SetGraphic(Picture(40, 20).get());
    image.SetStretch(c.stretch);
    image.SetCenter(c.center);
    image.Tag = c.tag;
    const auto items = PdfGraphicItems(image, 10, 30, UnitScale(600));
    ASSERT_EQ(items.size(), 1u) << c.name;
    const TPDFItemRec& item = items[0];
    EXPECT_EQ(item.Kind, pikImage);
    EXPECT_EQ(item.PixelWidth, c.pixelW) << c.name;
    EXPECT_EQ(item.PixelHeight, c.pixelH) << c.name;
    EXPECT_DOUBLE_EQ(item.ScaleX, c.scaleX) << c.name;
    EXPECT_DOUBLE_EQ(item.ScaleY, c.scaleY) << c.name;
    EXPECT_DOUBLE_EQ(item.X, 10) << c.name;
    // Y is the lower edge; the picture's top lies at the control's top.
    EXPECT_DOUBLE_EQ(item.Y, 30 + c.pixelH * c.scaleY) << c.name;
    EXPECT_EQ(item.FilterNames, "/ASCII85Decode /LZWDecode");
  }
  // The report's background picture is stretched over its box, as the page shows it.
  TRbImage background;
  background.SetBounds(0, 0, 100, 60);
  background.SetGraphic(Picture(40, 20).get());
  TRbPdfGraphicScale pageScale = UnitScale();
  pageScale.PageBackground = &background;
  const auto stretched = PdfGraphicItems(background, 0, 0, pageScale);
  ASSERT_EQ(stretched.size(), 1u);
  EXPECT_EQ(stretched[0].PixelWidth, 100);
  EXPECT_EQ(stretched[0].PixelHeight, 60);
  EXPECT_DOUBLE_EQ(stretched[0].ScaleX, 1);
  // An image without a picture writes nothing (no white box over what lies beneath).
  TRbImage empty;
  EXPECT_TRUE(PdfGraphicItems(empty, 0, 0, UnitScale()).empty());
}

// A 200 x 100 picture in the memo field of the current record, on 600 x 600 controls.
class PdfDbPictures : public testing::Test {
protected:
  void SetUp() override {
    table = std::make_unique<TDataSet>("Pics");
    table->AddField("Picture", ftMemo);
    table->CreateDataSet();
    TMemoryStream bytes;
    Picture(200, 100, clBlue)->SaveToStream(bytes);
    table->AppendRecord({bytes.Bytes()});
    table->AppendRecord({std::string()});
    table->First();
  }
  template <class C>
  std::vector<TPDFItemRec> Items(std::function<void(C&)> setup) {
    C image;
    image.SetBounds(0, 0, 600, 600);
    image.DataSet = table.get();
    image.DataField = "Picture";
    setup(image);
    image.PrepareToPrint();
    return PdfGraphicItems(image, 0, 0, UnitScale());
  }
  std::unique_ptr<TDataSet> table;
};

TEST_F(PdfDbPictures, FittedSizesAndOffsets) {
  struct Case {
    const char* name;
    std::function<void(TRbGrDBImage&)> setup;
    double x, y, width, height;  // the shown box
  };
  const Case cases[] = {
      {"stretched", [](TRbGrDBImage& i) { i.Stretch = true; }, 0, 0, 600, 600},
      // 200/600 >= 100/600: the height follows the width, the picture moves down by half the rest.
      {"inside, proportional", [](TRbGrDBImage& i) { i.FitMode = fmInsideProp; }, 0, 150, 600, 300},
      {"keep width", [](TRbGrDBImage& i) { i.FitMode = fmKeepWidth; }, 0, 0, 600, 300},
      {"keep height", [](TRbGrDBImage& i) { i.FitMode = fmKeepHeight; }, 0, 0, 1200, 600},
      {"proportional", [](TRbGrDBImage& i) { i.FitMode = fmProportional; }, 0, 0, 1200, 600},
  };
  for (const Case& c : cases) {
    const auto items = Items<TRbGrDBImage>(c.setup);
    ASSERT_EQ(items.size(), 1u) << c.name;
    const TPDFItemRec& item = items[0];
    // Unclipped, the bitmap is the picture itself, scaled to the shown box.
    EXPECT_EQ(item.PixelWidth, 200) << c.name;
    EXPECT_EQ(item.PixelHeight, 100) << c.name;
    EXPECT_DOUBLE_EQ(item.X, c.x) << c.name;
    EXPECT_DOUBLE_EQ(item.Width * item.ScaleX, c.width) << c.name;
    EXPECT_DOUBLE_EQ(item.Height * item.ScaleY, c.height) << c.name;
    EXPECT_DOUBLE_EQ(item.Y, c.y + c.height) << c.name;
    EXPECT_DOUBLE_EQ(item.Y - item.Height * item.ScaleY, c.y) << c.name;
  }
  // The unstretched database picture fits inside keeping its proportions, undistorted.
  const auto items = Items<TRbDBImage>([](TRbDBImage&) {});
  ASSERT_EQ(items.size(), 1u);
  EXPECT_DOUBLE_EQ(items[0].ScaleX, 3);
  EXPECT_DOUBLE_EQ(items[0].ScaleY, 3);
  EXPECT_DOUBLE_EQ(items[0].Y, 150 + 300);
}

TEST_F(PdfDbPictures, AnEmptyFieldOrNoFieldWritesNothing) {
  table->Next();
  EXPECT_TRUE(Items<TRbDBImage>([](TRbDBImage& i) { i.Stretch = true; }).empty());
  table->First();
  EXPECT_TRUE(Items<TRbGrDBImage>([](TRbGrDBImage& i) { i.DataField = "Missing"; }).empty());
}

TEST(PdfGraphics, ThePrinterResolutionComesFromTheDeviceWithoutAJob) {
  TRecordingPrintDevice device;
  device.ResolutionX = 300;
  TRecordingPrintDevice* recorder = &device;
  TComponent form;
  auto* report = new TBandReport(&form);
  report->PlatformPrinter = recorder;
  {
    TRbPDFDocumentFilter filter("");
    filter.OwnerReport = report;
    filter.BeginExport(2100, 2970, TFont());
    filter.StartPage();
    TRbImage image;
    image.SetBounds(0, 0, 100, 100);
    image.SetGraphic(Picture(50, 50).get());
    image.Tag = 12345;
    filter.PutGraphic(&image, 0, 0);
    EXPECT_EQ(filter.PrinterDpi, 300);
    // 96 / 300 = 0.32 in both directions; the lower edge 7.68 points below the page's top (841).
    ASSERT_FALSE(filter.Document().Pages.back().GraphicsLines.empty());
    EXPECT_EQ(filter.Document().Pages.back().GraphicsLines[0], "q 24 0 0 7 0 833 cm");
    filter.EndExport();
  }
  for (const std::string& entry : recorder->Log) {
    EXPECT_EQ(entry.find("BeginDoc"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("Abort"), std::string::npos) << entry;
  }
  EXPECT_TRUE(recorder->Sheets().empty());
}
