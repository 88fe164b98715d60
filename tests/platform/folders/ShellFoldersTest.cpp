#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <unistd.h>

#include "CommonDataFolder.h"
#include "FileUtils.h"
#include "ProgramFolder.h"
#include "ShellFolders.h"
#include "PrivateTempFolder.h"

namespace {

class ShellFoldersTest : public ::testing::Test {
protected:
  void SetUp() override {
    home_ = testsupport::MakePrivateTempFolder("folders");
    std::filesystem::create_directories(home_ / ".config");
    setenv("HOME", home_.c_str(), 1);
    // The machine's common folder of this test, made by the tests that want it.
    setenv("SARNIX_COMMON_DATA_DIR", (home_ / "var-lib-sarnix").c_str(), 1);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"})
      unsetenv(v);
  }
  void TearDown() override {
    unsetenv("SARNIX_COMMON_DATA_DIR");
    std::filesystem::remove_all(home_);
  }
  std::filesystem::path home_;
};

TEST_F(ShellFoldersTest, DefaultsLieUnderHome) {
  EXPECT_EQ(ShellFolderPath(sfAppData), home_.string() + "/.config");
  EXPECT_EQ(ShellFolderPath(sfCommonDocuments), home_.string() + "/.local/share");
  EXPECT_EQ(ShellFolderPath(sfPersonal), home_.string() + "/Documents");
}

TEST_F(ShellFoldersTest, EnvironmentAndUserDirsFileWinAndAreReadEachTime) {
  std::ofstream(home_ / ".config/user-dirs.dirs") << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(ShellFolderPath(sfPersonal), home_.string() + "/Dokumente");
  setenv("XDG_CONFIG_HOME", "/cfg/", 1);
  EXPECT_EQ(ShellFolderPath(sfAppData), "/cfg");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored as the XDG rules say
  EXPECT_EQ(ShellFolderPath(sfAppData), home_.string() + "/.config");
}

TEST_F(ShellFoldersTest, VirtualFoldersHaveNoPath) {
  for (int id : std::initializer_list<int>{sfControls, sfPrinters, sfBitBucket, sfDrives, sfNetwork, sfStartMenu, 99})
    EXPECT_EQ(ShellFolderPath(id), "") << id;
}

// The package makes the machine's common folder; from then on every user's program keeps its
// shared data there, and a developer's build without it keeps using the user's own folder.
TEST_F(ShellFoldersTest, CommonFoldersAreTheMachinesOnceItExists) {
  const std::string common = (home_ / "var-lib-sarnix").string();
  EXPECT_EQ(SystemCommonDataFolder(), common);
  EXPECT_FALSE(SystemCommonDataFolderExists());
  EXPECT_EQ(ShellFolderPath(sfCommonAppData), home_.string() + "/.local/share");
  std::filesystem::create_directories(common);
  EXPECT_TRUE(SystemCommonDataFolderExists());
  EXPECT_EQ(ShellFolderPath(sfCommonAppData), common);
  EXPECT_EQ(ShellFolderPath(sfCommonDocuments), common);
  EXPECT_EQ(ShellFolderPath(sfAppData), home_.string() + "/.config");  // settings stay the user's own
  setenv("SARNIX_COMMON_DATA_DIR", "relative/folder", 1);  // not absolute: the machine's own place
  EXPECT_EQ(SystemCommonDataFolder(), kSystemCommonDataFolder);
}

// What a program makes in the machine's common folder the other operators may change; what it
// makes in the user's own folders (exports, reports, settings) keeps the user's umask, which
// no program of ours changes.
TEST_F(ShellFoldersTest, FilesMadeForTheCommonFolderAreGroupWritable) {
  const mode_t saved = ::umask(0022);
  const std::string common = SystemCommonDataFolder();
  std::filesystem::create_directories(common);
  std::filesystem::permissions(common, static_cast<std::filesystem::perms>(02775));  // as the package makes it
  ASSERT_TRUE(ForceDirectories(common + "/VTQ/Sarnix Vuzi Pro"));
  WriteFileAtomic(common + "/VTQ/Sarnix Vuzi Pro/Limestone_L-7_2.RAW", "raw");
  ASSERT_TRUE(ForceDirectories(ShellFolderPath(sfPersonal)));
  WriteFileAtomic(ShellFolderPath(sfPersonal) + "/Limestone.XLS", "export");
  EXPECT_EQ(::umask(saved), 0022u);
  const auto mode = [](const std::string& path) {
    return static_cast<unsigned>(std::filesystem::status(path).permissions()) & 07777u;
  };
  EXPECT_EQ(mode(common + "/VTQ/Sarnix Vuzi Pro"), 02775u);
  EXPECT_EQ(mode(common + "/VTQ/Sarnix Vuzi Pro/Limestone_L-7_2.RAW"), 0664u);
  EXPECT_EQ(mode(ShellFolderPath(sfPersonal) + "/Limestone.XLS"), 0644u);
}

TEST_F(ShellFoldersTest, ProgramFolderOfAnInstalledAndABuiltProgram) {
  const std::filesystem::path prefix = home_ / "usr";
  std::filesystem::create_directories(prefix / "bin");
  std::filesystem::create_directories(home_ / "build/app");
  // Before the package's files are there, and for a build folder, the executable's own folder.
  EXPECT_EQ(ProgramFolderFor((prefix / "bin").string()), (prefix / "bin").string());
  EXPECT_EQ(ProgramFolderFor((home_ / "build/app").string()), (home_ / "build/app").string());
  std::filesystem::create_directories(prefix / "share/sarnix");
  for (const std::string& bin : {(prefix / "bin").string(), (prefix / "bin").string() + "/"})
    EXPECT_EQ(ProgramFolderFor(bin), (prefix / "share/sarnix").string()) << bin;
}

}  // namespace
