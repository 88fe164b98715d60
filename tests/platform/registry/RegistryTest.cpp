#include "Registry.h"
#include "PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kKey = "\\Software\\Vantorq Engineering\\Sarnix";

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = testsupport::MakePrivateTempFolder("sarnix_registry");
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

// The file's identity on the disk: a replacement gives it a new one.
ino_t FileId(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A batch: the file stays as it was until the update ends, the update's own reads see its
// changes, and the end replaces the file once with all of them, or not at all when nothing
// changed. Pairs nest; a cancelled update leaves the file as it was.
TEST_F(RegistryTest, AnUpdateReplacesTheFileOnceAtItsEnd) {
  {
    TRegistry reg = Make();
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteInteger("Same", 1);
    reg.WriteInteger("Changed", 2);
    reg.WriteString("Deleted", "old");
  }
  const std::string before = ReadRaw(files.CurrentUser);
  const ino_t id = FileId(files.CurrentUser);
  ASSERT_NE(id, 0u);

  TRegistry reg = Make();
  reg.BeginUpdate();
  reg.BeginUpdate();
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  reg.WriteInteger("Same", 1);
  reg.WriteInteger("Changed", 3);
  EXPECT_TRUE(reg.DeleteValue("Deleted"));
  const unsigned char bytes[3] = {1, 2, 3};
  reg.WriteBinaryData("New", bytes, 3);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Made", true));
  reg.WriteString("Text", "made in the update");
  // The update's own reads see its changes; the file and another reader do not.
  EXPECT_EQ(reg.ReadString("Text"), "made in the update");
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(reg.ReadInteger("Changed"), 3);
  EXPECT_FALSE(reg.ValueExists("Deleted"));
  EXPECT_EQ(reg.GetDataSize("New"), 3);
  EXPECT_EQ(ReadRaw(files.CurrentUser), before);
  {
    TRegistry other = Make();
    ASSERT_TRUE(other.OpenKey(kKey, false));
    EXPECT_EQ(other.ReadInteger("Changed"), 2);
    EXPECT_FALSE(other.KeyExists("\\Software\\Made"));
  }
  reg.EndUpdate();  // the inner pair
  EXPECT_EQ(ReadRaw(files.CurrentUser), before);
  EXPECT_EQ(FileId(files.CurrentUser), id);
  reg.EndUpdate();
  EXPECT_NE(FileId(files.CurrentUser), id);
  {
    TRegistry other = Make();
    ASSERT_TRUE(other.OpenKey(kKey, false));
    EXPECT_EQ(other.ReadInteger("Same"), 1);
    EXPECT_EQ(other.ReadInteger("Changed"), 3);
    EXPECT_FALSE(other.ValueExists("Deleted"));
    EXPECT_EQ(other.GetDataSize("New"), 3);
    ASSERT_TRUE(other.OpenKey("\\Software\\Made", false));
    EXPECT_EQ(other.ReadString("Text"), "made in the update");
  }

  // Nothing changed: nothing written.
  const std::string written = ReadRaw(files.CurrentUser);
  const ino_t writtenId = FileId(files.CurrentUser);
  reg.BeginUpdate();
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  reg.WriteInteger("Changed", 3);
  reg.WriteBinaryData("New", bytes, 3);
  EXPECT_FALSE(reg.DeleteValue("Deleted"));
  reg.EndUpdate();
  EXPECT_EQ(FileId(files.CurrentUser), writtenId);

  // Cancelled: nothing written, and the next reads see the file.
  reg.BeginUpdate();
  reg.WriteInteger("Changed", 4);
  reg.CancelUpdate();
  EXPECT_EQ(FileId(files.CurrentUser), writtenId);
  EXPECT_EQ(reg.ReadInteger("Changed"), 3);
  reg.EndUpdate();  // no update open: nothing
  EXPECT_EQ(ReadRaw(files.CurrentUser), written);
  EXPECT_TRUE(log.empty()) << log.front();
}

// In an update a damaged file is kept aside once, at the end; a file that cannot be read whole
// refuses each write at once, as without an update, and the end writes nothing.
TEST_F(RegistryTest, AnUpdateOfAFileNotReadWholeFailsAsSingleWritesDo) {
  fs::create_directories(fs::path(files.CurrentUser).parent_path());
  const std::string damaged = "[Software\\Vantorq Engineering\\Sarnix]\n\"Keep\"=dword:00000007\n\"Cut\"=hex:0";
  WriteRaw(files.CurrentUser, damaged);
  {
    TRegistry reg = Make();
    reg.BeginUpdate();
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    reg.WriteInteger("A", 1);
    reg.WriteInteger("B", 2);
    EXPECT_FALSE(fs::exists(files.CurrentUser + ".bad"));
    EXPECT_EQ(ReadRaw(files.CurrentUser), damaged);
    reg.EndUpdate();
  }
  EXPECT_EQ(ReadRaw(files.CurrentUser + ".bad"), damaged);
  {
    TRegistry reg = Make();
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadInteger("Keep"), 7);
    EXPECT_EQ(reg.ReadInteger("A"), 1);
    EXPECT_EQ(reg.ReadInteger("B"), 2);
  }

  fs::remove(files.CurrentUser);
  fs::create_directories(files.CurrentUser);  // something that cannot be read as a file
  TRegistry reg = Make();
  reg.BeginUpdate();
  EXPECT_FALSE(reg.OpenKey(kKey, true));
  reg.SetRootKey(HKEY_CURRENT_USER);
  EXPECT_THROW(reg.WriteInteger("A", 1), ERegistryException);
  EXPECT_NO_THROW(reg.EndUpdate());
  EXPECT_TRUE(fs::is_directory(files.CurrentUser));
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
