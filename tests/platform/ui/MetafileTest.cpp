// The metafile recorder and player: every primitive recorded and played back pixel for pixel
// like direct drawing, the header, texts, streams of several metafiles and damaged input.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <functional>

#include "Bitmap.h"
#include "CanvasGeometry.h"
#include "Canvas.h"
#include "EmfFormat.h"
#include "Exceptions.h"
#include "Metafile.h"
#include "MetafileCanvas.h"
#include "MetafileWalker.h"
#include "Picture.h"
#include "Streams.h"
#include "UiExceptions.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

// Scenes are recorded by Record, drawn back by Played and drawn straight onto a bitmap by Direct,
// and SameImage compares the two results. The scene list is shared, and several tests pick an
// entry by its position in it. Other tests read the recorded bytes at fixed offsets in the header
// and the records, or step through them with TMetafileWalker. The tests look at a recording after
// its canvas has been closed or destroyed, which is why the canvas lives in Record or in a block
// of its own. The expected frame and scaling numbers follow from this picture size.
constexpr int W = 160, H = 120;

using Scene = std::function<void(TCanvas&)>;

QImage Direct(const Scene& scene) {
  TBitmap bmp(W, H);
  scene(bmp.Canvas());
  // Played converts to the same format, so SameImage reads like pixels whatever format the bitmap
  // itself keeps.
  return bmp.Image().convertToFormat(QImage::Format_RGB32);
}

// The size is set before the canvas exists; a metafile without one takes its frame from the
// drawing's bounds instead. There is no call to Close: the canvas goes out of scope on return, and
// that must finish the recording, since callers use mf straight afterwards.
void Record(TMetafile& mf, const Scene& scene, const std::string& description = "") {
  mf.SetWidth(W);
  mf.SetHeight(H);
  TMetafileCanvas canvas(mf, "Kelvra", description);
  scene(canvas);
}

// The target rectangle is the whole bitmap. With the default size the picture is played one to
// one, which the pixel comparison with Direct needs.
QImage Played(const TMetafile& mf, int w = W, int h = H) {
  TBitmap bmp(w, h);
  mf.Draw(bmp.Canvas(), {0, 0, w, h});
  return bmp.Image().convertToFormat(QImage::Format_RGB32);
}

::testing::AssertionResult SameImage(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
  int differ = 0;
  QPoint first;
  // The top byte is masked off, so only colour counts. The increment comes last in the condition
  // and runs just for differing pixels, so differ is their number and first is the first one in
  // row order.
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) && differ++ == 0) first = {x, y};
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differ << " pixels differ, first at (" << first.x() << ", " << first.y()
                                       << "): " << std::hex << a.pixel(first) << " vs " << b.pixel(first);
}

struct NamedScene {
  const char* name;
  Scene draw;
};

