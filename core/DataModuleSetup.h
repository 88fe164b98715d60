#pragma once
// What the installation provides before the program's first start: the settings folder and
// the shared data folder, an empty test database "Sarnix.MDB" with the schema and the empty
// raw-data file "Blank_Raw_Data.RAW" in the shared folder, and in the program folder the
// default settings file "Sarnix.INI" and the empty database "BlankSX.mdb" that backups and
// archives are copied from. Nothing that exists already is touched.
#include <string>
#include <vector>

inline constexpr const char* kBlankRawDataFileName = "Blank_Raw_Data.RAW";
inline constexpr const char* kBlankDatabaseFileName = "BlankSX.mdb";
inline constexpr const char* kProgramSubFolder = "VTQ/Sarnix Vuzi Pro/";

struct TSetupFolders {
  std::string SettingsFolder;  // each with a trailing "/"; no settings folder when empty
  std::string SharedFolder;
  std::string ProgramFolder;
};

// The folder with a trailing "/" (an empty text stays empty).
std::string WithSlash(std::string folder);

inline constexpr const char* kNotUsable = "not usable: ";

// Creates what is missing and returns one line per item: "created: <path>", "found: <path>",
// or "not usable: <path>..." saying what is wrong with an existing item (a folder where a file
// belongs; a "Sarnix.MDB" that is not a writable database with the tables). Nothing existing
// is changed. Raises an exception of the failing layer when something cannot be made.
std::vector<std::string> SetupInstallation(const TSetupFolders& folders);
