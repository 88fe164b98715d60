/*
 * Turns physical values into the raw counts and the text of a data frame. CountsFromPhysical
 * undoes the calibration, directly for the linear fields and by solving a cubic for temperature
 * and humidity. EncodeDataFrame then puts the payload digits between the start byte and the status
 * word.
 */
#include "FrameEncoder.h"

#include <algorithm>
#include <cmath>

#include "HexCodec.h"

namespace {

// The negated test sends NaN to 0 along with negative values; 12.5 rounds to 13.
std::uint16_t ClampWord(double v) {
  if (!(v > 0)) return 0;
  if (v > 65535) return 65535;
  return static_cast<std::uint16_t>(std::lround(v));
}

double TemperatureCubic(double t) {
  return 8.0052986653e-7 * t * t * t + 0.00073526583725 * t * t + 2.3875948566 * t - 246.91123951;
}
double HumidityCubic(double h) {
  return -1.9113526788 * h * h * h + 13.330930476 * h * h + 9.5582669969 * h - 21.629817211;
}

// Solves cubic(x) = target for x near `guess` (both cubics rise over the sensors' range).
template <class F>
double Solve(F cubic, double target, double guess) {
  // Newton's method with a slope measured over 2e-4. The callers' guesses lie within the sensors'
  // range: 100 decodes to about 0 C and 2.0 to about 35.5 %RH.
  double x = guess;
  for (int i = 0; i < 50; ++i) {
    const double f = cubic(x) - target;
    const double slope = (cubic(x + 1e-4) - cubic(x - 1e-4)) / 2e-4;
    if (slope == 0) break;
    const double step = f / slope;
    x -= step;
    if (std::fabs(step) < 1e-9) break;
  }
  return x;
}

std::string Hex6(std::uint32_t v) {
  return ByteToHex(static_cast<std::uint8_t>((v >> 16) & 0xFF)) + WordToHex(static_cast<std::uint16_t>(v & 0xFFFF));
}

}  // namespace

std::string EncodePayload(const FrameCounts& c) {
  std::string p;
  p.reserve(36);
  p += WordToHex(c.AxialLoad);
  p += WordToHex(c.Torque);
  p += WordToHex(c.Lvdt);
  p += WordToHex(c.Temperature);
  p += WordToHex(c.Humidity);
  p += Hex6(c.ButtonCount & 0xFFFFFF);
  p += WordToHex(c.AxialPosition);
  // The mask keeps the low 24 bits of the two's complement, so -1 goes out as FFFFFF.
  p += Hex6(static_cast<std::uint32_t>(c.TorsionCount) & 0xFFFFFF);
  return p;
}

// 1 + 36 + 4 + 1 = 42 bytes.
std::string EncodeDataFrame(const FrameCounts& counts, std::uint16_t statusWord) {
  return std::string(1, '\x80') + EncodePayload(counts) + WordToHex(statusWord) + "\r";
}

double BellowsCounts(std::uint16_t lvdt, const Scratchpad& cal) {
  return static_cast<double>(lvdt) * static_cast<double>(cal.BellScale);
}

std::uint16_t TemperatureCount(double celsius, const Scratchpad& cal) {
  const double t = Solve(TemperatureCubic, celsius, 100.0);
  return ClampWord((t - cal.TempOff) / cal.TempScale);
}

std::uint16_t HumidityCount(double percent, const Scratchpad& cal) {
  const double h = Solve(HumidityCubic, percent, 2.0);
  return ClampWord((h - cal.HumidOff) / cal.HumidScale);
}

FrameCounts CountsFromPhysical(const PhysicalReading& r, const Scratchpad& cal, const BridgeZeros& zeros,
                               bool environment) {
  FrameCounts c;
  // The LVDT count comes first, because the load field adds the bellows share of this rounded
  // count.
  c.Lvdt = ClampWord((r.LidMm - cal.LVDTOff) / cal.LVDTScale);
  c.AxialLoad = ClampWord(r.LoadGrams / cal.ALoadScale + BellowsCounts(c.Lvdt, cal) + zeros.LoadZeroCount);
  c.Torque = ClampWord(zeros.TorqueZeroCount + r.TorqueUnits / cal.TorqueScale);
  if (environment) {
    c.Temperature = TemperatureCount(r.TemperatureC, cal);
    c.Humidity = HumidityCount(r.HumidityPercent, cal);
  }
  c.ButtonCount = r.ButtonCount & 0xFFFFFF;
  c.AxialPosition = r.AxialPosition;
  // Limits the value to the signed 24-bit range; beyond it the mask in EncodePayload would flip
  // the sign.
  c.TorsionCount = std::clamp(r.TorsionCount, -8388608, 8388607);
  return c;
}
