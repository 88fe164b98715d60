// Shapes, rules and pictures printed through a report run onto the recording print device
// (600 dpi): the device calls each kind makes, what reaches an export filter, and a picture's
// trip through the component stream.
#include <gtest/gtest.h>

#include <filesystem>

#include "BitmapGraphic.h"
#include "DataSet.h"
#include "controls/RbDBImage.h"
#include "controls/RbImage.h"
#include "controls/RbShape.h"
#include "xls/RbXLSFilter.h"
#include "ReportFixture.h"
#include "Reader.h"
#include "Streams.h"
#include "Writer.h"
#include "PrivateTempFolder.h"
#include <unistd.h>

namespace {

// The fixture puts its controls on one title band, so a run prints them once, on the first sheet.
// A test adds its controls first, then calls RunReport, and reads the sheet afterwards.
class ShapeReport : public rbtest::ReportFixture {
public:
  void SetUp() override {
    ReportFixture::SetUp();
    band = Band(rbTitle, "Title", 300);
  }
  // The form is handed to the constructor and the tests do not delete the control themselves.
  // Sizes are layout units of a tenth of a millimetre, so 254 are one inch, and positions count
  // from the band's corner, not from the page's.
  template <class C>
  C* Add(double left, double top, double width, double height) {
    auto* control = new C(form.get());
    control->SetParent(band);
    control->Size().Set(TRbPrintableSize::LeftIx, left);
    control->Size().Set(TRbPrintableSize::TopIx, top);
    control->Size().Set(TRbPrintableSize::WidthIx, width);
    control->Size().Set(TRbPrintableSize::HeightIx, height);
    return control;
  }
  // The calls of the first sheet drawn with a pen of this colour.
  std::vector<TCanvasCall> Calls(const std::string& name, TColor pen) const {
    std::vector<TCanvasCall> out;
    // The first sheet exists once a run has opened a page, so this is for use after RunReport. The
    // calls keep their recorded order, which lets a test compare the two lines of a paired shape.
    for (const auto& call : recorder->Sheets()[0]->CallsNamed(name))
      if (call.Pen.Color == pen) out.push_back(call);
    return out;
  }
  // Expected positions go through the printer's own conversion, so whole device pixels are
  // compared with the rounding the printer applies.
  int X(double x) const { return printer->HorzPos(x); }
  int Y(double y) const { return printer->VertPos(y); }
  TRbBand* band = nullptr;
  // The band starts at the page's top and left margins (100 each).
  static constexpr double kTop = 100, kLeft = 100;
};

// Remembers the controls it is handed.
class GraphicLog : public TRbXLSFilter {
public:
  using TRbXLSFilter::TRbXLSFilter;
  // The base class is not called, so its own handling of the graphic does not run and the
  // hand-over is just noted, in order.
  void PutGraphic(TRbPrintable* control, double x, double y) override {
    handed.push_back({control, x, y});
  }
  struct Handed {
    TRbPrintable* control;
    double x, y;
  };
  std::vector<Handed> handed;
};

// The canvas gets its size before the fill. Callers pass get() of the returned temporary, which is
// destroyed at the end of that statement, so the tests rest on the receiving control keeping a
// copy of its own.
std::unique_ptr<TBitmapGraphic> ShapeBitmap(int w, int h, TColor color) {
  auto bitmap = std::make_unique<TBitmapGraphic>();
  bitmap->Bitmap().SetSize(w, h);
  bitmap->Bitmap().Canvas().Brush.Color = color;
  bitmap->Bitmap().Canvas().FillRect({0, 0, w, h});
  return bitmap;
}

}  // namespace

