// rbp_tool: a sample report file made, dumped and printed to a three-page PDF; a damaged
// file refused with the report engine's message.
#include "RbpTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "FileUtils.h"
#include "PdfPageCount.h"
#include "UiTestEnvironment.h"
#include "PrivateTempFolder.h"

namespace {

struct RbpToolRun {
  int code;
  std::string out, err;
};

RbpToolRun Rbp(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunRbpTool(args, out, err);
  return {code, out.str(), err.str()};
}

// A folder of this process's own (made once, removed when the tests end): nobody else can make
// a name in it first or put a link there.
std::filesystem::path RbpToolTestFolder() {
  static const testsupport::ProgramTempFolder folder("rbp-tool");
  return folder.Path();
}

std::string Temp(const std::string& leaf) {
  return (RbpToolTestFolder() / leaf).string();
}

std::string Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RbpTool, MakesDumpsAndPrintsThreePages) {
  for (bool compress : {false, true}) {
    const std::string rbp = Temp("sample.rbp");
    const std::string pdf = Temp("sample.pdf");
    std::vector<std::string> make = {"make", rbp};
    if (compress) make.push_back("--compress");
    ASSERT_EQ(Rbp(make).code, 0);

    const RbpToolRun dump = Rbp({"dump", rbp});
    ASSERT_EQ(dump.code, 0) << dump.err;
    EXPECT_NE(dump.out.find("pages 3\n"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find(compress ? "compressed yes" : "compressed no"), std::string::npos);
    EXPECT_NE(dump.out.find("page 2: 794 x 1123 px"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("Page 3 of 3"), std::string::npos);

    const RbpToolRun print = Rbp({"print", rbp, pdf});
    ASSERT_EQ(print.code, 0) << print.err;
    const std::string bytes = Slurp(pdf);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    EXPECT_EQ(CountPdfPages(bytes), 3);
    DeleteFile(rbp);
    DeleteFile(pdf);
  }
}

TEST(RbpTool, RefusesADamagedFile) {
  const std::string pdf = Temp("refused.pdf");
  const RbpToolRun run = Rbp({"print", std::string(SARNIX_FIXTURES_DIR) + "/report/truncated.rbp", pdf});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err.rfind("rbp_tool: Damaged report file: ", 0), 0u) << run.err;
  EXPECT_FALSE(FileExists(pdf));
  EXPECT_EQ(Rbp({"dump"}).code, 2);
}

}  // namespace
