#include "SampleModel.h"

#include <algorithm>
#include <cmath>

SampleModel::SampleModel(const SampleConfig& config) : config_(config), lidMm_(config.StartLidMm) {
  atSwitch_ = lidMm_ >= config_.HomeSwitchMm;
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

// Surface of the sample after the largest load so far (plastic compression).
double SampleModel::SurfaceUnderLoad() const {
  return config_.SurfaceMm - config_.CompressionMm * std::log1p(maxLoad_ / config_.RefLoadGrams);
}

double SampleModel::SteadyTorque() const {
  if (config_.WallFriction > 0) return config_.WallAdhesion + config_.WallFriction * load_;
  const bool consolidatedHere = preShearLoad_ > 0 && std::fabs(load_ - preShearLoad_) <= 0.03 * std::max(load_, 1.0);
  const double q = consolidatedHere ? consolidation_ : 0.0;
  const double u = config_.UnconsolidatedShare;
  return config_.SteadyFriction * load_ * (u + (1 - u) * q);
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
          const double z = config_.SurfaceMm - config_.CompressionMm * std::log1p(mid / config_.RefLoadGrams) - e * mid;
          (z > lidMm_ ? lo : hi) = mid;
        }
        load_ = maxLoad_ = 0.5 * (lo + hi);
      }
    }
  }
  if (lidMm_ >= config_.HomeSwitchMm) atSwitch_ = true;
  if (lidMm_ < config_.HomeSwitchMm - config_.SwitchHysteresisMm) atSwitch_ = false;
  axialMoving_ = std::fabs(lidMm_ - before) > 1e-6 * std::max(dt, 1e-3);
}

void SampleModel::StepShear(double dt) {
  const double ds = torsionSpeed_ * config_.TorsionCountScale / 3600.0 * dt;
  torsionCount_ += ds;
  const double timeGain = 1 + config_.TimeGain * (1 - std::exp(-holdSeconds_ / config_.TimeGainSeconds));
  if (ds > 0 && config_.WallFriction > 0) {
    // Elastic rise, then sliding at the wall's strength under the present load.
    shearing_ = true;
    strength_ = SteadyTorque();
    torque_ = std::min(torque_ + config_.ShearStiffness * ds, strength_);
    yielding_ = torque_ >= strength_;
  } else if (ds > 0) {
    if (!shearing_) {
      shearing_ = true;
      yielding_ = false;
      if (preShearLoad_ > 0 && load_ < 0.97 * preShearLoad_) {
        // Over-consolidated: the yield locus of the pre-shear gives a peak above steady state.
        const double pre = config_.SteadyFriction * preShearLoad_ *
                           (config_.UnconsolidatedShare + (1 - config_.UnconsolidatedShare) * consolidation_);
        const double a = config_.CohesionShare;
        strength_ = pre * (a + (1 - a) * load_ / preShearLoad_) * timeGain;
      } else {
        if (preShearLoad_ <= 0 || std::fabs(load_ - preShearLoad_) > 0.03 * std::max(load_, 1.0)) {
          preShearLoad_ = load_;
          consolidation_ = 0;
        }
        strength_ = SteadyTorque() * timeGain;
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
  StepAxial(seconds);
  StepShear(seconds);
}
