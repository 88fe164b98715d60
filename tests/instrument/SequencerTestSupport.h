#pragma once
// Base units throughout, as the program stores them, for the run-control and sequencer tests.
#include "ProgramState.h"
#include "Units.h"

inline void UseBaseDisplayUnits() {
  ResetProgramState();
  RegisterUnitConversions();
  LoadUnitType = ForceG;
  DistanceUnitType = DistMm;
  StressUnitType = StressKPa;
  DensityUnitType = DensKgm3;
  TimeUnitType = TimeS;
  TemperatureUnitType = TempC;
  WeightUnitType = MassG;
  BuildUnitTypes();
}
