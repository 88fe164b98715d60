#include "SampleModel.h"

#include <algorithm>
#include <cmath>

#include "Accessories.h"
#include "ProgramState.h"

namespace {

constexpr double kGravity = 9.80665;  // kPa per g/mm2

}  // namespace

SampleModel::SampleModel(const SampleConfig& config) : config_(config), lidMm_(config.StartLidMm) {
  atSwitch_ = lidMm_ >= config_.HomeSwitchMm;
  UpdateCell();
}

void SampleModel::FreshSample() {
  load_ = maxLoad_ = 0;
  torque_ = strength_ = 0;
  yielding_ = shearing_ = false;
  preShearLoad_ = slip_ = consolidation_ = holdSeconds_ = 0;
}

namespace {

void CopySelectedCell(SampleConfig& config) {
  const LidRec& lid = Lids[LidIndex];
  const TrofRec& trough = Troughs[TroughIndex];
  config.LidAreaMm2 = lid.Area;
  config.LidVolumeMm3 = lid.LidVolume;
  config.WallLid = lid.WallFriction != 0;
  config.TroughAreaMm2 = trough.Area;
  config.ExtraVolumeMm3 = trough.ExtraVolume;
  config.TorqueFactor = trough.TorqueFactor;
}

}  // namespace

SampleConfig FitSelectedAccessories(SampleConfig config) {
  if (!config.SelectedAccessories) return config;
  CopySelectedCell(config);
  config.SelectedAccessories = false;
  return config;
}

void SampleModel::UpdateCell() {
  if (config_.SelectedAccessories) CopySelectedCell(config_);
}

double SampleModel::StressOf(double grams) const { return std::max(grams, 0.0) * kGravity / config_.LidAreaMm2; }

double SampleModel::FillGrams() const {
  const double volume = config_.FillMm * config_.TroughAreaMm2 + config_.LidVolumeMm3 + config_.ExtraVolumeMm3;
  return config_.Solid.Density(config_.Solid.FillStress) * 1e-6 * volume;
}

double SampleModel::SurfaceAt(double grams) const {
  // The mass stays, the density follows the largest stress: the volume and so the lid position.
  const double density = config_.Solid.Density(StressOf(grams)) * 1e-6;  // g/mm3
  const double volume = FillGrams() / density;
  return std::min(config_.FillMm, (volume - config_.LidVolumeMm3 - config_.ExtraVolumeMm3) / config_.TroughAreaMm2);
}

void SampleModel::SetAxialSpeed(double speed) {
  loadControl_ = false;
  axialSpeed_ = speed;
}

void SampleModel::SetLoadTarget(double grams) {
  loadControl_ = true;
  axialSpeed_ = 0;
  loadTarget_ = grams;
}

void SampleModel::SetTorsionSpeed(double revPerHour) { torsionSpeed_ = revPerHour; }

std::uint16_t SampleModel::AxialPositionCount() const {
  const double travel = (config_.HomeSwitchMm - lidMm_) * config_.PositionCountsPerMm;
  const double count = config_.PositionCountUpward ? config_.PositionCountAtHome - travel
                                                   : config_.PositionCountAtHome + travel;
  return static_cast<std::uint16_t>(std::clamp(std::lround(count), 0L, 65535L));
}

double SampleModel::SteadyTorque() const {
  const double sigma = StressOf(load_);
  if (config_.WallLid) return TorqueOf(config_.Solid.WallShear(sigma));
  const bool consolidatedHere = preShearLoad_ > 0 && std::fabs(load_ - preShearLoad_) <= 0.03 * std::max(load_, 1.0);
  const double q = consolidatedHere ? consolidation_ : 0.0;
  const double u = config_.UnconsolidatedShare;
  double tau = 0;
  config_.Solid.SteadyStateLocus(sigma, tau);
  return TorqueOf(tau) * (u + (1 - u) * q);
}

