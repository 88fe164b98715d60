#include <gtest/gtest.h>

#include "admin/AdminKey.h"
#include "admin/AdminLogin.h"
#include "AppTestSupport.h"
#include "ScriptedDialogService.h"

using namespace apptest;

namespace {

struct UnscrambleCase {
  const char* name;
  std::string stored;
  std::string expected;
};

class UnscrambleTable : public testing::TestWithParam<UnscrambleCase> {};

TEST_P(UnscrambleTable, GivesThePassword) { EXPECT_EQ(UnscramblePassword(GetParam().stored), GetParam().expected); }

// "ADMIN" followed by five blanks, worked by hand: 'A' ^ 'Q' = 16, 'D' ^ 'U' = 17, 'M' ^ 'I' = 4,
// 'I' ^ 'L' = 5, 'N' ^ 'T' = 26, then ' ' ^ 'M' = 109, ' ' ^ 'A' = 97, ' ' ^ 'R' = 114,
// ' ' ^ 'S' = 115, ' ' ^ 'H' = 104.
const std::string kAdminStored = "016017004005026109097114115104";

INSTANTIATE_TEST_SUITE_P(
    AdminKey, UnscrambleTable,
    testing::Values(UnscrambleCase{"Marker", kNoPasswordMarker, "\xF3\x9A\xC5\x4C\x16\x02\xCD\x2F\x7C\xC3"},
                    UnscrambleCase{"KnownPassword", kAdminStored, "ADMIN"},
                    // Leading zeros dropped: the value is padded back to 30 digits, and the
                    // leading "000" groups give the key letters themselves.
                    UnscrambleCase{"Padding", "16017004005026109097114115104", "ADMIN"},
                    UnscrambleCase{"ShortValuePaddedWithKeyLetters", "1", "QUILTMARSI"},
                    UnscrambleCase{"NonDigitGroup", "016017004005026109097114115A04", ""},
                    UnscrambleCase{"BlankInGroup", "016 17004005026109097114115104", ""},
                    UnscrambleCase{"GroupAbove255UsesLow8Bits", "272017004005026109097114115104", "ADMIN"}),
    [](const testing::TestParamInfo<UnscrambleCase>& info) { return std::string(info.param.name); });

TEST(AdminKey, StorablePasswords) {
  for (std::string password : {"A", "Secret-42", "ZZZZZZZZZZ", "p@ss"}) EXPECT_TRUE(IsStorablePassword(password)) << password;
  for (std::string password : {"", "ELEVENCHARS", "two words", "caf\xC3\xA9", "tab\there"}) {
    EXPECT_FALSE(IsStorablePassword(password)) << password;
    EXPECT_FALSE(HashPassword(password)) << password;
  }
}

// What every account reads in the store tells neither the password nor its old scrambled form;
// only an entry of the password, in any case, is accepted.
TEST(AdminKey, TheHashedFormDoesNotGiveThePasswordBack) {
  const std::optional<std::string> stored = HashPassword("Lab42");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->starts_with("$argon2id$")) << *stored;
  EXPECT_TRUE(IsHashedStoredPassword(*stored));
  EXPECT_TRUE(IsUsableStoredPassword(*stored));
  EXPECT_FALSE(IsWellFormedStoredPassword(*stored));
  for (const std::string readable : {"LAB42", "Lab42", "lab42", "029020011120102109097114115104"})
    EXPECT_EQ(stored->find(readable), std::string::npos) << *stored;
  // Salted: the same password twice gives two different values.
  EXPECT_NE(HashPassword("Lab42"), stored);
  for (const std::string entry : {"LAB42", "lab42", "lAb42"}) EXPECT_TRUE(StoredPasswordAccepts(*stored, entry)) << entry;
  for (const std::string entry : {"", "LAB4", "LAB42 ", "LAB43", "LAB42LAB42"})
    EXPECT_FALSE(StoredPasswordAccepts(*stored, entry)) << entry;
}

// A value in the old readable form is still accepted, and its hashed form accepts exactly the
// same entries.
TEST(AdminKey, OldFormStillAcceptedAndItsHashAcceptsTheSameEntries) {
  EXPECT_TRUE(IsUsableStoredPassword(kAdminStored));
  const std::optional<std::string> hashed = HashedFormOfOldStoredPassword(kAdminStored);
  ASSERT_TRUE(hashed);
  EXPECT_TRUE(IsHashedStoredPassword(*hashed));
  EXPECT_EQ(hashed->find("ADMIN"), std::string::npos);
  for (const std::string& stored : {kAdminStored, *hashed}) {
    EXPECT_TRUE(StoredPasswordAccepts(stored, "admin")) << stored;
    EXPECT_TRUE(StoredPasswordAccepts(stored, "ADMIN")) << stored;
    EXPECT_FALSE(StoredPasswordAccepts(stored, "admin1")) << stored;
    EXPECT_FALSE(StoredPasswordAccepts(stored, "")) << stored;
  }
  // "1" unscrambles to "QUILTMARSI": the old form accepted that entry, its hash does too.
  const std::optional<std::string> padded = HashedFormOfOldStoredPassword("1");
  ASSERT_TRUE(padded);
  EXPECT_TRUE(StoredPasswordAccepts(*padded, "quiltmarsi"));
  // Neither the marker, a hash nor an unusable value has an old form to convert.
  EXPECT_FALSE(HashedFormOfOldStoredPassword(kNoPasswordMarker));
  EXPECT_FALSE(HashedFormOfOldStoredPassword(*hashed));
  EXPECT_FALSE(HashedFormOfOldStoredPassword("12a"));
  EXPECT_FALSE(StoredPasswordAccepts(kNoPasswordMarker, ""));
}

