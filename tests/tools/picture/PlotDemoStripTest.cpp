// plotdemo strip run as a program: one picture per drawing style, each showing its style's
// colour in the data view, and an unknown style refused without writing.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

class PlotDemoStrip : public testing::Test {
protected:
  fs::path dir = testsupport::MakePrivateTempFolder("sarnix-plot-strip");
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const std::string& name) const { return (dir / name).string(); }
  static int Run(const std::string& arguments) {
    const int status = std::system((std::string(PLOTDEMO) + " strip " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(PlotDemoStrip, EachStyleWritesAPictureInItsColours) {
  struct Case {
    const char* style;
    unsigned rgb;  // the colour the style fills or draws most
    int least;     // pixels of it at least
  };
  const Case cases[] = {
      {"fast", 0x00FF00, 20000},   // the lime band of 10^5 points
      {"fill", 0x006080, 20000},   // the area
      {"bars", 0x804000, 10000},   // the bar faces
      {"digital", 0x004000, 20000},  // the high level's fill
      {"steps", 0x400040, 20000},  // the area under the steps
      {"candles", 0xFF0000, 300},  // bearish bodies
      {"spline", 0x00FFFF, 400},   // the curve and its markers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    const std::string out = File(std::string(c.style) + ".png");
    ASSERT_EQ(Run(std::string("--style ") + c.style + " " + out), 0);
    const QImage image(QString::fromStdString(out));
    ASSERT_EQ(image.size(), QSize(700, 420));
    int count = 0;
    for (int y = 60; y < 360; ++y)
      for (int x = 60; x < 620; ++x) count += (image.pixel(x, y) & 0xFFFFFF) == c.rgb;
    EXPECT_GE(count, c.least);
  }
}

TEST_F(PlotDemoStrip, AnUnknownStyleWritesNothing) {
  EXPECT_EQ(Run("--style zigzag " + File("zigzag.png")), 2);
  EXPECT_EQ(Run("--style fast"), 2);
  EXPECT_FALSE(fs::exists(File("zigzag.png")));
}

}  // namespace
