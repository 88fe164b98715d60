/*
 * Loads the program's settings from an INI file into an INIinfoRec and writes them back. The
 * integer settings are handled by row number: IntegerSettings gives a row's section, key, default
 * and limits, and kIntegerFields gives the member that holds it. Both directions go through
 * Integer(row), while dates, folders and names are handled one by one. SettingsFolder must be set
 * before either call, and DocumentsFolder before ReadSettings, which uses it as the default path.
 */
#include "Settings.h"

#include <cstdio>
#include <memory>

#include "CoreHelpers.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "FileUtils.h"
#include "IniFile.h"
#include "ProgramState.h"

namespace {

// The order must match the rows of IntegerSettings: row 1 is PortNum, row 9 Language, row 16
// SubPage. A swapped pair would compile and store values under each other's keys, and an entry
// left out would leave a null member pointer at the end.
constexpr std::array<int INIinfoRec::*, kIntegerSettingCount> kIntegerFields{
    &INIinfoRec::PortNum,     &INIinfoRec::Load,       &INIinfoRec::Distance,   &INIinfoRec::Stress,
    &INIinfoRec::Density,     &INIinfoRec::Time,       &INIinfoRec::Temptr,     &INIinfoRec::Weight,
    &INIinfoRec::Language,    &INIinfoRec::ColorPrints, &INIinfoRec::TorsSpeed, &INIinfoRec::AxialSpeed,
    &INIinfoRec::AdvOptions,  &INIinfoRec::Section,    &INIinfoRec::MainPage,   &INIinfoRec::SubPage,
};

const char* const kPathKeys[3] = {"Path_1", "Path_2", "Path_3"};

// Plain concatenation, so SettingsFolder must end with its delimiter.
std::string SettingsFile() { return SettingsFolder + kSettingsFileName; }

std::string IsoDate(TDateTime value) {
  int year = 0, month = 0, day = 0;
  DecodeDate(value, year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// "yyyy-mm-dd" exactly.
bool TryIsoDate(const std::string& text, TDateTime& value) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // Checking the digits first means std::stoi below cannot throw. A month such as 13 passes here
  // and is left to TryEncodeDate.
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (text[i] < '0' || text[i] > '9') return false;
  return TryEncodeDate(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2)),
                       value);
}

}  // namespace

int& INIinfoRec::Integer(int row) {
  if (row < 1 || row > kIntegerSettingCount)
    throw ERangeError("Integer setting " + std::to_string(row) + " out of range");
  // Rows count from 1 and the array from 0, so row 16 reads entry 15.
  return this->*kIntegerFields[static_cast<std::size_t>(row - 1)];
}

// Borrows the other overload for its range check and returns a copy of the value; nothing is
// written through the cast.
int INIinfoRec::Integer(int row) const { return const_cast<INIinfoRec&>(*this).Integer(row); }

