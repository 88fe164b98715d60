// pngtool and emfdump run on files: decoded fixtures match Qt's reader, encoded bitmaps
// decode in Qt as they were, and a played metafile looks like the drawing it recorded.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Bitmap.h"
#include "Canvas.h"
#include "Metafile.h"
#include "MetafileCanvas.h"
#include "PngFixtureBuilder.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs the tools as separate processes on files in a folder that SetUp creates and TearDown
// removes for each test. Pictures are judged by MaxDifference, with Qt or a directly painted
// bitmap as the reference: lossless paths must give 0, and decoded fixtures may be off by 1. Tool
// output is discarded, so a test sees just the exit status and the files left behind. Checks with
// external programs run when those programs are installed.
class PictureTools : public testing::Test {
protected:
  fs::path dir = testsupport::MakePrivateTempFolder("sarnix-picture-tools");
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const std::string& name) const { return (dir / name).string(); }
  // Returns the raw wait status from std::system, not the exit code: on Linux a tool that exits
  // with 2 gives 2 << 8, which is 512.
  static int Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }
};

// Qt's reading of a PNG, over white like the tool's bitmap.
QImage OverWhite(const QImage& image) {
  // The new image's pixels are uninitialised, so the white fill must come before the drawing, or
  // transparent areas would show garbage.
  QImage out(image.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, image);
  return out;
}

int MaxDifference(const QImage& a, const QImage& b) {
  // 256 is above the largest possible channel difference of 255, so it fails every tolerance. An
  // output that failed to load has size 0x0 and ends here when compared with a real picture.
  if (a.size() != b.size()) return 256;
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

TEST_F(PictureTools, DecodeOfEveryFixtureKindMatchesQt) {
  // Pairs of colour type and bit depth, the fifteen that PNG allows; with both interlace settings
  // that makes 30 fixtures.
  const int kinds[][2] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {3, 1}, {3, 2}, {3, 4},
                          {3, 8}, {2, 8}, {2, 16}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
  for (const auto& kind : kinds)
    for (int interlace : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "type " << kind[0] << " depth " << kind[1] << " interlace " << interlace);
      pngfixture::Fixture f;
      // 17 is not a multiple of 8, so low depths end each row in a partly used byte: at depth 1 a
      // row needs 3 bytes, the last holding a single pixel.
      f.width = 17;
      f.height = 9;
      f.colorType = kind[0];
      f.depth = kind[1];
      f.interlace = interlace;
      const std::string bytes = f.Build();
      // The temporary stream closes at the end of this statement, so the file is complete before
      // the tool opens it.
      std::ofstream(File("in.png"), std::ios::binary) << bytes;
      ASSERT_EQ(Run(std::string(PNGTOOL) + " decode " + File("in.png") + " " + File("out.bmp")), 0);
      const QImage decoded(QString::fromStdString(File("out.bmp")));
      const QImage expected = OverWhite(QImage::fromData(
          QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "PNG"));
      // Alpha blending rounds differently from Qt's painter by at most one step; 16-bit
      // samples keep their high byte.
      EXPECT_LE(MaxDifference(expected, decoded.convertToFormat(QImage::Format_RGB32)), 1);
    }
}

TEST_F(PictureTools, EncodeWritesWhatQtReadsBackAndRefusesBadArguments) {
  QImage image(64, 40, QImage::Format_RGB32);
  // Red reaches 63 * 4 = 252 and green 39 * 6 = 234, both within a byte; x * y reaches 2457, so
  // blue is masked and wraps.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(x * 4, y * 6, (x * y) & 0xFF));
  image.save(QString::fromStdString(File("in.bmp")), "BMP");
  // Each option string starts with a space because it is appended straight to the output path. The
  // last one combines all five filters with interlacing.
  for (const char* options : {"", " --level 0", " --level 9 --filters none,sub,up,average,paeth --interlace"}) {
    SCOPED_TRACE(options);
    ASSERT_EQ(Run(std::string(PNGTOOL) + " encode " + File("in.bmp") + " " + File("out.png") + options), 0);
    EXPECT_EQ(MaxDifference(image, QImage(QString::fromStdString(File("out.png"))).convertToFormat(QImage::Format_RGB32)), 0);
  }
  // Level 9 is accepted above, so 10 is the first value past the range. Bad arguments exit with 2,
  // unreadable content with 1, and neither may leave an output file.
  EXPECT_EQ(Run(std::string(PNGTOOL) + " encode " + File("in.bmp") + " " + File("x.png") + " --level 10"), 2 << 8);
  EXPECT_FALSE(fs::exists(File("x.png")));
  std::ofstream(File("bad.png")) << "not a png";
  EXPECT_EQ(Run(std::string(PNGTOOL) + " decode " + File("bad.png") + " " + File("x.bmp")), 1 << 8);
  EXPECT_FALSE(fs::exists(File("x.bmp")));
}

