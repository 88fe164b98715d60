// The spreadsheet filter: the exact records of a file, numbers and labels on the page grid,
// pages and concatenated reports continuing downwards, the limits of the format, and every
// file read back by an independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CodePage.h"
#include "Controls.h"
#include "TypeInfo.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "common/RbError.h"
#include "expressions/RbEvEnvironment.h"
#include "xls/RbExcelFilter.h"
#include "export/RbExportFilterLibrary.h"
#include "xls/RbXLSFilter.h"
#include "ReportFixture.h"
#include "XlsReadBack.h"
#include "PrivateTempFolder.h"
#include <unistd.h>

namespace {

struct Record {
  int number = 0;
  std::string data;
};

std::string XlsFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

int Word(const std::string& data, std::size_t at) {
  return static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8);
}

std::vector<Record> Records(const std::string& bytes) {
  std::vector<Record> records;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const int number = Word(bytes, at), length = Word(bytes, at + 2);
    records.push_back({number, bytes.substr(at + 4, static_cast<std::size_t>(length))});
    at += 4 + static_cast<std::size_t>(length);
  }
  EXPECT_EQ(at, bytes.size()) << "records end with the file";
  return records;
}

// The cells of a file as "row column kind value", the same form the read-back gives.
std::vector<std::string> CellsOf(const std::vector<Record>& records) {
  std::vector<std::string> cells;
  for (const auto& r : records) {
    if (r.number != 3 && r.number != 4) continue;
    std::string line = std::to_string(Word(r.data, 0)) + " " + std::to_string(Word(r.data, 2)) + " ";
    if (r.number == 3) {
      double value = 0;
      std::memcpy(&value, r.data.data() + 7, 8);
      std::ostringstream text;
      text << value;
      line += "n " + text.str();
    } else {
      line += "l " + Cp1252ToUtf8(r.data.substr(8, static_cast<unsigned char>(r.data[7])));
    }
    cells.push_back(line);
  }
  return cells;
}

// The read-back cells with Python's number text shortened as the stream operator writes it.
std::vector<std::string> ReadBack(const std::string& path) {
  if (!xlstest::RequireXlrd()) return {};
  auto cells = xlstest::XlrdCells(path);
  EXPECT_TRUE(cells.has_value()) << "the reader refused " << path;
  if (!cells) return {};
  for (auto& cell : *cells) {
    std::istringstream in(cell);
    std::string row, column, kind;
    in >> row >> column >> kind;
    if (kind != "n") continue;
    double value = 0;
    in >> value;
    std::ostringstream text;
    text << value;
    cell = row + " " + column + " n " + text.str();
  }
  return *cells;
}

// Read back by python3-xlrd (every cell) and by ssconvert (every label at its place).
void ExpectReadBack(const std::string& path, const std::vector<std::string>& cells) {
  if (xlstest::RequireXlrd()) {
    EXPECT_EQ(ReadBack(path), cells) << "read back by python3-xlrd";
  }
  if (xlstest::RequireSsconvert()) {
    EXPECT_EQ(xlstest::LabelsSsconvertMisses(path, cells), std::vector<std::string>{}) << "read by ssconvert";
  }
}

TFont Font10() {
  TFont font;
  font.SetSize(10);
  return font;
}

std::string TempFile(const std::string& name) {
  return testsupport::ProgramTempPath("sarnix_xls_" + name + ".xls").string();
}

