// sarnix-setup run as a program against temporary folders and machine stores.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "admin/AdminKey.h"
#include "admin/AdminLogin.h"
#include "AppTestSupport.h"
#include "OtherAccount.h"
#include "ScriptedDialogService.h"

using namespace apptest;

namespace {

struct RunResult {
  int status = -1;
  std::string output;
};

class SarnixSetupTool : public testing::Test {
protected:
  // Runs the tool with a clean environment whose folders all lie in the temporary folder, the
  // machine's common folder too (never the machine's own).
  RunResult Run(const std::string& args, bool withMachineStore = true, const std::string& input = "") {
    std::string command = "printf '%s' '" + input + "' | env -i HOME='" + dir.Path() + "' XDG_CONFIG_HOME='" + (dir / "config") +
                          "' XDG_DATA_HOME='" + (dir / "data") + "' XDG_DOCUMENTS_DIR='" + (dir / "docs") +
                          "' SARNIX_COMMON_DATA_DIR='" + (dir / "common") + "'";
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
  ASSERT_EQ(Run("--admin-password-stdin", true, "lab42\n").status, 0);
  const std::string stored = StoredK1();
  EXPECT_TRUE(IsHashedStoredPassword(stored)) << stored;
  EXPECT_NE(ReadText(machineFile).find("\"PortName\"=\"COM7\""), std::string::npos);
  // Without a password an existing K1 is never replaced by the marker.
  ASSERT_EQ(Run("").status, 0);
  EXPECT_EQ(StoredK1(), stored);

  // The program unlocks with the password in any case.
  TScriptedDialogService dialogs;
  ScopedDialogService scope(dialogs);
  ScriptedPasswordDialog dialog({"Lab42"});
  TRegistry registry(TRegistryFiles{dir / "user.reg", machineFile}, [](const std::string&) {});
  EXPECT_TRUE(AdminLogin(kAdminSubKey, registry, dialog));
  EXPECT_TRUE(dialogs.Questions().empty());
}

// The store every account may read, as the tool leaves it, holds neither the password nor the
// form it used to be kept in (the password's upper case XOR a key every copy carries, worked by
// hand: 'L' ^ 'Q' = 29, 'A' ^ 'U' = 20, 'B' ^ 'I' = 11, '4' ^ 'L' = 120, '2' ^ 'T' = 102, then the
// five blanks' groups); what it holds accepts the password and refuses others.
TEST_F(SarnixSetupTool, ThePasswordCannotBeReadBackFromTheStore) {
  RunResult result = Run("--admin-password-stdin", true, "Lab42\n");
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("set: " + machineFile + " K1"), std::string::npos) << result.output;
  const std::string text = ReadText(machineFile);
  for (const std::string readable : {"LAB42", "Lab42", "lab42", "029020011120102109097114115104", "29020011120102"})
    EXPECT_EQ(text.find(readable), std::string::npos) << readable << " in " << text;
  EXPECT_NE(text.find("\"K1\"=\"$argon2id$"), std::string::npos) << text;
  // Every account reads the store, as the program's login does.
  EXPECT_EQ(std::filesystem::status(machineFile).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::others_read);

