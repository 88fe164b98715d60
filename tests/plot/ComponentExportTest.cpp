// The plot controls' image: transparency over the parent and the exported files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

#include "Clock.h"
#include "DemoControl.h"
#include "Exceptions.h"
#include "JPEGImage.h"
#include "JpegTestSupport.h"
#include "Metafile.h"
#include "Picture.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Exports a demo control as bitmap, PNG, JPEG and metafile and compares the results with what the
// control itself paints. The fixture gives each test a fresh folder and a 240 by 160 control under
// a virtual clock; a test exports into that folder, reads the file back through Qt or byte by
// byte, and holds it against a grab of the same control. Further tests cover rejected compression
// values, a control whose painting throws, and a transparent child over its parent, using small
// control subclasses of their own.
class ExportFixture : public testing::Test {
protected:
  ExportFixture() {
    dir_ = testsupport::MakePrivateTempFolder("plot-export");
    fs::create_directories(dir_);
    control.SetBounds(0, 0, 240, 160);
  }
  ~ExportFixture() override { fs::remove_all(dir_); }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  // What the control shows: its paint buffer.
  QImage Shown() { return control.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  VirtualClock clock;
  // Members are built in this order and destroyed in reverse, so the virtual clock is in place
  // before the control is constructed and stays until the control is gone.
  ScopedDefaultClock useClock{clock};
  TxDemoControl control;

private:
  fs::path dir_;
};

using ComponentExport = ExportFixture;

TEST_F(ComponentExport, BitmapFileIsTheControlsImagePixelForPixel) {
  control.SetBorderStyle(xbsRaised);
  control.ExportBitmap(File("c.bmp"));
  std::ifstream in(File("c.bmp"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 54u);
  // Reads little-endian. The casts to unsigned char matter where char is signed: a byte above 127
  // would otherwise extend its sign over the upper bits.
  auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8; };
  auto u32 = [&](std::size_t at) { return static_cast<unsigned>(u16(at)) | static_cast<unsigned>(u16(at + 2)) << 16; };
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(u32(2), bytes.size());
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(18), 240u);
  EXPECT_EQ(u32(22), 160u);  // positive: rows bottom-up
  EXPECT_EQ(u16(28), 24);
  EXPECT_EQ(u32(30), 0u);
  // A row of 240 pixels takes 720 bytes, already a multiple of 4, so BMP row padding adds nothing:
  // 54 + 720 * 160 = 115254.
  EXPECT_EQ(bytes.size(), 54u + 240 * 3 * 160);

  QImage read;
  ASSERT_TRUE(read.load(QString::fromStdString(File("c.bmp")), "BMP"));
  // QImage equality also compares the format, so both sides are brought to RGB32 first.
  EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), Shown());
}

std::string ReadFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  // Goes from the highest byte down, so the bytes 20 45 4D 46 come out as 0x464D4520.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

using jpegtest::FrameMarker;
using jpegtest::MeanError;

TEST_F(ComponentExport, PngFileIsTheControlsImagePixelForPixelAtEveryLevel) {
  // The two ends of the accepted range; the range test below shows -1 and 10 being refused.
  for (int level : {0, 9}) {
    const std::string file = File("c" + std::to_string(level) + ".png");
    control.ExportPNG(file, level);
    QImage read;
    ASSERT_TRUE(read.load(QString::fromStdString(file), "PNG"));
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), Shown()) << "level " << level;
  }
  // The pixels are the same at both levels, so only the size can show that the level reached the
  // encoder.
  EXPECT_GT(fs::file_size(File("c0.png")), fs::file_size(File("c9.png")));
}

TEST_F(ComponentExport, JpegFilesAreProgressiveOrBaselineAndFaithful) {
  control.ExportJPEG(File("p.jpg"), 100, true);
  control.ExportJPEG(File("b.jpg"), 100, false);
  // The two exports differ only in their last argument. 0xC2 marks a progressive frame, 0xC0 a
  // baseline one.
  EXPECT_EQ(FrameMarker(ReadFile(File("p.jpg"))), 0xC2);
  EXPECT_EQ(FrameMarker(ReadFile(File("b.jpg"))), 0xC0);
  for (const char* name : {"p.jpg", "b.jpg"}) {
    QImage read;
    ASSERT_TRUE(read.load(QString::fromStdString(File(name)), "JPEG"));
    EXPECT_EQ(read.size(), QSize(240, 160));
    // JPEG loses detail even at quality 100, so the mean error is bounded instead of asking for
    // equal pixels.
    EXPECT_LT(MeanError(read.convertToFormat(QImage::Format_RGB32), Shown()), 3.0) << name;
  }
  // A second decoder checks the progressive file where djpeg is installed; elsewhere the block is
  // skipped without failing the test.
  if (std::system("command -v djpeg > /dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("djpeg -outfile " + File("p.ppm") + " " + File("p.jpg") + " 2> /dev/null").c_str()), 0);
    QImage decoded;
    ASSERT_TRUE(decoded.load(QString::fromStdString(File("p.ppm")), "PPM"));
    EXPECT_LT(MeanError(decoded.convertToFormat(QImage::Format_RGB32), Shown()), 3.0);
  }

  // The clipboard's image: the same coding, not written anywhere, registered as "JPG".
  const std::unique_ptr<TJPEGImage> image = control.MakeJPEGImage(100, false);
  EXPECT_EQ(image->Width(), 240);
  EXPECT_EQ(image->CompressionQuality, 100);
  EXPECT_FALSE(image->ProgressiveEncoding);
  // Same quality and coding as b.jpg, so the bytes must match exactly; anything that varies
  // between two encodings would break this.
  EXPECT_EQ(std::string(image->Data().begin(), image->Data().end()), ReadFile(File("b.jpg")));
  TPicture picture;
  picture.LoadFromFile(File("p.jpg"));
  ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 240);
}

