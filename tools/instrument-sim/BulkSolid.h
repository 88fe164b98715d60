#pragma once
// The simulated bulk solid: one material model, in stresses, that every test type reads.
//
// - Flow function: ffc(sigma1) = Ffc1 * (sigma1 / 1 kPa)^FfcExponent (rising for a cohesive
//   powder), with a constant effective angle of internal friction PhiE.
// - Linearised yield locus of a consolidation: the steady-state Mohr circle of sigma1 touches
//   the effective yield locus (through the origin, angle PhiE) and the yield locus; the yield
//   locus also touches the unconfined circle of sigmaC = sigma1 / ffc. Together these fix the
//   angle of internal friction phi and the cohesion:
//     sin(phi) = ((1 + sin PhiE) - 2 ffc sin PhiE) / ((1 + sin PhiE) - 2 ffc),
//     c = sigmaM (sin PhiE - sin phi) / cos phi,  sigmaM = sigma1 / (1 + sin PhiE).
// - Time consolidation: the cohesion grows by 1 + TimeGain ln(1 + t / TimeSeconds).
// - Compressibility: rho(sigma) = Density1 * (sigma / 1 kPa)^Compressibility, sigma at least
//   FillStress (the loose fill).
// - Wall yield locus: tau_w = WallAdhesion + tan(PhiX) sigma_w.
#include <string>
#include <vector>

struct BulkSolid {
  std::string Name = "cohesive";
  double Ffc1 = 2.6;             // flow function at sigma1 = 1 kPa
  double FfcExponent = 0.15;     // ffc grows as sigma1^FfcExponent
  double PhiEDeg = 42;           // effective angle of internal friction
  double Density1 = 820;         // kg/m3 at 1 kPa
  double Compressibility = 0.06; // rho ~ sigma^Compressibility
  double FillStress = 0.05;      // kPa: the loose fill's own weight
  double TimeGain = 0.12;        // cohesion gain per e-fold of (1 + t / TimeSeconds)
  double TimeSeconds = 60;
  double WallPhiDeg = 20;        // wall friction angle of the wall lid
  double WallAdhesion = 0.08;    // kPa
  double StickSlip = 0;          // saw-tooth amplitude while yielding, share of the strength

  // The named materials: "free-flowing", "cohesive", "very-cohesive", "stick-slip".
  static std::vector<std::string> Names();
  // False when `name` is none of them.
  static bool Named(const std::string& name, BulkSolid& solid);

  double Ffc(double sigma1) const;
  double Density(double sigma) const;  // kg/m3
  // The linearised yield locus of a sample consolidated to sigma1 (kPa): tau = c + tan(phi) sigma.
  struct Locus {
    double Sigma1 = 0, SigmaC = 0, TanPhi = 0, Cohesion = 0;
  };
  Locus YieldLocus(double sigma1) const;
  // The consolidation that a steady-state shear under `sigma` (kPa) reaches: its locus and the
  // steady-state shear stress on it.
  Locus SteadyStateLocus(double sigma, double& tauSteady) const;
  double WallShear(double sigma) const;  // kPa
};
