// The layout demo's grouped report: its trace page by page, and its pictures written.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "LayoutDemo.h"
#include "PrivateTempFolder.h"

namespace {

// The first word of each trace line: page markers and band labels (continuation lines of a
// band's second text control have none).
std::vector<std::string> Labels(const std::string& output) {
  std::vector<std::string> labels;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("page ", 0) == 0 || line == "2 pages") {
      labels.push_back(line);
    } else if (line.size() > 2 && line[2] != ' ') {
      std::istringstream words(line);
      std::string word;
      words >> word;
      if (word != "Detail") labels.push_back(word);
    }
  }
  return labels;
}

TEST(LayoutDemo, TracesTheGroupedReportPageByPage) {
  std::ostringstream out, err;
  ASSERT_EQ(RunLayoutDemo({}, out, err), 0) << err.str();
  EXPECT_EQ(Labels(out.str()),
            (std::vector<std::string>{"page 1", "PageHeader", "Title", "ColumnHeader", "GroupHeader", "GroupFooter",
                                      "GroupHeader", "GroupFooter", "GroupHeader", "PageFooter", "page 2", "PageHeader",
                                      "ColumnHeader", "GroupHeader", "GroupFooter", "Summary", "PageFooter", "2 pages"}));
  const std::string text = out.str();
  // Page 1: the column header below the title; the third group's two first rows; the footer
  // on the footer room. Page 2: the Talc header reprinted, the rest of its rows, the summary.
  EXPECT_NE(text.find("ColumnHeader x  200  y  340  Sample"), std::string::npos);
  EXPECT_NE(text.find("PageFooter   x  100  y 1950  Page 1"), std::string::npos);
  EXPECT_NE(text.find("GroupHeader  x  100  y  260  Product: Talc"), std::string::npos);
  EXPECT_NE(text.find("Summary      x  100  y  780  24 samples"), std::string::npos);
}

TEST(LayoutDemo, WritesPagesAndTheDesignView) {
  const std::filesystem::path dir =
      testsupport::MakePrivateTempFolder("rb_layout");
  std::ostringstream out, err;
  ASSERT_EQ(RunLayoutDemo({"--pages", dir.string(), "--design", (dir / "design.png").string()}, out, err), 0)
      << err.str();
  QImage page1(QString::fromStdString((dir / "page-1.png").string()));
  QImage design(QString::fromStdString((dir / "design.png").string()));
  EXPECT_FALSE(page1.isNull());
  EXPECT_TRUE(std::filesystem::exists(dir / "page-2.png"));
  ASSERT_FALSE(design.isNull());
  // The design view is the 148 x 210 mm page at 96 dpi; the column header band is grey.
  EXPECT_EQ(design.width(), 559);
  EXPECT_EQ(design.height(), 794);
  std::filesystem::remove_all(dir);
}

}  // namespace