// Tests use entries 0, 1, 2 and 5 by index, so new scenes belong at the end. Entry 0 matters most,
// because the header test expects the bounds of that very drawing.
const std::vector<NamedScene>& Scenes() {
  static const std::vector<NamedScene> scenes{
      {"lines and pen styles",
       [](TCanvas& c) {
         c.MoveTo(5, 5);
         c.LineTo(150, 20);
         c.LineTo(10, 100);
         c.Pen.Style = psDash;
         c.Pen.Color = clRed;
         // With an opaque background the gaps of the dashed line are painted yellow. The dotted
         // line below is drawn transparent and leaves its gaps alone, so both modes must survive
         // recording.
         c.BkMode = bkOpaque;
         c.BkColor = clYellow;
         c.MoveTo(10, 60);
         c.LineTo(150, 60);
         c.Pen.Style = psDot;
         c.BkMode = bkTransparent;
         // No MoveTo comes first: the line starts at (150, 60), where the dashed one ended, so
         // this also checks that the current position is carried on.
         c.LineTo(150, 110);
         c.Pen = TPen{clBlue, 4, psSolid, pmCopy};
         c.MoveTo(20, 80);
         c.LineTo(120, 115);
         c.Pen = TPen{clBlack, 1, psSolid, pmXor};
         c.MoveTo(0, 30);
         c.LineTo(160, 30);
       }},
      {"rectangles, fills and frames",
       [](TCanvas& c) {
         c.Brush.Color = clLime;
         c.Rectangle(10, 10, 60, 50);
         c.Brush.Style = bsDiagCross;
         c.Brush.Color = clNavy;
         c.BkColor = clSilver;
         c.Rectangle(70, 10, 150, 50);
         c.Brush.Style = bsSolid;
         c.Brush.Color = clFuchsia;
         c.FillRect({5, 60, 50, 110});
         c.Brush.Style = bsHorizontal;
         c.BkMode = bkTransparent;
         c.FillRect({55, 60, 100, 110});
         c.Brush.Style = bsSolid;
         c.Brush.Color = clTeal;
         c.FrameRect({105, 60, 150, 110});
         // A clear brush leaves just the outline. Without it this rectangle, which surrounds the
         // others, would paint over everything drawn before.
         c.Brush.Style = bsClear;
         c.Rectangle(2, 2, 158, 118);
       }},
      {"ellipse, round rectangle, arc and pie",
       [](TCanvas& c) {
         c.Brush.Color = clAqua;
         c.Ellipse(5, 5, 70, 55);
         c.Pen.Color = clMaroon;
         c.RoundRect(80, 5, 155, 55, 20, 14);
         // The first four numbers are the box of the ellipse. The last four are two points whose
         // directions from its centre mark where the curve starts and ends; they need not lie on
         // the curve.
         c.Arc(5, 60, 75, 115, 70, 60, 5, 100);
         c.Brush.Color = clOlive;
         c.Pie(80, 60, 150, 115, 150, 90, 110, 60);
       }},
      {"polylines and polygons",
       [](TCanvas& c) {
         c.Polyline({{5, 5}, {50, 40}, {90, 10}, {150, 60}});
         c.Brush.Color = clRed;
         c.Pen.Color = clGreen;
         c.Polygon({{10, 110}, {60, 50}, {110, 110}});
         c.Brush.Style = bsFDiagonal;
         c.Polygon({{100, 60}, {155, 70}, {140, 115}, {90, 100}});
       }},
      {"pixels and clipping",
       [](TCanvas& c) {
         // The last step, i = 39, sets (122, 44) to RGB(234, 21, 128), so positions stay inside
         // the picture and the colour parts within 0 to 255.
         for (int i = 0; i < 40; ++i) c.SetPixel(5 + i * 3, 5 + i, RGB(i * 6, 255 - i * 6, 128));
         c.IntersectClipRect({30, 30, 120, 90});
         c.Brush.Color = clBlue;
         c.FillRect({0, 0, 160, 120});
         // Clips add up: {30, 30, 120, 90} cut with {50, 0, 100, 120} leaves {50, 30, 100, 90},
         // and the yellow ellipse shows only there. After ResetClip the diagonal must cross the
         // whole picture again.
         c.IntersectClipRect({50, 0, 100, 120});
         c.Brush.Color = clYellow;
         c.Ellipse(0, 0, 160, 120);
         c.ResetClip();
         c.MoveTo(0, 119);
         c.LineTo(159, 0);
       }},
      {"text",
       [](TCanvas& c) {
         c.Font.Name = "Arial";
         c.Font.SetSize(12);
         c.Font.Color = clNavy;
         c.BkMode = bkTransparent;
         c.TextOut(5, 5, "Yield locus");
         c.Font.Style = fsBold | fsUnderline;
         c.BkMode = bkOpaque;
         c.Brush.Color = clYellow;
         c.TextOut(5, 30, "σ1 = 12.5 kPa");
         c.Font.Style = 0;
         // Orientation is in tenths of a degree, so 900 is a quarter turn and the text runs
         // upwards from its start. It is set back to 0 before the next texts.
         c.Font.Orientation = 900;
         c.BkMode = bkTransparent;
         c.TextOut(140, 110, "Rotated");
         c.Font.Orientation = 0;
         c.Font.Name = "Times New Roman";
         c.Brush.Color = clSilver;
         c.BkMode = bkOpaque;
         c.TextRect({5, 60, 80, 75}, 10, 60, "Clipped text that is long");
         TRect r{5, 80, 150, 118};
         // The ampersand is a prefix that underlines the x and is not drawn itself. The line break
         // in the string gives the second line.
         c.DrawText("Centred&x\r\nsecond line", r, DT_CENTER | DT_WORDBREAK);
       }},
      {"edges, focus rectangles, saved state and elliptic clips",
       [](TCanvas& c) {
         TRect edge{5, 5, 60, 40};
         c.DrawEdge(edge, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
         TRect sunken{65, 5, 120, 40};
         c.DrawEdge(sunken, EDGE_SUNKEN, BF_RECT);
         c.Brush.Color = clNavy;
         c.FillRect({125, 5, 155, 40});
         c.DrawFocusRect({124, 4, 156, 41});
         c.DrawFocusRect({8, 8, 50, 30});
         // The navy brush, the pen and the lack of a clip are saved here. RestoreDC must bring all
         // three back, so the later Rectangle is filled navy and is not cut by the ellipse.
         c.SaveDC();
         c.Pen.Color = clRed;
         c.Brush.Color = clLime;
         c.IntersectClipEllipse({10, 45, 150, 115});
         c.IntersectClipRect({0, 50, 160, 120});
         c.FillRect({0, 0, 160, 120});
         c.RestoreDC();
         c.Rectangle(60, 60, 100, 100);
         c.Font.Name = "Arial";
         TRect tabs{5, 100, 155, 118};
         c.DrawText("a\tb\tc", tabs, DT_EXPANDTABS | DT_SINGLELINE);
       }},
      {"bitmaps",
       [](TCanvas& c) {
         // The three coloured pixels are placed without symmetry, so a flipped or shifted picture
         // shows. The bitmap is gone when the scene returns, before playback, so the recording
         // must hold the pixels itself. StretchDraw makes each one 20 by 20: 80 / 4 across and 60
         // / 3 down.
         TBitmap b(4, 3);
         b.Canvas().SetPixel(0, 0, clRed);
         b.Canvas().SetPixel(3, 2, clBlue);
         b.Canvas().SetPixel(1, 1, clGreen);
         c.Draw(10, 10, b);
         c.StretchDraw({40, 10, 120, 70}, b);
       }},
  };
  return scenes;
}

TEST(MetafilePlayback, EveryPrimitivePlaysBackLikeDirectDrawing) {
  for (const NamedScene& scene : Scenes()) {
    SCOPED_TRACE(scene.name);
    TMetafile mf;
    Record(mf, scene.draw);
    EXPECT_TRUE(SameImage(Direct(scene.draw), Played(mf)));
  }
}

// The target is twice the recorded size, so {10, 10, 20, 30} lands on {20, 20, 40, 60} with right
// and bottom excluded: (39, 59) is red and (40, 60) is not. The canvas starts with a brush, pen
// and clip unlike the recorded ones, so any state left behind by playback would show.
TEST(MetafilePlayback, ScalesIntoTheTargetRectangleAndRestoresTheCanvas) {
  TMetafile mf;
  Record(mf, [](TCanvas& c) {
    c.Brush.Color = clRed;
    c.FillRect({10, 10, 20, 30});
  });
  TBitmap bmp(2 * W, 2 * H);
  TCanvas& c = bmp.Canvas();
  c.Brush.Color = clGreen;
  c.Pen.Color = clPurple;
  c.IntersectClipRect({0, 0, 300, 230});
  mf.Draw(c, {0, 0, 2 * W, 2 * H});
  EXPECT_EQ(c.Pixels(19, 19), clWhite);
  EXPECT_EQ(c.Pixels(20, 20), clRed);
  EXPECT_EQ(c.Pixels(39, 59), clRed);
  EXPECT_EQ(c.Pixels(40, 60), clWhite);
  EXPECT_EQ(c.Brush.Color, clGreen);
  EXPECT_EQ(c.Pen.Color, clPurple);
  ASSERT_TRUE(c.ClipRect().has_value());
  EXPECT_EQ(*c.ClipRect(), (TRect{0, 0, 300, 230}));
}

TEST(MetafileRecording, HeaderDescribesTheRecording) {
  TMetafile mf;
  Record(mf, Scenes()[0].draw, "xPlot");
  const auto& d = mf.Data();
  // Stops the test before the fixed offsets below are read from data that is too short.
  ASSERT_GE(d.size(), 108u);
  EXPECT_EQ(emf::U32(d.data()), 1u);
  EXPECT_EQ(emf::U32(d.data() + 40), 0x464D4520u);
  // Offset 48 holds the byte count and 52 the record count. Both are known only when recording
  // ends, so they are checked against the finished data.
  EXPECT_EQ(emf::U32(d.data() + 48), d.size());
  TMetafileWalker walker(d.data(), d.size());
  EXPECT_EQ(emf::U32(d.data() + 52), walker.Records().size());
  EXPECT_EQ(walker.Records().back().Type, emf::EMR_EOF);
  EXPECT_GE(emf::U16(d.data() + 56), 3);  // the metafile, a pen and a brush
  // Frame in hundredths of a millimetre at 96 pixels per inch.
  EXPECT_EQ(emf::I32(d.data() + 24 + 8), 4233);
  // 120 pixels * 2540 / 96 = 3175, and 160 pixels give 4233.3, cut to 4233. The device size
  // follows the same 96 pixels per inch: 1920 * 25.4 / 96 = 508 millimetres.
  EXPECT_EQ(emf::I32(d.data() + 24 + 12), 3175);
  EXPECT_EQ(emf::I32(d.data() + 72), 1920);
  EXPECT_EQ(emf::I32(d.data() + 80), 508);
  // "EMF" then a zero byte at offset 41, where saved page streams look for it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data()) + 41, 4), std::string("EMF\0", 4));
  EXPECT_EQ(mf.CreatedBy(), "Kelvra");
  EXPECT_EQ(mf.Description(), "xPlot");
  EXPECT_EQ(mf.Width(), W);
  EXPECT_EQ(mf.Height(), H);
  // Bounds: the drawing's extent in pixels.
  EXPECT_EQ(emf::I32(d.data() + 8), 0);
  // The scene's last line runs from x = 0 to x = 160 and sets both limits; its other coordinates
  // lie between 5 and 150.
  EXPECT_EQ(emf::I32(d.data() + 16), 160);
}

TEST(MetafileRecording, TextsAreUtf16WithCountAt44AndOffsetAt48) {
  TMetafile mf;
  Record(mf, [](TCanvas& c) {
    c.TextOut(1, 1, "Flow function");
    TRect r{0, 20, 100, 60};
    c.DrawText("ffc = 4.2", r, DT_SINGLELINE);
    c.TextOut(1, 80, "τ ≥ 0");
  });
  EXPECT_EQ(mf.Texts(), (std::vector<std::string>{"Flow function", "ffc = 4.2", "τ ≥ 0"}));
  TMetafileWalker walker(mf.Data().data(), mf.Data().size());
  for (const TMetafileRecord& r : walker.Records()) {
    if (r.Type != emf::EMR_EXTTEXTOUTW) continue;
    // The offset counts from the start of the record and the count is in UTF-16 units, hence two
    // bytes each in the range check. Five units pick out the Greek text, which is 8 bytes long in
    // UTF-8; the other texts have 13 and 9.
    const std::uint32_t count = emf::U32(r.Data + 44), offset = emf::U32(r.Data + 48);
    ASSERT_LE(offset + 2 * count, r.Size);
    if (count == 5) {
      EXPECT_EQ(emf::U16(r.Data + offset), 0x03C4);  // τ
    }
  }
}

TEST(MetafileStream, TwoMetafilesBackToBackReadBackByTheirLength) {
  TMetafile a, b;
  Record(a, Scenes()[1].draw);
  Record(b, Scenes()[5].draw);
  TMemoryStream stream;
  a.SaveToStream(stream);
  b.SaveToStream(stream);
  // This value follows the second metafile directly. It reads back whole only if each load stops
  // exactly at the end of its own metafile.
  const std::int64_t marker = 0x12345678;
  stream.WriteBuffer(&marker, 8);
  stream.SetPosition(0);
  TMetafile a2, b2;
  a2.LoadFromStream(stream);
  b2.LoadFromStream(stream);
  EXPECT_EQ(a2.Data(), a.Data());
  EXPECT_EQ(b2.Data(), b.Data());
  EXPECT_EQ(b2.Width(), W);
  std::int64_t after = 0;
  stream.ReadBuffer(&after, 8);
  EXPECT_EQ(after, marker);
  EXPECT_TRUE(SameImage(Played(b), Played(b2)));
}

TEST(MetafileStream, DamagedDataIsRefusedAndThePictureKept) {
  TMetafile good;
  Record(good, Scenes()[0].draw);
  const std::vector<std::uint8_t> data = good.Data();
  auto patched = [&](std::size_t at, std::uint32_t value) {
    auto d = data;
    emf::Put32(d.data() + at, value);
    return d;
  };
  // The header's size field is also the offset of the next record, and that record's own size
  // field lies 4 bytes further on. The cases below patch it. 0x7FFFFFF0 is a multiple of 4, so
  // only its reach past the end can be the reason to refuse it.
  const std::size_t second = emf::U32(data.data() + 4);  // first record after the header
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases{
      {"empty", {}},
      {"short header", std::vector<std::uint8_t>(data.begin(), data.begin() + 60)},
      {"signature", patched(40, 0x12345678)},
      {"not a header", patched(0, 2)},
      {"byte count beyond the data", patched(48, static_cast<std::uint32_t>(data.size() + 4))},
      {"byte count below the header", patched(48, 40)},
      {"record size 4", patched(second + 4, 4)},
      {"record size 0", patched(second + 4, 0)},
      {"record size not a multiple of 4", patched(second + 4, 14)},
      {"record past the end", patched(second + 4, 0x7FFFFFF0)},
      {"truncated", std::vector<std::uint8_t>(data.begin(), data.end() - 20)},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    TMetafile mf;
    // Each case starts from a sound picture. Both ways of loading must throw and leave it byte for
    // byte as it was, so the new data has to be checked before the old is replaced.
    mf.Assign(&good);
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    EXPECT_THROW(mf.LoadFromStream(stream), EInvalidGraphic);
    EXPECT_THROW(mf.SetData(bytes), EInvalidGraphic);
    EXPECT_EQ(mf.Data(), data);
  }
  // A frame whose extent overflows 32 bits gives the largest picture size, not garbage.
  {
    // Offset 24 is the frame's left edge. Set to the lowest 32-bit value, with the right edge at
    // 4233, it makes the width too large for 32 bits. The height is untouched and stays 120.
    auto wide = patched(24, 0x80000000u);
    TMetafile mf;
    mf.SetData(wide);
    EXPECT_EQ(mf.Width(), 32767);
    EXPECT_EQ(mf.Height(), H);
  }
  // Records that are sound but unknown are skipped.
  auto unknown = data;
  // Only the type is changed. The record's size stays valid, so the reader can still step over it
  // to the next one.
  emf::Put32(unknown.data() + second, 9999);
  TMetafile mf;
  mf.SetData(unknown);
  EXPECT_NO_THROW(Played(mf));
}

TEST(MetafilePicture, LoadsByExtension) {
  const std::filesystem::path file =
      testsupport::ProgramTempPath("sarnix-metafile.emf");
  TMetafile mf;
  Record(mf, Scenes()[2].draw);
  mf.SaveToFile(file.string());
  TPicture picture;
  picture.LoadFromFile(file.string());
  // The cast gives null if the picture chose another kind of graphic for the .emf extension.
  auto* loaded = dynamic_cast<TMetafile*>(picture.Graphic());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Data(), mf.Data());
  EXPECT_EQ(picture.Width(), W);
  std::filesystem::remove(file);
}

