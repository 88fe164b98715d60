#pragma once
// One decoded instrument data frame. The field order is also the index order when the
// record is treated as an array of nine values.
#include <array>
#include <cstddef>

struct InstrumentReading {
  float AxialLoad = 0;          // grams
  float AxialDistance = 0;      // lid position, mm; 65535 while the raw position is not valid
  float TorsionalLoad = 0;      // torque as calibrated
  float TorsionalDistance = 0;  // mm along the trough
  float Temperature = 0;        // degrees Celsius
  float Humidity = 0;           // per cent relative humidity
  float AxialDistADC = 0;       // raw axial position count after the offset
  float BellCorrection = 0;     // bellows reading in load counts
  float ButtonCount = 0;        // manual-button presses reported by the instrument

  static constexpr std::size_t kCount = 9;
  float& operator[](std::size_t i) { return this->*Member(i); }
  float operator[](std::size_t i) const { return this->*Member(i); }

private:
  static float InstrumentReading::*Member(std::size_t i) {
    static constexpr std::array<float InstrumentReading::*, kCount> kMembers{
        &InstrumentReading::AxialLoad,     &InstrumentReading::AxialDistance,
        &InstrumentReading::TorsionalLoad, &InstrumentReading::TorsionalDistance,
        &InstrumentReading::Temperature,   &InstrumentReading::Humidity,
        &InstrumentReading::AxialDistADC,  &InstrumentReading::BellCorrection,
        &InstrumentReading::ButtonCount};
    return kMembers.at(i);
  }
};
