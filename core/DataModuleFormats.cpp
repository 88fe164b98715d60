// Display decimals of the data module's display fields, from the unit types.
#include "DataModule.h"
#include "DatasetHelpers.h"
#include "Units.h"

// Reads each unit type's display places once and stores them as number masks on the matching
// fields of the data module's queries. SetDisplayDecimals turns a count into a mask text and puts
// it on the field, so a later change of DisplayPlaces shows only after this runs again. It
// converts nothing: values reach the display unit in the fields' own calculations. Names that a
// dataset lacks are skipped without a message, so a misspelled name here just leaves its field
// without the mask.
void TData_Module::SetupDisplayFormats() {
  auto places = [](int entry) { return UnitTypes[entry].DisplayPlaces; };
  const int time = places(utTime), distance = places(utDistance), dimension = places(utDimension),
            load = places(utLoad), stress = places(utNormalStress), density = places(utDensity),
            temperature = places(utTemperature);

  SetDisplayDecimals(Qry_RawData, {"DispTime"}, time);

  SetDisplayDecimals(Qry_RawData, {"DispADist", "DispTDist"}, distance);
  // The element type is spelled out so that the list may mix pointers to different dataset
  // classes; a bare braced list needs them all alike.
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&Qry_DispDisplace, &Qry_MWAngle, &Qry_AWAngle})
    SetDisplayDecimals(*ds, {"DispDisplace"}, distance);
  SetDisplayDecimals(Qry_SampInfo, {"DispCondVal"}, distance);

  for (TDataSet* ds : {&Qry_AFLCurve, &Qry_CFLCurve}) SetDisplayDecimals(*ds, {"DispADim", "DispRDim"}, dimension);
  // Kept in a variable because the stress masks below go to the same datasets. The comparison
  // queries are taken as they stand now, so one added later has no masks until the next call.
  std::vector<TDataSet*> loci{&Qry_ALoci, &Qry_CompLoci, &Qry_HopAngles};
  loci.insert(loci.end(), ComparisonQueries.begin(), ComparisonQueries.end());
  for (TDataSet* ds : loci) SetDisplayDecimals(*ds, {"DispArchDim", "DispArchDimT"}, dimension);
  for (TDataSet* ds : {&Qry_MWAngle, &Qry_AWAngle}) SetDisplayDecimals(*ds, {"DispDepth"}, dimension);

  SetDisplayDecimals(Qry_RawData, {"DispALoad"}, load);

  for (TDataSet* ds : {&Qry_TestStresses, &Qry_RawData}) SetDisplayDecimals(*ds, {"DispCStpt", "DispSStpt"}, stress);
  // Shear stresses and cohesions are converted with the shear entry but shown with the
  // normal stress places.
  for (TDataSet* ds : loci)
    SetDisplayDecimals(*ds,
                       {"DispSigmaE", "DispSigma1", "DispSigmaC", "DispSigmaCT", "DispCohesion", "DispCohesionT"},
                       stress);
  SetDisplayDecimals(Qry_DispDisplace, {"DispCohesion"}, stress);
  for (TDataSet* ds : {&Qry_CurrData, &Qry_ReportData})
    SetDisplayDecimals(*ds, {"DispSStpt", "DispCStpt", "DispNStress", "DispSStress"}, stress);
  for (TDataSet* ds : {&Qry_AFLCurve, &Qry_CFLCurve})
    SetDisplayDecimals(*ds, {"DispIntercept", "DispANorm", "DispAStress", "DispRStress"}, stress);
  for (TDataSet* ds : std::initializer_list<TDataSet*>{&Qry_MWAngle, &Qry_AWAngle, &Qry_ADensity})
    SetDisplayDecimals(*ds, {"DispNStress"}, stress);
  SetDisplayDecimals(Qry_SampInfo, {"DispFillStress", "DispMaxStress"}, stress);

  // A wider set than the loci list: the measured-data, report and density queries show a density
  // as well.
  std::vector<TDataSet*> densities{&Qry_ALoci, &Qry_HopAngles, &Qry_CurrData, &Qry_ReportData, &Qry_ADensity,
                                   &Qry_CompLoci};
  densities.insert(densities.end(), ComparisonQueries.begin(), ComparisonQueries.end());
  for (TDataSet* ds : densities) SetDisplayDecimals(*ds, {"DispDensity"}, density);
  for (TDataSet* ds : {&Qry_AFLCurve, &Qry_CFLCurve}) SetDisplayDecimals(*ds, {"DispARhoB", "DispRRhoB"}, density);
  SetDisplayDecimals(Qry_SampInfo, {"DispFillDensity"}, density);

  for (TDataSet* ds : {&Qry_RawData, &Qry_CurrData, &Qry_ReportData})
    SetDisplayDecimals(*ds, {"DispTemp"}, temperature);
}
