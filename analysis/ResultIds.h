#pragma once
// The nineteen results the statistics report can show: where each one is read, its unit
// entry and its caption, and the result check boxes of the Statistics page in the same order.
#include <array>
#include <cstdint>
#include <vector>

// Where the value of a result is read for one data set.
enum ResultGroup : int {
  kGroupZuriCurve = 1,    // its flow-function curve row
  kGroupMaxWallLocus = 2, // its maximum wall locus
  kGroupSampleInfo = 3,   // its "Sample Information" row
  kGroupDensity = 4,      // its density curve row with the compressibility values
};

struct ResultRec {
  int ResultID;
  int UnitType;  // entry of UnitTypes
  int Group;     // ResultGroup; any other value reads group 1
  const char* Column;
  const char* Caption;
};

inline constexpr int kResultCount = 19;

inline constexpr std::array<ResultRec, kResultCount> ResultRecs{{
    {1, 12, 1, "Slope", "Vuzi Function Slope"},
    {2, 7, 1, "Intercept", "Vuzi Function Intercept"},
    {3, 12, 1, "ZuriIndex", "Vuzi Index"},
    {4, 4, 1, "ArchingDim", "Arching Dimension"},
    {5, 7, 1, "ArchStress", "Critical Arching Stress"},
    {6, 13, 1, "ArchDeltaJ", "Critical Arching Internal Angle"},
    {7, 10, 1, "ArchRhoB", "Critical Arching Density"},
    {8, 4, 1, "RatholeDim", "Rathole Diameter"},
    {9, 7, 1, "RatholeStress", "Critical Rathole Stress"},
    {10, 13, 1, "RatholeDeltaJ", "Critical Rathole Internal Angle"},
    {11, 10, 1, "RatholeRhoB", "Critical Rathole Density"},
    {12, 12, 2, "Gradient", "Maximum Wall Slope"},
    {13, 13, 2, "Angle", "Maximum Wall Angle"},
    {14, 8, 2, "Cohesion", "Maximum Wall Cohesion"},
    {15, 13, 2, "HopperAngle", "Friction Angle"},
    {16, 10, 3, "FillDensity", "Fill Bulk Density"},
    {17, 10, 4, "MaxDensity", "Maximum Bulk Density"},
    {18, 12, 4, "CompIndex", "Compressibility Index"},
    {19, 12, 4, "CompRatio", "Compressibility Ratio"},
}};

// The result of an id 1..19; any other id raises ERangeError.
const ResultRec& ResultRecOf(int resultID);

// The result check boxes of the Statistics page, in ResultID order.
inline constexpr std::array<const char*, kResultCount> ResultBoxes{
    "ckbx_FF_Slope",  "ckbx_FF_Int",    "ckbx_ZuriIndex",    "ckbx_Arch_Dim",  "ckbx_Arch_Stress",
    "ckbx_Arch_Angle", "ckbx_Arch_Dens", "ckbx_Rat_Dim",     "ckbx_Rat_Stress", "ckbx_Rat_Angle",
    "ckbx_Rat_Dens",  "ckbx_Max_Slope", "ckbx_Max_Angle",    "ckbx_Max_Cohesion", "ckbx_Max_Frict",
    "ckbx_Fill_Dens", "ckbx_Max_Dens",  "ckbx_CompIndex",    "ckbx_CompRatio"};

// The arching results (ids 4..7) are -1 when the flow function never meets the flow factor line.
inline bool IsArchingResult(int resultID) { return resultID >= 4 && resultID <= 7; }

// The ids of the boxes that are ticked and enabled, in box order.
std::array<bool, kResultCount> NoResultsChosen();
std::vector<std::uint8_t> ChosenResultIDsOf(const std::array<bool, kResultCount>& chosen);
