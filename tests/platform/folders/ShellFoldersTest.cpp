#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <unistd.h>

#include "CommonDataFolder.h"
#include "ProgramFolder.h"
#include "ShellFolders.h"

namespace {

class ShellFoldersTest : public ::testing::Test {
protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() / ("folders-" + std::to_string(::getpid()));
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

TEST_F(ShellFoldersTest, FilesMadeForTheCommonFolderAreGroupWritable) {
  const mode_t saved = ::umask(0022);
  EXPECT_FALSE(ShareNewFilesWithGroup());  // no common folder: the umask stays
  EXPECT_EQ(::umask(0077), 0022u);
  std::filesystem::create_directories(home_ / "var-lib-sarnix");
  EXPECT_TRUE(ShareNewFilesWithGroup());
  // The group gets what the owner gets; others keep what the umask gave them.
  EXPECT_EQ(::umask(saved), 0007u);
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
