// A plot with its toolbar recorded as a metafile: each button picture is one image record,
// the picture plays back as the plot draws itself, and another reader sees the pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

#include "Clock.h"
#include "EmfFormat.h"
#include "Metafile.h"
#include "MetafileWalker.h"
#include "PlotComponent.h"
#include "PlotToolBar.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder, created before the body runs and removed with all its files
// afterwards, so the recordings of one test cannot meet another's.
class ToolBarMetafile : public testing::Test {
protected:
  ToolBarMetafile() {
    dir_ = testsupport::MakePrivateTempFolder("plot-toolbar-emf");
    fs::create_directories(dir_);
    plot.SetBounds(0, 0, 600, 300);
  }
  ~ToolBarMetafile() override { fs::remove_all(dir_); }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  // Members are built in this order and destroyed in reverse: the virtual clock is the default
  // before the plot exists and stays so until the plot is gone.
  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TxXYPlot plot;
  fs::path dir_;
};

TEST_F(ToolBarMetafile, EachButtonPictureIsOneImageRecordAndPlaysBackAsDrawn) {
 for (bool flat : {false, true}) {
  SCOPED_TRACE(flat ? "flat buttons" : "raised buttons");
  // Both rounds use the same plot and the same file name, so the second recording replaces the
  // first.
  plot.ToolBar(0)->SetFlatButtons(flat);
  plot.ExportMetafile(File("plot.emf"));
  TMetafile mf;
  mf.LoadFromFile(File("plot.emf"));
  std::map<std::uint32_t, int> counts;
  TMetafileWalker walker(mf.Data().data(), mf.Data().size());
  // A record type that never occurs reads as 0 below, because the map's index operator inserts a
  // zero for it.
  for (const TMetafileRecord& r : walker.Records()) ++counts[r.Type];

  TxPlotToolBar* toolbar = plot.ToolBar(0);
  int pictures = 0;
  for (int i = 0; i < toolbar->ButtonCount(); ++i)
    if (toolbar->Button(i)->Visible() && toolbar->Button(i)->ImageIndex >= 0) ++pictures;
  // The equality below would say little with hardly a picture on the bar, so at least six are
  // demanded first.
  ASSERT_GT(pictures, 5);
  EXPECT_EQ(counts[emf::EMR_ALPHABLEND], pictures);
  EXPECT_LT(counts[emf::EMR_SETPIXELV], 20);
  EXPECT_LT(mf.Data().size(), 48u * 1024u);

  // Played back it is the picture the plot paints (the toolbar's pixels included).
  const QImage painted = plot.PaintToBitmap()->Image().convertToFormat(QImage::Format_RGB32);
  TBitmap played(600, 300);
  mf.Draw(played.Canvas(), {0, 0, 600, 300});
  const QImage image = played.Image().convertToFormat(QImage::Format_RGB32);
  const TRect bar = toolbar->GetRect();
  int differ = 0;
  // Every pixel of the bar is compared exactly. The mask drops the top byte, so only red, green
  // and blue count.
  for (int y = bar.Top; y < bar.Bottom; ++y)
    for (int x = bar.Left; x < bar.Right; ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != (painted.pixel(x, y) & 0xFFFFFF)) ++differ;
  EXPECT_EQ(differ, 0);

  // The shell's exit status is 0 only when the converter is installed; elsewhere this part is
  // skipped and the test still passes on the checks above.
  if (std::system("command -v emf2svg-conv >/dev/null 2>&1") == 0) {
    const std::string command = "emf2svg-conv -i " + File("plot.emf") + " -o " + File("plot.svg");
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream svg(File("plot.svg"));
    const std::string content((std::istreambuf_iterator<char>(svg)), {});
    int images = 0;
    // Searching on from one past the last match finds each tag once and ends at npos.
    for (std::size_t at = content.find("<image"); at != std::string::npos; at = content.find("<image", at + 1))
      ++images;
    EXPECT_EQ(images, pictures);
  }
 }
}

}  // namespace
