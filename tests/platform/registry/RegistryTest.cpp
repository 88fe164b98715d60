#include "Registry.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kKey = "\\Software\\Vantorq Engineering\\Sarnix";

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("sarnix_registry_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    files.CurrentUser = (dir / "config" / "sarnix" / "user.reg").string();
    files.LocalMachine = (dir / "machine.reg").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  TRegistry Make() {
    return TRegistry(files, [this](const std::string& line) { log.push_back(line); });
  }
  void WriteRaw(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  std::string ReadRaw(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  fs::path dir;
  TRegistryFiles files;
  std::vector<std::string> log;
};

TEST_F(RegistryTest, TypedValuesSurviveANewObject) {
  {
    TRegistry reg = Make();
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString("Name", "a \"quoted\" \\ text\nwith a line break");
    reg.WriteInteger("Count", -42);
    std::array<unsigned char, 5> bytes{0, 1, 0xff, 0x0a, 0x80};
    reg.WriteBinaryData("Blob", bytes.data(), static_cast<int>(bytes.size()));
    reg.WriteBinaryData("Empty", nullptr, 0);
  }
  TRegistry reg = Make();
  ASSERT_TRUE(reg.OpenKey("\\software\\VANTORQ ENGINEERING\\sarnix", false));  // case-blind
  EXPECT_EQ(reg.ReadString("name"), "a \"quoted\" \\ text\nwith a line break");
  EXPECT_EQ(reg.ReadInteger("Count"), -42);
  EXPECT_EQ(reg.GetDataType("Count"), rdInteger);
  EXPECT_EQ(reg.GetDataSize("Name"), 36);  // 35 bytes and the terminating zero
  std::array<unsigned char, 8> buffer{};
  buffer.fill(0xee);
  EXPECT_EQ(reg.ReadBinaryData("Blob", buffer.data(), static_cast<int>(buffer.size())), 5);
  EXPECT_EQ(buffer, (std::array<unsigned char, 8>{0, 1, 0xff, 0x0a, 0x80, 0xee, 0xee, 0xee}));
  EXPECT_EQ(reg.GetDataSize("Empty"), 0);
  EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"Name", "Count", "Blob", "Empty"}));
  EXPECT_TRUE(log.empty());
}

TEST_F(RegistryTest, MissingValuesAndWrongTypes) {
  TRegistry reg = Make();
  EXPECT_FALSE(reg.OpenKey(kKey, false));  // nothing there yet
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  EXPECT_FALSE(reg.ValueExists("Nope"));
  EXPECT_EQ(reg.GetDataSize("Nope"), -1);
  EXPECT_EQ(reg.ReadString("Nope"), "");
  EXPECT_THROW(reg.ReadInteger("Nope"), ERegistryException);
  unsigned char buffer[4] = {9, 9, 9, 9};
  EXPECT_EQ(reg.ReadBinaryData("Nope", buffer, 4), 0);

  reg.WriteString("Text", "x");
  EXPECT_THROW(reg.ReadBinaryData("Text", buffer, 4), ERegistryException);
  EXPECT_THROW(reg.ReadInteger("Text"), ERegistryException);
  unsigned char six[6] = {1, 2, 3, 4, 5, 6};
  reg.WriteBinaryData("Long", six, 6);
  EXPECT_THROW(reg.ReadBinaryData("Long", buffer, 4), ERegistryException);
  EXPECT_EQ(buffer[0], 9);  // a refused read leaves the buffer alone
  EXPECT_TRUE(reg.DeleteValue("long"));
  EXPECT_FALSE(reg.ValueExists("Long"));
}