class XlsFile : public ::testing::Test {
public:
  void TearDown() override { std::filesystem::remove(path); }
  // Runs one page of texts (x, y, text) through a filter of its own and returns the records.
  std::vector<Record> OnePage(const std::vector<std::tuple<double, double, std::string>>& texts) {
    TRbXLSFilter filter(path);
    filter.BeginExport(2100, 2970, Font10());
    filter.StartPage();
    for (const auto& [x, y, text] : texts) filter.PutText(Font10(), clBlack, x, y, taLeftJustify, text);
    filter.FinishPage();
    filter.EndExport();
    return Records(XlsFileBytes(path));
  }
  void ExpectReadBack(const std::vector<std::string>& cells) { ::ExpectReadBack(path, cells); }
  ScopedFormatSettings settings;  // separators "." and ","
  std::string path = TempFile(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// Beginning, code page 1252, the font (10 points, regular, "Arial"), the number format
// "General" and the cell format every cell refers to, then the dimensions record.
const std::string kHeader = std::string("\x09\x08\x06\x00\x00\x00\x10\x00\x00\x00", 10) +
                            std::string("\x42\x00\x02\x00\xE4\x04", 6) +
                            std::string("\x31\x00\x0A\x00\xC8\x00\x00\x00\x05" "Arial", 14) +
                            std::string("\x1E\x00\x08\x00\x07" "General", 12) +
                            std::string("\x43\x00\x04\x00\x00\x00\x00\x00", 8);
const std::string kEmptyFile = kHeader + std::string("\x00\x02\x0A\x00", 4) + std::string(10, '\0') +
                               std::string("\x0A\x00\x00\x00", 4);
// Records before the dimensions record and before the first cell.
constexpr std::size_t kDims = 5, kCell = 6;

}  // namespace

TEST(XlsFilter, Identity) {
  TRbXLSFilter filter("");
  EXPECT_EQ(filter.GetFilterName(), "Excel spreadsheet");
  EXPECT_EQ(filter.GetDescription(), "Excel file format");
  EXPECT_EQ(filter.GetExtension(), "XLS");
  EXPECT_TRUE(filter.GetUnpaged());
  EXPECT_DOUBLE_EQ(filter.PositionTolerance, 1.0);
  EXPECT_EQ(filter.ReportCount, 0);
  EXPECT_FALSE(filter.Concatenate);
}

TEST_F(XlsFile, AReportWithoutTextsHoldsOnlyTheFixedRecords) {
  OnePage({});
  EXPECT_EQ(XlsFileBytes(path), kEmptyFile);
  ExpectReadBack({});
}

TEST_F(XlsFile, TextsBecomeNumbersAndLabelsOnTheGridWithTheTrueExtents) {
  const auto records = OnePage({{100, 200, "Sample"}, {400, 200, "1,234.5"}, {100, 260, "abc"},
                                {400, 260, "12 %"}, {100, 320, "1e"}, {400, 320, "-2.5E3"}});
  ASSERT_EQ(records.size(), kCell + 7);
  EXPECT_EQ(records[0].number, 0x0809);
  EXPECT_EQ(records[kDims].number, 0x0200);
  // First row 0, three rows, first column 0, two columns, reserved 0.
  EXPECT_EQ(records[kDims].data, std::string("\x00\x00\x03\x00\x00\x00\x02\x00\x00\x00", 10));
  EXPECT_EQ(records[kCell + 1].number, 3);
  EXPECT_EQ(records[kCell + 1].data.size(), 15u);
  EXPECT_EQ(records[kCell + 1].data.substr(4, 3), std::string(3, '\0'));
  EXPECT_EQ(records.back().number, 0x000A);
  const std::vector<std::string> cells{"0 0 l Sample", "0 1 n 1234.5", "1 0 l abc",
                                       "1 1 l 12 %",   "2 0 l 1e",     "2 1 n -2500"};
  EXPECT_EQ(CellsOf(records), cells);
  ExpectReadBack(cells);
}

// A text value (a name, an identifier, a note) is written as the text it is, separators and
// leading zeros kept, where the same text put as a formatted number becomes that number; read
// back so by python3-xlrd and by Gnumeric.
TEST_F(XlsFile, TextValuesStayTextsWhereTheyReadAsNumbers) {
  const std::vector<std::string> texts{"3,5", "007", "1.10", "1E5"};
  {
    TRbXLSFilter filter(path);
    filter.BeginExport(2100, 2970, Font10());
    filter.StartPage();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const double y = 200 + 60.0 * static_cast<double>(i);
      filter.PutTextValue(Font10(), clBlack, 100, y, taLeftJustify, texts[i]);
      filter.PutText(Font10(), clBlack, 400, y, taLeftJustify, texts[i]);
    }
    filter.FinishPage();
    filter.EndExport();
  }
  const std::vector<std::string> cells{"0 0 l 3,5", "0 1 n 35",  "1 0 l 007", "1 1 n 7",
                                       "2 0 l 1.10", "2 1 n 1.1", "3 0 l 1E5", "3 1 n 100000"};
  EXPECT_EQ(CellsOf(Records(XlsFileBytes(path))), cells);
  ExpectReadBack(cells);
}