// The shapes all lie on the same spot. Four of the kinds draw with the same "Line" call, so the
// pen colour is what tells one shape's calls from another's, and a new case needs a colour of its
// own.
TEST_F(ShapeReport, ShapeKindsDrawInDevicePixels) {
  struct Case {
    TRbShapeType kind;
    TColor pen;
    std::string call;
    std::vector<std::vector<double>> layout;  // layout points x1, y1, x2, y2 per call
  };
  // The margins are added by hand: the box runs from 200, 120 to 400, 140 in layout units. The
  // horizontal line is therefore expected at 130 and the vertical one at 300.
  const double L = kLeft + 100, T = kTop + 20, W = 200, H = 20;
  const std::vector<Case> cases{
      {rbsRectangle, clRed, "Rectangle", {{L, T, L + W, T + H}}},
      {rbsCircle, clGreen, "Ellipse", {{L, T, L + W, T + H}}},
      // 20 units high: the line lies 10 units below the top.
      {rbsHorLine, clBlue, "Line", {{L, T + 10, L + W, T + 10}}},
      {rbsVertLine, clYellow, "Line", {{L + 100, T, L + 100, T + H}}},
      {rbsTopAndBottom, clFuchsia, "Line", {{L, T, L + W, T}, {L, T + H, L + W, T + H}}},
      {rbsRightAndLeft, clAqua, "Line", {{L, T, L, T + H}, {L + W, T, L + W, T + H}}},
  };
  for (const auto& c : cases) {
    auto* shape = Add<TRbShape>(100, 20, W, H);
    shape->Shape = c.kind;
    shape->Pen.Color = c.pen;
  }
  auto* round = Add<TRbShape>(100, 20, W, H);
  round->Shape = rbsRoundRect;
  round->Pen.Color = clMaroon;
  round->RoundFactor = 0.25f;
  // SetBounds takes screen pixels, unlike Add, which gives the corner computation below a width of
  // exactly 65.
  round->SetBounds(round->Left(), round->Top(), 65, round->Height());
  report->RunReport();
  for (const auto& c : cases) {
    std::vector<std::vector<int>> got;
    // Comparing whole lists checks the number and order of the calls too: the top line before the
    // bottom one, the left before the right.
    for (const auto& call : Calls(c.call, c.pen)) got.push_back(call.Args);
    std::vector<std::vector<int>> expected;
    for (const auto& p : c.layout) expected.push_back({X(p[0]), Y(p[1]), X(p[2]), Y(p[3])});
    EXPECT_EQ(got, expected) << "kind " << int(c.kind);
  }
  // The corner: 65 screen pixels x 0.25, truncated, taken as device pixels.
  const auto rounds = Calls("RoundRect", clMaroon);
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0].Args[4], 16);
  EXPECT_EQ(rounds[0].Args[5], 16);
}

TEST_F(ShapeReport, DisabledShapesAndPdfRoundRectanglesDrawNothing) {
  auto* off = Add<TRbShape>(0, 0, 100, 100);
  off->Pen.Color = clRed;
  off->SetEnabled(false);
  auto* pdfRound = Add<TRbPDFShape>(0, 0, 100, 100);
  pdfRound->ShapeType = rbsRoundRect;
  pdfRound->Pen.Color = clGreen;
  // This shape keeps its default ShapeType and must give one Rectangle. Without it the empty
  // results for the other two could also mean that the band was not printed at all.
  auto* pdfRect = Add<TRbPDFShape>(0, 0, 100, 100);
  pdfRect->Pen.Color = clBlue;
  report->RunReport();
  // Both colours are looked up under four call names, so a shape that came out as a different kind
  // would be noticed as well.
  for (const std::string name : {"Rectangle", "RoundRect", "Line", "Ellipse"}) {
    EXPECT_TRUE(Calls(name, clRed).empty()) << name;
    EXPECT_TRUE(Calls(name, clGreen).empty()) << name;
  }
  EXPECT_EQ(Calls("Rectangle", clBlue).size(), 1u);
}

