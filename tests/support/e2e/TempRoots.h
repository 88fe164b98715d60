#pragma once
// Temporary roots for one end-to-end session: the three special folders (application data,
// shared documents, documents), the program folder, the per-user and the per-machine registry
// stores and the COM-port directory. The environment variables that lead the program to the
// stores and the directory point into the roots while the object lives; their former values
// come back afterwards, and the roots are removed.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "window/MainFormLifecycle.h"

namespace e2e {

class TempRoots {
public:
  TempRoots();
  ~TempRoots();
  TempRoots(const TempRoots&) = delete;
  TempRoots& operator=(const TempRoots&) = delete;

  const std::string& Root() const { return root_; }
  std::string AppData() const { return root_ + "/appdata"; }
  std::string CommonDocuments() const { return root_ + "/shared"; }
  std::string Personal() const { return root_ + "/documents"; }
  std::string ProgramFolder() const { return root_ + "/program/"; }
  std::string MachineRegistry() const { return root_ + "/machine.reg"; }
  std::string UserConfig() const { return root_ + "/config"; }
  std::string ComPorts() const { return root_ + "/comports"; }
  // The settings and the shared folder of the program below the roots (with their slash).
  std::string SettingsFolder() const;
  std::string SharedFolder() const;
  // The special folders as the main window asks for them.
  FolderSource Folders() const;

  // What the installation leaves on a new machine: the program folder with the settings file,
  // the plot files and the blank database, the shared folder with the empty test database, and
  // the administrator value without a password. The user's settings folder is not made: that
  // is the first start's work.
  void Install();
  // The administrator value; std::nullopt removes the per-machine store (a missing key).
  void SetAdminValue(const std::optional<std::string>& value);

private:
  void SetEnv(const char* name, const std::string& value);

  std::string cwd_;  // the current folder when the roots were made
  std::string root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

}  // namespace e2e