TEST_F(XlsFile, LabelsAreWindows1252CutTo255Characters) {
  const std::string longText = std::string(254, 'x') + "\xC2\xB0" + "yz";  // 257 characters
  const auto records = OnePage({{100, 200, "20 \xC2\xB0" "C"}, {100, 260, longText}});
  ASSERT_EQ(records.size(), kCell + 3);
  EXPECT_EQ(records[kCell].data.substr(7), std::string("\x05" "20 \xB0" "C", 6));
  ASSERT_EQ(records[kCell + 1].data.size(), 8u + 255u);
  EXPECT_EQ(static_cast<unsigned char>(records[kCell + 1].data[7]), 255);
  EXPECT_EQ(records[kCell + 1].data.substr(8), std::string(254, 'x') + "\xB0");
  ExpectReadBack({"0 0 l 20 \xC2\xB0" "C", "1 0 l " + std::string(254, 'x') + "\xC2\xB0"});
}

TEST_F(XlsFile, CommaDecimalsReadWithTheProgramsSeparators) {
  TFormatSettings german = DefaultFormatSettings();
  german.DecimalSeparator = ',';
  german.ThousandSeparator = '.';
  ScopedFormatSettings scoped(german);
  const auto records = OnePage({{100, 200, "1.234,5"}, {400, 200, "1,234.5"}, {700, 200, "1.2.3"}});
  // The second text loses its "." and reads as 1,2345.
  EXPECT_EQ(CellsOf(records), (std::vector<std::string>{"0 0 n 1234.5", "0 1 n 1.2345", "0 2 n 123"}));
}

TEST_F(XlsFile, APageWiderThan256ColumnsIsRefusedWithAClearError) {
  TRbXLSFilter filter(path);
  filter.BeginExport(2100, 2970, Font10());
  filter.StartPage();
  for (int i = 0; i < 257; ++i) filter.PutText(Font10(), clBlack, 10 + 10.0 * i, 200, taLeftJustify, "c");
  try {
    filter.FinishPage();
    FAIL() << "a 257-column page was written";
  } catch (const ERbError& e) {
    EXPECT_STREQ(e.what(), "A page of 257 columns does not fit a spreadsheet of at most 256 columns");
  }
  filter.EndExport();
  // Nothing of the refused page reached the file: the refused export wrote none.
  EXPECT_FALSE(std::filesystem::exists(path));

  // 256 columns fit: the last one is column 255.
  TRbXLSFilter wide(path);
  wide.BeginExport(2100, 2970, Font10());
  wide.StartPage();
  for (int i = 0; i < 256; ++i) wide.PutText(Font10(), clBlack, 10 + 10.0 * i, 200, taLeftJustify, "c");
  wide.FinishPage();
  wide.EndExport();
  const auto records = Records(XlsFileBytes(path));
  ASSERT_EQ(records.size(), kCell + 257);
  EXPECT_EQ(Word(records[kDims].data, 6), 256);
  EXPECT_EQ(Word(records[kCell + 255].data, 2), 255);
  if (xlstest::RequireXlrd()) {
    EXPECT_EQ(ReadBack(path).size(), 256u);
  }
}

