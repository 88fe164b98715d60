#pragma once
// The instrument's 256-byte parameter block: model, serial number, versions, calibration date
// and the calibration constants of its sensors. The member initialisers are the defaults that
// stand until a block has been read.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct Scratchpad {
  std::uint16_t Param16 = 15;
  std::uint16_t Param24 = 256;
  std::uint16_t Param26 = 65280;
  std::uint16_t Param28 = 256;
  std::uint16_t Param30 = 65280;
  float Param32 = 251.9685f;
  float TorsionCountScale = 432000.0f;
  float Param40 = 50.0f;
  float Param44 = 50.0f;
  std::uint16_t Param48 = 5000;
  std::uint16_t Param50 = 10000;
  float Param52 = -0.01f;
  std::uint16_t Param56 = 10;
  std::uint16_t Param58 = 1000;
  std::uint16_t Param60 = 20;
  std::uint16_t Param62 = 700;
  std::string FWVer = "01.00.00";
  std::string ElVer = "2998 V03";
  std::string Param80 = "P107";
  std::string MVer = "1";
  std::string ModelID = "RZN0001";
  std::string Date144 = "20090814";
  std::string SerialNo = "00001000";
  std::string CalDate = "20090814";
  std::string Date168 = "20090814";
  float ALoadScale = 0.16226493f;
  float TorqueScale = -0.2483687f;
  float TempScale = -0.00094731426f;
  float TempOff = 152.53311f;
  float HumidScale = 3.718177e-05f;
  float HumidOff = 1.2232555f;
  float BellScale = 0.0051445724f;
  float LVDTScale = -0.00060185982f;
  float LVDTOff = 34.437603f;
  std::uint16_t Switch = 58624;
  std::uint8_t Checksum = 0;
};

// Sets every field to its default.
void SetScratchpadDefaults(Scratchpad& pad);

enum class ScratchpadFieldType : std::uint16_t { sfSingle = 4, sfByte = 17, sfWord = 18, sfText = 256 };

struct ScratchpadLayoutEntry {
  const char* Name;
  ScratchpadFieldType Type;
  std::uint16_t Offset;  // byte offset in the block
  std::uint16_t Length;  // bytes
};

constexpr std::size_t kScratchpadBytes = 256;
constexpr std::size_t kScratchpadHexDigits = 2 * kScratchpadBytes;
constexpr std::size_t kScratchpadLayoutCount = 36;

// The 36 entries in ascending offset order; entry i (1-based) is element i - 1.
std::span<const ScratchpadLayoutEntry, kScratchpadLayoutCount> ScratchpadLayout();

// Decodes the block (512 hex digits) into `pad`, entries 36 down to 1. When the block's own
// checksum (byte 255) does not match the first 510 digits, only `Checksum` is changed and the
// result is false.
bool DecodeScratchpad(std::string_view block, Scratchpad& pad);

// Encodes `pad` into the 512 hex digits of a block, bytes the layout does not cover from
// `filler` (0 when empty), with a correct block checksum in byte 255 (pad.Checksum is ignored).
std::string EncodeScratchpad(const Scratchpad& pad, std::span<const std::uint8_t> filler = {});
