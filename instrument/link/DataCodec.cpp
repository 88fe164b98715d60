/*
 * Turns the hexadecimal fields of a data frame into physical readings with the calibration scales
 * and host offsets, and turns speeds and load set-points back into raw words. The fields of a
 * frame depend on each other: the bellows value corrects the load, the load steers the lid
 * position, and the axial count decides whether the next frame gets a lid position at all. The
 * codec keeps references to the calibration and the offsets, which must outlive it, and it writes
 * to both while decoding and encoding.
 */
#include "DataCodec.h"

#include <cmath>
#include <cstdlib>

#include "Accessories.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HexCodec.h"
#include "NumberHelpers.h"
#include "ProgramState.h"

namespace {

// Rounds to a whole number through the value's decimal text (the program-wide rounding).
double RoundToWhole(double value) { return RoundToDecimals(0, value); }

// Through the run-time's formatting: the program's settings, never the C locale, give the separator.
std::string Fixed2(float v) { return FloatToStrF(v, ffFixed, 15, 2); }

// The four characters of a 1-based payload field.
std::string_view Field(std::string_view payload, std::size_t first, std::size_t width) {
  // Positions count from 1 as in the frame layout: first 31 with width 6 takes indexes 30 to 35,
  // the last six payload digits.
  return payload.substr(first - 1, width);
}

}  // namespace

TroughFactors SelectedTroughFactors() {
  const TrofRec& trough = Troughs[TroughIndex];
  return {trough.Depth, trough.TravelFactor};
}

DataCodec::DataCodec(Scratchpad& calibration, HostOffsets& offsets, InstrumentLogSink log)
    : cal_(calibration), host_(offsets), log_(std::move(log)) {}

bool DataCodec::DecodeDataFrame(std::string_view payload, InstrumentReading& target) {
  // Checking all 36 digits before the first write means the hex fallbacks cannot arise inside an
  // accepted frame: a field that reads 65535 really was sent as FFFF.
  if (payload.size() < kDataFramePayloadLength || !IsHexText(payload.substr(0, kDataFramePayloadLength))) {
    ++droppedFrames_;
    return false;
  }
  // Characters 9 to 12 feed both the bellows correction and the lid position. The load needs the
  // correction and the lid position needs the load, so these three steps must keep their order.
  target.BellCorrection = DecodeBell(Field(payload, 9, 4));
  target.AxialLoad = DecodeAxialLoad(Field(payload, 1, 4), target.BellCorrection);
  target.AxialDistance = DecodeLVDT(Field(payload, 9, 4), target.AxialLoad);
  target.TorsionalLoad = DecodeTorque(Field(payload, 5, 4));
  target.TorsionalDistance = DecodeTorsionalDistance(Field(payload, 31, 6));
  target.Temperature = DecodeTemperature(Field(payload, 13, 4));
  target.Humidity = DecodeHumidity(Field(payload, 17, 4));
  target.AxialDistADC = DecodeAxialDistADC(Field(payload, 27, 4));
  target.ButtonCount = DecodeButtonCount(Field(payload, 21, 6));
  return true;
}

float DataCodec::DecodeBell(std::string_view hex) const {
  const float raw = HexToWord(hex);
  return raw * cal_.BellScale + host_.BellOff;
}

float DataCodec::DecodeAxialLoad(std::string_view hex, float bellCorrection) const {
  const float raw = HexToWord(hex);
  // The correction is in raw counts, so it is subtracted before scaling; EncodeLoadSetpoint undoes
  // the same steps in reverse.
  const float net = raw - bellCorrection;
  return net * cal_.ALoadScale + host_.ALoadOff;
}

// Returns 65535 while the lid position is unknown, which includes the first frame decoded with
// fresh HostOffsets.
float DataCodec::DecodeLVDT(std::string_view hex, float axialLoad) {
  // The previous frame's axial position count decides whether the lid position is known.
  if (!host_.AxialDistValid) return 65535.0f;
  const float raw = HexToWord(hex);
  float d = raw * cal_.LVDTScale + cal_.LVDTOff;
  const float depth = Trough().Depth;
  if (host_.ALoadOff != 0 && axialLoad >= 100.0f && d > depth) {
    // Under load the lid cannot sit above the trough's depth: the offset has drifted.
    const float found = d;
    // The excess moves into the shared calibration and so affects later frames too. With depth
    // 19.05, a position of 19.55 and LVDTOff 2.00, the offset becomes 1.50 and the recomputed
    // position about 19.05.
    cal_.LVDTOff = cal_.LVDTOff - (d - depth);
    if (log_)
      log_("Load " + Fixed2(axialLoad) + "g found at " + Fixed2(found) + "mm. " + "LVDTOff adjusted to " +
           Fixed2(cal_.LVDTOff));
    d = raw * cal_.LVDTScale + cal_.LVDTOff;
  }
  return d;
}

