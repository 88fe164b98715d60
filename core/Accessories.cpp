/*
 * Holds the fixed lid and trough data and converts between readings and stresses through the
 * accessory selected at the moment of the call. Each conversion works in one fixed intermediate
 * unit, then changes to the base unit in UnitTypes and rounds there.
 */
#include "Accessories.h"

#include "ConvUtils.h"
#include "NumberHelpers.h"
#include "ProgramState.h"
#include "Units.h"

// LidIndex picks a row by position, counting from 1, so moving a row changes which lid an index
// means.
const AccessoryTable<LidRec, 1, 8> Lids{{{
    {"RZN-500", "6\" 304 S.S. Vane Lid", 10175, 33156, 1074, 0, 0},
    {"RZN-507", "6\" 304 S.S. Wall Friction Lid", 10175, 0, 0, 0, 1},
    {"RZN-512", "6\" TIVAR 88 Wall Friction Lid", 10175, 0, 0, 0, 1},
    {"RZN-513", "6\" Mild Steel Wall Friction Lid", 10175, 0, 0, 0, 1},
    {"RZN-515", "5\" 304 S.S. Vane Lid", 3700, 4844, 285, 1, 0},
    {"RZN-516", "5\" 304 S.S. Wall Friction Lid", 3700, 0, 0, 1, 1},
    {"RZN-520", "5\" TIVAR 88 Wall Friction Lid", 3700, 0, 0, 1, 1},
    {"RZN-522", "5\" Mild Steel Wall Friction Lid", 3700, 0, 0, 1, 1},
}}};

const AccessoryTable<TrofRec, 1, 2> Troughs{{{
    {"RZN-400", "6\" Sample Trough", 19.05f, 11756, 223944, 5641, 1527, 398.98f},
    {"RZN-405", "5\" Sample Trough", 7.6f, 4750, 36076, 2355, 4812, 351.86f},
}}};

float LoadToStress(float load) {
  const UnitTypeRec& stress = UnitTypes[utNormalStress];
  // 10175 g on lid 1 is 1 g/mm², about 9.81 kPa before rounding.
  double gramsPerMm2 = static_cast<double>(load) / Lids[LidIndex].Area;
  return static_cast<float>(RoundToDecimals(stress.BasePlaces, Convert(gramsPerMm2, StressGmm2, stress.BaseType)));
}

float StressToLoad(float stress) {
  const UnitTypeRec& load = UnitTypes[utLoad];
  // The input is taken as kPa, whatever base unit UnitTypes holds for stress.
  double grams = Convert(stress, StressKPa, StressGmm2) * Lids[LidIndex].Area;
  return static_cast<float>(RoundToDecimals(load.BasePlaces, Convert(grams, ForceG, load.BaseType)));
}

float TorqueToStress(float torque) {
  const UnitTypeRec& shear = UnitTypes[utShearStress];
  // A reading of 1000 in trough 1 gives 1527000 mN/m², that is 1.527 kPa.
  double milliNewtonsPerM2 = static_cast<double>(torque) * Troughs[TroughIndex].TorqueFactor;
  return static_cast<float>(
      RoundToDecimals(shear.BasePlaces, Convert(milliNewtonsPerM2, StressMNm2, shear.BaseType)));
}