TEST_F(PictureTools, EmfdumpPlaysTheMetafileAsTheDrawingLooked) {
  // Taking TCanvas& lets the same calls go to the recording and to the bitmap, so a difference can
  // come only from recording or playback.
  auto scene = [](TCanvas& c) {
    c.Brush.Color = clYellow;
    c.Rectangle(10, 10, 90, 60);
    c.Pen.Color = clBlue;
    c.MoveTo(0, 0);
    c.LineTo(99, 79);
    c.Font.Name = "Arial";
    c.BkMode = bkTransparent;
    c.TextOut(20, 30, "Wall friction");
  };
  TMetafile mf;
  mf.SetWidth(100);
  mf.SetHeight(80);
  {
    // The block destroys the canvas before SaveToFile; as with the VCL class of this name, that is
    // when the metafile receives the finished recording.
    TMetafileCanvas canvas(mf, "Kelvra", "");
    scene(canvas);
  }
  mf.SaveToFile(File("plot.emf"));
  TBitmap direct(100, 80);
  scene(direct.Canvas());
  ASSERT_EQ(Run(std::string(EMFDUMP) + " " + File("plot.emf") + " --png " + File("played.png")), 0);
  EXPECT_EQ(MaxDifference(direct.Image(), QImage(QString::fromStdString(File("played.png"))).convertToFormat(QImage::Format_RGB32)), 0);
  std::ofstream(File("bad.emf")) << "not a metafile at all, but long enough to hold a header of 88 bytes..........";
  EXPECT_EQ(Run(std::string(EMFDUMP) + " " + File("bad.emf")), 1 << 8);
  // The shell's command -v succeeds only if the program is found, so a machine without it skips
  // these checks instead of failing.
  if (Run("command -v emf2svg-conv") == 0) {
    EXPECT_EQ(Run("emf2svg-conv -i " + File("plot.emf") + " -o " + File("plot.svg")), 0);
    std::ifstream svg(File("plot.svg"));
    std::string content((std::istreambuf_iterator<char>(svg)), {});
    // The words can be found only if the recording kept them as text, not as drawn shapes.
    EXPECT_NE(content.find("Wall friction"), std::string::npos);
  }
}

TEST_F(PictureTools, PlotDemoRecordedAndPlayedMatchesItsPngAndEmf2svgReadsIt) {
  ASSERT_EQ(Run(std::string(PLOTDEMO) + " draw " + File("demo.emf")), 0);
  ASSERT_EQ(Run(std::string(PLOTDEMO) + " draw " + File("demo.png")), 0);
  ASSERT_EQ(Run(std::string(EMFDUMP) + " " + File("demo.emf") + " --png " + File("played.png")), 0);
  const QImage direct(QString::fromStdString(File("demo.png")));
  const QImage played(QString::fromStdString(File("played.png")));
  EXPECT_EQ(MaxDifference(direct.convertToFormat(QImage::Format_RGB32), played.convertToFormat(QImage::Format_RGB32)), 0);
  // The demo picture encoded by pngtool from a bitmap reads back the same in Qt.
  direct.save(QString::fromStdString(File("demo.bmp")), "BMP");
  // The bitmap comes from the directly drawn picture, so this round trip does not depend on the
  // metafile.
  ASSERT_EQ(Run(std::string(PNGTOOL) + " encode " + File("demo.bmp") + " " + File("encoded.png")), 0);
  EXPECT_EQ(MaxDifference(direct.convertToFormat(QImage::Format_RGB32),
                          QImage(QString::fromStdString(File("encoded.png"))).convertToFormat(QImage::Format_RGB32)),
            0);
  if (Run("command -v emf2svg-conv") == 0) {
    EXPECT_EQ(Run("emf2svg-conv -i " + File("demo.emf") + " -o " + File("demo.svg")), 0);
  }
  if (Run("command -v pngfix") == 0) {
    EXPECT_EQ(Run("pngfix --quiet " + File("encoded.png")), 0);
  }
}

TEST_F(PictureTools, PlotDemoControlExportWritesFourFilesOfOnePicture) {
  // SetUp makes only the parent folder, so the tool has to create the export folder itself.
  ASSERT_EQ(Run(std::string(PLOTDEMO) + " control --export " + File("export")), 0);
  const QImage bmp(QString::fromStdString(File("export/control.bmp")));
  const QImage png(QString::fromStdString(File("export/control.png")));
  const QImage jpg(QString::fromStdString(File("export/control.jpg")));
  ASSERT_EQ(bmp.size(), QSize(480, 320));
  EXPECT_EQ(MaxDifference(bmp.convertToFormat(QImage::Format_RGB32), png.convertToFormat(QImage::Format_RGB32)), 0);
  // JPEG is lossy, so its pixels are not compared, just its size.
  EXPECT_EQ(jpg.size(), QSize(480, 320));
  TMetafile emf;
  emf.LoadFromFile(File("export/control.emf"));
  EXPECT_EQ(emf.CreatedBy(), "Kelvra");
  // The recorded control plays back as the bitmap shows it.
  ASSERT_EQ(Run(std::string(EMFDUMP) + " " + File("export/control.emf") + " --png " + File("played.png")), 0);
  EXPECT_EQ(MaxDifference(bmp.convertToFormat(QImage::Format_RGB32),
                          QImage(QString::fromStdString(File("played.png"))).convertToFormat(QImage::Format_RGB32)),
            0);
  // A missing folder argument is a usage error.
  EXPECT_NE(Run(std::string(PLOTDEMO) + " control --export"), 0);
}

}  // namespace
