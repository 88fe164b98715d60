/*
 * Tests reading and writing INI files through TMemIniFile, which holds changes in memory until
 * UpdateFile, and TIniFile, which writes each change at once. The fixture gives each test its own
 * folder and pins the format settings that number and date texts follow. Put and Get move raw
 * bytes, so tests can compare whole files, line ends included.
 */
#include "IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DateUtils.h"
#include "FileUtils.h"
#include "FormatSettings.h"
#include "StringList.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = testsupport::MakePrivateTempFolder("sarnix_ini");
    // Only the path is made here. A test that does not call Put starts without a file.
    file = (dir / "Test.INI").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // Binary mode keeps "\r\n" and the byte order mark as given. The temporary stream closes at the
  // end of the statement, so the bytes are written before an INI object opens the file.
  void Put(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  std::string Get() {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so it covers the
  // whole test.
  ScopedFormatSettings pinned;
  fs::path dir;
  std::string file;
};

TEST_F(IniFileTest, UpdatesInPlaceAndKeepsWhatItDoesNotKnow) {
  Put("\xEF\xBB\xBF; settings\r\n"
      "[Units]\r\n"
      "  load =  3  \r\n"
      "; about the unit\r\n"
      "Extra=keep me\r\n"
      "\r\n"
      "[Other]\r\n"
      "x=1\r\n");
  TMemIniFile ini(file);
  EXPECT_EQ(ini.ReadString("UNITS", "Load", "?"), "3");  // names without case, values trimmed
  EXPECT_EQ(ini.ReadString("units", "missing", "dflt"), "dflt");
  // The existing line is replaced where it stands: "  load =  3  " becomes "Load=4", with the
  // caller's spelling of the key and no padding, while the header stays "[Units]".
  ini.WriteInteger("UNITS", "Load", 4);
  // A new key goes after the section's last entry and before the blank line that parts it from the
  // next section.
  ini.WriteString("UNITS", "Stress", "0");
  ini.WriteString("New", "Key", "v");
  ini.UpdateFile();
  EXPECT_EQ(Get(),
            "\xEF\xBB\xBF; settings\r\n"
            "[Units]\r\n"
            "Load=4\r\n"
            "; about the unit\r\n"
            "Extra=keep me\r\n"
            "Stress=0\r\n"
            "\r\n"
            "[Other]\r\n"
            "x=1\r\n"
            "\r\n"
            "[New]\r\n"
            "Key=v\r\n");
  // A second object reads the file afresh, so these names come from what was saved and not from
  // the first object's memory.
  TMemIniFile again(file);
  EXPECT_EQ(again.ReadSection("units"), (std::vector<std::string>{"Load", "Extra", "Stress"}));
  EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"Units", "Other", "New"}));
}

TEST_F(IniFileTest, IntegersFallBackToTheDefault) {
  Put("[S]\nhex1=0x1F\nhex2=$10\nneg= -7 \nfloat=3.5\nword=abc\ntail=12abc\nempty=\nhuge=99999999999\n");
  TMemIniFile ini(file);
  // Text that is not wholly an integer gives the default instead of a partial value: "12abc" is
  // not 12 and "3.5" is not 3. The huge value does not fit a 32-bit int and is not clipped either.
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"hex1", 31}, {"hex2", 16}, {"neg", -7}, {"float", 99}, {"word", 99},
               {"tail", 99}, {"empty", 99}, {"huge", 99}, {"absent", 99}};
  for (const Case& c : cases) EXPECT_EQ(ini.ReadInteger("S", c.key, 99), c.expected) << c.key;
  // A nonzero integer such as -7 counts as true, and text that is no number falls back to the
  // default.
  EXPECT_TRUE(ini.ReadBool("S", "neg", false));
  EXPECT_FALSE(ini.ReadBool("S", "word", false));
}

