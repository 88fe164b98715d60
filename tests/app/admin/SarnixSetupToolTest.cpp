// sarnix-setup run as a program against temporary folders and machine stores.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "admin/AdminKey.h"
#include "admin/AdminLogin.h"
#include "AppTestSupport.h"
#include "ScriptedDialogService.h"

using namespace apptest;

namespace {

struct RunResult {
  int status = -1;
  std::string output;
};

class SarnixSetupTool : public testing::Test {
protected:
  // Runs the tool with a clean environment whose folders all lie in the temporary folder.
  RunResult Run(const std::string& args, bool withMachineStore = true) {
    std::string command = "env -i HOME='" + dir.Path() + "' XDG_CONFIG_HOME='" + (dir / "config") +
                          "' XDG_DATA_HOME='" + (dir / "data") + "' XDG_DOCUMENTS_DIR='" + (dir / "docs") + "'";
    if (withMachineStore) command += " SARNIX_MACHINE_REGISTRY='" + machineFile + "'";
    command += std::string(" '") + SARNIX_SETUP_TOOL + "' --program-folder '" + (dir / "program") + "' " + args + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    const int raw = pipe ? pclose(pipe) : -1;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
  }

  std::string StoredK1() {
    TRegistry registry(TRegistryFiles{std::string(), machineFile}, [](const std::string&) {});
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(AdminKeyPath(kAdminSubKey))) return "<no key>";
    return registry.ValueExists(kAdminValueName) ? registry.ReadString(kAdminValueName) : "<no value>";
  }

  TempDir dir;
  std::string machineFile = dir / "etc/machine.reg";
};

TEST_F(SarnixSetupTool, WritesTheMarkerOnceIntoAWritableStore) {
  RunResult first = Run("");
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("created: " + machineFile + " K1"), std::string::npos) << first.output;
  EXPECT_EQ(StoredK1(), kNoPasswordMarker);
  // The folders and files of the installation are made in the same run.
  EXPECT_TRUE(std::filesystem::exists(dir / "data/VTQ/Sarnix Vuzi Pro/Sarnix.MDB"));
  EXPECT_TRUE(std::filesystem::exists(dir / "program/Sarnix.INI"));

  // A second run finds the value and leaves the store as it was.
  const std::string before = ReadText(machineFile);
  RunResult second = Run("");
  EXPECT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find("found: " + machineFile + " K1"), std::string::npos) << second.output;
  EXPECT_EQ(ReadText(machineFile), before);
}

TEST_F(SarnixSetupTool, KeepsOtherValuesAndAnExistingPassword) {
  WriteText(machineFile, "[SOFTWARE\\Other]\n\"PortName\"=\"COM7\"\n");
  ASSERT_EQ(Run("--admin-password lab42").status, 0);
  EXPECT_EQ(StoredK1(), ScramblePassword("LAB42"));
  EXPECT_NE(ReadText(machineFile).find("\"PortName\"=\"COM7\""), std::string::npos);
  // Without a password an existing K1 is never replaced by the marker.
  ASSERT_EQ(Run("").status, 0);
  EXPECT_EQ(StoredK1(), ScramblePassword("LAB42"));

  // The program unlocks with the password in any case.
  TScriptedDialogService dialogs;
  ScopedDialogService scope(dialogs);
  ScriptedPasswordDialog dialog({"Lab42"});
  TRegistry registry(TRegistryFiles{dir / "user.reg", machineFile}, [](const std::string&) {});
  EXPECT_TRUE(AdminLogin(kAdminSubKey, registry, dialog));
  EXPECT_TRUE(dialogs.Questions().empty());
}

TEST_F(SarnixSetupTool, RefusesAPasswordItCannotStore) {
  RunResult result = Run("--admin-password 'two words'");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("not usable: --admin-password"), std::string::npos) << result.output;
  EXPECT_FALSE(std::filesystem::exists(machineFile));
}

TEST_F(SarnixSetupTool, ReadOnlyStoreIsReportedWithHowToSetIt) {
  // Nobody, not even root, creates files in /proc.
  machineFile = "/proc/sarnix-no-such-folder/machine.reg";
  RunResult result = Run("");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("not usable: " + machineFile + " K1"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("Secure Mode"), std::string::npos) << result.output;
}

TEST_F(SarnixSetupTool, DamagedStoreIsLeftByteForByte) {
  const std::string damaged = "[SOFTWARE\\Other]\n\"A\"=\"1\"\n\x01\x02garbage line\n";
  WriteText(machineFile, damaged);
  RunResult result = Run("");
  EXPECT_EQ(result.status, 1) << result.output;
  EXPECT_EQ(ReadText(machineFile), damaged);
}

TEST_F(SarnixSetupTool, WithoutRightsToTheMachineStoreSaysHowToSetIt) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write the machine store";
  RunResult result = Run("", false);
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("missing: "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("sudo"), std::string::npos) << result.output;
}

}  // namespace
