#include "TempRoots.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "admin/AdminKey.h"
#include "DataModuleSetup.h"
#include "MachineRegistryWriter.h"
#include "plots/PlotCommands.h"
#include "PlotComponent.h"
#include "plots/PlotConfigFile.h"
#include "widgets/PlotDesigns.h"
#include "Settings.h"

namespace fs = std::filesystem;

namespace e2e {

TempRoots::TempRoots() : cwd_(fs::current_path().string()) {
  std::string pattern = (fs::temp_directory_path() / "sarnix-e2e-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  root_ = pattern;
  for (const std::string& folder : {AppData(), CommonDocuments(), Personal(), UserConfig()}) fs::create_directories(folder);
  SetEnv("SARNIX_MACHINE_REGISTRY", MachineRegistry());
  SetEnv("XDG_CONFIG_HOME", UserConfig());
  SetEnv("SARNIX_COMPORTS", ComPorts());
}

TempRoots::~TempRoots() {
  for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
    if (it->second)
      setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      unsetenv(it->first.c_str());
  }
  std::error_code ec;
  // The program makes the folders it proposes the current folder: go back before they go.
  fs::current_path(cwd_, ec);
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

void TempRoots::SetEnv(const char* name, const std::string& value) {
  const char* old = std::getenv(name);
  savedEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  setenv(name, value.c_str(), 1);
}

std::string TempRoots::SettingsFolder() const { return AppData() + "/" + kProgramSubFolder; }
std::string TempRoots::SharedFolder() const { return CommonDocuments() + "/" + kProgramSubFolder; }

FolderSource TempRoots::Folders() const {
  return {[this] { return AppData(); }, [this] { return CommonDocuments(); }, [this] { return Personal(); }};
}

void TempRoots::Install() {
  // The installation tool wants a settings folder to make; the user's stays untouched.
  const std::string scratch = root_ + "/install-scratch/";
  SetupInstallation(TSetupFolders{scratch, SharedFolder(), ProgramFolder()});
  fs::remove_all(scratch);
  // The installed plot files a new user's settings start from: the ten plots as designed.
  for (const PlotDesign& design : PlotDesigns()) {
    TxXYPlot plot;
    DesignPlot(plot, design);
    // Saved as the program saves a plot's looks: the companions' lines in their masters.
    GatherPlotLines(plot, true, true);
    SaveGraphSettings(plot, ListedLines(design.Tag),
                      ProgramFolder() + "user~plt" + std::to_string(design.Tag) + ".cfg", true);
  }
  SetAdminValue(std::string(kNoPasswordMarker));
}

void TempRoots::SetAdminValue(const std::optional<std::string>& value) {
  std::error_code ec;
  fs::remove(MachineRegistry(), ec);
  if (value) WriteMachineRegistryString(MachineRegistry(), AdminKeyPath(kAdminSubKey), kAdminValueName, *value);
}

}  // namespace e2e
