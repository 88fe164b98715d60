#pragma once
// Decoding of the instrument's data frames into readings, and the encoders of the speed and
// load set-point commands.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "InstrumentLog.h"
#include "InstrumentReading.h"
#include "Scratchpad.h"

// Offsets the host applies on top of the instrument's calibration. All start at 0 / false; the
// homing and start finding set them and a test reset clears them.
struct HostOffsets {
  float ALoadOff = 0;
  float TorqueOff = 0;
  float BellOff = 0;
  std::uint16_t AxialOffset = 0;
  float TorsionOffset = 0;
  // The last axial position count lay strictly between 100 and Switch.
  bool AxialDistValid = false;
  // BellCorrection of the current reading when the last load set-point was encoded.
  float LoadCmdBell = 0;
};

// A trough's factors: the highest lid position accepted under load (mm) and the factor from the
// scaled torsion count to millimetres along the trough.
struct TroughFactors {
  float Depth = 19.05f;
  float TravelFactor = 398.98f;
};

// The factors of the selected trough (TroughIndex, read at every call).
TroughFactors SelectedTroughFactors();

// A data frame on the link: the byte 0x80, 36 payload digits, 4 status-word digits.
constexpr std::size_t kDataFramePayloadLength = 36;
constexpr std::size_t kDataFrameLength = 41;
constexpr char kDataFrameKind = static_cast<char>(0x80);

class DataCodec {
public:
  DataCodec(Scratchpad& calibration, HostOffsets& offsets, InstrumentLogSink log = {});

  // The codec follows the selected trough unless a fixed trough is set (dump tools, tests).
  void SetTrough(const TroughFactors& trough) { trough_ = trough; }
  void FollowSelectedTrough() { trough_.reset(); }
  TroughFactors Trough() const { return trough_ ? *trough_ : SelectedTroughFactors(); }
  void SetLog(InstrumentLogSink log) { log_ = std::move(log); }

  // Decodes a payload (at least 36 characters) into `target` in the fixed order: bellows,
  // load, lid position, torque, torsional travel, temperature, humidity, axial position count,
  // button count. Later steps read fields of `target` that earlier steps wrote, as the packet
  // handler decodes into the current reading. A payload that is short or holds a character
  // that is not hexadecimal is dropped: `target` and the state stay as they were, the drop is
  // counted and the result is false.
  bool DecodeDataFrame(std::string_view payload, InstrumentReading& target);
  std::uint64_t DroppedFrames() const { return droppedFrames_; }

  // Per-quantity decoders; each takes its own hex characters.
  float DecodeBell(std::string_view hex) const;
  float DecodeAxialLoad(std::string_view hex, float bellCorrection) const;
  // May adjust LVDTOff when the lid sits below the trough's depth under load (logged).
  float DecodeLVDT(std::string_view hex, float axialLoad);
  float DecodeTorque(std::string_view hex) const;
  float DecodeTorsionalDistance(std::string_view hex) const;
  float DecodeTemperature(std::string_view hex) const;
  float DecodeHumidity(std::string_view hex) const;
  // Sets AxialDistValid.
  float DecodeAxialDistADC(std::string_view hex);
  float DecodeButtonCount(std::string_view hex) const;

  // A speed in thousandths as 4 hex digits (16-bit two's complement). Raises ERangeError when
  // the count does not fit.
  std::string EncodeSpeed(float speed) const;
  // A load set-point in grams as the raw load count including the current bellows correction;
  // sets LoadCmdBell. Raises ERangeError outside 0..65535.
  std::string EncodeLoadSetpoint(float load, const InstrumentReading& current);

private:
  Scratchpad& cal_;
  HostOffsets& host_;
  InstrumentLogSink log_;
  std::optional<TroughFactors> trough_;
  std::uint64_t droppedFrames_ = 0;
};

// True for a packet that is a well-formed data frame: 41 characters, the kind byte 0x80 and 40
// hexadecimal digits.
bool IsDataFramePacket(std::string_view packet);
// The status word of a data frame packet (its last four digits).
std::uint16_t DataFrameStatusWord(std::string_view packet);
