#include "DataModuleSetup.h"

#include <filesystem>

#include "DataSet.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "ProgramState.h"
#include "Schema.h"
#include "Settings.h"

namespace fs = std::filesystem;

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

namespace {

void EnsureFolder(const std::string& folder, std::vector<std::string>& lines) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) {
    lines.push_back("found: " + folder);
    return;
  }
  fs::create_directories(folder, ec);
  if (ec) throw EInOutError("Cannot create the folder \"" + folder + "\": " + ec.message(), ec.value());
  lines.push_back("created: " + folder);
}

template <typename Make>
void EnsureFile(const std::string& file, std::vector<std::string>& lines, Make make) {
  std::error_code ec;
  if (fs::exists(file, ec)) {
    lines.push_back("found: " + file);
    return;
  }
  make(file);
  lines.push_back("created: " + file);
}

void MakeBlankRawData(const std::string& file) {
  TDataSet ds;
  for (const TSchemaColumn& c : SchemaColumns("Raw Data")) ds.AddField(c.Name, c.Type, c.Size);
  ds.CreateDataSet();
  ds.SaveToFile(file);
}

void MakeDefaultSettings(const std::string& folder) {
  // WriteSettings writes into SettingsFolder; point it at the program folder for this file.
  const std::string saved = SettingsFolder;
  SettingsFolder = folder;
  try {
    INIinfoRec defaults;
    defaults.MaintDate = Now();
    WriteSettings(defaults);
  } catch (...) {
    SettingsFolder = saved;
    throw;
  }
  SettingsFolder = saved;
}

}  // namespace

std::vector<std::string> SetupInstallation(const TSetupFolders& in) {
  const TSetupFolders f{WithSlash(in.SettingsFolder), WithSlash(in.SharedFolder), WithSlash(in.ProgramFolder)};
  std::vector<std::string> lines;
  EnsureFolder(f.SettingsFolder, lines);
  EnsureFolder(f.SharedFolder, lines);
  EnsureFolder(f.ProgramFolder, lines);
  EnsureFile(f.SharedFolder + kDatabaseFileName, lines, CreateDatabaseFile);
  EnsureFile(f.SharedFolder + kBlankRawDataFileName, lines, MakeBlankRawData);
  EnsureFile(f.ProgramFolder + kBlankDatabaseFileName, lines, CreateDatabaseFile);
  EnsureFile(f.ProgramFolder + kSettingsFileName, lines,
             [&](const std::string&) { MakeDefaultSettings(f.ProgramFolder); });
  return lines;
}