TEST(AdminKey, WellFormedStoredValues) {
  EXPECT_TRUE(IsWellFormedStoredPassword(kAdminStored));
  EXPECT_TRUE(IsWellFormedStoredPassword("7"));
  EXPECT_FALSE(IsWellFormedStoredPassword(""));
  EXPECT_FALSE(IsWellFormedStoredPassword("12a"));
  EXPECT_FALSE(IsWellFormedStoredPassword(kAdminStored + "1"));
  // Ten groups that each give a blank: every key letter XOR 32, its lower-case code.
  EXPECT_FALSE(IsWellFormedStoredPassword("113117105108116109097114115104"));
  // A hash cut short or damaged is no hash libsodium can check against.
  const std::string hashed = HashPassword("admin").value();
  EXPECT_FALSE(IsUsableStoredPassword(hashed.substr(0, hashed.size() / 2)));
  EXPECT_FALSE(IsUsableStoredPassword("$argon2id$"));
  EXPECT_FALSE(IsUsableStoredPassword("$" + std::string(200, 'a')));
}

// The per-machine store as the installation leaves it, and the login against it.
class AdminLoginTest : public testing::Test {
protected:
  void StoreValue(const std::string& line) {
    WriteText(machineFile, "[SOFTWARE\\Vantorq Engineering Labs, Inc.\\Sarnix Vuzi Pro\\1.3.23]\n" + line + "\n");
  }
  bool Login(ScriptedPasswordDialog& dialog) {
    TRegistry registry(TRegistryFiles{dir / "user.reg", machineFile}, [](const std::string&) {});
    return AdminLogin(kAdminSubKey, registry, dialog);
  }

  TempDir dir;
  std::string machineFile = dir / "machine.reg";
  TScriptedDialogService dialogs;
  ScopedDialogService scope{dialogs};
};

const std::string kCorruptText = std::string(kCorruptKeyMessage) + "\n\nApplication will now start in Secure mode.";
const std::string kFinalText = std::string(kPasswordNeededMessage) + "\n\nApplication will now start in Secure mode.";

TEST_F(AdminLoginTest, MarkerUnlocksWithoutADialog) {
  StoreValue("\"K1\"=\"418207396512834079652381047395\"");
  ScriptedPasswordDialog dialog({});
  EXPECT_TRUE(Login(dialog));
  EXPECT_EQ(dialog.shown, 0);
  EXPECT_TRUE(dialogs.Questions().empty());
}

TEST_F(AdminLoginTest, UnusableValuesAreACorruptKey) {
  // Missing file, missing value, empty value, a value of another type, a value with a
  // non-digit group, one whose groups all unscramble to blanks (either would otherwise unlock
  // with an empty entry), an overlong one and a hash without its salt and digest.
  const std::vector<std::string> lines = {"", "\"Other\"=\"1\"", "\"K1\"=\"\"", "\"K1\"=dword:00000001",
                                          "\"K1\"=\"01601700400502610909711411510X\"",
                                          "\"K1\"=\"113117105108116109097114115104\"",
                                          "\"K1\"=\"0160170040050261090971141151040\"",
                                          "\"K1\"=\"$argon2id$v=19$m=65536,t=2,p=1$\""};
  for (std::size_t i = 0; i <= lines.size(); ++i) {
    if (i < lines.size()) StoreValue(lines[i]);
    else std::filesystem::remove(machineFile);
    dialogs.Clear();
    ScriptedPasswordDialog dialog({});
    EXPECT_FALSE(Login(dialog)) << i;
    EXPECT_EQ(dialog.shown, 0) << i;
    ASSERT_EQ(dialogs.Messages(), std::vector<std::string>{kCorruptText}) << i;
    EXPECT_EQ(dialogs.LastQuestion().type, mtError);
  }
}

TEST_F(AdminLoginTest, RightPasswordInAnyCase) {
  StoreValue("\"K1\"=\"" + kAdminStored + "\"");
  ScriptedPasswordDialog dialog({"wrong", "aDmIn"});
  EXPECT_TRUE(Login(dialog));
  EXPECT_EQ(dialog.shown, 2);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kIncorrectPasswordMessage});
}

TEST_F(AdminLoginTest, ThreeWrongEntriesEndInSecureMode) {
  StoreValue("\"K1\"=\"" + kAdminStored + "\"");
  ScriptedPasswordDialog dialog({"one", "two", ""});
  EXPECT_FALSE(Login(dialog));
  EXPECT_EQ(dialog.shown, 3);
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<std::string>{kIncorrectPasswordMessage, kIncorrectPasswordMessage, kFinalText}));
}

TEST_F(AdminLoginTest, HashedPasswordInAnyCase) {
  StoreValue("\"K1\"=\"" + HashPassword("Admin").value() + "\"");
  ScriptedPasswordDialog dialog({"wrong", "aDmIn"});
  EXPECT_TRUE(Login(dialog));
  EXPECT_EQ(dialog.shown, 2);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kIncorrectPasswordMessage});

  dialogs.Clear();
  ScriptedPasswordDialog wrong({"one", "admin1", ""});
  EXPECT_FALSE(Login(wrong));
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<std::string>{kIncorrectPasswordMessage, kIncorrectPasswordMessage, kFinalText}));
}

TEST_F(AdminLoginTest, SecureModeButtonEndsTheTriesWithoutAMessage) {
  StoreValue("\"K1\"=\"" + kAdminStored + "\"");
  ScriptedPasswordDialog dialog({"wrong", std::nullopt});
  EXPECT_FALSE(Login(dialog));
  EXPECT_EQ(dialog.shown, 2);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kIncorrectPasswordMessage});
}

}  // namespace
