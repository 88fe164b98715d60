#pragma once
// What a finished step yields: its result (normal and shear stress, density, temperature,
// humidity) computed from the step's raw rows with a stick-slip check of the torque, the
// steady-state detector that ends a steady-state shear, the loads of time-consolidation and
// tangent steps computed from the locus measured so far, and the estimate of the time left.
// Everything here is a calculation over rows handed in; nothing talks to the instrument.
#include <cstdint>
#include <string>
#include <vector>

#include "InstrumentLog.h"
#include "TestSettings.h"

// One row of the raw-data recordset, in the "Raw Data" column order.
struct RawRow {
  int SampleID = 0;
  double Time = 0;  // s
  int StepNumber = 0;
  double StressStpt = 0;
  int LocusNo = 0;
  double ConditionStpt = 0;
  float AxialLoad = 0;
  float AxialDistance = 0;
  float TorsionalLoad = 0;
  float TorsionalDistance = 0;
  float Temperature = 0;
  float Humidity = 0;
  bool Shearing = false;
};

// StepType of a "Stress Data" row.
enum StressStepType : int {
  stSteadyState = 1,  // steady-state shear and hold steps
  stPeak = 2,
  stPeakAfterTimeConsolidation = 4,
  stCriticalConsolidation = 16,
};

// One row of "Stress Data", in the table's column order.
struct StressRow {
  int SampleID = 0;
  int StepNumber = 0;
  int StepType = 0;
  double StressStpt = 0;
  int LocusNo = 0;
  double ConditionStpt = 0;
  float NormalStress = 0;  // kPa
  float ShearStress = 0;   // kPa
  float Density = 0;       // kg/m3
  float Temperature = 0;   // degrees Celsius
  float Humidity = 0;      // per cent
};

struct StepResult {
  float NormalStress = 0;
  float ShearStress = 0;
  float Density = 0;
  float Temperature = 0;
  float Humidity = 0;
};

// Lives for one test: the fourth stick-slip step confirms stick-slip for every later
// steady-state step.
struct StickSlipState {
  std::uint8_t StickSlipCount = 0;
  bool StickSlipConfirmed = false;
  void Clear() { *this = {}; }
};

// The stress in kPa that the weight of `volume` mm3 of material of `density` kg/m3 exerts
// over the selected lid, rounded to the places of a stored normal stress.
float SetpointLoadToStress(float density, float volume);

// The fill density in kg/m3 of `weight` grams in `volume` mm3 (0 for no volume).
float FillDensityOf(float weight, float volume);

// Torque and time of a raw row as the stick-slip walk reads them: torque to whole units,
// time to hundredths.
struct RawPoint {
  double Torque = 0;
  double Time = 0;
};
RawPoint ReadRawPoint(const RawRow& row);

// Mean and standard deviation of the torque peaks between startTime and endTime: a peak
// counts when the fall after it took time, dropped by at least a tenth of maxTorque and was
// at least as steep as maxTorque per ssStepTime seconds. An error is logged and leaves the
// values found so far.
void DetectStickSlip(const std::vector<RawRow>& rows, float& mean, float& stand, double startTime, double endTime,
                     double maxTorque, int ssStepTime, const InstrumentLogSink& log);

struct StepResultInput {
  int StepNumber = 0;
  bool Steady = false;      // steady-state value (else the peak torque)
  bool Hold = false;        // a hold step: half the trough's volume weighs on the sample
  float SampleWeight = 0;   // g
  int SSStepTime = 0;       // s, the drop-slope scale of the stick-slip walk
};

// The result of a finished step from its shearing rows; all zero when there are none.
StepResult ComputeStepResult(const std::vector<RawRow>& rows, const StepResultInput& input, StickSlipState& stickSlip,
                             const InstrumentLogSink& log);

// Ends a steady-state shear: one-second blocks of 20 ticks; ends when the newest block's mean
// torque lies within 1 % of the four before it and their mean load within 5 g of the
// set-point (not before PeakStepTime blocks nor five), or past MaxSSBlocks blocks.
class SteadyStateDetector {
public:
  void Clear();
  // ssStepTime is updated with the duration found (or the block limit).
  bool Reached(float torque, float load, double elapsedMs, double stepLoadStpt, int maxSSBlocks, int peakStepTime,
               std::uint8_t& ssStepTime, const InstrumentLogSink& log);

  const std::vector<double>& Means() const { return means_; }
  const std::vector<double>& Stands() const { return stands_; }
  const std::vector<double>& Axials() const { return axials_; }

private:
  double sumTorque_ = 0, sumTorqueSq_ = 0, sumAxial_ = 0;
  int blockCount_ = 0;
  std::vector<double> means_, stands_, axials_;
};

// The load in grams for a time-consolidation step from the steady-state and peak rows of its
// locus: the major principal stress of the Mohr circle through the steady-state point that
// touches the locus, at most 5000 g. A locus of slope 0 gives stepLoadStpt. Raises when the
// locus cannot be fitted or has no steady-state row.
float TimeConsolidationLoad(const std::vector<StressRow>& locusRows, float stepLoadStpt, const InstrumentLogSink& log);

// The load in grams at which the unconfined Mohr circle touches the locus, limited to
// 100..5000 g; 0 when it does not lie strictly between the loads of the smallest and largest
// peak normal stress. A locus of slope 0 gives 100 g. Raises when the locus cannot be fitted.
float TangentLoad(const std::vector<StressRow>& locusRows, const InstrumentLogSink& log);

// Seconds the rest of the test should take from step `currentStep` on (0 when the step is not
// in the table); a running critical consolidation counts its remaining runs.
int RemainingTestSeconds(const std::vector<StepRow>& table, int currentStep, int repeatCount);
// The whole test's estimate, the one figure the step table shows and the run starts with.
int EstimatedTestSeconds(const std::vector<StepRow>& table);
