// sarnix-setup: prepares a machine for the program's first start. Creates the settings folder
// and the shared data folder, the empty test database with its tables, the empty raw-data
// file, and in the program folder the default settings file and the blank backup database.
// Run it as often as wanted: whatever exists already is left as it is. It also gives the
// per-machine registry store the administrator value K1 (no password unless --admin-password
// names one) when it may write there: as root, or when $SARNIX_MACHINE_REGISTRY names the store.
//
//   sarnix-setup [--system] [--program-folder DIR] [--settings-folder DIR] [--shared-folder DIR]
//                [--admin-password TEXT]
//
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

#include "AdminKeySetup.h"
#include "DataModuleSetup.h"
#include "Exceptions.h"
#include "MachineRegistryWriter.h"
#include "CommonDataFolder.h"
#include "ProgramFolder.h"
#include "ShellFolders.h"
#include "SystemFolderSetup.h"

namespace {

void Usage() {
  std::cerr << "usage: sarnix-setup [--system] [--program-folder DIR] [--settings-folder DIR] [--shared-folder DIR]"
               " [--admin-password TEXT]\n";
}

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

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--system") {
      system = true;
      continue;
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
    } else if (arg == "--admin-password") {
      admin.adminPassword = argv[++i];
    } else {
      Usage();
      return 2;
    }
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
    }
    // What is made in the machine's folder is the group's as much as the maker's.
    ShareNewFilesWithGroup();
    for (const std::string& line : SetupInstallation(folders)) {
      std::cout << line << '\n';
      if (line.starts_with(kNotUsable)) status = 1;
    }
    if (system)  // what the new database and raw-data file need of the group
      for (const std::string& line : PrepareSystemCommonFolder(SystemCommonDataFolder()))
        if (!line.starts_with("found: ")) std::cout << line << '\n';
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
