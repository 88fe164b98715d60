/*
 * Registers the conversion families and types in a global catalogue, then derives from it the
 * table of displayed quantities and converts single values by its rows. The handles start as
 * "none" and are filled through pointers held in a static description, so a handle has no usable
 * value before registration. BuildUnitTypes registers first if needed, reads the operator's
 * display types and fills UnitTypes; conversions that take a row of that table need it built
 * before. A later change of a display type reaches the table only when it is built again.
 */
#include "Units.h"

#include <cmath>

#include "ConvUtils.h"
#include "Exceptions.h"
#include "NumberHelpers.h"
#include "ProgramState.h"

TConvFamily ViscosityFamily = kConvFamilyNone, StressFamily = kConvFamilyNone,
            TemperatureFamily = kConvFamilyNone, TimeFamily = kConvFamilyNone,
            DistanceFamily = kConvFamilyNone, ForceFamily = kConvFamilyNone, WorkFamily = kConvFamilyNone,
            SpeedFamily = kConvFamilyNone, DensityFamily = kConvFamilyNone, MassFamily = kConvFamilyNone;
TConvType ViscP = kConvTypeNone, VisccP = kConvTypeNone, ViscPaS = kConvTypeNone, ViscMPaS = kConvTypeNone;
TConvType StressPa = kConvTypeNone, StressKPa = kConvTypeNone, StressNm2 = kConvTypeNone,
          StressMNm2 = kConvTypeNone, StressDynCm2 = kConvTypeNone, StressGmm2 = kConvTypeNone,
          StressLbIn2 = kConvTypeNone, StressLbFt2 = kConvTypeNone;
TConvType TempC = kConvTypeNone, TempF = kConvTypeNone;
TConvType TimeH = kConvTypeNone, TimeMin = kConvTypeNone, TimeS = kConvTypeNone;
TConvType DistM = kConvTypeNone, DistCm = kConvTypeNone, DistMm = kConvTypeNone, DistIn = kConvTypeNone,
          DistFt = kConvTypeNone;
TConvType ForceN = kConvTypeNone, ForceMN = kConvTypeNone, ForceKg = kConvTypeNone, ForceG = kConvTypeNone,
          ForceLb = kConvTypeNone;
TConvType WorkJ = kConvTypeNone, WorkMJ = kConvTypeNone, WorkGmm = kConvTypeNone, WorkGcm = kConvTypeNone;
TConvType SpeedCmMin = kConvTypeNone, SpeedMmMin = kConvTypeNone, SpeedCmS = kConvTypeNone,
          SpeedMmS = kConvTypeNone;
TConvType DensGcm3 = kConvTypeNone, DensGmm3 = kConvTypeNone, DensKgm3 = kConvTypeNone,
          DensLbft3 = kConvTypeNone;
TConvType MassKg = kConvTypeNone, MassG = kConvTypeNone, MassLb = kConvTypeNone;

UnitTypeTable UnitTypes;

