// plotdemo config run as a program: the configuration and data files of its demo plot load
// into a new plot that equals it and paints the same picture; a changed value is reported.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

class PlotDemoConfig : public testing::Test {
protected:
  fs::path dir = testsupport::MakePrivateTempFolder("sarnix-plot-config");
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const std::string& name) const { return (dir / name).string(); }
  static int Run(const std::string& arguments) {
    const int status = std::system((std::string(PLOTDEMO) + " config " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(PlotDemoConfig, SavedFilesRebuildTheSamePlotAndPicture) {
  ASSERT_EQ(Run("--save " + File("x.cfg") + " --data " + File("x.txt") + " --png " + File("before.png")), 0);
  ASSERT_EQ(Run("--load " + File("x.cfg") + " --data " + File("x.txt") + " --png " + File("after.png")), 0);
  const QImage before(QString::fromStdString(File("before.png")));
  const QImage after(QString::fromStdString(File("after.png")));
  ASSERT_FALSE(before.isNull());
  EXPECT_EQ(before, after);

  // A value changed in the file is a difference the tool reports.
  std::ifstream in(File("x.cfg"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string changed = text.str();
  const std::size_t at = changed.find("Channel1.TraceLineWidth = 3");
  ASSERT_NE(at, std::string::npos);
  changed.replace(at, 27, "Channel1.TraceLineWidth = 4");
  std::ofstream(File("y.cfg"), std::ios::binary) << changed;
  EXPECT_EQ(Run("--load " + File("y.cfg")), 1);
  EXPECT_EQ(Run("--load " + File("missing.cfg")), 1);
}

}  // namespace
