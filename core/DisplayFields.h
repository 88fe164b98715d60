#pragma once
// The calculated display fields of the data module's datasets: every stored value is in its
// base unit, and each dataset that a grid or report shows carries a "Disp..." twin of each
// quantity in the display unit, computed once whenever a record is loaded. Also the display
// texts that replace values out of range or without meaning ("------", "no flow",
// "free flow", "No Vuzi").
//
// Each Add... function adds the calculated fields to a dataset whose data fields are already
// defined (before it is opened) and installs its OnCalcFields and text hooks.
#include <functional>
#include <string>

#include "DataSet.h"

inline constexpr const char* kNoValueText = "------";
inline constexpr const char* kNoFlowText = "no flow";
inline constexpr const char* kFreeFlowText = "free flow";
inline constexpr const char* kNoVuziText = "No Vuzi";
// The unit the axial speed is set and stored in (the Setup page names it beside the speed).
inline constexpr const char* kAxialSpeedUnitText = "mm/sec";

// The test type that chooses the condition entry (3 distance for wall friction, else 7).
using TTestTypeSource = std::function<int()>;

// "Stress Data" rows: DispCStpt, DispSStpt, DispNStress, DispSStress (0 when LocusNo is 0),
// DispDensity, DispTemp; temperature and humidity texts.
void AddStressDataDisplay(TDataSet& ds, TTestTypeSource conditionTestType);
// The humidity text of a stored humidity field: one decimal, "------" outside 10..95 %.
void InstallHumidityText(TField& f);
// "Raw Data" rows: DispCStpt (slot 0's test type), DispSStpt, DispTime, DispALoad, DispADist,
// DispTDist, DispTLoad, DispTemp, DispHumid; the quantity tags of the data fields.
void AddRawDataDisplay(TDataSet& ds);
// "Test Stresses": DispCStpt (SetupTestType), DispSStpt, DispTime.
void AddTestStressesDisplay(TDataSet& ds);
// "Consolidation Loci": stresses, cohesions, density and arching dimensions.
void AddLociDisplay(TDataSet& ds);
// "Vuzi Curves": intercept, critical stresses, densities and dimensions, and the texts by
// ArchNormal and RatholeNormal.
void AddFlowCurveDisplay(TDataSet& ds);
// "Displacements": DispDisplace, DispCohesion.
void AddDisplacementDisplay(TDataSet& ds);
// "Wall Angles": DispDisplace, DispNStress, DispDepth.
void AddWallAngleDisplay(TDataSet& ds);
// "Densities": DispNStress, DispDensity.
void AddDensityDisplay(TDataSet& ds);
// "Sample Information": DispFillDensity, DispFillStress, DispMaxStress, DispCondVal.
void AddSampInfoDisplay(TDataSet& ds);
// Densities of the statistics (Tag 2, also DispMaxDens) and comparison (Tag 1): CompIndex,
// CompRatio. Set the dataset's Tag first.
void AddCompressibilityDisplay(TDataSet& ds);
// The exchange file's constant fields SWName, SWVersion and ExtType.
void AddStressExternalFields(TDataSet& ds);
// The statistics report list: TestName and Result1..Result4 from ChosenResultIDs, each
// result read once per record load from "Result Sets" over the dataset's connection.
// resultUnitEntry gives the unit entry of a result id (entry 12 when empty).
void AddStatRepDisplay(TDataSet& ds, std::function<int(int resultID)> resultUnitEntry);

// The text of a flow-curve field by its tag (1..11) for a shown value and the record's
// ArchNormal and RatholeNormal.
std::string FlowCurveText(int tag, const std::string& shown, double archNormal, double ratholeNormal);
// The test type names of the statistics list ("" for an unknown type).
std::string TestTypeName(int testType);
