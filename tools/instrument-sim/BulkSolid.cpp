#include "BulkSolid.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
double Rad(double deg) { return deg * kPi / 180; }

}  // namespace

std::vector<std::string> BulkSolid::Names() { return {"free-flowing", "cohesive", "very-cohesive", "stick-slip"}; }

bool BulkSolid::Named(const std::string& name, BulkSolid& solid) {
  BulkSolid s;
  s.Name = name;
  if (name == "free-flowing") {
    // A dry sand or granulated product.
    s.Ffc1 = 11;
    s.FfcExponent = 0.08;
    s.PhiEDeg = 36;
    s.Density1 = 1450;
    s.Compressibility = 0.015;
    s.TimeGain = 0.01;
    s.WallPhiDeg = 16;
    s.WallAdhesion = 0;
  } else if (name == "cohesive") {
    // A fine limestone or flour-like powder (the defaults).
  } else if (name == "very-cohesive") {
    // A very fine, moist or fatty powder.
    s.Ffc1 = 1.55;
    s.FfcExponent = 0.08;
    s.PhiEDeg = 52;
    s.Density1 = 520;
    s.Compressibility = 0.1;
    s.TimeGain = 0.25;
    s.WallPhiDeg = 25;
    s.WallAdhesion = 0.25;
  } else if (name == "stick-slip") {
    // A coarse, easy flowing solid that shears in a saw-tooth.
    s.Ffc1 = 5;
    s.FfcExponent = 0.1;
    s.PhiEDeg = 38;
    s.Density1 = 1100;
    s.Compressibility = 0.03;
    s.TimeGain = 0.05;
    s.WallPhiDeg = 18;
    s.WallAdhesion = 0.02;
    s.StickSlip = 0.12;
  } else {
    return false;
  }
  solid = s;
  return true;
}

double BulkSolid::Ffc(double sigma1) const {
  return std::max(1.05, Ffc1 * std::pow(std::max(sigma1, 1e-3), FfcExponent));
}

double BulkSolid::Density(double sigma) const {
  return Density1 * std::pow(std::max(sigma, FillStress), Compressibility);
}

BulkSolid::Locus BulkSolid::YieldLocus(double sigma1) const {
  const double se = std::sin(Rad(PhiEDeg));
  const double ffc = Ffc(sigma1);
  double s = ((1 + se) - 2 * ffc * se) / ((1 + se) - 2 * ffc);
  s = std::clamp(s, 0.05, se - 1e-6);
  const double cosPhi = std::sqrt(1 - s * s);
  const double sigmaM = sigma1 / (1 + se);
  Locus l;
  l.Sigma1 = sigma1;
  l.SigmaC = sigma1 / ffc;
  l.TanPhi = s / cosPhi;
  l.Cohesion = sigmaM * (se - s) / cosPhi;
  return l;
}

BulkSolid::Locus BulkSolid::SteadyStateLocus(double sigma, double& tauSteady) const {
  // The pre-shear point is where the yield locus touches the steady-state circle:
  // sigma = sigmaM (1 - sin PhiE sin phi); phi depends on sigma1, so iterate.
  const double se = std::sin(Rad(PhiEDeg));
  double sigma1 = sigma * (1 + se);
  Locus l;
  for (int i = 0; i < 20; ++i) {
    l = YieldLocus(sigma1);
    const double s = l.TanPhi / std::sqrt(1 + l.TanPhi * l.TanPhi);
    const double next = sigma / (1 - se * s) * (1 + se);
    if (std::fabs(next - sigma1) < 1e-9 * std::max(sigma1, 1.0)) break;
    sigma1 = next;
  }
  l = YieldLocus(sigma1);
  tauSteady = l.Cohesion + l.TanPhi * sigma;
  return l;
}

double BulkSolid::WallShear(double sigma) const { return WallAdhesion + std::tan(Rad(WallPhiDeg)) * sigma; }