  TScriptedDialogService dialogs;
  ScopedDialogService scope(dialogs);
  TRegistry registry(TRegistryFiles{dir / "user.reg", machineFile}, [](const std::string&) {});
  ScriptedPasswordDialog wrong({"lab43", "LAB4", "LAB42 "});
  EXPECT_FALSE(AdminLogin(kAdminSubKey, registry, wrong));
  EXPECT_EQ(wrong.shown, 3);
  ScriptedPasswordDialog right({"lab42"});
  EXPECT_TRUE(AdminLogin(kAdminSubKey, registry, right));
}

// A store an earlier version wrote keeps the password in the old readable form: the program
// still accepts it; setting a password, or the next run of the tool where it may write the store
// (the package's upgrade), stores the hash instead.
TEST_F(SarnixSetupTool, AnOldFormPasswordIsStoredHashedWhenTheToolNextWrites) {
  // "ADMIN" in the old form (see AdminLockTest).
  const std::string oldAdmin = "016017004005026109097114115104";
  const auto storeOldForm = [&] {
    WriteText(machineFile, "[SOFTWARE\\Vantorq Engineering Labs, Inc.\\Sarnix Vuzi Pro\\1.3.23]\n\"K1\"=\"" + oldAdmin +
                               "\"\n[SOFTWARE\\Other]\n\"PortName\"=\"COM7\"\n");
  };
  const auto login = [&](const std::string& entry) {
    TScriptedDialogService dialogs;
    ScopedDialogService scope(dialogs);
    TRegistry registry(TRegistryFiles{dir / "user.reg", machineFile}, [](const std::string&) {});
    ScriptedPasswordDialog dialog({entry, std::nullopt});
    return AdminLogin(kAdminSubKey, registry, dialog);
  };

  storeOldForm();
  EXPECT_TRUE(login("Admin"));
  RunResult set = Run("--admin-password-stdin", true, "lab42\n");
  ASSERT_EQ(set.status, 0) << set.output;
  EXPECT_TRUE(IsHashedStoredPassword(StoredK1())) << StoredK1();
  EXPECT_EQ(ReadText(machineFile).find(oldAdmin), std::string::npos);
  EXPECT_TRUE(login("lab42"));
  EXPECT_FALSE(login("admin"));

  // Without a password: the same password, now hashed; the other values stay.
  storeOldForm();
  RunResult upgrade = Run("");
  ASSERT_EQ(upgrade.status, 0) << upgrade.output;
  EXPECT_NE(upgrade.output.find("found: " + machineFile + " K1"), std::string::npos) << upgrade.output;
  EXPECT_NE(upgrade.output.find("now as a one-way hash"), std::string::npos) << upgrade.output;
  EXPECT_TRUE(IsHashedStoredPassword(StoredK1())) << StoredK1();
  const std::string text = ReadText(machineFile);
  EXPECT_EQ(text.find(oldAdmin), std::string::npos) << text;
  EXPECT_EQ(text.find("ADMIN"), std::string::npos) << text;
  EXPECT_NE(text.find("\"PortName\"=\"COM7\""), std::string::npos) << text;
  EXPECT_TRUE(login("admin"));
  EXPECT_FALSE(login("admin1"));
  // A further run finds the hash and leaves the store as it is.
  ASSERT_EQ(Run("").status, 0);
  EXPECT_EQ(ReadText(machineFile), text);
}

TEST_F(SarnixSetupTool, RefusesAPasswordItCannotStore) {
  RunResult result = Run("--admin-password-stdin", true, "two words\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("not usable: --admin-password"), std::string::npos) << result.output;
  EXPECT_FALSE(std::filesystem::exists(machineFile));
}

// Every account sees a command line in the process list, and the shell keeps it: a password
// named there is refused before anything is made, with the ways that are taken.
TEST_F(SarnixSetupTool, APasswordOnTheCommandLineIsRefused) {
  for (const std::string args : {"--admin-password lab42", "--admin-password=lab42", "--system --admin-password lab42"}) {
    RunResult result = Run(args);
    EXPECT_EQ(result.status, 2) << args;
    EXPECT_NE(result.output.find("not taken from the command line"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("--admin-password-stdin"), std::string::npos) << result.output;
    EXPECT_FALSE(std::filesystem::exists(machineFile)) << args;
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << args;
    EXPECT_FALSE(std::filesystem::exists(dir / "common")) << args;
  }
}

// Typed on the terminal: asked twice, never shown, and never on the command line, which
// another account reads while the tool waits (where the test runs as root).
TEST_F(SarnixSetupTool, APasswordTypedOnTheTerminalIsAskedTwiceAndNotShown) {
  const std::string program = SARNIX_SETUP_TOOL;
  const std::vector<std::string> env = {"HOME=" + dir.Path(), "XDG_CONFIG_HOME=" + (dir / "config"),
                                        "XDG_DATA_HOME=" + (dir / "data"), "SARNIX_MACHINE_REGISTRY=" + machineFile,
                                        "SARNIX_COMMON_DATA_DIR=" + (dir / "common")};
  const auto typeOnTerminal = [&](const std::vector<std::string>& lines, std::string& shown) {
    int terminal = -1;
    const std::vector<std::string> args = {program, "--program-folder", dir / "program", "--admin-password"};
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    // Waits up to ten seconds for `text` on the terminal.
    const auto waitFor = [&](const std::string& text) {
      for (int i = 0; i < 1000 && shown.find(text) == std::string::npos; ++i) {
        pollfd p{terminal, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0) break;
        shown.append(buffer, static_cast<std::size_t>(n));
      }
      return shown.find(text) != std::string::npos;
    };
    std::string cmdline;
    if (waitFor("Administrator password: ")) {
      cmdline = ReadText("/proc/" + std::to_string(pid) + "/cmdline");
      otheraccount::Account other;
      std::string why;
      if (otheraccount::Available(other, why)) {
        // Another account reads the waiting tool's command line, as ps does.
        const std::string proc = "/proc/" + std::to_string(pid) + "/cmdline";
        EXPECT_EQ(0, otheraccount::Run(other, [&] { return ::access(proc.c_str(), R_OK) == 0 ? 0 : 1; }));
      }
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 && !waitFor("again: ")) break;
        const std::string line = lines[i] + "\n";
        EXPECT_EQ(::write(terminal, line.data(), line.size()), static_cast<ssize_t>(line.size()));
      }
    }
    waitFor("\x04");  // everything up to the end
    ::close(terminal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(cmdline.find("lab42"), std::string::npos) << cmdline;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };

  std::string shown;
  EXPECT_EQ(typeOnTerminal({"lab42", "lab24"}, shown), 1) << shown;
  EXPECT_NE(shown.find("the two entries differ; nothing was changed"), std::string::npos) << shown;
  EXPECT_FALSE(std::filesystem::exists(machineFile));

  shown.clear();
  EXPECT_EQ(typeOnTerminal({"lab42", "lab42"}, shown), 0) << shown;
  EXPECT_NE(shown.find("Type it again: "), std::string::npos) << shown;
  EXPECT_EQ(shown.find("lab42"), std::string::npos) << shown;  // not echoed
  EXPECT_TRUE(StoredPasswordAccepts(StoredK1(), "LAB42")) << StoredK1();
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
