// plotdemo live --sim run as a program: a simulated flow function test writes its raw-data
// frames as it runs, and the last frame holds the analysed loci and Mohr circles.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <string>

#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Pixels of exactly `rgb` in the image.
int CountColor(const QImage& image, unsigned rgb) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFFu) == rgb;
  return count;
}

class PlotDemoLive : public testing::Test {
protected:
  fs::path dir = testsupport::MakePrivateTempFolder("sarnix-plot-live");
  void TearDown() override { fs::remove_all(dir); }
  fs::path FramePath(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.png", number);
    return dir / name;
  }
  QImage Frame(int number) const { return QImage(QString::fromStdString(FramePath(number).string())); }
};

TEST_F(PlotDemoLive, DrawsTheRawDataWhileTheTestRunsAndTheLociLast) {
  const int status = std::system((std::string(PLOTDEMO) + " live --sim " + dir.string() + " >/dev/null 2>&1").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  int frames = 0;
  while (fs::exists(FramePath(frames + 1))) ++frames;
  // Numbered from 1 without gaps, and nothing else in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), frames);
  // A flow function test of five loci takes many simulated minutes.
  ASSERT_GE(frames, 10);

  // Raw frames: the axial load (yellow) from the first minute on, the torque (aqua) too, and
  // more of both as the test goes on.
  const unsigned kYellow = 0xFFFF00, kAqua = 0x00FFFF, kRed = 0xFF0000, kFuchsia = 0xFF00FF;
  const QImage first = Frame(1);
  const QImage middle = Frame(frames / 2);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(middle.isNull());
  EXPECT_EQ(first.size(), middle.size());
  EXPECT_GT(CountColor(first, kYellow), 100);
  EXPECT_GT(CountColor(first, kAqua), 100);
  EXPECT_GT(CountColor(middle, kAqua), CountColor(first, kAqua));

  // The last frame: the stress plot, with the last loci's circles and lines drawn.
  const QImage last = Frame(frames);
  ASSERT_FALSE(last.isNull());
  EXPECT_EQ(last.size(), first.size());
  EXPECT_NE(last, Frame(frames - 1));
  EXPECT_GT(CountColor(last, kRed), 400);      // locus 5: the largest circles
  EXPECT_GT(CountColor(last, kFuchsia), 200);  // locus 4
}

}  // namespace
