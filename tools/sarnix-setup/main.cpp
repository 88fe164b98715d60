// sarnix-setup: prepares a machine for the program's first start. Creates the settings folder
// and the shared data folder, the empty test database with its tables, the empty raw-data
// file, and in the program folder the default settings file and the blank backup database.
// Run it as often as wanted: whatever exists already is left as it is. It also gives the
// per-machine registry store the administrator value K1 (no password unless one is given) when
// it may write there: as root, or when $SARNIX_MACHINE_REGISTRY names the store.
//
//   sarnix-setup [--system] [--program-folder DIR] [--settings-folder DIR] [--shared-folder DIR]
//                [--admin-password | --admin-password-stdin]
//
// --admin-password asks for the password on the terminal (not shown, twice);
// --admin-password-stdin reads it from the first line of standard input. A password on the
// command line is refused: every account sees it in the process list.
// --program-folder names the program folder (default: the installed share/sarnix beside this
// tool's bin folder, else this tool's folder). --system prepares the machine's common data
// folder for every operator of the PC (/var/lib/sarnix, or $SARNIX_COMMON_DATA_DIR) instead of
// the calling user's folders: the shared data folder and its database in it, group-writable.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "AdminKeySetup.h"
#include "DataModuleSetup.h"
#include "Exceptions.h"
#include "MachineRegistryWriter.h"
#include "PasswordInput.h"
#include "CommonDataFolder.h"
#include "ProgramFolder.h"
#include "Schema.h"
#include "ShellFolders.h"
#include "SystemFolderSetup.h"

namespace {

void Usage() {
  std::cerr << "usage: sarnix-setup [--system] [--program-folder DIR] [--settings-folder DIR] [--shared-folder DIR]"
               " [--admin-password | --admin-password-stdin]\n";
}

constexpr const char* kPasswordNotOnCommandLine =
    "sarnix-setup: a password is not taken from the command line, where every account sees it in the process "
    "list and the shell's history keeps it; nothing was changed. Type it with --admin-password (asked twice, not "
    "shown) or pipe it in with --admin-password-stdin.\n";

}  // namespace

int main(int argc, char** argv) {
  TSetupFolders folders;
  folders.SettingsFolder = WithSlash(ShellFolderPath(sfAppData)) + kProgramSubFolder;
  folders.SharedFolder = WithSlash(ShellFolderPath(sfCommonDocuments)) + kProgramSubFolder;
  folders.ProgramFolder = ProgramFolderOfThisExecutable();
  bool system = false;
  AdminKeyRequest admin;
  admin.machineFile = MachineRegistryFile();
  const char* machineEnv = std::getenv("SARNIX_MACHINE_REGISTRY");
  admin.mayWrite = ::geteuid() == 0 || (machineEnv && *machineEnv);

  enum class PasswordFrom { None, Terminal, Stdin } passwordFrom = PasswordFrom::None;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--system") {
      system = true;
      continue;
    }
    if (arg == "--admin-password") {
      // The old form named the password after the option.
      if (i + 1 < argc && !std::string(argv[i + 1]).starts_with("--")) {
        std::cerr << kPasswordNotOnCommandLine;
        return 2;
      }
      passwordFrom = PasswordFrom::Terminal;
      continue;
    }
    if (arg == "--admin-password-stdin") {
      passwordFrom = PasswordFrom::Stdin;
      continue;
    }
    if (arg.starts_with("--admin-password=")) {
      std::cerr << kPasswordNotOnCommandLine;
      return 2;
    }
    if (i + 1 >= argc) {
      Usage();
      return 2;
    }
    if (arg == "--program-folder") {
      folders.ProgramFolder = argv[++i];
    } else if (arg == "--settings-folder") {
      folders.SettingsFolder = argv[++i];
    } else if (arg == "--shared-folder") {
      folders.SharedFolder = argv[++i];
    } else {
      Usage();
      return 2;
    }
  }

  // Asked before anything is made, so that a mistyped password changes nothing.
  if (passwordFrom != PasswordFrom::None) {
    const PasswordInput input =
        passwordFrom == PasswordFrom::Terminal ? AskPasswordOnTerminal() : ReadPasswordLine(std::cin);
    if (!input.password) {
      std::cerr << "sarnix-setup: " << input.error << '\n';
      return 1;
    }
    admin.adminPassword = *input.password;
  }

  try {
    int status = 0;
    if (system) {
      // The machine's folder, for every operator: no user's settings folder is made.
      const std::string common = SystemCommonDataFolder();
      for (const std::string& line : PrepareSystemCommonFolder(common)) {
        std::cout << line << '\n';
        if (line.starts_with(kNotUsable)) status = 1;
      }
      folders.SettingsFolder.clear();
      folders.SharedFolder = WithSlash(common) + kProgramSubFolder;
      // Root makes nothing through a link an operator put on the way.
      const std::string sub = kProgramSubFolder;
      const std::vector<std::string> links =
          ForeignLinksOnTheWay(common, {sub + kDatabaseFileName, sub + kBlankRawDataFileName});
      for (const std::string& line : links) std::cout << line << '\n';
      if (!links.empty()) return 1;
    }
    for (const std::string& line : SetupInstallation(folders)) {
      std::cout << line << '\n';
      if (line.starts_with(kNotUsable)) status = 1;
    }
    if (system)  // what the new database and raw-data file need of the group
      for (const std::string& line : PrepareSystemCommonFolder(SystemCommonDataFolder()))
        if (!line.starts_with("found: ") && !line.starts_with(kLeftAsMade) && !line.starts_with("left alone: "))
          std::cout << line << '\n';  // what was left is said once, above
    const AdminKeyOutcome outcome = SetupAdminKey(admin);
    for (const std::string& line : outcome.lines) std::cout << line << '\n';
    if (outcome.failed) status = 1;
    return status;
  } catch (const std::exception& e) {
    std::cerr << "sarnix-setup: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