TEST_F(XlsFile, WithoutAReportPagesStillContinueDownwards) {
  TRbXLSFilter filter(path);
  filter.BeginExport(2100, 2970, Font10());
  for (const char* text : {"one", "two"}) {
    filter.StartPage();
    filter.PutText(Font10(), clBlack, 100, 200, taLeftJustify, text);
    filter.PutText(Font10(), clBlack, 100, 300, taLeftJustify, "7");
    filter.FinishPage();
  }
  filter.EndExport();
  const std::vector<std::string> cells{"0 0 l one", "1 0 n 7", "2 0 l two", "3 0 n 7"};
  EXPECT_EQ(CellsOf(Records(XlsFileBytes(path))), cells);
  ExpectReadBack(cells);
}

TEST_F(XlsFile, WriteCellKindsAndRangeErrors) {
  TRbXLSFilter filter(path);
  filter.BeginExport(2100, 2970, Font10());
  filter.WriteCell(1, 2, "-7", 3);
  filter.WriteCell(1, 1, "65535", 2);
  filter.WriteCell(4, 0, "ignored", 0);
  filter.WriteCell(0, 0, "ignored", 0);
  filter.WriteCell(3, 65535, "last row", 0);
  EXPECT_THROW(filter.WriteCell(3, 65536, "x", 0), ERangeError);
  EXPECT_THROW(filter.WriteCell(2, 0, "1", -1), ERangeError);
  EXPECT_THROW(filter.WriteRecordHeader(65536, 0), ERangeError);
  EXPECT_THROW(filter.WriteRecordHeader(0, 65536), ERangeError);
  filter.EndExport();
  const auto records = Records(XlsFileBytes(path));
  ASSERT_EQ(records.size(), kCell + 4);
  // Readers take the integer cell as 16 bits without sign: -7 goes as the number -7.
  EXPECT_EQ(records[kCell].number, 3);
  EXPECT_EQ(CellsOf({records[kCell]}), std::vector<std::string>{"2 3 n -7"});
  EXPECT_EQ(records[kCell + 1].number, 2);
  EXPECT_EQ(records[kCell + 1].data, std::string("\x01\x00\x02\x00\x00\x00\x00\xFF\xFF", 9));
  EXPECT_EQ(records[kCell + 2].number, 4);
  EXPECT_EQ(Word(records[kCell + 2].data, 0), 65535);
  // Rows up to 65535 and columns up to 3 written.
  EXPECT_EQ(Word(records[kDims].data, 2), 65535);
  EXPECT_EQ(Word(records[kDims].data, 6), 4);
}

TEST_F(XlsFile, EveryCellKindIsReadByOtherReaders) {
  {
    TRbXLSFilter filter(path);
    filter.BeginExport(2100, 2970, Font10());
    filter.WriteCell(1, 0, "7", 0);
    filter.WriteCell(1, 1, "-7", 3);
    filter.WriteCell(2, 0, "2.5", 1);
    filter.WriteCell(3, 0, "kg/m\xC2\xB3", 2);
    filter.WriteCell(3, 1, "\xC3\x84rger \xE2\x82\xAC 5 \xC2\xB5m", 0);
    filter.EndExport();
  }
  ExpectReadBack({"0 0 n 7", "0 1 n 2.5", "0 2 l kg/m\xC2\xB3", "1 0 l \xC3\x84rger \xE2\x82\xAC 5 \xC2\xB5m",
                  "1 3 n -7"});
}

