#pragma once
// The interchangeable accessories: lids that press on the sample and troughs that hold it,
// each in a 6-inch and a 5-inch size, and the conversions that depend on the selected ones
// (LidIndex and TroughIndex of the program state, read at every call).
#include <array>
#include <cstdint>
#include <string>

#include "Exceptions.h"

struct LidRec {
  std::string PartNo;
  std::string Description;
  float Area;           // contact area, mm²
  float LidVolume;      // mm³ the lid adds to the sample volume (0 for wall friction lids)
  float LidFillVolume;  // mm³ counted only for the fill density (0 for wall friction lids)
  std::uint8_t Size;    // 0 = 6 inch, 1 = 5 inch
  std::uint8_t WallFriction;  // 1 = wall friction lid, 0 = vane lid
};

struct TrofRec {
  std::string PartNo;
  std::string Description;
  float Depth;         // mm; the highest lid position accepted under load
  float Area;          // sample area, mm²
  float Volume;        // sample volume, mm³
  float ExtraVolume;   // mm³ added to the sample volume in the density computations
  float TorqueFactor;  // torsion reading -> shear stress in mN/m²
  float TravelFactor;  // mm of torsional travel per trough revolution
};

// A constant table indexed Low..High; any other index raises ERangeError.
template <typename T, int Low, int High>
class AccessoryTable {
public:
  static constexpr int kLow = Low;
  static constexpr int kHigh = High;
  static constexpr int kCount = High - Low + 1;

  const T& operator[](int index) const {
    if (index < Low || index > High)
      throw ERangeError("Accessory index " + std::to_string(index) + " out of range " + std::to_string(Low) +
                        ".." + std::to_string(High));
    return items[static_cast<std::size_t>(index - Low)];
  }

  std::array<T, kCount> items;
};

extern const AccessoryTable<LidRec, 1, 8> Lids;
extern const AccessoryTable<TrofRec, 1, 2> Troughs;

// Load in grams -> normal stress in the base unit of UnitTypes[7] (kPa), rounded to its base
// places, through the selected lid's area. Needs BuildUnitTypes; raises ERangeError for a
// LidIndex outside 1..8.
float LoadToStress(float load);
// Normal stress in kPa -> load in the base unit of UnitTypes[5] (g), rounded to its base places.
float StressToLoad(float stress);
// Torsion reading -> shear stress in the base unit of UnitTypes[8] (kPa), rounded to its base
// places, through the selected trough's torque factor; ERangeError for a TroughIndex outside 1..2.
float TorqueToStress(float torque);
