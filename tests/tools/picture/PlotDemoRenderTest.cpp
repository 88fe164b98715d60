// plotdemo render run as a program: the picture has the asked size and the design's colours,
// and a design it cannot take writes nothing.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs the program on arguments and small design files written into a folder made for each test,
// then probes single pixels of the resulting picture. Exit code 2 stands for bad arguments and 1
// for a design that cannot be read or understood; in both cases no picture may appear.
class PlotDemoRender : public testing::Test {
protected:
  fs::path dir = testsupport::MakePrivateTempFolder("sarnix-plot-render");
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const std::string& name) const { return (dir / name).string(); }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }
  // The program's exit code.
  static int Run(const std::string& arguments) {
    const int status = std::system((std::string(PLOTDEMO) + " render " + arguments + " >/dev/null 2>&1").c_str());
    // A run ended by a signal becomes -1, which matches none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(PlotDemoRender, WritesThePlotAtTheAskedSize) {
  ASSERT_EQ(Run("--size 500x200 " + File("default.png")), 0);
  const QImage image(QString::fromStdString(File("default.png")));
  ASSERT_EQ(image.size(), QSize(500, 200));
  EXPECT_EQ(image.pixel(3, 100) & 0xFFFFFF, 0x000000u);    // the plot's black inside its border
  EXPECT_EQ(image.pixel(250, 100) & 0xFFFFFF, 0x008080u);  // the teal data view in the middle
  // The title's white letters above it.
  int white = 0;
  // The columns reach 100 to each side of the centre at 250. Only pure white counts, so blended
  // letter edges add nothing.
  for (int y = 0; y < 40; ++y)
    for (int x = 150; x < 350; ++x) white += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFFu;
  EXPECT_GT(white, 20);

  // The design also covers a comment, a blank line, a CRLF ending and a repeated xaxis key, all of
  // which must be accepted.
  Write("design.txt", "# a grey plot\n\ntitle Shear\r\nlabel Normal stress\nxaxis Time\nxaxis Second\n"
                      "yaxis Stress\nbackground 404040\ndataview none\n");
  ASSERT_EQ(Run("--design " + File("design.txt") + " --size 320x300 " + File("design.png")), 0);
  const QImage designed(QString::fromStdString(File("design.png")));
  ASSERT_EQ(designed.size(), QSize(320, 300));
  EXPECT_EQ(designed.pixel(3, 75) & 0xFFFFFF, 0x404040u);
  EXPECT_EQ(designed.pixel(160, 75) & 0xFFFFFF, 0x404040u);  // a transparent data view
}

TEST_F(PlotDemoRender, RefusesBadArgumentsAndDesignsWithoutWriting) {
  EXPECT_EQ(Run(File("no-size.png")), 2);
  EXPECT_EQ(Run("--size 500 " + File("bad-size.png")), 2);
  // Well formed as width x height, but the width is zero.
  EXPECT_EQ(Run("--size 0x20 " + File("bad-size.png")), 2);
  EXPECT_EQ(Run("--size 50x20"), 2);
  // The valid title line comes first, so one unknown key must refuse the whole design.
  Write("unknown.txt", "title Fine\nlegend off\n");
  EXPECT_EQ(Run("--size 50x20 --design " + File("unknown.txt") + " " + File("unknown.png")), 1);
  // Six characters long as a colour should be, but G is no hex digit.
  Write("colour.txt", "background 12345G\n");
  EXPECT_EQ(Run("--size 50x20 --design " + File("colour.txt") + " " + File("colour.png")), 1);
  EXPECT_EQ(Run("--size 50x20 --design " + File("missing.txt") + " " + File("missing.png")), 1);
  for (const char* name : {"no-size.png", "bad-size.png", "unknown.png", "colour.png", "missing.png"})
    EXPECT_FALSE(fs::exists(File(name))) << name;
}

}  // namespace