TEST_F(XlsFile, LabelsWithCharactersTheFileCannotHoldWarnOnceNamingTheField) {
  TRbXLSFilter filter(path);
  filter.BeginExport(2100, 2970, Font10());
  filter.StartPage();
  filter.PutText(Font10(), clBlack, 100, 200, taLeftJustify, "Density:");
  filter.PutText(Font10(), clBlack, 400, 200, taLeftJustify, "kg/m\xC2\xB3");
  filter.PutText(Font10(), clBlack, 100, 260, taLeftJustify, "Product:");
  filter.PutText(Font10(), clBlack, 400, 260, taLeftJustify, "Kalkstein \xCF\x83-\xCE\xA9");
  filter.PutText(Font10(), clBlack, 100, 320, taLeftJustify, "Batch:");
  filter.PutText(Font10(), clBlack, 400, 320, taLeftJustify, "\xC5\x81\xC3\xB3" "d\xC5\xBA \xE4\xB8\xAD");
  filter.FinishPage();
  filter.EndExport();
  // The rest of each label is written; every field that lost characters is named.
  EXPECT_EQ(filter.Warning(),
            "The spreadsheet file cannot hold every character of Product (\"Kalkstein \xCF\x83-\xCE\xA9\") and "
            "Batch (\"\xC5\x81\xC3\xB3" "d\xC5\xBA \xE4\xB8\xAD\"); they were written as \"?\"");
  ExpectReadBack({"0 0 l Density:", "0 1 l kg/m\xC2\xB3", "1 0 l Product:", "1 1 l Kalkstein ?-?", "2 0 l Batch:",
                  "2 1 l ?\xC3\xB3" "d? ?"});

  // A table: the fields are named by the headings above their columns, each once; a label
  // with neither a caption nor a heading is "a label"; a text is named once.
  TRbXLSFilter table(path);
  table.BeginExport(2100, 2970, Font10());
  table.StartPage();
  table.PutText(Font10(), clBlack, 100, 200, taLeftJustify, "#");
  table.PutText(Font10(), clBlack, 200, 200, taLeftJustify, "Product Name");
  table.PutText(Font10(), clBlack, 600, 200, taLeftJustify, "Batch Number");
  for (int i = 1; i <= 2; ++i) {
    const double y = 200 + 60 * i;
    table.PutText(Font10(), clBlack, 100, y, taLeftJustify, std::to_string(i));
    table.PutText(Font10(), clBlack, 200, y, taLeftJustify, "Kalkstein \xCF\x83" + std::to_string(i));
    table.PutText(Font10(), clBlack, 600, y, taLeftJustify, "\xC5\x81" + std::to_string(i));
  }
  table.PutText(Font10(), clBlack, 900, 500, taLeftJustify, "\xE4\xB8\xAD");
  // The product once more under a caption of its own (as a page heading repeats it): named once.
  table.PutText(Font10(), clBlack, 100, 560, taLeftJustify, "Product:");
  table.PutText(Font10(), clBlack, 300, 560, taLeftJustify, "Kalkstein \xCF\x83" "1");
  table.FinishPage();
  table.EndExport();
  EXPECT_EQ(table.Warning(),
            "The spreadsheet file cannot hold every character of Product Name (2 lines: \"Kalkstein \xCF\x83" "1\", "
            "\"Kalkstein \xCF\x83" "2\"), Batch Number (2 lines: \"\xC5\x81" "1\", \"\xC5\x81" "2\") and a label "
            "(\"\xE4\xB8\xAD\"); they were written as \"?\"");

  // A caption and its value, then a text beside them: the caption names only its own value. A
  // caption ending its line names the lines below it in its column (notes under "Notes:"),
  // every line counted, until another caption takes the column; a line of captions and values
  // heads no columns.
  TRbXLSFilter notes(path);
  notes.BeginExport(2100, 2970, Font10());
  notes.StartPage();
  notes.PutText(Font10(), clBlack, 100, 200, taLeftJustify, "Product Name:");
  notes.PutText(Font10(), clBlack, 400, 200, taLeftJustify, "Limestone");
  notes.PutText(Font10(), clBlack, 900, 200, taLeftJustify, "Notes:");
  notes.PutText(Font10(), clBlack, 100, 260, taLeftJustify, "Batch number:");
  notes.PutText(Font10(), clBlack, 400, 260, taLeftJustify, "B-7");
  notes.PutText(Font10(), clBlack, 900, 260, taLeftJustify, "one \xCF\x83");
  notes.PutText(Font10(), clBlack, 900, 300, taLeftJustify, "two \xC5\x81");
  notes.PutText(Font10(), clBlack, 100, 340, taLeftJustify, "Sample Number:");
  notes.PutText(Font10(), clBlack, 400, 340, taLeftJustify, "\xE4\xB8\xAD");
  notes.PutText(Font10(), clBlack, 900, 340, taLeftJustify, "three \xE4\xB8\xAD");
  notes.PutText(Font10(), clBlack, 900, 400, taLeftJustify, "Test Time:");
  notes.PutText(Font10(), clBlack, 1200, 400, taLeftJustify, "10:00");
  notes.PutText(Font10(), clBlack, 900, 460, taLeftJustify, "\xCE\xA9");
  notes.FinishPage();
  notes.EndExport();
  EXPECT_EQ(notes.Warning(),
            "The spreadsheet file cannot hold every character of Notes (3 lines: \"one \xCF\x83\", \"two \xC5\x81\", "
            "\"three \xE4\xB8\xAD\"), Sample Number (\"\xE4\xB8\xAD\") and a label (\"\xCE\xA9\"); they were "
            "written as \"?\"");

  TRbXLSFilter whole(path);
  whole.BeginExport(2100, 2970, Font10());
  whole.StartPage();
  whole.PutText(Font10(), clBlack, 100, 200, taLeftJustify, "20 \xC2\xB0" "C \xE2\x82\xAC");
  whole.FinishPage();
  whole.EndExport();
  EXPECT_EQ(whole.Warning(), "");
}

