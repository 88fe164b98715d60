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

TEST(AdminKey, ScrambleRoundTripsTheUpperCaseForm) {
  EXPECT_EQ(ScramblePassword("admin"), kAdminStored);
  for (std::string password : {"A", "Secret-42", "ZZZZZZZZZZ", "p@ss"})
    EXPECT_EQ(UnscramblePassword(*ScramblePassword(password)), PasswordUpperCase(password)) << password;
  EXPECT_FALSE(ScramblePassword(""));
  EXPECT_FALSE(ScramblePassword("ELEVENCHARS"));
  EXPECT_FALSE(ScramblePassword("two words"));
  EXPECT_FALSE(ScramblePassword("caf\xC3\xA9"));
}

TEST(AdminKey, WellFormedStoredValues) {
  EXPECT_TRUE(IsWellFormedStoredPassword(kAdminStored));
  EXPECT_TRUE(IsWellFormedStoredPassword("7"));
  EXPECT_FALSE(IsWellFormedStoredPassword(""));
  EXPECT_FALSE(IsWellFormedStoredPassword("12a"));
  EXPECT_FALSE(IsWellFormedStoredPassword(kAdminStored + "1"));
  // Ten groups that each give a blank: every key letter XOR 32, its lower-case code.
  EXPECT_FALSE(IsWellFormedStoredPassword("113117105108116109097114115104"));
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
  // with an empty entry) and an overlong one.
  const std::vector<std::string> lines = {"", "\"Other\"=\"1\"", "\"K1\"=\"\"", "\"K1\"=dword:00000001",
                                          "\"K1\"=\"01601700400502610909711411510X\"",
                                          "\"K1\"=\"113117105108116109097114115104\"",
                                          "\"K1\"=\"0160170040050261090971141151040\""};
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

TEST_F(AdminLoginTest, SecureModeButtonEndsTheTriesWithoutAMessage) {
  StoreValue("\"K1\"=\"" + kAdminStored + "\"");
  ScriptedPasswordDialog dialog({"wrong", std::nullopt});
  EXPECT_FALSE(Login(dialog));
  EXPECT_EQ(dialog.shown, 2);
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{kIncorrectPasswordMessage});
}

}  // namespace