TEST_F(ShapeReport, WhileExportingOnlyTheSpreadsheetsShareIsHandedOver) {
  auto* shape = Add<TRbShape>(50, 30, 100, 100);
  auto* rule = Add<TRbHRule>(0, 0, 100, 10);
  rule->Pen.Color = clRed;
  auto* pdfShape = Add<TRbPDFShape>(0, 0, 100, 10);
  // The image has no picture, yet it is expected among the controls handed to the filter.
  auto* image = Add<TRbImage>(0, 0, 100, 100);
  const std::string path = (testsupport::ProgramTempPath("sarnix_shapes.xls")).string();
  {
    // The block ends the filter's life before the file at its path is removed.
    GraphicLog filter(path);
    filter.OwnerReport = report;
    report->ExportFilter = &filter;
    report->Exporting = true;
    // With drawing to the canvas off, the red rule must leave no line on the sheet. The sheet
    // itself still exists, as the check after the block reads it through Calls.
    report->DrawToCanvas = false;
    report->RunReport();
    std::vector<TRbPrintable*> handed;
    for (const auto& h : filter.handed) handed.push_back(h.control);
    // The rule and the PDF shape go to the PDF filter only.
    EXPECT_EQ(handed, (std::vector<TRbPrintable*>{shape, image}));
    ASSERT_FALSE(filter.handed.empty());
    // The filter receives device pixels on the page, not offsets within the band: layout 100 + 50
    // across and 100 + 30 down, converted by the printer.
    EXPECT_EQ(filter.handed[0].x, X(kLeft + 50));
    EXPECT_EQ(filter.handed[0].y, Y(kTop + 30));
  }
  std::filesystem::remove(path);
  EXPECT_TRUE(Calls("Line", clRed).empty());
  (void)pdfShape;
}

TEST_F(ShapeReport, APictureAtNaturalSizeIsOneInchPerNinetySixPixelsClippedToTheBox) {
  auto* natural = Add<TRbImage>(0, 0, 100, 100);
  natural->SetGraphic(ShapeBitmap(96, 96, clRed).get());
  auto* centred = Add<TRbImage>(500, 0, 400, 300);
  centred->SetGraphic(ShapeBitmap(96, 96, clRed).get());
  centred->SetCenter(true);
  auto* stretched = Add<TRbImage>(1000, 0, 100, 50);
  stretched->SetGraphic(ShapeBitmap(96, 96, clRed).get());
  stretched->SetStretch(true);
  report->RunReport();
  const auto& calls = recorder->Sheets()[0]->Calls();
  std::vector<std::vector<int>> draws;
  std::vector<TRect> clips;
  // Follows the clip in force while walking the calls, so each DrawBitmap is paired with the
  // rectangle set before it. An empty rectangle means no clip was active.
  TRect clip;
  for (const auto& call : calls) {
    if (call.Name == "SetClip") clip = {call.Args[0], call.Args[1], call.Args[2], call.Args[3]};
    if (call.Name == "ResetClip") clip = {};
    if (call.Name == "DrawBitmap") {
      draws.push_back(call.Args);
      clips.push_back(clip);
    }
  }
  ASSERT_EQ(draws.size(), 3u);
  // 254 units at 600 dpi are 600 device pixels.
  EXPECT_EQ(draws[0], (std::vector<int>{X(kLeft), Y(kTop), X(kLeft) + 600, Y(kTop) + 600}));
  EXPECT_EQ(clips[0], (TRect{X(kLeft), Y(kTop), X(kLeft + 100), Y(kTop + 100)}));
  // The free space is halved in whole pixels. A box 400 wide is about 945 pixels, which gives dx =
  // 172, and one 300 high is about 709, which gives dy = 54.
  const int dx = (printer->HorzSize(400) - 600) / 2, dy = (printer->VertSize(300) - 600) / 2;
  EXPECT_EQ(draws[1], (std::vector<int>{X(kLeft + 500) + dx, Y(kTop) + dy, X(kLeft + 500) + dx + 600,
                                        Y(kTop) + dy + 600}));
  // Stretching fills the box without regard to the aspect: the square bitmap comes out twice as
  // wide as high.
  EXPECT_EQ(draws[2], (std::vector<int>{X(kLeft + 1000), Y(kTop), X(kLeft + 1100), Y(kTop + 50)}));
}