// Bad content never raises for an integer out of range: the default replaces it and the log, if
// given, is told.
void ReadSettings(INIinfoRec& info, const SettingsLog& log) {
  const std::string fileName = SettingsFile();
  std::unique_ptr<TMemIniFile> ini;
  try {
    ini = std::make_unique<TMemIniFile>(fileName);
  } catch (const Exception& e) {
    if (log) log("Settings file \"" + fileName + "\" cannot be read: " + e.Message());
    // An unreadable file leaves info exactly as the caller passed it, so the caller should fill it
    // with usable values beforehand.
    return;
  }

  for (int row = 1; row <= kIntegerSettingCount; ++row) {
    const INIRec& setting = IntegerSettings[static_cast<std::size_t>(row - 1)];
    int value = ini->ReadInteger(setting.Section, setting.Key, setting.Default);
    // Both limits are allowed values. A missing key yields the default, which may itself lie
    // outside the limits; it then passes through this branch unchanged.
    if (value < setting.Low || value > setting.High) {
      // The default itself (Language's -1, "none chosen", as WriteSettings stores it) is no
      // fault and is not logged.
      if (log && value != setting.Default && ini->ValueExists(setting.Section, setting.Key))
        log(std::string("Setting ") + setting.Section + "/" + setting.Key + " = " + std::to_string(value) +
            " is outside " + std::to_string(setting.Low) + ".." + std::to_string(setting.High) + "; using " +
            std::to_string(setting.Default));
      value = setting.Default;
    }
    info.Integer(row) = value;
  }

  const std::string maint = ini->ReadString("DATABASE", "MaintDate", "");
  TDateTime date = 0.0;
  // The ISO form that WriteSettings stores is tried first, then the general date parser for other
  // spellings. Empty or unreadable text gives the current time.
  if (TryIsoDate(maint, date) || (!maint.empty() && TryStrToDate(maint, date)))
    info.MaintDate = date;
  else
    info.MaintDate = Now();

  for (std::size_t k = 0; k < info.Paths.size(); ++k)
    info.Paths[k] = ExistingFolderOrDefault(ini->ReadString("FILE_PATHS", kPathKeys[k], DocumentsFolder));

  info.LastFile.Product = ini->ReadString("LAST_FILE", "Product", "");
  info.LastFile.Batch = ini->ReadString("LAST_FILE", "Batch", "");
  info.LastFile.Sample = ini->ReadString("LAST_FILE", "Sample", "");
  info.Templates.Sample = ini->ReadString("TEMPLATES", "Sample", "");
  info.Templates.Test = ini->ReadString("TEMPLATES", "Test", "");
  info.Templates.Analysis = ini->ReadString("TEMPLATES", "Analysis", "");
  info.Templates.Comparison = ini->ReadString("TEMPLATES", "Comparison", "");
  info.Templates.Statistics = ini->ReadString("TEMPLATES", "Statistics", "");
}

bool WriteSettings(const INIinfoRec& info) {
  const std::string fileName = SettingsFile();
  std::unique_ptr<TMemIniFile> ini;
  try {
    // The existing file is loaded first so that keys not set below are kept when the file is
    // written back.
    ini = std::make_unique<TMemIniFile>(fileName);
  } catch (const Exception& e) {
    // Replacing a file we cannot read would lose whatever else it holds.
    throw EIniFileException("Unable to write to " + fileName + ": " + e.Message());
  }
  const bool existed = FileExists(fileName);
  // Taken before the first change, as the yardstick for whether anything differs at the end.
  const std::string before = ini->Text();
  for (int row = 1; row <= kIntegerSettingCount; ++row) {
    const INIRec& setting = IntegerSettings[static_cast<std::size_t>(row - 1)];
    ini->WriteInteger(setting.Section, setting.Key, info.Integer(row));
  }
  // Only the date is stored, so a time of day in MaintDate is lost on the next read.
  ini->WriteString("DATABASE", "MaintDate", IsoDate(info.MaintDate));
  for (std::size_t k = 0; k < info.Paths.size(); ++k) ini->WriteString("FILE_PATHS", kPathKeys[k], info.Paths[k]);
  ini->WriteString("LAST_FILE", "Product", info.LastFile.Product);
  ini->WriteString("LAST_FILE", "Batch", info.LastFile.Batch);
  ini->WriteString("LAST_FILE", "Sample", info.LastFile.Sample);
  ini->WriteString("TEMPLATES", "Sample", info.Templates.Sample);
  ini->WriteString("TEMPLATES", "Test", info.Templates.Test);
  ini->WriteString("TEMPLATES", "Analysis", info.Templates.Analysis);
  ini->WriteString("TEMPLATES", "Comparison", info.Templates.Comparison);
  ini->WriteString("TEMPLATES", "Statistics", info.Templates.Statistics);
  // Nothing changed: the file is not replaced (its time and its readers stay as they are).
  if (existed && ini->Text() == before) return false;
  // With an empty SettingsFolder the path is a bare file name, so there is no folder to create.
  if (!SettingsFolder.empty()) ForceDirectories(SettingsFolder);
  ini->UpdateFile();
  return true;
}