namespace {

// Guards both directions: a second registration or a second unregistration returns at once.
bool registered = false;

struct TypeDef {
  // Address of the global handle, so each fresh copy of the table writes to the same variable.
  TConvType* handle;
  const char* description;
  // Size of one unit of this type in the family's unit of factor 1: in Time_VTQ that is the hour,
  // so a minute has 1.0 / 60. The 0 of "°F" is never used, as that type is registered with
  // functions.
  double factor;
};

struct FamilyDef {
  TConvFamily* handle;
  const char* description;
  std::vector<TypeDef> types;
};

std::vector<FamilyDef> FamilyTable() {
  return {
      {&ViscosityFamily, "Viscosity", {{&ViscP, "P", 1}, {&VisccP, "cP", 0.01}, {&ViscPaS, "Pa·s", 10},
                                       {&ViscMPaS, "mPa·s", 0.01}}},
      {&StressFamily,
       "Stress",
       {{&StressPa, "Pa", 1}, {&StressKPa, "kPa", 1000}, {&StressNm2, "N/m²", 1}, {&StressMNm2, "mN/m²", 0.001},
        {&StressDynCm2, "dyn/cm²", 0.1}, {&StressGmm2, "g/mm²", 9806.65}, {&StressLbIn2, "lb/in²", 6895},
        {&StressLbFt2, "lb/ft²", 47.88}}},
      {&TemperatureFamily, "Temperature_VTQ", {{&TempC, "°C", 1}, {&TempF, "°F", 0}}},
      {&TimeFamily, "Time_VTQ", {{&TimeH, "h", 1}, {&TimeMin, "min", 1.0 / 60}, {&TimeS, "s", 1.0 / 3600}}},
      {&DistanceFamily,
       "Distance_VTQ",
       {{&DistM, "m", 1}, {&DistCm, "cm", 0.01}, {&DistMm, "mm", 0.001}, {&DistIn, "in", 0.0254},
        {&DistFt, "ft", 0.3048}}},
      {&ForceFamily,
       "Force",
       {{&ForceN, "N", 1}, {&ForceMN, "mN", 0.001}, {&ForceKg, "kg", 9.80665}, {&ForceG, "g", 0.00980665},
        {&ForceLb, "lb", 4.448}}},
      {&WorkFamily,
       "Work",
       {{&WorkJ, "J", 1}, {&WorkMJ, "mJ", 0.001}, {&WorkGmm, "g·mm", 0.00000980665},
        {&WorkGcm, "g·cm", 0.0000980665}}},
      {&SpeedFamily,
       "Speed",
       {{&SpeedCmMin, "cm/min", 1}, {&SpeedMmMin, "mm/min", 0.1}, {&SpeedCmS, "cm/s", 60}, {&SpeedMmS, "mm/s", 6}}},
      {&DensityFamily,
       "Density",
       {{&DensGcm3, "g/cm³", 1}, {&DensGmm3, "g/mm³", 1000}, {&DensKgm3, "kg/m³", 0.001},
        {&DensLbft3, "lb/ft³", 0.016}}},
      {&MassFamily, "Mass", {{&MassKg, "kg", 1}, {&MassG, "g", 0.001}, {&MassLb, "lb", 0.45359}}},
  };
}

// One row of the displayed-quantity table; the display type is read from the unit choice
// when the table is built.
struct EntryDef {
  TConvType* baseType;
  TConvType* displayType;
  // Limits and decimals are in the base unit; BuildUnitTypes derives their display counterparts.
  double minBase;
  double maxBase;
  int basePlaces;
};

}  // namespace

double CelsiusFromFahrenheit(double fahrenheit) { return (fahrenheit - 32.0) * 5.0 / 9.0; }
double FahrenheitFromCelsius(double celsius) { return celsius * 1.8 + 32.0; }

void RegisterUnitConversions() {
  if (registered) return;
  for (const FamilyDef& family : FamilyTable()) {
    *family.handle = RegisterConversionFamily(family.description);
    for (const TypeDef& type : family.types) {
      // Fahrenheit has an offset as well as a scale, which a single factor cannot express, so it
      // gets a pair of functions to and from Celsius.
      if (type.handle == &TempF)
        *type.handle = RegisterConversionType(*family.handle, type.description, CelsiusFromFahrenheit,
                                              FahrenheitFromCelsius);
      else
        *type.handle = RegisterConversionType(*family.handle, type.description, type.factor);
    }
  }
  registered = true;
}

void UnregisterUnitConversions() {
  if (!registered) return;
  for (const FamilyDef& family : FamilyTable()) {
    // The family handle is still needed for this call, so it is reset only afterwards. The types
    // have no call of their own; their handles are just cleared.
    UnregisterConversionFamily(*family.handle);
    *family.handle = kConvFamilyNone;
    for (const TypeDef& type : family.types) *type.handle = kConvTypeNone;
  }
  registered = false;
}

// Reads the handles at the time of the call, so before registration the lists hold kConvTypeNone.
// Positions matter: a stored Load index of 1, the default, means ForceG, and reordering a list
// would change the meaning of existing settings files. The upper limits in IntegerSettings match
// the list lengths, such as 0..4 for the five load units.
std::vector<TConvType> UnitChoices(UnitQuantity quantity) {
  switch (quantity) {
    case UnitQuantity::Load: return {ForceKg, ForceG, ForceN, ForceMN, ForceLb};
    case UnitQuantity::Distance: return {DistM, DistCm, DistMm, DistFt, DistIn};
    case UnitQuantity::Stress: return {StressKPa, StressPa, StressNm2, StressLbFt2, StressLbIn2};
    case UnitQuantity::Density: return {DensKgm3, DensGcm3, DensLbft3};
    case UnitQuantity::Time: return {TimeS, TimeMin, TimeH};
    case UnitQuantity::Temperature: return {TempC, TempF};
    case UnitQuantity::Weight: return {MassKg, MassG, MassLb};
  }
  // Reached only with a value outside the enumerators; the caller then gets an empty list.
  return {};
}

UnitTypeRec& UnitTypeTable::operator[](int entry) {
  if (entry < kLow || entry > kHigh) throw ERangeError("Unit type entry " + std::to_string(entry) + " out of range");
  return items_[static_cast<std::size_t>(entry - kLow)];
}

const UnitTypeRec& UnitTypeTable::operator[](int entry) const {
  // Borrows the other overload to keep the range check in one place; nothing is written through
  // the cast.
  return const_cast<UnitTypeTable&>(*this)[entry];
}

