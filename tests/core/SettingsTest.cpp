/*
 * Tests how an INIinfoRec is written to and read back from the settings file, using real files in
 * a private temporary folder. The fixture points the globals SettingsFolder and DocumentsFolder
 * into that folder, then Put and Get store or fetch raw file text, so that a test can check
 * reading and writing apart from each other. Clock and format settings are pinned because the
 * expected dates depend on both. Globals and the current folder belong to the whole process, so
 * TearDown puts them back before the next test.
 */
#include "Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Clock.h"
#include "DateUtils.h"
#include "FileUtils.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "ProgramState.h"
#include "PrivateTempFolder.h"

namespace fs = std::filesystem;

namespace {

class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProgramState();
    // Saved before a test can call ReadSettings, which makes the third path the current folder.
    savedDir = fs::current_path();
    root = testsupport::MakePrivateTempFolder("sarnix_settings");
    fs::create_directories(root / "settings");
    fs::create_directories(root / "docs");
    // The closing slash is needed, since File() appends the file name directly.
    SettingsFolder = (root / "settings").string() + "/";
    DocumentsFolder = (root / "docs").string() + "/";
  }
  void TearDown() override {
    // Leave the temporary folder before it is deleted. Otherwise the process could stand in a
    // folder that no longer exists, and current_path() in the next SetUp would throw.
    fs::current_path(savedDir);
    fs::remove_all(root);
    ResetProgramState();
  }

  std::string File() const { return SettingsFolder + kSettingsFileName; }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // text is on disk for the next call. Binary mode keeps the line ends as given.
  void Put(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
  std::string Get() const {
    std::ifstream in(File(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  std::string Folder(const char* name) {
    fs::create_directories(root / name);
    return (root / name).string() + "/";
  }

  // Members are built in this order: the clock must exist before pinnedClock takes it, and it
  // outlives pinnedClock because destruction runs in reverse.
  VirtualClock clock{EncodeDateTime(2024, 6, 1, 14, 30, 0, 0)};
  ScopedDefaultClock pinnedClock{clock};
  ScopedFormatSettings pinnedFormat;
  fs::path savedDir, root;
};

TEST_F(SettingsTest, WrittenSettingsReadBackTheSameAndKeepForeignLines) {
  Put("; kept comment\n[UNITS]\nLoad=0\nFuture=42\n\n[PLUGIN]\nName=x\n");
  INIinfoRec written;
  // Rows count from 1, the table from 0. Each setting gets the top of its own range, such as 4 for
  // Load and 2046 for ColorPrints.
  for (int row = 1; row <= kIntegerSettingCount; ++row) written.Integer(row) = IntegerSettings[row - 1].High;
  written.MaintDate = EncodeDate(2023, 12, 31);
  // The folders must exist, because a path to a missing folder reads back as DocumentsFolder.
  // Three different ones would reveal swapped paths.
  written.Paths = {Folder("import"), Folder("export"), Folder("backup")};
  written.LastFile = {"Flour, type 550", "B-17", "3"};
  written.Templates = {"Lab sample", "{Standard Flow}", "Full report", "Compare", "Stats"};
  WriteSettings(written);

  INIinfoRec read;
  ReadSettings(read);
  EXPECT_EQ(read, written);
  EXPECT_EQ(fs::current_path().string() + "/", written.Paths[2]);  // the last path is the current folder

  const std::string text = Get();
  // Load changes from 0 to 4 on its own line, between its section header and the unknown key
  // Future, so the write edits in place instead of rebuilding the section.
  EXPECT_NE(text.find("; kept comment\n[UNITS]\nLoad=4\nFuture=42\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[PLUGIN]\nName=x\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MaintDate=2023-12-31\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ColorPrints=2046\n"), std::string::npos) << text;
}

// A file that already holds every value is not replaced (its inode stays, nothing is written);
// one that lacks a key, or holds another value, is; a missing file is made even for defaults.
TEST_F(SettingsTest, AWriteReplacesTheFileOnlyWhenItChangesIt) {
  // The file's inode: a replacement (a new file renamed over it) changes it; -1 when missing.
  const auto inode = [this] {
    struct stat st {};
    return ::stat(File().c_str(), &st) == 0 ? static_cast<long long>(st.st_ino) : -1LL;
  };
  INIinfoRec settings;
  settings.MaintDate = EncodeDate(2024, 5, 1);
  settings.Paths = {DocumentsFolder, DocumentsFolder, DocumentsFolder};
  EXPECT_TRUE(WriteSettings(settings));  // no file yet
  const long long first = inode();
  ASSERT_GE(first, 0);
  const std::string text = Get();
  EXPECT_FALSE(WriteSettings(settings));
  EXPECT_EQ(inode(), first);
  EXPECT_EQ(Get(), text);

  struct Case {
    const char* what;
    std::function<void(INIinfoRec&)> change;
    std::string fileBefore;  // empty: as written last
  };
  // The last case leaves the record alone: the file holds only Load, so the missing keys alone
  // must cause the write.
  const Case cases[] = {
      {"another unit", [](INIinfoRec& s) { s.Stress = 2; }, ""},
      {"another template", [](INIinfoRec& s) { s.Templates.Test = "{Standard Flow}"; }, ""},
      {"a key the file lacks", [](INIinfoRec&) {}, "[UNITS]\nLoad=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.fileBefore.empty()) Put(c.fileBefore);
    const long long before = inode();
    INIinfoRec changed = settings;
    c.change(changed);
    EXPECT_TRUE(WriteSettings(changed));
    EXPECT_NE(inode(), before);  // replaced by a new file
    INIinfoRec read;
    ReadSettings(read);
    EXPECT_EQ(read, changed);
    // Carry the record on, so that it matches what the file now holds and the next case differs
    // from it by its own change only.
    settings = changed;
  }
}

TEST_F(SettingsTest, MissingFileGivesDefaults) {
  INIinfoRec info;
  // Not the default, so a value left over from before the read would show. A missing file resets
  // the record, unlike an unreadable one.
  info.Load = 3;
  ReadSettings(info);
  INIinfoRec expected;
  expected.MaintDate = EncodeDateTime(2024, 6, 1, 14, 30, 0, 0);  // now, not midnight
  expected.Paths = {DocumentsFolder, DocumentsFolder, DocumentsFolder};
  EXPECT_EQ(info, expected);
}

TEST_F(SettingsTest, EveryIntegerOutsideItsRangeReadsAsItsDefault) {
  for (int row = 1; row <= kIntegerSettingCount; ++row) {
    const INIRec& setting = IntegerSettings[row - 1];
    SCOPED_TRACE(std::string(setting.Section) + "/" + setting.Key);
    struct Case {
      std::string stored;
      // For Load, whose top is 4 and default 1, both "5" and "4abc" read as 1: a number is not
      // clamped to the range, nor taken from the leading digits of a longer text.
      int expected;
    } cases[] = {
        {std::to_string(setting.Low), setting.Low},        {std::to_string(setting.High), setting.High},
        {std::to_string(setting.Low - 1), setting.Default}, {std::to_string(setting.High + 1), setting.Default},
        {std::to_string(setting.High) + "abc", setting.Default}, {"", setting.Default},
    };
    for (const Case& c : cases) {
      Put(std::string("[") + setting.Section + "]\n" + setting.Key + "=" + c.stored + "\n");
      INIinfoRec info;
      ReadSettings(info);
      EXPECT_EQ(info.Integer(row), c.expected) << "stored '" << c.stored << "'";
    }
  }
}

TEST_F(SettingsTest, NamedRangeCases) {
  // Section and key names match in any letter case, and blanks around the equals sign are allowed.
  Put("[testing]\ntorsspeed = 0\naxialspeed=1001\n[UNITS]\nLoad=7\nLanguage=6\n[GRAPHS]\nColorPrints=1024\n");
  std::vector<std::string> log;
  INIinfoRec info;
  ReadSettings(info, [&](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(info.TorsSpeed, 10);
  EXPECT_EQ(info.AxialSpeed, 10);
  EXPECT_EQ(info.Load, 1);
  EXPECT_EQ(info.Language, -1);
  EXPECT_EQ(info.ColorPrints, 1024);  // the tenth plot's bit survives
  // One line for each rejected value: 0, 1001, 7 and 6. Keys that the file lacks are not logged.
  EXPECT_EQ(log.size(), 4u);
}

// The defaults written back and read again log nothing at each start, also Language = -1 (no
// language chosen), which lies outside the range of the languages.
TEST_F(SettingsTest, WrittenDefaultsReadBackWithoutALogLine) {
  WriteSettings(INIinfoRec{});
  std::vector<std::string> log;
  INIinfoRec info;
  info.Language = 3;
  ReadSettings(info, [&](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(info.Language, -1);
  // The message is evaluated only on failure, when the log has a first line, so front() is not
  // called on an empty log.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(SettingsTest, MaintenanceDateForms) {
  struct Case {
    const char* stored;
    TDateTime expected;
  } cases[] = {
      {"2024-02-29", EncodeDate(2024, 2, 29)},
      {"2/29/2024", EncodeDate(2024, 2, 29)},                       // the short date format
      {"2024-02-30", EncodeDateTime(2024, 6, 1, 14, 30, 0, 0)},     // no such day: now
      {"yesterday", EncodeDateTime(2024, 6, 1, 14, 30, 0, 0)},
  };
  for (const Case& c : cases) {
    Put(std::string("[DATABASE]\nMaintDate=") + c.stored + "\n");
    INIinfoRec info;
    ReadSettings(info);
    EXPECT_DOUBLE_EQ(info.MaintDate, c.expected) << c.stored;
  }
}

TEST_F(SettingsTest, CommaDecimalLocaleRoundTrips) {
  TFormatSettings german = DefaultFormatSettings();
  german.DecimalSeparator = ',';
  german.ThousandSeparator = '.';
  german.DateSeparator = '.';
  german.ShortDateFormat = "dd.MM.yyyy";
  ScopedFormatSettings scoped(german);
  // Under dd.MM.yyyy this is 5 March, not 3 May. The write below stores the date as 2024-03-05
  // whatever the locale.
  Put("[DATABASE]\nMaintDate=05.03.2024\n[TESTING]\nTorsSpeed=25\nAxialSpeed=2,5\n");
  INIinfoRec info;
  ReadSettings(info);
  EXPECT_DOUBLE_EQ(info.MaintDate, EncodeDate(2024, 3, 5));
  EXPECT_EQ(info.TorsSpeed, 25);
  EXPECT_EQ(info.AxialSpeed, 10);  // not an integer
  WriteSettings(info);
  INIinfoRec again;
  ReadSettings(again);
  EXPECT_EQ(again, info);
  EXPECT_NE(Get().find("MaintDate=2024-03-05"), std::string::npos);
}

TEST_F(SettingsTest, PathToADeletedFolderReadsAsDocuments) {
  const std::string kept = Folder("kept");
  const std::string gone = Folder("gone");
  fs::remove_all(gone);
  // The third path names a file, and reading keeps only its folder.
  Put("[FILE_PATHS]\nPath_1=" + kept + "\nPath_2=" + gone + "\nPath_3=" + kept + "file.xls\n");
  INIinfoRec info;
  ReadSettings(info);
  EXPECT_EQ(info.Paths, (std::array<std::string, 3>{kept, DocumentsFolder, kept}));
}

TEST_F(SettingsTest, UnreadableFileLeavesTheRecordAlone) {
  // Permission bits do not stop the superuser, so the read below would succeed.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  Put("[UNITS]\nLoad=3\n");
  fs::permissions(File(), fs::perms::none);
  INIinfoRec info;
  info.Load = 4;
  info.LastFile.Product = "kept";
  std::vector<std::string> log;
  ReadSettings(info, [&](const std::string& line) { log.push_back(line); });
  EXPECT_EQ(info.Load, 4);
  EXPECT_EQ(info.LastFile.Product, "kept");
  EXPECT_EQ(log.size(), 1u);
  // The write fails too instead of replacing a file whose lines it could not carry over.
  EXPECT_THROW(WriteSettings(info), EIniFileException);
  // Get() needs read permission again to show that the content survived.
  fs::permissions(File(), fs::perms::owner_all);
  EXPECT_EQ(Get(), "[UNITS]\nLoad=3\n");
}

}  // namespace