void SampleModel::StepAxial(double dt) {
  const double before = lidMm_;
  const double e = config_.ElasticMmPerGram;
  if (loadControl_) {
    const double contact = SurfaceUnderLoad();
    if (lidMm_ > contact && load_ <= 0) {
      // Not yet on the sample: the control drives the lid down at its top speed.
      lidMm_ = std::max(contact, lidMm_ - config_.MaxControlMmPerSecond * dt);
    } else {
      const double target = std::max(loadTarget_, 0.0);
      load_ += (target - load_) * (1 - std::exp(-dt / config_.LoadTimeConstantS));
      maxLoad_ = std::max(maxLoad_, load_);
      lidMm_ = SurfaceUnderLoad() - e * load_;
    }
  } else if (axialSpeed_ != 0) {
    lidMm_ += axialSpeed_ * config_.MmPerSecondPerSpeed * dt;
    if (axialSpeed_ > 0 && lidMm_ >= config_.HomeSwitchMm) lidMm_ = config_.HomeSwitchMm;
    if (axialSpeed_ < 0 && lidMm_ <= config_.LowerStopMm) lidMm_ = config_.LowerStopMm;
    // Load from the lid's position: lifted off, elastic unloading, or fresh compression.
    const double surface = SurfaceUnderLoad();
    if (lidMm_ >= surface) {
      load_ = 0;
    } else {
      const double elastic = (surface - lidMm_) / e;
      if (elastic <= maxLoad_) {
        load_ = elastic;
      } else {
        double lo = maxLoad_, hi = 1e7;  // surface(L) - e L falls with L
        for (int i = 0; i < 60; ++i) {
          const double mid = 0.5 * (lo + hi);
          const double z = SurfaceAt(mid) - e * mid;
          (z > lidMm_ ? lo : hi) = mid;
        }
        load_ = maxLoad_ = 0.5 * (lo + hi);
      }
    }
  }
  if (lidMm_ >= config_.HomeSwitchMm && !atSwitch_) {
    atSwitch_ = true;
    // The lid is up at its switch, clear of the cell: the operator empties and refills it
    // between tests, so the lid comes down on a fresh sample, and the unloaded lid carries
    // no torque (a sheared sample's residual torque is no part of the next test).
    FreshSample();
  }
  if (lidMm_ < config_.HomeSwitchMm - config_.SwitchHysteresisMm) atSwitch_ = false;
  axialMoving_ = std::fabs(lidMm_ - before) > 1e-6 * std::max(dt, 1e-3);
}

void SampleModel::StepShear(double dt) {
  const double ds = torsionSpeed_ * config_.TorsionCountScale / 3600.0 * dt;
  torsionCount_ += ds;
  const BulkSolid& solid = config_.Solid;
  // Time consolidation strengthens the yield locus's cohesion with the logarithm of the hold time.
  const double timeGain = 1 + solid.TimeGain * std::log1p(holdSeconds_ / solid.TimeSeconds);
  const double u = config_.UnconsolidatedShare;
  if (ds > 0 && config_.WallLid) {
    // Elastic rise, then sliding at the wall's strength under the present load.
    shearing_ = true;
    strength_ = SteadyTorque();
    torque_ = std::min(torque_ + config_.ShearStiffness * ds, strength_);
    yielding_ = torque_ >= strength_;
  } else if (ds > 0) {
    if (!shearing_) {
      shearing_ = true;
      yielding_ = false;
      slip_ = 0;
      if (preShearLoad_ > 0 && load_ < 0.97 * preShearLoad_) {
        // Over-consolidated: the peak lies on the yield locus of the pre-shear consolidation.
        double tauPre = 0;
        const BulkSolid::Locus locus = solid.SteadyStateLocus(StressOf(preShearLoad_), tauPre);
        const double tau = locus.Cohesion * timeGain + locus.TanPhi * StressOf(load_);
        strength_ = TorqueOf(tau) * (u + (1 - u) * consolidation_);
      } else {
        if (preShearLoad_ <= 0 || std::fabs(load_ - preShearLoad_) > 0.03 * std::max(load_, 1.0)) {
          preShearLoad_ = load_;
          consolidation_ = 0;
        }
        strength_ = SteadyTorque();
      }
      holdSeconds_ = 0;
    }
    if (!yielding_) {
      torque_ = std::min(torque_ + config_.ShearStiffness * ds, strength_);
      yielding_ = torque_ >= strength_;
    } else {
      consolidation_ += (1 - consolidation_) * (1 - std::exp(-ds / config_.ConsolidationCounts));
      const double ss = SteadyTorque();
      strength_ = ss + (strength_ - ss) * std::exp(-ds / config_.SofteningCounts);
      torque_ = strength_;
      if (solid.StickSlip > 0) {
        // Saw-tooth: the torque builds elastically past the strength, then the shear zone slips.
        const double a = solid.StickSlip;
        slip_ += config_.ShearStiffness * ds / std::max(2 * a * strength_, 1.0);
        if (slip_ >= 1) slip_ = 0;
        torque_ = strength_ * (1 - a + 2 * a * slip_);
      }
      // Sheared to steady state at a lower load: the sample is now consolidated at this load.
      if (load_ < 0.97 * preShearLoad_ && std::fabs(strength_ - ss) <= 0.005 * std::max(ss, 1.0)) {
        preShearLoad_ = load_;
      }
    }
  } else if (ds < 0) {
    shearing_ = false;
    yielding_ = false;
    torque_ = std::max(torque_ + config_.ShearStiffness * ds, -0.02 * std::fabs(strength_));
  } else {
    shearing_ = false;
    if (load_ > 10) holdSeconds_ += dt;
  }
}

void SampleModel::Step(double seconds) {
  if (seconds <= 0) return;
  UpdateCell();
  StepAxial(seconds);
  StepShear(seconds);
}