TEST(RbImage, AutoSizeAndThePictureThroughTheStream) {
  TRbImage image;
  EXPECT_EQ(image.Width(), 105);
  // AutoSize is on before the picture arrives, so SetGraphic resizes the control, one screen pixel
  // per bitmap pixel: the width goes from 105 to 30.
  image.SetAutoSize(true);
  image.SetGraphic(ShapeBitmap(30, 20, clBlue).get());
  EXPECT_EQ(image.Width(), 30);
  EXPECT_EQ(image.Height(), 20);

  TMemoryStream stream;
  RbWritePicture(stream, image.Picture());
  // Writing leaves the position at the end, so the stream is rewound before it is read.
  stream.SetPosition(0);
  TPicture back;
  RbReadPicture(stream, back);
  ASSERT_NE(back.Graphic(), nullptr);
  EXPECT_EQ(back.Graphic()->ClassName(), image.Picture().Graphic()->ClassName());
  EXPECT_EQ(back.Width(), 30);
  EXPECT_EQ(back.Height(), 20);
  // The cast relies on the class compared above. Reading a pixel shows that the contents came back
  // and not just the size.
  EXPECT_EQ(static_cast<TBitmapGraphic*>(back.Graphic())->Bitmap().Canvas().Pixels(5, 5), clBlue);

  // An unknown class is refused and leaves the picture as it was.
  TMemoryStream bad;
  // The first byte is the length of the class name that follows, 5 for "TNope".
  const std::string tag = "\x05TNope";
  bad.WriteBuffer(tag.data(), static_cast<std::int64_t>(tag.size()));
  bad.SetPosition(0);
  EXPECT_ANY_THROW(RbReadPicture(bad, back));
  EXPECT_EQ(back.Width(), 30);
}

// Pictures from a memo field: a 200 x 100 bitmap (and an empty record) in the table "Pics".
class DbImageReport : public ShapeReport {
public:
  // The base fixture comes first because it makes the report and the band that Image adds controls
  // to.
  void SetUp() override {
    ShapeReport::SetUp();
    pics = std::make_unique<TDataSet>("Pics");
    pics->AddField("Picture", ftMemo);
    pics->CreateDataSet();
    TMemoryStream bytes;
    // The field holds the bitmap in its saved form, as raw bytes in a string, so the image control
    // has to decode it when it prints.
    ShapeBitmap(200, 100, clRed)->SaveToStream(bytes);
    pics->AppendRecord({bytes.Bytes()});
    pics->AppendRecord({std::string()});
    // Appending moves on to the new record, so the cursor is put back on the bitmap. A test that
    // wants the empty record calls Next.
    pics->First();
  }
  template <class C>
  C* Image(double left) {
    auto* image = Add<C>(left, 0, 254, 254);  // 600 x 600 device pixels
    // The control gets a plain pointer, while the fixture keeps the ownership of the table.
    image->DataSet = pics.get();
    image->DataField = "Picture";
    return image;
  }
  std::vector<std::vector<int>> Draws() const {
    std::vector<std::vector<int>> draws;
    for (const auto& call : recorder->Sheets()[0]->CallsNamed("DrawBitmap")) draws.push_back(call.Args);
    return draws;
  }
  std::unique_ptr<TDataSet> pics;
};

TEST_F(DbImageReport, FitModesKeepASideOrFitInsideInDevicePixels) {
  struct Case {
    TFitMode mode;
    bool center;
    double left;
  };
  // The boxes are 300 units apart but a picture with its height kept is 1200 pixels, or 508 units,
  // wide. The drawings overlap, which does no harm because the recorded arguments are compared,
  // not the pixels.
  const std::vector<Case> cases{{fmKeepWidth, false, 0},
                                {fmKeepHeight, false, 300},
                                {fmProportional, false, 600},
                                {fmInsideProp, false, 900},
                                {fmKeepHeight, true, 1200}};
  for (const auto& c : cases) {
    auto* image = Image<TRbGrDBImage>(c.left);
    image->FitMode = c.mode;
    // Center matters where the picture is wider than its box: (600 - 1200) / 2 moves it 300 pixels
    // to the left, while without Center it starts at the box's left edge. The fmInsideProp case
    // gets its (600 - 300) / 2 = 150 without Center.
    image->Center = c.center;
  }
  report->RunReport();
  auto at = [&](double left, int dx, int dy, int w, int h) {
    const int x = X(kLeft + left) + dx, y = Y(kTop) + dy;
    return std::vector<int>{x, y, x + w, y + h};
  };
  const std::vector<std::vector<int>> expected{
      at(0, 0, 0, 600, 300),      // the width kept, the height follows the aspect 2
      at(300, 0, 0, 1200, 600),   // the height kept
      at(600, 0, 0, 1200, 600),   // 200/600 is not below 100/600: the height is kept
      at(900, 0, 150, 600, 300),  // inside the box, centred vertically
      at(1200, -300, 0, 1200, 600)};
  EXPECT_EQ(Draws(), expected);
}

