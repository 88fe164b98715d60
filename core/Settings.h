#pragma once
// The settings file "Sarnix.INI" in SettingsFolder: moves its values into and out of an
// INIinfoRec. The main window applies a read record to its controls and collects a fresh one
// at shutdown. Integer settings that are missing, not a number or out of their range read as
// their defaults; keys and sections the program does not know stay in the file.
#include <array>
#include <functional>
#include <string>

#include "DateTimeType.h"

// One integer setting: where it lives, its default and the values it accepts.
struct INIRec {
  const char* Section;
  const char* Key;
  int Default;
  int Low;
  int High;
};

inline constexpr int kIntegerSettingCount = 16;

// In the order of the integer fields of INIinfoRec. ColorPrints holds the bit values
// 2^1..2^10, one per plot, so it accepts 0..2046.
inline constexpr std::array<INIRec, kIntegerSettingCount> IntegerSettings{{
    {"COMM", "PortNum", 0, 0, 255},
    {"UNITS", "Load", 1, 0, 4},
    {"UNITS", "Distance", 0, 0, 4},
    {"UNITS", "Stress", 0, 0, 4},
    {"UNITS", "Density", 0, 0, 2},
    {"UNITS", "Time", 0, 0, 2},
    {"UNITS", "Temptr", 0, 0, 1},
    {"UNITS", "Weight", 1, 0, 2},
    {"UNITS", "Language", -1, 0, 5},
    {"GRAPHS", "ColorPrints", 0, 0, 2046},
    {"TESTING", "TorsSpeed", 10, 1, 50},
    {"TESTING", "AxialSpeed", 10, 1, 1000},
    {"TESTING", "AdvOptions", 0, 0, 255},
    {"LAYOUT", "Section", 0, 0, 5},
    {"LAYOUT", "MainPage", 0, 0, 5},
    {"LAYOUT", "SubPage", 0, 0, 2},
}};

struct INIinfoRec {
  // The integer settings, in the order of IntegerSettings, with their defaults.
  int PortNum = 0;
  int Load = 1;
  int Distance = 0;
  int Stress = 0;
  int Density = 0;
  int Time = 0;
  int Temptr = 0;
  int Weight = 1;
  int Language = -1;
  int ColorPrints = 0;
  int TorsSpeed = 10;   // tenths
  int AxialSpeed = 10;  // tenths
  int AdvOptions = 0;
  int Section = 0;
  int MainPage = 0;
  int SubPage = 0;
  TDateTime MaintDate = 0.0;          // the last database compaction
  std::array<std::string, 3> Paths;   // FILE_PATHS Path_1..Path_3: import, export, backup
  struct LastFileRec {
    std::string Product, Batch, Sample;
    bool operator==(const LastFileRec&) const = default;
  } LastFile;  // section LAST_FILE: the last sample identity
  struct TemplatesRec {
    std::string Sample, Test, Analysis, Comparison, Statistics;
    bool operator==(const TemplatesRec&) const = default;
  } Templates;  // section TEMPLATES: the last chosen templates

  // The integer of row 1..16 of IntegerSettings; ERangeError for another row.
  int& Integer(int row);
  int Integer(int row) const;

  bool operator==(const INIinfoRec&) const = default;
};

using SettingsLog = std::function<void(const std::string&)>;

inline constexpr const char* kSettingsFileName = "Sarnix.INI";

// Fills info from SettingsFolder + "Sarnix.INI". A missing file reads as all defaults; a file
// that cannot be read leaves info as it was and logs a line. MaintDate is read in ISO form
// (yyyy-mm-dd) or the short date format; otherwise it is now. Each path passes through
// ExistingFolderOrDefault, so the last one also becomes the current folder.
void ReadSettings(INIinfoRec& info, const SettingsLog& log = {});
// Writes every field under the same keys (MaintDate as an ISO date), keeping whatever else
// the file holds, and replaces the file atomically; a file that already holds all of it is left
// alone. Answers whether the file was replaced. Raises EIniFileException on failure.
bool WriteSettings(const INIinfoRec& info);
