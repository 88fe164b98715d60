// The spreadsheet export replaces its file only when the sheet is complete: a write that fails
// half-way (here: the process's file size limit) leaves the earlier file byte for byte, no
// temporary file behind, and a message naming the file and the cause.
#include <gtest/gtest.h>
#include <sys/stat.h>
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
#include "FileUtils.h"
#include "PrivateTempFolder.h"
#include "xls/RbXLSFilter.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using testsupport::FileSizeLimit;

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
  const fs::path dir = testsupport::MakePrivateTempFolder("sx-xls");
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

// Whoever may write the folder can give one of its files (here the raw data of a data set) a
// second name, a hard link, at every name a temporary file could have if its name could be told
// beforehand (a dot, the file's name, ".tmp-", the process id, a count). The export never opens
// an existing name: the linked file keeps its bytes; the sheet replaces the earlier one with its
// permissions.
TEST(XlsFileReplace, AnExportWritesNoFileLyingBesideItsOwnAndKeepsItsPermissions) {
  // The umask is given back however the test ends.
  struct Umask {
    mode_t saved = ::umask(022);
    ~Umask() { ::umask(saved); }
  } umaskKept;
  const fs::path dir = testsupport::MakePrivateTempFolder("sx-xls-planted");
  const std::string file = (dir / "Results.XLS").string();
  const std::string rawData = (dir / "Limestone_L-7_2.RAW").string();
  std::ofstream(rawData, std::ios::binary) << "raw data";
  for (int count = 0; count < 256; ++count) {
    const std::string planted = (dir / (".Results.XLS.tmp-" + std::to_string(::getpid()) + "_" + std::to_string(count))).string();
    ASSERT_EQ(0, ::link(rawData.c_str(), planted.c_str()));
  }
  ExportLines(file, 20);
  const std::string before = Bytes(file);
  ASSERT_EQ(0, ::chmod(file.c_str(), 0640));
  ExportLines(file, 30);
  EXPECT_GT(Bytes(file).size(), before.size());
  EXPECT_EQ(Bytes(rawData), "raw data");
  struct stat st {};
  ASSERT_EQ(0, ::stat(file.c_str(), &st));
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  fs::remove_all(dir);
}

}  // namespace
