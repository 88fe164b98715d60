#pragma once
// The instrument's side of the data frame: physical values turned into the raw counts the
// instrument sends, through the inverse of the host's calibration formulas.
#include <cstdint>
#include <string>

#include "Scratchpad.h"

// Raw counts of one data frame, in payload order.
struct FrameCounts {
  std::uint16_t AxialLoad = 0;
  std::uint16_t Torque = 0;
  std::uint16_t Lvdt = 0;  // lid position and bellows
  std::uint16_t Temperature = 0;
  std::uint16_t Humidity = 0;
  std::uint32_t ButtonCount = 0;  // 24 bits
  std::uint16_t AxialPosition = 0;
  std::int32_t TorsionCount = 0;  // 24-bit two's complement on the wire
};

// The 36 payload digits.
std::string EncodePayload(const FrameCounts& counts);
// A complete frame: 0x80, payload, status word, carriage return.
std::string EncodeDataFrame(const FrameCounts& counts, std::uint16_t statusWord);

// Physical values as the instrument measures them (before any host offset).
struct PhysicalReading {
  double LidMm = 30;           // lid position as the LVDT sees it
  double LoadGrams = 0;        // net axial load on the lid
  double TorqueUnits = 0;      // torque in the host's calibrated units
  double TemperatureC = 22;
  double HumidityPercent = 45;
  std::uint32_t ButtonCount = 0;
  std::uint16_t AxialPosition = 0;
  std::int32_t TorsionCount = 0;
};

// Zero points of the load and torque bridges: the counts at no load and no torque.
struct BridgeZeros {
  double LoadZeroCount = 2000;
  double TorqueZeroCount = 32768;
};

// Without `environment` the temperature and humidity counts are left 0 (they are costly to
// solve; a caller that keeps them fixed computes them once).
FrameCounts CountsFromPhysical(const PhysicalReading& reading, const Scratchpad& cal, const BridgeZeros& zeros,
                               bool environment = true);

// The bellows correction of an LVDT count, in load counts (BellScale x count).
double BellowsCounts(std::uint16_t lvdt, const Scratchpad& cal);

// Count of the temperature and humidity fields that decodes closest to the value.
std::uint16_t TemperatureCount(double celsius, const Scratchpad& cal);
std::uint16_t HumidityCount(double percent, const Scratchpad& cal);
