// The raw-data worksheet writer: the bytes of a small sheet against the record layout, the
// empty dataset, the blocks of columns past 16,383 records read back whole by every reader,
// the last column, long texts, the extension rule, files that cannot be created or written,
// and every sheet read back by an independent reader.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "DataSet.h"
#include "datasets/DataSetXlsExport.h"
#include "Dialogs.h"
#include "Field.h"
#include "ScriptedDialogService.h"
#include "../../report/XlsReadBack.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian records as the layout gives them.
std::string Word(unsigned value) { return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)}; }
std::string Record(unsigned op, const std::string& data) { return Word(op) + Word(static_cast<unsigned>(data.size())) + data; }
std::string Cell(unsigned row, unsigned column, std::string attributes) { return Word(row) + Word(column) + attributes; }
const std::string kLabelAttr("\x00\x00\x02", 3), kIntAttr("\x00\x00\x03", 3), kNumAttr("\x00\x01\x03", 3);
std::string Label(unsigned row, unsigned column, const std::string& cp1252) {
  return Record(0x0004, Cell(row, column, kLabelAttr) + static_cast<char>(cp1252.size()) + cp1252);
}
std::string Integer(unsigned row, unsigned column, unsigned value) {
  return Record(0x0002, Cell(row, column, kIntAttr) + Word(value));
}
std::string Number(unsigned row, unsigned column, double value, const std::string& attributes = kNumAttr) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  std::string data;
  for (int i = 0; i < 8; ++i) data += static_cast<char>((bits >> (8 * i)) & 0xFF);
  return Record(0x0003, Cell(row, column, attributes) + data);
}
// Beginning, code page, dimensions, the font (10 point Arial), the two number formats and the
// one cell format (all zero) that the cells' first attribute byte names.
std::string Head(unsigned rows, unsigned columns) {
  return Record(0x0009, Word(0) + Word(0x10)) + Record(0x0042, Word(1252)) + Record(0x0000, Word(0) + Word(rows) + Word(0) + Word(columns)) +
         Record(0x0031, Word(200) + Word(0) + "\x05" "Arial") + Record(0x001E, std::string("\x01", 1) + "0") +
         Record(0x001E, std::string("\x04", 1) + "0.00") + Record(0x0043, std::string(4, '\0'));
}
const std::string kEof = Record(0x000A, "");

// A dataset of a text, an integer, a float and a hidden field.
class XlsExportTest : public ::testing::Test {
protected:
  void SetUp() override {
    data.AddField("Name", ftString, 300).DisplayLabel = "Product";
    data.AddField("Count", ftInteger);
    data.AddField("Stress", ftFloat).DisplayLabel = "Stress (kPa)";
    data.AddField("Hidden", ftInteger).Visible = false;
    data.CreateDataSet();
  }
  apptest::TempDir dir;
  TDataSet data{"Data"};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
};

TEST_F(XlsExportTest, TwoRecordsAreTheseBytes) {
  data.AppendRecord({"Flour \xC2\xB0", 7, 1.5, 1});
  // An integer past 16 bits is kept whole as a number; a null float leaves its cell empty.
  data.AppendRecord({"Sugar", 70000, Variant(), 2});
  const std::string file = dir / "two.XLS";
  ASSERT_TRUE(ExportDataSetToXLS(data, file));
  const std::string expected = Head(3, 3) + Label(0, 0, "Product") + Label(0, 1, "Count") +
                               Label(0, 2, "Stress (kPa)") + Label(1, 0, "Flour \xB0") + Integer(1, 1, 7) +
                               Number(1, 2, 1.5) + Label(2, 0, "Sugar") + Number(2, 1, 70000, kIntAttr) + kEof;
  EXPECT_EQ(ReadBytes(file), expected);
  EXPECT_EQ(data.RecNo(), 1);  // back at the first record
  if (!xlstest::RequireXlrd()) return;
  const auto cells = xlstest::XlrdCells(file);
  EXPECT_EQ(cells, (std::vector<std::string>{"0 0 l Product", "0 1 l Count", "0 2 l Stress (kPa)", "1 0 l Flour \u00B0",
                                             "1 1 n 7.0", "1 2 n 1.5", "2 0 l Sugar", "2 1 n 70000.0"}));
  // Gnumeric reads the labels too (it drops them without the cell format record), and the
  // numbers as they are.
  if (!xlstest::RequireSsconvert() || !cells) return;
  EXPECT_EQ(xlstest::LabelsSsconvertMisses(file, *cells), std::vector<std::string>{});
  const auto read = xlstest::SsconvertCells(file);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Rows, (std::vector<std::vector<std::string>>{
                            {"Product", "Count", "Stress (kPa)"}, {"Flour \u00B0", "7", "1.5"}, {"Sugar", "70000", ""}}));
}