// Every reader takes rows 0..16383: an export of more lines continues at row 0 in a block of
// columns beside the first, and both python3-xlrd and ssconvert read all of it.
TEST_F(XlsFile, LinesBeyondTheRowsEveryReaderTakesContinueInABlockBeside) {
  constexpr int kLines = 16385;
  TRbXLSFilter filter(path);
  filter.BeginExport(2100, 2970, Font10());
  filter.StartPage();
  for (int i = 0; i < kLines; ++i) {
    filter.PutText(Font10(), clBlack, 100, 10.0 + 10.0 * i, taLeftJustify, "line " + std::to_string(i));
    filter.PutText(Font10(), clBlack, 400, 10.0 + 10.0 * i, taLeftJustify, std::to_string(i));
  }
  filter.FinishPage();
  filter.EndExport();
  const auto records = Records(XlsFileBytes(path));
  ASSERT_EQ(records.size(), kCell + 2 * kLines + 1);
  EXPECT_EQ(Word(records[kDims].data, 2), 16384);  // one past the last row
  EXPECT_EQ(Word(records[kDims].data, 6), 4);      // one past the last column
  std::vector<std::string> expected;
  for (int i = 0; i < kLines; ++i) {
    const int row = i % 16384, column = i / 16384 * 2;
    expected.push_back(std::to_string(row) + " " + std::to_string(column) + " l line " + std::to_string(i));
    expected.push_back(std::to_string(row) + " " + std::to_string(column + 1) + " n " + std::to_string(i));
  }
  // The readers list the cells row by row.
  std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    return std::stoi(a) < std::stoi(b);
  });
  if (xlstest::RequireXlrd()) {
    EXPECT_EQ(ReadBack(path), expected) << "read back by python3-xlrd";
  }
  if (xlstest::RequireSsconvert()) {
    EXPECT_EQ(xlstest::LabelsSsconvertMisses(path, expected), std::vector<std::string>{}) << "read by ssconvert";
    const auto read = xlstest::SsconvertCells(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Messages.find("corrupt"), std::string::npos) << read->Messages;
    EXPECT_EQ(read->Rows.size(), 16384u);
  }
}

