#pragma once
// Physics of the simulated tester: the axial drive with its home switch and lower stop, the
// bulk solid under the lid (compression and load control with the bellows term) and the shear
// cell (torsion count, elastic rise, peak, decay to steady state, consolidation history).
#include <cstdint>

struct SampleConfig {
  // Axial drive: lid position in millimetres as the LVDT sees it.
  double StartLidMm = 20.0;
  double HomeSwitchMm = 33.0;        // upper switch; the drive stops there moving up
  double SwitchHysteresisMm = 2.0;   // the switch opens this far below it; homing waits 21
                                     // frames on the closed switch while the lid moves down
  double LowerStopMm = 1.0;
  double MmPerSecondPerSpeed = 0.5;  // lid speed per unit of the speed command
  double MaxControlMmPerSecond = 1.0;
  // Axial position count: counts per millimetre and the count at the home switch.
  double PositionCountsPerMm = 1000.0;
  double PositionCountAtHome = 1000.0;
  bool PositionCountUpward = false;  // default: the count grows as the lid moves down

  // Sample: surface height and compression (plastic, logarithmic) under load.
  double SurfaceMm = 18.0;
  double CompressionMm = 1.2;        // lid sinks this much per e-fold of load over RefLoad
  double RefLoadGrams = 200.0;
  double ElasticMmPerGram = 0.00005;
  double LoadTimeConstantS = 0.4;    // closed-loop settling of the load control

  // Shear: steady-state friction, cohesion share of the yield locus, stiffness, softening.
  double SteadyFriction = 0.55;      // steady-state torque per gram of normal load
  double CohesionShare = 0.35;       // share of the pre-shear strength kept at zero normal load
  double ShearStiffness = 8.0;       // torque units per torsion count while elastic
  double SofteningCounts = 800.0;    // torsion counts over which the peak decays to steady state
  double ConsolidationCounts = 4000.0;  // shear counts for the consolidation to build up
  double UnconsolidatedShare = 0.92; // steady state of a fresh sample relative to a consolidated one
  double TimeGain = 0.15;            // peak gain of a long time consolidation
  double TimeGainSeconds = 600.0;
  double TorsionCountScale = 432000.0;

  // A wall friction lid: the lid slides on the bulk solid instead of shearing it, so the torque
  // follows the wall yield locus (friction and a small adhesion) without consolidation history.
  // 0 is a vane lid.
  double WallFriction = 0;           // torque per gram of normal load while sliding on the wall
  double WallAdhesion = 50.0;        // torque at zero normal load
};

class SampleModel {
public:
  explicit SampleModel(const SampleConfig& config);

  // Commands.
  void SetAxialSpeed(double speed);          // leaves load control
  void SetLoadTarget(double grams);          // closed-loop control to this net load
  void SetTorsionSpeed(double revPerHour);
  // The load the control aims for changes with the bellows term; the simulator refreshes it.
  void UpdateLoadTarget(double grams) { loadTarget_ = grams; }

  void Step(double seconds);

  double LidMm() const { return lidMm_; }
  double LoadGrams() const { return load_; }
  double Torque() const { return torque_; }
  std::int64_t TorsionCount() const { return static_cast<std::int64_t>(torsionCount_); }
  std::uint16_t AxialPositionCount() const;
  bool AtHomeSwitch() const { return atSwitch_; }
  bool AtLowerStop() const { return lidMm_ <= config_.LowerStopMm; }
  bool AxialRunning() const { return axialMoving_; }
  bool TorsionRunning() const { return torsionSpeed_ != 0; }
  bool LoadControl() const { return loadControl_; }
  // Steady-state torque the sample tends to at the present normal load.
  double SteadyTorque() const;

private:
  double SurfaceUnderLoad() const;
  void StepAxial(double dt);
  void StepShear(double dt);

  SampleConfig config_;
  double lidMm_;
  double axialSpeed_ = 0;
  bool axialMoving_ = false;
  bool atSwitch_ = false;
  bool loadControl_ = false;
  double loadTarget_ = 0;
  double load_ = 0;
  double maxLoad_ = 0;  // plastic compression follows the largest load seen

  double torsionSpeed_ = 0;  // rev/h
  double torsionCount_ = 0;
  double torque_ = 0;
  double strength_ = 0;      // torque at which the sample yields now
  bool yielding_ = false;
  double preShearLoad_ = 0;  // normal load of the last shear that reached steady state
  double consolidation_ = 0; // 0..1: build-up of the critical consolidation at preShearLoad_
  double holdSeconds_ = 0;   // time under load without shear since the last shear
  bool shearing_ = false;
};
