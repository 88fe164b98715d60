// The plot controls' image: transparency over the parent and the exported files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>

#include "Clock.h"
#include "DemoControl.h"
#include "Exceptions.h"
#include "UiTestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class ExportFixture : public testing::Test {
protected:
  ExportFixture() {
    dir_ = fs::temp_directory_path() / ("plot-export-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    control.SetBounds(0, 0, 240, 160);
  }
  ~ExportFixture() override { fs::remove_all(dir_); }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  // What the control shows: its paint buffer.
  QImage Shown() { return control.grab().toImage().convertToFormat(QImage::Format_RGB32); }

  VirtualClock clock;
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
  auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8; };
  auto u32 = [&](std::size_t at) { return static_cast<unsigned>(u16(at)) | static_cast<unsigned>(u16(at + 2)) << 16; };
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(u32(2), bytes.size());
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(18), 240u);
  EXPECT_EQ(u32(22), 160u);  // positive: rows bottom-up
  EXPECT_EQ(u16(28), 24);
  EXPECT_EQ(u32(30), 0u);
  EXPECT_EQ(bytes.size(), 54u + 240 * 3 * 160);

  QImage read;
  ASSERT_TRUE(read.load(QString::fromStdString(File("c.bmp")), "BMP"));
  EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), Shown());
}

class ClearControl : public TxDemoControl {
public:
  using TxDemoControl::TxDemoControl;
  void PaintToCanvas(TCanvas& canvas) override { DrawBackground(canvas, BackGroundColor()); }
};

TEST_F(ComponentExport, TransparentControlShowsTheParentOnlyWhenFullyVisible) {
  ClearControl parent;
  parent.SetBounds(0, 0, 200, 120);
  parent.SetBackGroundColor(clLime);
  ClearControl child(nullptr, &parent);
  child.SetBounds(20, 20, 60, 40);
  child.SetBackGroundColor(clFuchsia);
  child.SetTransparent(true);
  parent.show();
  QApplication::processEvents();
  EXPECT_EQ(child.grab().toImage().pixel(30, 20), qRgb(0, 255, 0));

  // Covered at one test point: the background colour until it is fully visible again.
  ClearControl cover(nullptr, &parent);
  cover.SetBounds(10, 10, 20, 20);
  cover.show();
  child.RequestFullRepaintHook();
  EXPECT_EQ(child.grab().toImage().pixel(30, 20), qRgb(255, 0, 255));
  cover.hide();
  EXPECT_EQ(child.grab().toImage().pixel(30, 20), qRgb(0, 255, 0));

  child.SetTransparent(false);
  EXPECT_EQ(child.grab().toImage().pixel(30, 20), qRgb(255, 0, 255));
}

}  // namespace
