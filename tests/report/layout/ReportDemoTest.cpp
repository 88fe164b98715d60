// The report demo: the density report prepared through the report component, its event trace,
// its pages as pictures on the report's A5 paper, and the chain with the product summary.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/PdfTestSupport.h"
#include "PrivateTempFolder.h"
#include "ReportDemo.h"
#include "UiTestEnvironment.h"
#include "XlsReadBack.h"

namespace {

// The trace lines that are not text controls or band events: report events and pages.
std::vector<std::string> Events(const std::string& output) {
  std::vector<std::string> events;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty() && line[0] != ' ' && line[0] != '+' && line[0] != '-') events.push_back(line);
  return events;
}

// A folder of the test's own for what the demo writes, removed with its files at the end.
struct OwnFolder {
  const std::filesystem::path path = testsupport::MakePrivateTempFolder("sx-report-demo");
  ~OwnFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string File(const std::string& name) const { return (path / name).string(); }
};

std::size_t Count(const std::string& output, const std::string& line) {
  std::size_t n = 0;
  std::istringstream lines(output);
  for (std::string l; std::getline(lines, l);) n += l == line;
  return n;
}

TEST(ReportDemo, PreparesTheGroupedReportWithItsEvents) {
  std::ostringstream out, err;
  ASSERT_EQ(RunReportDemo({"--trace"}, out, err), 0) << err.str();
  EXPECT_EQ(Events(out.str()), (std::vector<std::string>{"report DensityReport BeforePrint", "page 1", "end of page 1",
                                                          "page 2", "end of page 2", "2 pages"}));
  EXPECT_EQ(Count(out.str(), "+ProductGroup"), 4u);  // three products, the last one's header reprinted
  EXPECT_EQ(Count(out.str(), "-GroupFooter"), 3u);
  EXPECT_EQ(Count(out.str(), "-Summary"), 1u);
}

TEST(ReportDemo, AChainOfTwoReportsPrintsAsOneJob) {
  std::ostringstream out, err;
  ASSERT_EQ(RunReportDemo({"--trace", "--chain"}, out, err), 0) << err.str();
  EXPECT_EQ(Events(out.str()),
            (std::vector<std::string>{"report DensityReport BeforePrint", "page 1", "end of page 1", "page 2",
                                      "report SummaryReport BeforePrint", "end of page 2", "2 pages"}));
  EXPECT_NE(out.str().find("Mean density by product"), std::string::npos);
  EXPECT_EQ(Count(out.str(), "-PageFooter"), 1u);       // the first report's, on page 1
  EXPECT_EQ(Count(out.str(), "-SummaryFooter"), 1u);    // the last report ends the last page
}

TEST(ReportDemo, WritesThePagesOnTheReportsPaper) {
  const OwnFolder folder;
  const std::string dir = folder.File("pages");
  std::ostringstream out, err;
  ASSERT_EQ(RunReportDemo({"--pages", dir}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "2 pages\n");
  for (int page : {1, 2}) {
    QImage image(QString::fromStdString(dir + "/page-" + std::to_string(page) + ".png"));
    EXPECT_EQ(image.size(), QSize(559, 794)) << page;  // 148 x 210 mm at 96 dpi
  }
  EXPECT_EQ(RunReportDemo({"--nonsense"}, out, err), 2);
}

TEST(ReportDemo, ExportsTheReportToASpreadsheetFile) {
  const OwnFolder folder;
  const std::string path = folder.File("report.xls");
  std::ostringstream out, err;
  ASSERT_EQ(RunReportDemo({"--xls", path}, out, err), 0) << err.str();
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<std::vector<std::string>> cells;
  if (xlstest::RequireXlrd()) cells = xlstest::XlrdCells(path);
  std::filesystem::remove(path);
  if (xlstest::RequireXlrd()) {  // read back by python3-xlrd: titles as labels, data as numbers
    ASSERT_TRUE(cells.has_value());
    for (const char* cell : {"0 0 l Shear tests of bulk solids", "2 1 l Sample", "4 1 n 1.0", "4 2 n 631.0",
                             "34 0 l 24 samples"})
      EXPECT_NE(std::find(cells->begin(), cells->end(), cell), cells->end()) << cell;
  }
  // The BOF record (0x0809, 6 bytes) opens the file; the report's texts are in it.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x09\x08\x06\x00", 4));
  EXPECT_NE(bytes.find("Shear tests of bulk solids"), std::string::npos);
  EXPECT_NE(bytes.find("24 samples"), std::string::npos);
  EXPECT_EQ(RunReportDemo({"--xls"}, out, err), 2);  // the file name is missing
}

TEST(ReportDemo, ExportsTheReportToAPdfFile) {
  const OwnFolder folder;
  const std::string path = folder.File("report.pdf");
  std::ostringstream out, err;
  ASSERT_EQ(RunReportDemo({"--pdf", path}, out, err), 0) << err.str();
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 8), "%PDF-1.3");
  EXPECT_NE(bytes.find("> Tj"), std::string::npos);  // texts are written by glyph number
  if (pdftest::Require("pdfinfo") && pdftest::Require("qpdf")) {
    EXPECT_EQ(pdftest::Exec("qpdf --check '" + path + "'").Status, 0);
    const std::string info = pdftest::Exec("pdfinfo '" + path + "'").Text;
    EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
    EXPECT_NE(info.find("419 x 595 pts"), std::string::npos) << info;  // the report's own A5 paper
    const std::string text = pdftest::Exec("pdftotext -layout '" + path + "' -").Text;
    EXPECT_NE(text.find("24 samples"), std::string::npos) << text;
    EXPECT_NE(text.find("Shear tests of bulk solids"), std::string::npos) << text;
    // Every font is embedded, as a subset, with a map to Unicode: the page does not depend on
    // the reader's stand-ins.
    std::istringstream fonts(pdftest::Exec("pdffonts '" + path + "'").Text);
    int count = 0;
    std::string line;
    for (int n = 0; std::getline(fonts, line); ++n) {
      if (n < 2) continue;
      ++count;
      EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << line;
    }
    EXPECT_GE(count, 1);
  }
  std::filesystem::remove(path);
  EXPECT_EQ(RunReportDemo({"--pdf", "/nonexistent-dir/x.pdf"}, out, err), 1);
  EXPECT_NE(err.str().find("cannot write /nonexistent-dir/x.pdf"), std::string::npos);
}

// The run shown in the standard preview window, written as a picture once the run has ended:
// the tool bar above, the thumbnails on the left, the first page as a white sheet.
TEST(ReportDemo, ShotOfThePreviewWindowAfterTheRun) {
  const OwnFolder folder;
  const std::string path = folder.File("report-shot.png");
  std::ostringstream out, err;
  ASSERT_EQ(RunReportDemo({"--shot", path}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "2 pages\n");
  QImage shot(QString::fromStdString(path));
  std::filesystem::remove(path);
  ASSERT_EQ(shot.size(), QSize(1000, 760));
  EXPECT_EQ(shot.pixelColor(600, 400), QColor(Qt::white));        // inside the page
  EXPECT_NE(shot.pixelColor(230, 400), QColor(Qt::white));        // the grey around it
  int thumbnailWhite = 0;                                          // the first thumbnail
  for (int x = 20; x < 160; ++x) thumbnailWhite += shot.pixelColor(x, 230) == QColor(Qt::white);
  EXPECT_GT(thumbnailWhite, 60);
}

}  // namespace