TEST_F(XlsExportTest, AnEmptyDatasetHasNoCellsNotEvenTheHeader) {
  const std::string file = dir / "empty.xls";
  ASSERT_TRUE(ExportDataSetToXLS(data, file));
  EXPECT_EQ(ReadBytes(file), Head(0, 0) + kEof);
  if (!xlstest::RequireXlrd()) return;
  EXPECT_EQ(xlstest::XlrdCells(file), std::vector<std::string>{});
}

// 16,384 records: a header and 16,383 records in the first three columns, then a second
// header and the last record in the next three; the dimensions cover both blocks.
TEST_F(XlsExportTest, PastTheBlockTheRecordsGoOnInTheNextColumns) {
  data.Reserve(kXlsBlockRows + 1);
  for (int i = 1; i <= kXlsBlockRows + 1; ++i) data.AppendRecord({"P", i, 0.5 * i, 0});
  // A text longer than a label holds is cut to its first 255 characters.
  data.Last();
  data.Edit();
  data.FieldByName("Name").SetValue(Variant(std::string(300, 'x')));
  data.Post();
  const std::string file = dir / "long";
  ASSERT_TRUE(ExportDataSetToXLS(data, file));
  const std::string bytes = ReadBytes(file + ".XLS");
  EXPECT_EQ(bytes.substr(14, 12), Record(0x0000, Word(0) + Word(kXlsBlockRows + 1) + Word(0) + Word(6)));
  EXPECT_NE(bytes.find(Label(0, 3, "Product") + Label(0, 4, "Count")), std::string::npos);
  EXPECT_NE(bytes.find(Label(1, 3, std::string(255, 'x')) + Integer(1, 4, kXlsBlockRows + 1)), std::string::npos);
  EXPECT_NE(bytes.find(Integer(kXlsBlockRows, 1, kXlsBlockRows)), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), kEof);
  // Every reader takes the whole sheet: python3-xlrd and Gnumeric read rows 0..16383 of this
  // record form only (xlrd refuses a file with a cell below, Gnumeric drops those cells).
  std::ostringstream half;
  half << 0.5 * kXlsBlockRows;
  const std::string lastRow = "P," + std::to_string(kXlsBlockRows) + "," + half.str();
  if (xlstest::RequireXlrd()) {
    const auto cells = xlstest::XlrdCells(file + ".XLS");
    ASSERT_TRUE(cells.has_value()) << "python3-xlrd refused the file";
    EXPECT_EQ(cells->size(), static_cast<std::size_t>(3 * (kXlsBlockRows + 1) + 6));
    for (const std::string& cell : {std::string("0 3 l Product"), "1 3 l " + std::string(255, 'x'),
                                    "1 4 n " + std::to_string(kXlsBlockRows + 1) + ".0",
                                    std::to_string(kXlsBlockRows) + " 1 n " + std::to_string(kXlsBlockRows) + ".0"})
      EXPECT_NE(std::find(cells->begin(), cells->end(), cell), cells->end()) << cell;
  }
  if (xlstest::RequireSsconvert()) {
    const auto read = xlstest::SsconvertCells(file + ".XLS");
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->Rows.size(), static_cast<std::size_t>(kXlsBlockRows + 1));
    EXPECT_EQ(read->Rows[1], (std::vector<std::string>{"P", "1", "0.5", std::string(255, 'x'),
                                                       std::to_string(kXlsBlockRows + 1), "8192"}));
    const auto& last = read->Rows[kXlsBlockRows];
    EXPECT_EQ(last.size() >= 3 ? last[0] + "," + last[1] + "," + last[2] : "", lastRow);
    EXPECT_EQ(read->Messages.find("max_rows"), std::string::npos) << "cells past the reader's last row";
  }
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "LibreOffice is not installed";
  const std::string command = "cd '" + dir.Path() + "' && HOME='" + dir.Path() +
                              "' timeout 120 soffice --headless --convert-to csv long.XLS >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream csv(dir / "long.csv");
  std::vector<std::string> lines;
  for (std::string line; std::getline(csv, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kXlsBlockRows + 1));
  EXPECT_EQ(lines[0], "Product,Count,Stress (kPa),Product,Count,Stress (kPa)");
  EXPECT_EQ(lines[1], "P,1,0.5," + std::string(255, 'x') + "," + std::to_string(kXlsBlockRows + 1) + ",8192");
  EXPECT_EQ(lines[kXlsBlockRows], lastRow + ",,,");
}