TEST_F(RegistryTest, RelativePathsAndKeyExistence) {
  TRegistry reg = Make();
  ASSERT_TRUE(reg.OpenKey("\\Software\\A", true));
  ASSERT_TRUE(reg.OpenKey("B\\C", true));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), "Software\\A\\B\\C");
  reg.WriteInteger("v", 1);
  reg.CloseKey();
  EXPECT_TRUE(reg.KeyExists("\\Software\\A\\B"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\A\\Bx"));
}

TEST_F(RegistryTest, MachineScopeIsReadOnly) {
  WriteRaw(files.LocalMachine,
           "[SOFTWARE\\Maker\\Program\\1.3.23]\n\"K1\"=\"secret\"\n");
  TRegistry reg = Make();
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Other", true));
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\Maker\\Program\\1.3.23"));
  EXPECT_EQ(reg.ReadString("K1"), "secret");
  EXPECT_THROW(reg.WriteString("K1", "x"), ERegistryException);
  EXPECT_FALSE(reg.DeleteValue("K1"));
  EXPECT_EQ(ReadRaw(files.LocalMachine), "[SOFTWARE\\Maker\\Program\\1.3.23]\n\"K1\"=\"secret\"\n");

  // A read-only open in the user scope refuses writes too.
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
  EXPECT_THROW(reg.WriteInteger("x", 1), ERegistryException);
}

TEST_F(RegistryTest, DamagedFilesReadAsFarAsTheyGoAndAreLogged) {
  const std::string good = "[Software\\Vantorq Engineering\\Sarnix]\n\"Keep\"=dword:00000007\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool keepsValue;
  } cases[] = {
      {"truncated mid line", good + "\"Cut\"=hex:00,01,0", true},
      {"truncated without line end", good.substr(0, good.size() - 4), false},
      {"binary garbage", std::string("\x00\xff\xfe[\x01\x02\n\x89PNG\r\n\x1a\n", 12) + std::string(300, '\xa5'), false},
      {"garbage after good lines", good + "\"Bad\"=hex:zz\n[unterminated\n\"Str\"=\"no end\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(fs::path(files.CurrentUser).parent_path());
    WriteRaw(files.CurrentUser, c.bytes);
    log.clear();
    TRegistry reg = Make();
    bool opened = reg.OpenKey(kKey, true);
    ASSERT_TRUE(opened);
    EXPECT_EQ(reg.ValueExists("Keep"), c.keepsValue);
    EXPECT_FALSE(reg.ValueExists("Cut"));
    EXPECT_FALSE(log.empty());
    // Writing replaces the damaged file with a clean one and keeps the old bytes aside.
    reg.WriteInteger("New", 1);
    EXPECT_EQ(ReadRaw(files.CurrentUser + ".bad"), c.bytes);
    log.clear();
    TRegistry again = Make();
    ASSERT_TRUE(again.OpenKey(kKey, false));
    EXPECT_EQ(again.ReadInteger("New"), 1);
    EXPECT_TRUE(log.empty());
    fs::remove(files.CurrentUser + ".bad");
  }
}

// A file that is not read whole is never lost: one too big to be ours is kept byte for byte as
// ".bad" before the write replaces it; one that cannot be read at all makes the write fail.
TEST_F(RegistryTest, FilesNotReadWholeAreNeverReplacedWithoutACopy) {
  fs::create_directories(fs::path(files.CurrentUser).parent_path());
  std::string big = "[Software\\Vantorq Engineering\\Sarnix]\n";
  while (big.size() <= 17u * 1024 * 1024) big += "\"Value\"=\"" + std::string(1000, 'v') + "\"\n";
  WriteRaw(files.CurrentUser, big);
  {
    TRegistry reg = Make();
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteInteger("New", 1);
  }
  EXPECT_EQ(fs::file_size(files.CurrentUser + ".bad"), big.size());
  EXPECT_TRUE(ReadRaw(files.CurrentUser + ".bad") == big);
  EXPECT_EQ(Make().KeyExists(kKey), true);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find(".bad"), std::string::npos) << log.back();

  // Something at the file's place that cannot be read as a file: the write fails and the
  // thing stays as it was.
  fs::remove(files.CurrentUser);
  fs::create_directories(files.CurrentUser);
  WriteRaw(files.CurrentUser + "/inside", "the user's own file");
  log.clear();
  TRegistry reg = Make();
  EXPECT_FALSE(reg.OpenKey(kKey, true));
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("cannot be read whole"), std::string::npos) << log.back();
  EXPECT_EQ(ReadRaw(files.CurrentUser + "/inside"), "the user's own file");
  try {
    reg.WriteInteger("New", 2);
    ADD_FAILURE() << "written over a file that could not be read";
  } catch (const ERegistryException& e) {
    EXPECT_NE(e.Message().find(files.CurrentUser), std::string::npos) << e.Message();
  }
}

TEST_F(RegistryTest, DefaultFilesFollowTheEnvironment) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  std::string restore = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(DefaultRegistryFiles().CurrentUser, "/tmp/cfg/sarnix/user.reg");
  if (saved)
    setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
