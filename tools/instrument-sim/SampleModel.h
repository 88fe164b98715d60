#pragma once
// Physics of the simulated tester: the axial drive with its home switch and lower stop, the
// bulk solid under the lid (compaction along its compressibility and load control with the
// bellows term) and the shear cell (torsion count, elastic rise, peak on the yield locus of the
// consolidation, decay to steady state, consolidation history, time consolidation, saw-tooth
// stick-slip), or a wall lid sliding along the wall yield locus. Stresses come from BulkSolid.
#include <cstdint>

#include "BulkSolid.h"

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

  // The cell: lid contact area, trough area, the volumes the lid and trough add, and the torque
  // factor. By default those of the accessories the host has selected (LidIndex, TroughIndex),
  // as if they were the ones fitted; a wall friction lid slides on the solid.
  bool SelectedAccessories = true;
  double LidAreaMm2 = 10175;
  double TroughAreaMm2 = 11756;
  double LidVolumeMm3 = 33156;
  double ExtraVolumeMm3 = 5641;
  double TorqueFactor = 1527;        // mPa of shear stress per torque unit
  bool WallLid = false;

  // The bulk solid, and how the trough was filled: loose, levelled at FillMm.
  BulkSolid Solid;
  double FillMm = 19.0;
  double ElasticMmPerGram = 0.00002;
  double LoadTimeConstantS = 0.4;    // closed-loop settling of the load control

  // Shear: stiffness, softening after a peak, build-up of a critical consolidation.
  double ShearStiffness = 8.0;       // torque units per torsion count while elastic
  double SofteningCounts = 800.0;    // torsion counts over which the peak decays to steady state
  double ConsolidationCounts = 4000.0;  // shear counts for the consolidation to build up
  double UnconsolidatedShare = 0.92; // steady state of a fresh sample relative to a consolidated one
  double TorsionCountScale = 432000.0;
};

// `config` with the cell of the accessories the host has selected now, kept from then on
// (SelectedAccessories off). An instrument that runs on a thread of its own is built with it:
// it must not read the host's selection while the host's thread changes it.
SampleConfig FitSelectedAccessories(SampleConfig config);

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
  // Normal stress (kPa) of a load on the lid.
  double StressOf(double grams) const;
  // The mass in the trough: the loose fill up to FillMm.
  double FillGrams() const;

private:
  // The cell refilled: loose fill, no consolidation history, no torque on the lid.
  void FreshSample();
  void UpdateCell();
  double TorqueOf(double kPa) const { return kPa * 1e6 / config_.TorqueFactor; }
  // Lid position on the sample compacted by `grams`, before the elastic part.
  double SurfaceAt(double grams) const;
  double SurfaceUnderLoad() const { return SurfaceAt(maxLoad_); }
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
  double slip_ = 0;          // stick-slip: the saw-tooth's place between its low and high
  double consolidation_ = 0; // 0..1: build-up of the critical consolidation at preShearLoad_
  double holdSeconds_ = 0;   // time under load without shear since the last shear
  bool shearing_ = false;
};