// A dataset whose blocks would pass the sheet's last column (256) is not written past it: the
// export fails with its message rather than write cells no reader takes, and leaves no file.
TEST(XlsExportColumns, BlocksPastTheLastColumnFailTheExport) {
  apptest::TempDir dir;
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  struct Case {
    int records;
    bool written;
  } cases[] = {{kXlsBlockRows, true}, {kXlsBlockRows + 1, false}};
  for (const Case& c : cases) {
    // 129 columns: one block fits, a second would end at column 258.
    TDataSet wide{"Wide"};
    for (int k = 0; k < 129; ++k) wide.AddField("F" + std::to_string(k), ftInteger);
    wide.CreateDataSet();
    wide.Reserve(static_cast<std::size_t>(c.records));
    for (int i = 0; i < c.records; ++i) wide.AppendRecord({i});
    const std::string file = dir / ("wide" + std::to_string(c.records) + ".XLS");
    if (!c.written) dialogs.AnswerMessage(mrOk);
    EXPECT_EQ(ExportDataSetToXLS(wide, file), c.written) << c.records;
    EXPECT_EQ(dialogs.Messages().size(), c.written ? 0u : 1u) << c.records;
    EXPECT_EQ(std::filesystem::exists(file), c.written) << c.records;
    if (!c.written || !xlstest::RequireXlrd()) continue;
    // What was written is a sheet the reader takes, within the sheet's columns.
    const auto cells = xlstest::XlrdCells(file);
    ASSERT_TRUE(cells.has_value()) << c.records;
    EXPECT_EQ(cells->size(), static_cast<std::size_t>(129 + c.records)) << c.records;
  }
}

// The other field types: a large integer is a number cell of its exact value, a Boolean, a
// memo and a date-time are labels of their display text; an integer below 0 is a number cell.
TEST(XlsExportFieldTypes, OtherTypesAreNumbersOrTheirDisplayText) {
  apptest::TempDir dir;
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  TDataSet data{"Types"};
  data.AddField("Big", ftLargeint);
  data.AddField("Flag", ftBoolean);
  data.AddField("Notes", ftMemo);
  data.AddField("When", ftDateTime);
  data.AddField("Small", ftSmallint);
  data.CreateDataSet();
  data.AppendRecord({Variant(std::int64_t{5000000001}), true, "a longer note", 45000.5, -3});
  const std::vector<std::string> shown{data.FieldByName("Flag").DisplayText(), data.FieldByName("Notes").DisplayText(),
                                       data.FieldByName("When").DisplayText()};
  const std::string file = dir / "types.XLS";
  ASSERT_TRUE(ExportDataSetToXLS(data, file));
  if (!xlstest::RequireXlrd()) return;
  const auto cells = xlstest::XlrdCells(file);
  ASSERT_TRUE(cells.has_value());
  ASSERT_EQ(cells->size(), 10u);
  EXPECT_EQ((*cells)[5], "1 0 n 5000000001.0");
  EXPECT_EQ((*cells)[6], "1 1 l " + shown[0]);
  EXPECT_EQ((*cells)[7], "1 2 l " + shown[1]);
  EXPECT_EQ((*cells)[8], "1 3 l " + shown[2]);
  EXPECT_EQ((*cells)[9], "1 4 n -3.0");
}

