#pragma once
// The state the whole program shares: instrument readings, data-set slots, analysis inputs,
// unit choices, folders, run and save flags, the plot table and the analysis message texts.
// Only the user-interface thread reads or writes these variables. ResetProgramState() puts
// every one back to its start-up value (tests use it between cases).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ConvTypes.h"
#include "InstrumentReading.h"
#include "StressPoint.h"

class TxXYPlot;  // the plot control of the plot library; only referenced here

// Slot 0 is the current data set, slots 1..8 the comparison slots; the statistics list grows
// some slot arrays past this count and cuts them back to it.
constexpr int kSlotCount = 9;

using TResultIDArray = std::vector<std::uint8_t>;

struct GraphRec {
  TxXYPlot* Plot = nullptr;
  std::vector<int> Channels;  // channel indices the graph options list as lines
  bool AutoScale = false;     // scale the plot after data have been loaded
};

// The plot table, indexed by the plot's tag 1..10; any other index raises ERangeError.
class GraphTable {
public:
  static constexpr int kLow = 1;
  static constexpr int kHigh = 10;
  GraphRec& operator[](int tag);
  const GraphRec& operator[](int tag) const;

private:
  std::array<GraphRec, kHigh - kLow + 1> items_{};
};

// Readings.
extern InstrumentReading CurrentReading;
extern InstrumentReading PreviousReading;
extern InstrumentReading AveragedReading;

// Point lists per data-set slot (SlotWallLoci and SlotWallAngles per wall locus instead).
extern std::vector<StressPoints> SlotZuriFunction;
extern std::vector<StressPoints> SlotTimeZuriFunction;
extern std::vector<StressPoints> SlotDensity;
extern std::vector<StressPoints> SlotLocusAngle;
extern std::vector<StressPoints> SlotEffectiveAngle;
extern std::vector<StressPoints> SlotWallLoci;
extern std::vector<StressPoints> SlotWallAngles;

// Analysis inputs by context: 0 analysis page, 1 comparison page, 2 statistics page.
extern std::array<double, 3> ArchZuriFactors;
extern std::array<double, 3> BinDiameters;   // mm
extern std::array<double, 3> BinHeights;     // mm
extern std::array<double, 3> ZuriIndexStresses;  // kPa
// Flow-function pass/fail limits: 0 analysis, 1 comparison; intercepts in kPa.
extern std::array<double, 2> PFMaxSlopes;
extern std::array<double, 2> PFMinSlopes;
extern std::array<double, 2> PFMaxIntercepts;
extern std::array<double, 2> PFMinIntercepts;
// Common normal stress for comparing density curves; 1000000 when there is none.
extern double GroupMaxStress;
extern double StatGroupMaxStress;
extern std::array<bool, 3> ConicalFlags;
// 0 wall yield loci, 1 analysis page, 2 comparison, 3 statistics.
extern std::array<bool, 4> BetweenPointsFlags;

// Display unit per quantity as the index of its unit combo.
extern std::uint8_t TimeUnitIndex;
extern std::uint8_t DistanceUnitIndex;
extern std::uint8_t LoadUnitIndex;
extern std::uint8_t StressUnitIndex;
extern std::uint8_t WeightUnitIndex;
extern std::uint8_t DensityUnitIndex;
extern std::uint8_t TemperatureUnitIndex;

extern std::uint8_t LinkType;  // 0 none, 1 USB, 2 RS-232
extern std::uint8_t LinkComNumber;
extern std::uint8_t SetupTestType;  // TestType 0..3 of the test in the set-up
extern std::uint8_t TroughIndex;    // 1..2
extern std::uint8_t LidIndex;       // 1..8

extern std::vector<std::uint8_t> SlotTestTypes;
extern std::vector<int> SlotSampleIDs;  // 0 = empty slot
extern int DensityFileID;
extern int HopperFileID;

extern std::string CurrentProductName;
extern std::string CurrentBatchNumber;
extern std::string CurrentSampleNumber;
extern std::string ProgramTitle;
extern std::string ModeSuffix;
extern std::string StatTemplateName;
extern std::string AnalysisErrorText;
extern std::string AnalysisWarningText;

extern float FillDensityShown;
extern float FillStressShown;
extern float DensityCompIndex;
extern float DensityCompRatio;
extern float LoadCmdBell;
extern float StatWallAngleStress;
extern float SampleWeight;  // g

extern bool DataSaved;
extern bool ShuttingDown;
extern bool AlarmActive;
extern bool RecheckFillDensity;
extern bool SecureMode;
extern bool RawDataPresent;
extern bool TestRunning;

// Remembered folders: import, export, backup.
extern std::array<std::string, 3> RecentFolders;
extern std::string DocumentsFolder;  // with a trailing delimiter
extern std::string SettingsFolder;
extern std::string SharedFolder;

// Display unit per quantity as a conversion type.
extern TConvType TimeUnitType;
extern TConvType DistanceUnitType;
extern TConvType LoadUnitType;
extern TConvType StressUnitType;
extern TConvType WeightUnitType;
extern TConvType DensityUnitType;
extern TConvType TemperatureUnitType;

extern bool AxialOverloadFlag;
extern bool TorqueOverloadFlag;
extern bool ManualButtonFlag;

extern TResultIDArray ChosenResultIDs;
extern GraphTable Graphs;

// File kinds (extensions without the point) and the titles of the data management operations.
inline constexpr std::array<const char*, 5> FileKindExts{"MDB", "ADTG", "XLS", "CFG", "RAW"};
inline constexpr std::array<const char*, 3> FileOperationNames{"Import Data", "Export Data", "Copy Data"};

void ResetProgramState();
