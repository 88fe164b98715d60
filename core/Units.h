#pragma once
// Measurement units. Every quantity is stored in a fixed base unit and shown in the unit the
// operator chose for it: the conversion families and types (registered once at start-up),
// the 13 displayed quantities (UnitTypes, built once after the settings are applied) and the
// conversion with rounding that every display field, set-point entry and report uses.
//
// Base units of stored values: time s, distance mm, load g (a force), stress kPa, weight g
// (a mass), density kg/m³, temperature °C.
#include <array>
#include <string>
#include <vector>

#include "ConvTypes.h"
#include "ConvUtils.h"

// Families and types, in registration order. kConvFamilyNone / kConvTypeNone until
// RegisterUnitConversions has run.
extern TConvFamily ViscosityFamily, StressFamily, TemperatureFamily, TimeFamily, DistanceFamily,
    ForceFamily, WorkFamily, SpeedFamily, DensityFamily, MassFamily;
extern TConvType ViscP, VisccP, ViscPaS, ViscMPaS;
extern TConvType StressPa, StressKPa, StressNm2, StressMNm2, StressDynCm2, StressGmm2, StressLbIn2,
    StressLbFt2;
extern TConvType TempC, TempF;
extern TConvType TimeH, TimeMin, TimeS;
extern TConvType DistM, DistCm, DistMm, DistIn, DistFt;
extern TConvType ForceN, ForceMN, ForceKg, ForceG, ForceLb;
extern TConvType WorkJ, WorkMJ, WorkGmm, WorkGcm;
extern TConvType SpeedCmMin, SpeedMmMin, SpeedCmS, SpeedMmS;
extern TConvType DensGcm3, DensGmm3, DensKgm3, DensLbft3;
extern TConvType MassKg, MassG, MassLb;

// Registers the families and types; does nothing when they are registered already. Called
// once at program start, before any window exists.
void RegisterUnitConversions();
// Unregisters them at program end; the handles above go back to "none".
void UnregisterUnitConversions();

double CelsiusFromFahrenheit(double fahrenheit);
double FahrenheitFromCelsius(double celsius);

// The quantities whose display unit the operator chooses.
enum class UnitQuantity { Load, Distance, Stress, Density, Time, Temperature, Weight };
// The display units of a quantity in the order of its unit combo; the settings store the
// index into this list (the unit indices of the program state).
std::vector<TConvType> UnitChoices(UnitQuantity quantity);

struct UnitTypeRec {
  TConvType BaseType = 0;     // the stored unit
  TConvType DisplayType = 0;  // the unit shown
  std::string Caption;        // unit label: the display type's description
  double MaxBase = 0.0;
  double MinBase = 0.0;
  double MaxDisplay = 0.0;  // MaxBase in the display unit, rounded to DisplayPlaces
  double MinDisplay = 0.0;
  int BasePlaces = 0;     // decimals kept in the base unit
  int DisplayPlaces = 0;  // decimals shown in the display unit
};

// Entry numbers of UnitTypes (also the quantity tags of dataset fields).
enum UnitEntry : int {
  utTime = 1,        // raw-data time
  utStepTime,        // step and consolidation times
  utDistance,        // axial and torsional distances, displacements
  utDimension,       // bin sizes, arching dimensions, wall depth
  utLoad,            // axial load
  utSetupStress,     // maximum test stress, flow index stress, intercept limits
  utNormalStress,    // normal stresses, set-points, fill stress
  utShearStress,     // shear stresses, cohesions
  utWeight,          // sample weight
  utDensity,         // densities
  utTemperature,     // temperatures
  utRatio,           // slopes, flow index, compressibility (no caption)
  utAngle,           // angles (caption "°")
};

// UnitTypes[1..13]; any other index raises ERangeError.
class UnitTypeTable {
public:
  static constexpr int kLow = 1;
  static constexpr int kHigh = 13;
  UnitTypeRec& operator[](int entry);
  const UnitTypeRec& operator[](int entry) const;

private:
  std::array<UnitTypeRec, kHigh - kLow + 1> items_{};
};

// Zero until BuildUnitTypes runs.
extern UnitTypeTable UnitTypes;

// Fills entries 1..13 from the chosen display types (TimeUnitType, DistanceUnitType, ...).
void BuildUnitTypes();

// To display: BaseType -> DisplayType rounded to DisplayPlaces; otherwise DisplayType ->
// BaseType rounded to BasePlaces. Single precision, as stored values are.
float ConvertUnitValue(const UnitTypeRec& rec, bool toDisplay, float value);

// ConvertUnitValue in one direction for many values of one quantity (a column of readings):
// the unit types are looked up once, and every value gives the float ConvertUnitValue gives.
class UnitValueConverter {
public:
  UnitValueConverter(const UnitTypeRec& rec, bool toDisplay);
  float operator()(float value) const;

private:
  TConversion conversion_;
  int places_ = 0;
};

// Decimals needed to show one step of the base resolution (10^-basePlaces) in the display
// unit: 0 when the step converts to a whole number, else the first k at which the step's
// fractional part times 10^k rounds to at least 1.
int DisplayDecimals(int basePlaces, TConvType baseType, TConvType displayType);
