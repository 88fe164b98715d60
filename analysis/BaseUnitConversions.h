#pragma once
// The few fixed conversions between base units and SI units the design formulas need.
namespace analysis_detail {

inline constexpr double kGravity = 9.80665;  // m/s2

inline double MetresToMillimetres(double metres) { return metres * 1000.0; }
inline double MillimetresToMetres(double millimetres) { return millimetres / 1000.0; }
inline double PascalsToKilopascals(double pascals) { return pascals / 1000.0; }

inline constexpr double kPi = 3.14159265358979323846;
inline double DegToRad(double degrees) { return degrees * kPi / 180.0; }
inline double RadToDeg(double radians) { return radians * 180.0 / kPi; }

}  // namespace analysis_detail
