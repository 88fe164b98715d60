#pragma once
// Base units throughout, as the program stores them, for the instrument tests: grams, millimetres,
// kilograms per cubic metre, seconds, degrees Celsius and the given stress unit (kilopascals unless
// a test asks for another).
#include "ProgramState.h"
#include "Units.h"

// The stress unit is taken by reference: the conversions are filled in by the registration, so it is
// read only after RegisterUnitConversions.
inline void UseDisplayUnitsWithStress(const TConvType& stress) {
  ResetProgramState();
  RegisterUnitConversions();
  LoadUnitType = ForceG;
  DistanceUnitType = DistMm;
  StressUnitType = stress;
  DensityUnitType = DensKgm3;
  TimeUnitType = TimeS;
  TemperatureUnitType = TempC;
  WeightUnitType = MassG;
  BuildUnitTypes();
}

inline void UseBaseDisplayUnits() { UseDisplayUnitsWithStress(StressKPa); }