// Blocks that would pass the 256 columns are refused, naming the limit, before the page is
// written; the file written before stays as it was.
TEST_F(XlsFile, AnExportBeyondTheSheetsBlocksIsRefusedBeforeItsPageIsWritten) {
  struct Case {
    int columns;  // on the first line; the other lines have one text each
    int lines;
    bool fits;
  };
  const Case cases[] = {{128, 16385, true}, {129, 16385, false}, {1, 16384, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, " + std::to_string(c.lines) + " lines");
    const std::string before = XlsFileBytes(path);
    TRbXLSFilter filter(path);
    filter.BeginExport(2100, 2970, Font10());
    filter.StartPage();
    for (int k = 0; k < c.columns; ++k) filter.PutText(Font10(), clBlack, 100 + 10.0 * k, 10, taLeftJustify, "h");
    for (int i = 1; i < c.lines; ++i) filter.PutText(Font10(), clBlack, 100, 10.0 + 10.0 * i, taLeftJustify, "x");
    if (c.fits) {
      filter.FinishPage();
      filter.EndExport();
      const auto records = Records(XlsFileBytes(path));
      ASSERT_EQ(records.size(), kCell + c.columns + (c.lines - 1) + 1);
      EXPECT_EQ(Word(records[kDims].data, 2), 16384);
      const Record& last = records[kCell + c.columns + c.lines - 2];
      EXPECT_EQ(Word(last.data, 0), (c.lines - 1) % 16384);
      EXPECT_EQ(Word(last.data, 2), (c.lines - 1) / 16384 * c.columns);
      continue;
    }
    try {
      filter.FinishPage();
      FAIL() << "an export of " << c.lines << " rows was written";
    } catch (const ERbError& e) {
      EXPECT_EQ(std::string(e.what()), "The export needs " + std::to_string(c.lines) +
                                           " rows: more than a spreadsheet file holds in blocks of 16,384 rows "
                                           "side by side within its 256 columns");
    }
    filter.EndExport();
    EXPECT_EQ(XlsFileBytes(path), before);
  }
}

TEST(XlsFilterComponent, ListsTheFilterWhileAnyFormCarriesOne) {
  auto listed = [] {
    for (const auto& entry : ExportFilterLibrary().Filters())
      if (entry.FilterClass.ClassName == "TRbXLSFilter") return true;
    return false;
  };
  {
    TRbExcelFilter first, second;
    EXPECT_TRUE(listed());
    EXPECT_NE(ExportFilterLibrary().SaveDialogFilter().find("|Excel spreadsheet (*.XLS)|*.XLS"), std::string::npos);
  }
  EXPECT_FALSE(listed());
}

// Reports run into the filter: a text control on a band puts its text at its place on the
// page; the report's own NewPage starts a further page of the unpaged export.
namespace {

class TextOut : public TRbPrintable {
public:
  TextOut(TComponent* owner, std::function<std::string()> text) : TRbPrintable(owner), text_(std::move(text)) {}
  void PrintAt(int offsetX, int offsetY) override {
    TCustomBandReport* report = ParentReport();
    if (report && report->Exporting && report->ExportFilter)
      report->ExportFilter->PutText(Font10(), clBlack, offsetX + Size().Stored(TRbPrintableSize::LeftIx),
                                    offsetY + Size().Stored(TRbPrintableSize::TopIx), taLeftJustify, text_());
    TRbPrintable::PrintAt(offsetX, offsetY);
  }

private:
  std::function<std::string()> text_;
};

class XlsReport : public rbtest::ReportFixture {
public:
  void SetUp() override {
    ReportFixture::SetUp();
    MakeData({{1, 1, 10}, {1, 2, 20}, {2, 1, 30}});
    detail = Band(rbDetail, "Detail", 50);
    Text(detail, 100, [this] { return Field("Outer"); });
    Text(detail, 600, [this] { return Field("Value"); });
    Text(Band(rbTitle, "Title", 50), 100, [] { return std::string("Samples"); });
  }
  void TearDown() override {
    ReportFixture::TearDown();
    std::filesystem::remove(path);
  }
  void Text(TRbCustomBand* band, double left, std::function<std::string()> text) {
    auto* control = new TextOut(form.get(), std::move(text));
    control->SetParent(band);
    control->Size().Set(TRbPrintableSize::LeftIx, left);
    control->Size().Set(TRbPrintableSize::WidthIx, 100);
    control->Size().Set(TRbPrintableSize::HeightIx, 10);
  }
  void Run(TRbXLSFilter& filter) {
    filter.OwnerReport = report;
    report->ExportFilter = &filter;
    report->Exporting = true;
    report->RunReport();
  }
  TRbBand* detail = nullptr;
  ScopedFormatSettings settings;
  std::string path = TempFile("report");
};

}  // namespace

TEST_F(XlsReport, ARunWritesItsLinesAndKeepsTheRowInTheFunctions) {
  {
    TRbXLSFilter filter(path);
    Run(filter);
    EXPECT_EQ(filter.ReportCount, 1);
    EXPECT_FALSE(filter.Running());
    EXPECT_GE(report->Functions().IndexOf("___XLGlobRow"), 0);
  }
  const std::vector<std::string> cells{"0 0 l Samples", "1 0 n 1", "1 1 n 10",
                                       "2 0 n 1",       "2 1 n 20", "3 0 n 2", "3 1 n 30"};
  const auto records = Records(XlsFileBytes(path));
  EXPECT_EQ(CellsOf(records), cells);
  EXPECT_EQ(Word(records[kDims].data, 2), 4);
  EXPECT_EQ(Word(records[kDims].data, 6), 2);
  ExpectReadBack(path, cells);
}

TEST_F(XlsReport, PagesContinueBelowThePreviousPage) {
  detail->AfterPrint = [this](TRbCustomBand&, bool) {
    if (Field("Inner") == "2") report->NewPage();
  };
  {
    TRbXLSFilter filter(path);
    Run(filter);
  }
  const std::vector<std::string> cells{"0 0 l Samples", "1 0 n 1", "1 1 n 10", "2 0 n 1",
                                       "2 1 n 20",      "3 0 n 2", "3 1 n 30"};
  EXPECT_EQ(CellsOf(Records(XlsFileBytes(path))), cells);
  EXPECT_GE(Pages(), 2);
  ExpectReadBack(path, cells);
}

TEST_F(XlsReport, ConcatenatedReportsContinueBelowTheHighestRow) {
  {
    TRbXLSFilter filter(path);
    filter.Concatenate = true;
    Run(filter);
    EXPECT_TRUE(filter.Running());
    EXPECT_EQ(filter.ReportCount, 1);
    filter.Concatenate = false;
    Run(filter);
    EXPECT_EQ(filter.ReportCount, 2);
    EXPECT_FALSE(filter.Running());
  }
  const std::vector<std::string> cells{
      "0 0 l Samples", "1 0 n 1", "1 1 n 10", "2 0 n 1", "2 1 n 20", "3 0 n 2", "3 1 n 30",
      "4 0 l Samples", "5 0 n 1", "5 1 n 10", "6 0 n 1", "6 1 n 20", "7 0 n 2", "7 1 n 30"};
  const auto records = Records(XlsFileBytes(path));
  EXPECT_EQ(CellsOf(records), cells);
  EXPECT_EQ(Word(records[kDims].data, 2), 8);
  ExpectReadBack(path, cells);
}

TEST_F(XlsReport, AConcatenatedFileLeftOpenIsFinishedWhenTheFilterGoes) {
  {
    TRbXLSFilter filter(path);
    filter.Concatenate = true;
    Run(filter);
  }
  const auto records = Records(XlsFileBytes(path));
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().number, 0x000A);
  EXPECT_EQ(Word(records[kDims].data, 2), 4);
}

namespace {

// Stands in for the report's progress form: the filter finds it by its class name.
class ProgressFormStandIn : public TForm {
public:
  static const TClassInfo& StaticClassInfo() {
    static const TClassInfo info =
        TClassBuilder<ProgressFormStandIn>("TRbProgressForm", &TComponent::StaticClassInfo()).Build();
    return info;
  }
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

}  // namespace

TEST_F(XlsReport, TheFirstPageRetitlesTheOpenProgressForm) {
  ProgressFormStandIn progress;
  progress.SetCaption("Printing");
  TForm other;
  other.SetCaption("Other");
  {
    TRbXLSFilter filter(path);
    Run(filter);
  }
  EXPECT_EQ(progress.Caption(), "Writing XLS file...");
  EXPECT_EQ(other.Caption(), "Other");
}
