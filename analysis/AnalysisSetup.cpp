/*
 * Hooks the result unit lookup into the data module and sets the display unit choices, which must
 * stand before BuildUnitTypes builds the table from them.
 */
#include "AnalysisSetup.h"

#include "DataModule.h"
#include "ProgramState.h"
#include "ResultIds.h"
#include "Units.h"

void InstallResultUnits(TData_Module& module) {
  module.ResultUnitEntry = [](int resultID) { return ResultRecOf(resultID).UnitType; };
}

void UseBaseDisplayUnitChoices() {
  RegisterUnitConversions();
  TimeUnitType = TimeS;
  DistanceUnitType = DistMm;
  LoadUnitType = ForceG;
  StressUnitType = StressKPa;
  WeightUnitType = MassG;
  DensityUnitType = DensKgm3;
  TemperatureUnitType = TempC;
  BuildUnitTypes();
}
