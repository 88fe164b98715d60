#pragma once
#include <string>

// Conversion of stored base values to the display units chosen by the user, by the entry of
// the measurement-unit table (7 normal stress, 8 shear stress, 10 density, ...). Values are
// converted only for plots, labels and reports; everything stored stays in base units.
class DisplayUnits {
public:
  virtual ~DisplayUnits() = default;
  // Converted and rounded to the entry's display places (as the unit table shows values).
  virtual double ToDisplay(int unitEntry, double baseValue) const = 0;
  // Converted in double precision, not rounded: for values rounded afterwards.
  virtual double ToDisplayUnrounded(int unitEntry, double baseValue) const { return ToDisplay(unitEntry, baseValue); }
  virtual int DisplayPlaces(int unitEntry) const = 0;
  // The unit's caption, such as "kPa" (empty where a unit has none).
  virtual std::string Caption(int) const { return {}; }
};

// Unit entries the analysis converts through.
inline constexpr int kUnitInputStress = 6;
inline constexpr int kUnitNormalStress = 7;
inline constexpr int kUnitShearStress = 8;
inline constexpr int kUnitDensity = 10;

// Base units shown as they are (the default choice of every unit), with `places` decimals.
class BaseDisplayUnits : public DisplayUnits {
public:
  explicit BaseDisplayUnits(int places = 3) : places_(places) {}
  double ToDisplay(int, double baseValue) const override { return baseValue; }
  int DisplayPlaces(int) const override { return places_; }

private:
  int places_;
};
