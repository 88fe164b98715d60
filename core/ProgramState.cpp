/*
 * Defines the variables the program shares, gives them their start-up values and restores those
 * values on request. The start-up values stand twice, in the definitions and in
 * ResetProgramState(), so a new or changed variable needs both places kept in step. The per-slot
 * vectors begin at kSlotCount entries, and a reset brings them back to that length. GraphTable is
 * the one type with code here: both of its accessors check the tag before they touch the array.
 */
#include "ProgramState.h"

#include "Exceptions.h"

namespace {

std::vector<StressPoints> EmptySlots() { return std::vector<StressPoints>(kSlotCount); }

}  // namespace

GraphRec& GraphTable::operator[](int tag) {
  // The check runs on the signed tag, before the cast: a tag of 0 would otherwise turn into a huge
  // index. Tag 1 maps to items_[0] and tag 10 to items_[9].
  if (tag < kLow || tag > kHigh) throw ERangeError("Range check error");
  return items_[static_cast<std::size_t>(tag - kLow)];
}

const GraphRec& GraphTable::operator[](int tag) const {
  if (tag < kLow || tag > kHigh) throw ERangeError("Range check error");
  return items_[static_cast<std::size_t>(tag - kLow)];
}

InstrumentReading CurrentReading;
InstrumentReading PreviousReading;
InstrumentReading AveragedReading;

// These vectors are filled while the program starts, so a static initialiser in another source
// file must not count on their slots being there yet.
std::vector<StressPoints> SlotZuriFunction = EmptySlots();
std::vector<StressPoints> SlotTimeZuriFunction = EmptySlots();
std::vector<StressPoints> SlotDensity = EmptySlots();
std::vector<StressPoints> SlotLocusAngle = EmptySlots();
std::vector<StressPoints> SlotEffectiveAngle = EmptySlots();
std::vector<StressPoints> SlotWallLoci = EmptySlots();
std::vector<StressPoints> SlotWallAngles = EmptySlots();

std::array<double, 3> ArchZuriFactors{};
std::array<double, 3> BinDiameters{};
std::array<double, 3> BinHeights{};
std::array<double, 3> ZuriIndexStresses{};
std::array<double, 2> PFMaxSlopes{};
std::array<double, 2> PFMinSlopes{};
std::array<double, 2> PFMaxIntercepts{};
std::array<double, 2> PFMinIntercepts{};
double GroupMaxStress = 0;
double StatGroupMaxStress = 0;
std::array<bool, 3> ConicalFlags{};
std::array<bool, 4> BetweenPointsFlags{};

std::uint8_t TimeUnitIndex = 0;
std::uint8_t DistanceUnitIndex = 0;
std::uint8_t LoadUnitIndex = 0;
std::uint8_t StressUnitIndex = 0;
std::uint8_t WeightUnitIndex = 0;
std::uint8_t DensityUnitIndex = 0;
std::uint8_t TemperatureUnitIndex = 0;

std::uint8_t LinkType = 0;
std::uint8_t LinkComNumber = 0;
std::uint8_t SetupTestType = 0;
// Trough and lid numbers count from 1, so their start value is 1 and a reset must not zero them
// with the rest.
std::uint8_t TroughIndex = 1;
std::uint8_t LidIndex = 1;

std::vector<std::uint8_t> SlotTestTypes(kSlotCount);
std::vector<int> SlotSampleIDs(kSlotCount);
int DensityFileID = 0;
int HopperFileID = 0;

std::string CurrentProductName;
std::string CurrentBatchNumber;
std::string CurrentSampleNumber;
std::string ProgramTitle;
std::string ModeSuffix;
std::string StatTemplateName;
std::string AnalysisErrorText;
std::string AnalysisWarningText;

float FillDensityShown = 0;
float FillStressShown = 0;
float DensityCompIndex = 0;
float DensityCompRatio = 0;
float LoadCmdBell = 0;
float StatWallAngleStress = 0;
float SampleWeight = 0;

bool DataSaved = true;
bool ShuttingDown = false;
bool AlarmActive = false;
bool RecheckFillDensity = false;
bool SecureMode = false;
bool RawDataPresent = false;
bool TestRunning = false;

std::array<std::string, 3> RecentFolders;
std::string DocumentsFolder;
std::string SettingsFolder;
std::string SharedFolder;

TConvType TimeUnitType = 0;
TConvType DistanceUnitType = 0;
TConvType LoadUnitType = 0;
TConvType StressUnitType = 0;
TConvType WeightUnitType = 0;
TConvType DensityUnitType = 0;
TConvType TemperatureUnitType = 0;

bool AxialOverloadFlag = false;
bool TorqueOverloadFlag = false;
bool ManualButtonFlag = false;

TResultIDArray ChosenResultIDs;
GraphTable Graphs;

void ResetProgramState() {
  CurrentReading = PreviousReading = AveragedReading = InstrumentReading{};
  // Assigning fresh vectors empties the slots and also drops any added past kSlotCount. References
  // and iterators into the old slots are invalid afterwards.
  for (auto* slots : {&SlotZuriFunction, &SlotTimeZuriFunction, &SlotDensity, &SlotLocusAngle,
                      &SlotEffectiveAngle, &SlotWallLoci, &SlotWallAngles})
    *slots = EmptySlots();

  // The chain assigns from right to left and needs one common type, so the three-element arrays,
  // the two-element arrays and the flag arrays are reset in separate statements.
  ArchZuriFactors = BinDiameters = BinHeights = ZuriIndexStresses = {};
  PFMaxSlopes = PFMinSlopes = PFMaxIntercepts = PFMinIntercepts = {};
  GroupMaxStress = StatGroupMaxStress = 0;
  ConicalFlags = {};
  BetweenPointsFlags = {};

  TimeUnitIndex = DistanceUnitIndex = LoadUnitIndex = StressUnitIndex = 0;
  WeightUnitIndex = DensityUnitIndex = TemperatureUnitIndex = 0;
  LinkType = LinkComNumber = SetupTestType = 0;
  TroughIndex = LidIndex = 1;

  SlotTestTypes.assign(kSlotCount, 0);
  SlotSampleIDs.assign(kSlotCount, 0);
  DensityFileID = HopperFileID = 0;

  // The folders are cleared too, so SettingsFolder and DocumentsFolder must be set again before
  // settings are read or written.
  for (auto* text : {&CurrentProductName, &CurrentBatchNumber, &CurrentSampleNumber, &ProgramTitle,
                     &ModeSuffix, &StatTemplateName, &AnalysisErrorText, &AnalysisWarningText,
                     &DocumentsFolder, &SettingsFolder, &SharedFolder})
    text->clear();
  RecentFolders = {};

  FillDensityShown = FillStressShown = DensityCompIndex = DensityCompRatio = 0;
  LoadCmdBell = StatWallAngleStress = SampleWeight = 0;

  DataSaved = true;
  ShuttingDown = AlarmActive = RecheckFillDensity = SecureMode = RawDataPresent = TestRunning = false;

  TimeUnitType = DistanceUnitType = LoadUnitType = StressUnitType = 0;
  WeightUnitType = DensityUnitType = TemperatureUnitType = 0;

  AxialOverloadFlag = TorqueOverloadFlag = ManualButtonFlag = false;
  ChosenResultIDs.clear();
  // Replacing the table sets the Plot pointers to null without deleting the controls they pointed
  // to.
  Graphs = GraphTable{};
}
