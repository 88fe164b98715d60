/*
 * Checks how a window placement is stored as a 24-byte registry value and what a read reports when
 * that value is missing, malformed or damaged. The fixture gives each test its own folder, and the
 * registries it builds share one user.reg path inside it. Messages from the registry and from the
 * read function land in the same list, so a test can tell a quiet miss from a logged fault. The
 * last test uses the default registry instead, steered into the folder through the environment.
 */
#include "WindowPlacement.h"
#include "PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class WindowPlacementTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = testsupport::MakePrivateTempFolder("sarnix_placement");
    files.CurrentUser = (dir / "sarnix" / "user.reg").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  TRegistry Registry() {
    return TRegistry(files, [this](const std::string& line) { log.push_back(line); });
  }
  TRegistryLog Log() {
    return [this](const std::string& line) { log.push_back(line); };
  }

  fs::path dir;
  TRegistryFiles files;
  std::vector<std::string> log;
};

// Found starts at 1, so a failed read has to clear it, and the five integers differ so that an
// overwritten one shows.
const ToolWindowPlacement kUntouched{7, 8, 9, 10, 11, 1, 1, {0x55, 0x66}};

TEST_F(WindowPlacementTest, RoundTripIsByteForByte) {
  ToolWindowPlacement written{27, -3, 0x01020304, 780, 571, 1, 0, {0xAB, 0xCD}};
  TRegistry reg = Registry();
  WriteWindowPlacement("S1Graph_tlwn", written, reg);

  std::array<std::uint8_t, 24> raw{};
  TRegistry check = Registry();
  ASSERT_TRUE(check.OpenKeyReadOnly("\\Software\\Vantorq Engineering\\Sarnix"));
  ASSERT_EQ(check.ReadBinaryData("S1Graph_tlwn", raw.data(), 24), 24);
  // Integers are stored little-endian: -3 becomes FD FF FF FF, and 780, which is 0x030C, becomes
  // 0C 03 00 00.
  const std::array<std::uint8_t, 24> expected{27, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1,
                                              0x0C, 3, 0, 0, 0x3B, 2, 0, 0, 1, 0, 0xAB, 0xCD};
  EXPECT_EQ(raw, expected);

  ToolWindowPlacement read;
  // The name differs in case from the one written, so the lookup must ignore case.
  ReadWindowPlacement("s1graph_TLWN", read, reg, Log());
  ToolWindowPlacement found = written;
  found.Found = 1;
  EXPECT_EQ(read, found);
  EXPECT_EQ(PlacementToBytes(PlacementFromBytes(expected)), expected);
  EXPECT_TRUE(log.empty());
}

TEST_F(WindowPlacementTest, MissingValueLeavesTheOtherFields) {
  TRegistry reg = Registry();
  ToolWindowPlacement placement = kUntouched;
  ReadWindowPlacement("SXMainForm", placement, reg, Log());
  ToolWindowPlacement expected = kUntouched;
  expected.Found = 0;
  EXPECT_EQ(placement, expected);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(reg.KeyExists(kPlacementKey));  // reading creates the key
}

TEST_F(WindowPlacementTest, MalformedValuesCountAsMissingAndAreLogged) {
  TRegistry reg = Registry();
  ASSERT_TRUE(reg.OpenKey(kPlacementKey, true));
  std::uint8_t bytes[30] = {1, 2, 3};
  // Lengths on both sides of the required 24, then two values of other types.
  reg.WriteBinaryData("Short", bytes, 10);
  reg.WriteBinaryData("Long", bytes, 30);
  reg.WriteString("Text", "not a placement");
  reg.WriteInteger("Number", 5);
  for (const char* name : {"Short", "Long", "Text", "Number"}) {
    SCOPED_TRACE(name);
    log.clear();
    ToolWindowPlacement placement = kUntouched;
    ReadWindowPlacement(name, placement, reg, Log());
    EXPECT_EQ(placement.Found, 0);
    EXPECT_EQ(placement.Width, kUntouched.Width);
    EXPECT_EQ(log.size(), 1u);
  }
}

TEST_F(WindowPlacementTest, DamagedRegistryFileGivesTheDefaultLayout) {
  // SetUp only names the file, and an ofstream does not create missing folders.
  fs::create_directories(fs::path(files.CurrentUser).parent_path());
  std::ofstream(files.CurrentUser, std::ios::binary)
      << "[Software\\Vantorq Engineering\\Sarnix]\n\"SXMainForm\"=hex:00,00,00,00,0a,00\x01\xff garbage";
  TRegistry reg = Registry();
  ToolWindowPlacement placement = kUntouched;
  ReadWindowPlacement("SXMainForm", placement, reg, Log());
  EXPECT_EQ(placement.Found, 0);
  EXPECT_FALSE(log.empty());
  // Writing afterwards still works and reads back.
  WriteWindowPlacement("SXMainForm", kUntouched, reg);
  ReadWindowPlacement("SXMainForm", placement, reg, Log());
  EXPECT_EQ(placement, kUntouched);
}

TEST_F(WindowPlacementTest, DefaultRegistryLivesUnderTheConfigFolder) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the pointer from getenv; afterwards saved only tells an
  // unset variable from an empty one.
  const std::string restore = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  WriteWindowPlacement("test_tlwn", kUntouched);
  ToolWindowPlacement placement;
  ReadWindowPlacement("test_tlwn", placement, Log());
  if (saved)
    setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(placement, kUntouched);
  EXPECT_TRUE(fs::exists(dir / "sarnix" / "user.reg"));
}

}  // namespace