TEST_F(DbImageReport, AnEmptyFieldFillsWithStretchAndDrawsNothingWithout) {
  // Moves to the record whose field is an empty string.
  pics->Next();
  auto* stretched = Image<TRbDBImage>(0);
  stretched->Stretch = true;
  stretched->SetColor(clLime);
  auto* plain = Image<TRbGrDBImage>(500);
  plain->SetColor(clTeal);
  report->RunReport();
  EXPECT_TRUE(Draws().empty());
  std::vector<std::vector<int>> fills;
  // Other fills on the sheet are passed over by colour. A teal one would end up in the list and
  // fail the comparison, which is how the control without Stretch is checked.
  for (const auto& call : recorder->Sheets()[0]->CallsNamed("FillRect"))
    if (call.Color == clLime || call.Color == clTeal) fills.push_back(call.Args);
  EXPECT_EQ(fills, (std::vector<std::vector<int>>{{X(kLeft), Y(kTop), X(kLeft + 254), Y(kTop + 254)}}));
}

TEST_F(DbImageReport, ANaturalSizePictureIsCentredAndClipped) {
  // Neither Stretch nor a centring option is set, so this checks what the control does by default.
  Image<TRbDBImage>(0);
  report->RunReport();
  // 200 x 100 screen pixels are 1250 x 625 device pixels, centred on the 600-pixel box.
  const int dx = (printer->HorzSize(254) - 1250) / 2, dy = (printer->VertSize(254) - 625) / 2;
  // Both offsets are negative because the picture is larger than its box: (600 - 1250) / 2 = -325,
  // and (600 - 625) / 2 = -12, as integer division drops the half towards zero.
  const int x = X(kLeft) + dx, y = Y(kTop) + dy;
  EXPECT_EQ(Draws(), (std::vector<std::vector<int>>{{x, y, x + 1250, y + 625}}));
}

TEST(RbImage, ThePictureTravelsThroughTheComponentStream) {
  TRbImage written;
  written.SetCenter(true);
  written.SetGraphic(ShapeBitmap(12, 8, clNavy).get());
  TMemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteProperties(written);
    // The end mark closes the property list. ReadListEnd below consumes it, so the two must stay
    // paired.
    writer.WriteListEnd();
  }
  stream.SetPosition(0);
  TRbImage read;
  TReader reader(stream);
  reader.ReadProperties(read);
  reader.ReadListEnd();
  EXPECT_TRUE(read.Center());
  ASSERT_NE(read.Picture().Graphic(), nullptr);
  EXPECT_EQ(read.Picture().Width(), 12);
  EXPECT_EQ(read.Picture().Height(), 8);
  EXPECT_EQ(static_cast<TBitmapGraphic*>(read.Picture().Graphic())->Bitmap().Canvas().Pixels(3, 3), clNavy);

  // Without a picture nothing is stored and nothing is read.
  TRbImage empty;
  TMemoryStream emptyStream;
  {
    TWriter writer(emptyStream);
    writer.WriteProperties(empty);
    writer.WriteListEnd();
  }
  // Property names stand in the stream as readable text, so searching the raw bytes shows whether
  // the picture was stored.
  EXPECT_EQ(emptyStream.Bytes().find("Picture.Data"), std::string::npos);
}

TEST(RbShape, KindFactorAndAdjustTravelThroughTheComponentStream) {
  TRbShape written;
  written.Shape = rbsRoundRect;
  // 0.25 has an exact binary form, so nothing is lost to rounding on the way through the stream.
  written.RoundFactor = 0.25f;
  written.VertAdjust = 3;
  TMemoryStream stream;
  {
    TWriter writer(stream);
    writer.WriteProperties(written);
    writer.WriteListEnd();
  }
  stream.SetPosition(0);
  TRbShape read;
  TReader reader(stream);
  reader.ReadProperties(read);
  reader.ReadListEnd();
  EXPECT_EQ(read.Shape, rbsRoundRect);
  EXPECT_FLOAT_EQ(read.RoundFactor, 0.25f);
  EXPECT_EQ(read.VertAdjust, 3);
}
