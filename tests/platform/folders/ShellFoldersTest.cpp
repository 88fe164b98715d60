#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <unistd.h>

#include "ShellFolders.h"

namespace {

class ShellFoldersTest : public ::testing::Test {
protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() / ("folders-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_ / ".config");
    setenv("HOME", home_.c_str(), 1);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR"})
      unsetenv(v);
  }
  void TearDown() override { std::filesystem::remove_all(home_); }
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

}  // namespace