// Rounding happens in double, before the result is narrowed to float. With load shown in N at 2
// places, 250 g converts to 2.4517 and gives 2.45; back again, 2.45 N is 249.83 g, which 0 base
// places round to 250.
float ConvertUnitValue(const UnitTypeRec& rec, bool toDisplay, float value) {
  if (toDisplay)
    return static_cast<float>(RoundToDecimals(rec.DisplayPlaces, Convert(value, rec.BaseType, rec.DisplayType)));
  return static_cast<float>(RoundToDecimals(rec.BasePlaces, Convert(value, rec.DisplayType, rec.BaseType)));
}

// Direction and decimals are fixed here, so a converter made before UnitTypes is rebuilt keeps the
// old decimals.
UnitValueConverter::UnitValueConverter(const UnitTypeRec& rec, bool toDisplay)
    : conversion_(toDisplay ? ConversionBetween(rec.BaseType, rec.DisplayType)
                            : ConversionBetween(rec.DisplayType, rec.BaseType)),
      places_(toDisplay ? rec.DisplayPlaces : rec.BasePlaces) {}

float UnitValueConverter::operator()(float value) const {
  return static_cast<float>(RoundToDecimals(places_, conversion_.Apply(value)));
}

// For 0.1 mm shown in m the step is 0.0001, and k stops at 4, where the scaled fraction reaches 1.
// Rounding can stop it earlier: 1 g is 9.80665 mN, whose fraction 0.80665 already rounds to 1 at k
// = 0, so no decimals are shown.
int DisplayDecimals(int basePlaces, TConvType baseType, TConvType displayType) {
  double step = std::fabs(Convert(std::pow(10.0, -basePlaces), baseType, displayType));
  // Dropping the whole part also removes the Fahrenheit offset: 0.1 °C converts to 32.18 °F, and
  // the remaining 0.18 gives one decimal.
  double fraction = step - std::trunc(step);
  if (fraction == 0.0) return 0;
  int k = 0;
  while (RoundToDecimals(0, fraction * std::pow(10.0, k)) < 1.0) ++k;
  return k;
}

void BuildUnitTypes() {
  RegisterUnitConversions();
  // Rows follow the UnitEntry numbers, one per entry. A missing row would compile but leave null
  // pointers for the loop to dereference.
  const EntryDef entries[UnitTypeTable::kHigh] = {
      {&TimeS, &TimeUnitType, 0, 0, 2},
      {&TimeS, &TimeUnitType, 1, 999999, 0},
      {&DistMm, &DistanceUnitType, 0, 0, 1},
      {&DistMm, &DistanceUnitType, 100, 100000, 0},
      {&ForceG, &LoadUnitType, 0, 4600, 0},
      {&StressKPa, &StressUnitType, 0.001, 45, 3},
      {&StressKPa, &StressUnitType, 0, 15, 3},
      {&StressKPa, &StressUnitType, 0, 35, 3},
      {&MassG, &WeightUnitType, 0, 9999.99, 2},
      {&DensKgm3, &DensityUnitType, 0, 10, 1},
      {&TempC, &TemperatureUnitType, -25, 125, 1},
      {&StressKPa, &StressKPa, 0, 0, 2},
      {&StressKPa, &StressKPa, 0, 90, 1},
  };
  for (int entry = UnitTypeTable::kLow; entry <= UnitTypeTable::kHigh; ++entry) {
    // Entries count from 1, the array from 0.
    const EntryDef& def = entries[entry - 1];
    UnitTypeRec& rec = UnitTypes[entry];
    rec.BaseType = *def.baseType;
    rec.DisplayType = *def.displayType;
    rec.Caption = ConvTypeToDescription(rec.DisplayType);
    rec.MinBase = def.minBase;
    rec.MaxBase = def.maxBase;
    rec.BasePlaces = def.basePlaces;
    // Order matters from here: this needs BasePlaces and both types, and the two display limits
    // below are rounded to the DisplayPlaces it sets.
    rec.DisplayPlaces = DisplayDecimals(rec.BasePlaces, rec.BaseType, rec.DisplayType);
    // For temperature in °F, the limits -25 and 125 °C become -13 and 257.
    rec.MinDisplay = ConvertUnitValue(rec, true, static_cast<float>(rec.MinBase));
    rec.MaxDisplay = ConvertUnitValue(rec, true, static_cast<float>(rec.MaxBase));
    // Ratios and angles have kPa as both base and display type, so converting them only rounds.
    // The caption taken from that type would be wrong and is replaced here.
    if (entry == utRatio) rec.Caption.clear();
    if (entry == utAngle) rec.Caption = "°";
  }
}