float DataCodec::DecodeTorque(std::string_view hex) const {
  const float raw = HexToWord(hex);
  return raw * cal_.TorqueScale + host_.TorqueOff;
}

float DataCodec::DecodeTorsionalDistance(std::string_view hex) const {
  std::int64_t count = HexToInt(hex.substr(0, 6));
  // The -1 for unreadable text must become 0 before the sign test, because -1 also has bit 23 set.
  if (count < 0) count = 0;
  // Six digits form a 24-bit two's complement number: FFFFFF is 16777215 and becomes -1.
  if (count & 0x800000) count -= 16777216;
  const float inverse = 1.0f / cal_.TorsionCountScale;
  // The offset is in revolutions, so it is added before the travel factor. Count 500 with scale
  // 1000, no offset and factor 398.98 gives 199.49.
  const float revolutions = static_cast<float>(count) * inverse + host_.TorsionOffset;
  return revolutions * Trough().TravelFactor;
}

float DataCodec::DecodeTemperature(std::string_view hex) const {
  const std::uint16_t raw = HexToWord(hex);
  // A word of FFFF bypasses the scaling and the cubic and yields a fixed reading.
  if (raw == 65535) return 575.0f;
  const float t = static_cast<float>(raw) * cal_.TempScale + cal_.TempOff;
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 8.0052986653e-7f * t3 + 0.00073526583725f * t2 + 2.3875948566f * t - 246.91123951f;
}

float DataCodec::DecodeHumidity(std::string_view hex) const {
  const std::uint16_t raw = HexToWord(hex);
  // Without this case a zero word with HumidOff 0 would give the cubic's constant term, about
  // -21.63.
  if (raw == 0) return 0.0f;
  const float h = static_cast<float>(raw) * cal_.HumidScale + cal_.HumidOff;
  const float h2 = h * h;
  const float h3 = h2 * h;
  return -1.9113526788f * h3 + 13.330930476f * h2 + 9.5582669969f * h - 21.629817211f;
}

float DataCodec::DecodeAxialDistADC(std::string_view hex) {
  const std::uint32_t raw = HexToWord(hex);
  // The sum is formed in 32 bits so it cannot overflow before the wrap: 65000 plus an offset of
  // 1000 gives 66000 and wraps to 465.
  const std::uint32_t v = (raw + host_.AxialOffset) % 65535u;
  host_.AxialDistValid = v > 100 && v < cal_.Switch;
  return static_cast<float>(v);
}

float DataCodec::DecodeButtonCount(std::string_view hex) const {
  // Six digits reach at most 16777215, which a float still holds exactly.
  const std::int64_t count = HexToInt(hex.substr(0, 6));
  return static_cast<float>(static_cast<std::uint32_t>(count));
}

std::string DataCodec::EncodeSpeed(float speed) const {
  const double n = std::trunc(RoundToWhole(static_cast<double>(speed) * 1000.0));
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // as well.
  if (!(std::fabs(n) <= 65535.0)) throw ERangeError("Range check error");
  const std::int64_t count = static_cast<std::int64_t>(n);
  // A speed of 1.5 gives 1500, sent as 05DC; -1.5 gives 65536 - 1500 = 64036, sent as FA24.
  const std::uint32_t word = count >= 0 ? static_cast<std::uint32_t>(count) : 65536u - static_cast<std::uint32_t>(-count);
  return WordToHex(static_cast<std::uint16_t>(word & 0xFFFF));
}

std::string DataCodec::EncodeLoadSetpoint(float load, const InstrumentReading& current) {
  // Inverse of DecodeAxialLoad: a load of 500 with no offset, scale 0.1 and correction 200 gives
  // 5200, sent as 1450.
  const float x = (load - host_.ALoadOff) / cal_.ALoadScale + current.BellCorrection;
  const double n = std::trunc(RoundToWhole(static_cast<double>(x)));
  if (!(n >= 0.0 && n <= 65535.0)) throw ERangeError("Range check error");
  // Recorded only after the range check, so a refused set-point leaves the earlier value in place.
  host_.LoadCmdBell = current.BellCorrection;
  return WordToHex(static_cast<std::uint16_t>(n));
}

bool IsDataFramePacket(std::string_view packet) {
  return packet.size() == kDataFrameLength && packet[0] == kDataFrameKind && IsHexText(packet.substr(1));
}

std::uint16_t DataFrameStatusWord(std::string_view packet) {
  // A packet that is too short gives 65535, the same value HexToWord returns for unreadable
  // digits.
  return packet.size() >= kDataFrameLength ? HexToWord(packet.substr(1 + kDataFramePayloadLength, 4)) : 65535;
}
