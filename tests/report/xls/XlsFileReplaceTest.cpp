// The spreadsheet export replaces its file only when the sheet is complete: a write that fails
// half-way (here: the process's file size limit) leaves the earlier file byte for byte, no
// temporary file behind, and a message naming the file and the cause.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Controls.h"
#include "Exceptions.h"
#include "FileSizeLimit.h"
#include "xls/RbXLSFilter.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using reporttest::FileSizeLimit;

void ExportLines(const std::string& file, int lines) {
  TRbXLSFilter filter(file);
  filter.BeginExport(2100, 2970, TFont());
  filter.StartPage();
  for (int i = 0; i < lines; ++i)
    filter.PutText(TFont(), clBlack, 10, 10.0 * i, taLeftJustify, "Line " + std::to_string(i) + " of the sheet");
  filter.FinishPage();
  filter.EndExport();
}

TEST(XlsFileReplace, AnExportFailingHalfWayKeepsTheFileItWasReplacing) {
  const fs::path dir = fs::temp_directory_path() / ("sx-xls-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "Results.XLS").string();
  ExportLines(file, 20);
  const std::string before = Bytes(file);
  ASSERT_GT(before.size(), 100u);

  std::string message;
  {
    FileSizeLimit limit(2000);
    try {
      ExportLines(file, 300);  // about 9 KB: the write stops after 2,000 bytes
    } catch (const EWriteError& e) {
      message = e.Message();
    }
  }
  EXPECT_NE(message.find(file), std::string::npos) << message;
  EXPECT_NE(message.find(std::strerror(EFBIG)), std::string::npos) << message;
  EXPECT_EQ(Bytes(file), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "a temporary file was left";

  // With room again the new sheet replaces the old one.
  ExportLines(file, 300);
  EXPECT_GT(Bytes(file).size(), before.size());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

}  // namespace