TEST(ForceXLSExtension, AppendsTheExtensionOnlyWhereItIsMissing) {
  const std::pair<const char*, const char*> cases[] = {
      {"run", "run.XLS"}, {"run.XLS", "run.XLS"}, {"run.xls", "run.xls"}, {"run.data", "run.dataXLS"},
      {"/tmp/a.b/run", "/tmp/a.b/runXLS"}};
  for (const auto& [name, expected] : cases) EXPECT_EQ(ForceXLSExtension(name), expected) << name;
}

TEST_F(XlsExportTest, AFileThatCannotBeCreatedIsReported) {
  data.AppendRecord({"Flour", 7, 1.5, 1});
  dialogs.AnswerMessage(mrOk);
  EXPECT_FALSE(ExportDataSetToXLS(data, dir / "no-such-folder/run.XLS"));
  ASSERT_FALSE(dialogs.Messages().empty());
  EXPECT_EQ(dialogs.Messages().back().rfind(kDataNotExported, 0), 0u);
  EXPECT_NE(dialogs.Messages().back().find("run.XLS"), std::string::npos) << dialogs.Messages().back();
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

// A target that cannot be created (a read-only folder, a folder of that name) or that takes no
// bytes (a full device) gives the message and false, never a success.
TEST_F(XlsExportTest, AFileThatCannotBeWrittenIsReported) {
  data.AppendRecord({"Flour", 7, 1.5, 1});
  const std::string locked = dir / "locked";
  std::filesystem::create_directories(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // The superuser writes into a read-only folder: that case is then left out.
  const bool lockedHolds = !std::ofstream(locked + "/probe");
  std::filesystem::remove(locked + "/probe");
  std::filesystem::create_directories(dir / "folder.XLS");
  std::filesystem::create_symlink("/dev/full", dir / "full.XLS");
  std::vector<std::string> targets{dir / "folder.XLS", dir / "full.XLS"};
  if (lockedHolds) targets.push_back(locked + "/run.XLS");
  for (const std::string& target : targets) {
    dialogs.AnswerMessage(mrOk);
    const std::size_t shown = dialogs.Messages().size();
    EXPECT_FALSE(ExportDataSetToXLS(data, target)) << target;
    ASSERT_EQ(dialogs.Messages().size(), shown + 1) << target;
    EXPECT_EQ(dialogs.Messages().back().rfind(kDataNotExported, 0), 0u) << target;
    EXPECT_EQ(data.RecNo(), 1) << target;
  }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// An export that fails part way (here at the file-size limit) leaves the earlier file byte for
// byte and names the file and the cause; a file reached through a symbolic link is written
// where the link points, the link staying a link.
TEST_F(XlsExportTest, AFailedExportKeepsTheEarlierFileAndALinkStaysALink) {
  for (int i = 0; i < 400; ++i) data.AppendRecord({"Limestone sample " + std::to_string(i), i, i * 0.5, 0});
  const std::string target = dir / "run.XLS";
  const std::string earlier = "the earlier export";
  std::ofstream(target, std::ios::binary) << earlier;
  {
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    dialogs.AnswerMessage(mrOk);
    const bool exported = ExportDataSetToXLS(data, target);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(exported);
  }
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), earlier);
  ASSERT_FALSE(dialogs.Messages().empty());
  const std::string said = dialogs.Messages().back();
  EXPECT_EQ(said.rfind(kDataNotExported, 0), 0u) << said;
  EXPECT_NE(said.find(target), std::string::npos) << said;
  EXPECT_NE(said.find(std::strerror(EFBIG)), std::string::npos) << said;
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1u);

  std::filesystem::create_directories(dir / "real");
  std::ofstream(dir / "real/linked.XLS") << earlier;
  std::filesystem::create_symlink(dir / "real/linked.XLS", dir / "link.XLS");
  EXPECT_TRUE(ExportDataSetToXLS(data, dir / "link.XLS"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.XLS"));
  EXPECT_GT(std::filesystem::file_size(dir / "real/linked.XLS"), 4096u);
}

}  // namespace