TEST_F(ComponentExport, MetafileCarriesTheCreatorAndEndsWithItsEndRecord) {
  control.ExportMetafile(File("c.emf"));
  const std::string bytes = ReadFile(File("c.emf"));
  ASSERT_GT(bytes.size(), 108u);
  EXPECT_EQ(U32(bytes, 0), 1u);            // EMR_HEADER
  EXPECT_EQ(U32(bytes, 40), 0x464D4520u);  // " EMF"
  EXPECT_EQ(U32(bytes, 48), bytes.size());
  // The header gives the description's length in characters and its offset in bytes. Characters
  // are two bytes wide, and the loop takes the low byte of each, which is enough for ASCII.
  const std::uint32_t descriptionChars = U32(bytes, 60), descriptionAt = U32(bytes, 64);
  std::string description;
  for (std::uint32_t i = 0; i < descriptionChars; ++i) description += bytes[descriptionAt + 2 * i];
  // The explicit length 9 keeps the three nulls; built from the literal alone, the string would
  // stop after six letters.
  EXPECT_EQ(description, std::string("Kelvra\0\0\0", 9));  // creator, empty description, end
  // The last record is EMR_EOF and closes the file.
  std::size_t at = 0, last = 0;
  // Each record holds its own size at offset 4, so adding it leads to the next record. The walk
  // must land exactly on the file's end.
  while (at < bytes.size()) {
    last = at;
    at += U32(bytes, at + 4);
  }
  EXPECT_EQ(at, bytes.size());
  EXPECT_EQ(U32(bytes, last), 14u);

  TMetafile read;
  read.LoadFromFile(File("c.emf"));
  EXPECT_EQ(read.CreatedBy(), "Kelvra");
  EXPECT_EQ(read.Description(), "");
  EXPECT_EQ(read.Width(), 240);
  EXPECT_EQ(read.Height(), 160);
}

TEST_F(ComponentExport, RangeErrorsComeBeforeAnyFileAndFailuresKeepTheOldFile) {
  struct Case {
    std::function<void()> run;
    const char* message;
  };
  const std::string jpg = File("r.jpg"), png = File("r.png");
  const std::vector<Case> cases = {
      {[&] { control.ExportJPEG(jpg, 0, true); }, "Compression must be in the range of 1-100"},
      {[&] { control.ExportJPEG(jpg, 101, false); }, "Compression must be in the range of 1-100"},
      {[&] { control.MakeJPEGImage(-5, false); }, "Compression must be in the range of 1-100"},
      {[&] { control.ExportPNG(png, 10); }, "Compression must be in the range of 0-9"},
      {[&] { control.ExportPNG(png, -1); }, "Compression must be in the range of 0-9"},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      // Reached only if the call threw nothing. The failure is recorded without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_FALSE(fs::exists(jpg));
  EXPECT_FALSE(fs::exists(png));

  // A control whose drawing fails writes nothing over an existing file.
  std::ofstream(png, std::ios::binary) << "old contents";
  class Failing : public TxDemoControl {
  public:
    void PaintToCanvas(TCanvas&) override { throw Exception("no picture"); }
  } failing;
  failing.SetBounds(0, 0, 40, 30);
  EXPECT_THROW(failing.ExportPNG(png, 9), Exception);
  EXPECT_THROW(failing.ExportBitmap(png), Exception);
  EXPECT_EQ(ReadFile(png), "old contents");
  // Counting the folder's entries also catches a left-over temporary file: only r.png may be
  // there.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(png).parent_path()), fs::directory_iterator()), 1);
}

class ClearControl : public TxDemoControl {
public:
  using TxDemoControl::TxDemoControl;
  // Paints nothing but its own background colour, so a single pixel tells which control is seen.
  void PaintToCanvas(TCanvas& canvas) override { DrawBackground(canvas, BackGroundColor()); }
};

TEST_F(ComponentExport, TransparentControlShowsTheParentOnlyWhenFullyVisible) {
  ClearControl parent;
  parent.SetBounds(0, 0, 200, 120);
  parent.SetBackGroundColor(clLime);
  // Declared after the parent and so destroyed before it; the parent widget then has no stack
  // object left to delete.
  ClearControl child(nullptr, &parent);
  child.SetBounds(20, 20, 60, 40);
  child.SetBackGroundColor(clFuchsia);
  child.SetTransparent(true);
  parent.show();
  QApplication::processEvents();
  EXPECT_EQ(child.grab().toImage().pixel(30, 20), qRgb(0, 255, 0));

  // Covered at one test point: the background colour until it is fully visible again.
  ClearControl cover(nullptr, &parent);
  // Covers parent pixels 10 to 29, which is only the child's top left 10 by 10 corner. The tested
  // pixel (30, 20) lies outside it, so the whole background must switch, not just the covered
  // part.
  cover.SetBounds(10, 10, 20, 20);
  cover.show();
  child.RequestFullRepaintHook();
  EXPECT_EQ(child.grab().toImage().pixel(30, 20), qRgb(255, 0, 255));
  cover.hide();
  // No repaint is requested after the hide; the grab alone has to bring the parent's colour back.
  EXPECT_EQ(child.grab().toImage().pixel(30, 20), qRgb(0, 255, 0));

  child.SetTransparent(false);
  EXPECT_EQ(child.grab().toImage().pixel(30, 20), qRgb(255, 0, 255));
}

}  // namespace