TEST_F(IniFileTest, FloatsReadWithEitherDecimalMark) {
  Put("[S]\npoint=1.5\ncomma=2,25\nbad=1.2.3\n");
  for (char separator : {'.', ','}) {
    SCOPED_TRACE(std::string("separator ") + separator);
    TFormatSettings settings = DefaultFormatSettings();
    settings.DecimalSeparator = separator;
    // Keeps the two separators different in both passes.
    settings.ThousandSeparator = separator == ',' ? '.' : ',';
    ScopedFormatSettings scoped(settings);
    TMemIniFile ini(file);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "point", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "comma", 0), 2.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "bad", -1), -1);
    ini.WriteFloat("S", "written", 0.75);
    // Writing uses the separator in force, while reading accepts both marks.
    EXPECT_EQ(ini.ReadString("S", "written", ""), separator == ',' ? "0,75" : "0.75");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "written", 0), 0.75);
  }
}

TEST_F(IniFileTest, DatesUseTheShortDateFormat) {
  TMemIniFile ini(file);
  ini.WriteDate("D", "When", EncodeDate(2024, 3, 5));
  EXPECT_EQ(ini.ReadString("D", "When", ""), "3/5/2024");
  EXPECT_DOUBLE_EQ(ini.ReadDate("D", "When", 0), EncodeDate(2024, 3, 5));
  // Invalid whichever part is taken as the month, since there is no month 31.
  ini.WriteString("D", "Bad", "31/31/2024");
  EXPECT_DOUBLE_EQ(ini.ReadDate("D", "Bad", 42.0), 42.0);
  EXPECT_DOUBLE_EQ(ini.ReadDate("D", "Missing", 43.0), 43.0);
}

TEST_F(IniFileTest, EraseDeleteAndExistence) {
  Put("[A]\nk=1\n; note\nj=2\n[B]\nk=3\n");
  TMemIniFile ini(file);
  EXPECT_TRUE(ini.SectionExists("a"));
  EXPECT_TRUE(ini.ValueExists("A", "J"));
  EXPECT_FALSE(ini.ValueExists("A", "x"));
  ini.DeleteKey("A", "k");
  EXPECT_FALSE(ini.ValueExists("A", "k"));
  EXPECT_EQ(ini.ReadString("B", "k", ""), "3");  // the same name in another section stays
  // The comment inside the section goes with it, so the text left starts at "[B]".
  ini.EraseSection("A");
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_EQ(ini.Text(), "[B]\nk=3\n");
  TStringList values;
  ini.ReadSectionValues("B", values);
  EXPECT_EQ(values.Count(), 1);
  EXPECT_EQ(values[0], "k=3");
}

// Each line break becomes a space. Written as they are, they would turn the rest of the value into
// a section "[Evil]" with a key of its own.
TEST_F(IniFileTest, ValueWithLineBreaksStaysOnItsLine) {
  TMemIniFile ini(file);
  ini.WriteString("S", "Product", "Flour\n[Evil]\nLoad=9");
  EXPECT_EQ(ini.ReadString("S", "Product", ""), "Flour [Evil] Load=9");
  EXPECT_FALSE(ini.SectionExists("Evil"));
}

TEST_F(IniFileTest, IniFileWritesThroughAndFailuresKeepTheOldFile) {
  {
    TIniFile ini(file);
    ini.WriteString("S", "k", "1");
    EXPECT_EQ(Get(), "[S]\nk=1\n");  // written without UpdateFile
  }
  ASSERT_TRUE(FileSetReadOnly(file, true));
  TIniFile ini(file);
  // The failed write must raise, and the last check shows that the earlier contents were neither
  // truncated nor replaced.
  EXPECT_THROW(ini.WriteString("S", "k", "2"), EIniFileException);
  FileSetReadOnly(file, false);
  EXPECT_EQ(Get(), "[S]\nk=1\n");
}

// Opening a path that does not exist is no error: reads give their defaults and the section list
// is empty.
TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
  TMemIniFile ini((dir / "absent.ini").string());
  EXPECT_EQ(ini.ReadInteger("S", "k", 5), 5);
  EXPECT_TRUE(ini.ReadSections().empty());
}

}  // namespace