TEST(MetafileRecording, DrawingAfterCloseIsIgnoredAndFramesComeFromBoundsWithoutASize) {
  TMetafile mf;
  {
    TMetafileCanvas canvas(mf, "", "");
    canvas.Rectangle(10, 10, 41, 31);
    canvas.Close();
    canvas.Rectangle(0, 0, 500, 500);
  }
  // The size is counted from the origin to the rectangle's right and bottom edges, 41 and 31, not
  // the rectangle's own 31 by 21. The 500 pixel rectangle drawn after Close would have changed
  // both.
  EXPECT_EQ(mf.Width(), 41);
  EXPECT_EQ(mf.Height(), 31);
  EXPECT_EQ(mf.CreatedBy(), "");
  TMetafileWalker walker(mf.Data().data(), mf.Data().size());
  int rectangles = 0;
  for (const auto& r : walker.Records()) rectangles += r.Type == emf::EMR_RECTANGLE;
  EXPECT_EQ(rectangles, 1);
}

}  // namespace

// A page played onto a printer keeps the printer's resolution in its font: the played height
// is already in device pixels and must not be scaled again from 96 dpi.
TEST(MetafilePlayback, TextOnADeviceOfOtherResolutionIsScaledOnce) {
  TMetafile mf;
  Record(mf, [](TCanvas& c) {
    c.Font.SetHeight(-20);
    c.TextOut(10, 10, "Hg");
  });
  TRecordingCanvas printer;
  printer.Font.PixelsPerInch = 300;
  // The target is three times the recorded size, so the height -20 becomes -60. A second scaling
  // by 300 / 96 would make it about -187.
  mf.Draw(printer, {0, 0, W * 3, H * 3});
  const std::vector<TCanvasCall> texts = printer.CallsNamed("TextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Font.PixelsPerInch, 300);
  EXPECT_EQ(texts[0].Font.Height(), -60);
}

namespace {

// The advance array of every text record, in the order recorded.
std::vector<std::vector<int>> TextAdvances(const TMetafile& mf) {
  std::vector<std::vector<int>> out;
  TMetafileWalker walker(mf.Data().data(), mf.Data().size());
  for (const TMetafileRecord& r : walker.Records()) {
    if (r.Type != emf::EMR_EXTTEXTOUTW) continue;
    // Offset 72 says where the advances start, counted from the record. Zero is taken as no array
    // and gives an empty entry, so the results still line up with the recorded texts.
    const std::uint32_t count = emf::U32(r.Data + 44), offset = emf::U32(r.Data + 72);
    std::vector<int> advances;
    for (std::uint32_t i = 0; offset && i < count; ++i)
      advances.push_back(static_cast<std::int32_t>(emf::U32(r.Data + offset + 4 * i)));
    out.push_back(advances);
  }
  return out;
}

}  // namespace

TEST(MetafileRecording, TextAdvancesAreTheFontsOwnPerCharacter) {
  TFont font;
  font.Name = "Arial";
  font.SetSize(12);
  const TQtTextMeasurer fontMetrics(96);
  const std::vector<std::string> texts{"Arc and Pie", "Rotated", "Wim 1.5 kPa"};
  TMetafile mf;
  Record(mf, [&](TCanvas& c) {
    c.Font = font;
    for (std::size_t i = 0; i < texts.size(); ++i) c.TextOut(1, 1 + 20 * static_cast<int>(i), texts[i]);
  });
  const auto advances = TextAdvances(mf);
  ASSERT_EQ(advances.size(), texts.size());
  for (std::size_t t = 0; t < texts.size(); ++t) {
    SCOPED_TRACE(texts[t]);
    const std::string& text = texts[t];
    // The texts are plain ASCII, so bytes, characters and UTF-16 units are equal in number and one
    // index serves both the string and the advances.
    ASSERT_EQ(advances[t].size(), text.size());
    int sum = 0, narrowest = 1 << 20, widest = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int own = fontMetrics.TextWidth(font, text.substr(i, 1));
      // Kerning with the neighbour may take or give a pixel.
      EXPECT_NEAR(advances[t][i], own, 1) << "'" << text[i] << "'";
      sum += advances[t][i];
      narrowest = std::min(narrowest, advances[t][i]);
      widest = std::max(widest, advances[t][i]);
    }
    // Single letters may be off by a pixel, but together the advances must give the exact width of
    // the whole text, or the errors would add up along the line.
    EXPECT_EQ(sum, fontMetrics.TextWidth(font, text));
    EXPECT_GT(widest, narrowest) << "a proportional font spaces its letters unevenly";
  }
}

TEST(MetafileRecording, ACharacterOfTwoUtf16UnitsAdvancesOnItsFirstUnit) {
  TMetafile mf;
  // Every character is 7 wide here, so the result does not depend on installed fonts. The canvas
  // is given a pointer, and the measurer outlives it because Record destroys the canvas before
  // returning.
  const TFixedTextMeasurer fixed(7, 16, 13);
  Record(mf, [&](TCanvas& c) {
    c.SetTextMeasurer(&fixed);
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. The tau needs two UTF-16 units, so the text has four: 7 for a, 7 and 0 for the pair, 7
    // for b.
    c.TextOut(1, 1, "a\xF0\x9D\x9C\x8F" "b");  // a, mathematical italic tau, b
  });
  const auto advances = TextAdvances(mf);
  ASSERT_EQ(advances.size(), 1u);
  EXPECT_EQ(advances[0], (std::vector<int>{7, 7, 0, 7}));
}
