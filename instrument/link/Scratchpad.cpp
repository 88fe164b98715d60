/*
 * Converts the parameter block between hex digits and a Scratchpad, driven by one table of
 * offsets, lengths and types. For each table entry FieldAt supplies a pointer to the matching
 * member, and Store or Put converts according to the entry's type. Decoding takes the checksum
 * entry first, so a bad block is refused before other members change; encoding writes the checksum
 * last, over the digits already produced.
 */
#include "Scratchpad.h"

#include <array>
#include <variant>

#include "HexCodec.h"

namespace {

using T = ScratchpadFieldType;

// The order here must equal the order of pointers in FieldAt, because both are addressed by the
// same index. The checksum must stay last: DecodeScratchpad and EncodeScratchpad treat the last
// entry as such. Gaps between entries, for example bytes 0 to 15, belong to no field and come from
// the filler when encoding.
constexpr std::array<ScratchpadLayoutEntry, kScratchpadLayoutCount> kLayout{{
    {"Param16", T::sfWord, 16, 2},          {"Param24", T::sfWord, 24, 2},
    {"Param26", T::sfWord, 26, 2},          {"Param28", T::sfWord, 28, 2},
    {"Param30", T::sfWord, 30, 2},          {"Param32", T::sfSingle, 32, 4},
    {"TorsionCountScale", T::sfSingle, 36, 4}, {"Param40", T::sfSingle, 40, 4},
    {"Param44", T::sfSingle, 44, 4},        {"Param48", T::sfWord, 48, 2},
    {"Param50", T::sfWord, 50, 2},          {"Param52", T::sfSingle, 52, 4},
    {"Param56", T::sfWord, 56, 2},          {"Param58", T::sfWord, 58, 2},
    {"Param60", T::sfWord, 60, 2},          {"Param62", T::sfWord, 62, 2},
    {"FWVer", T::sfText, 64, 8},            {"ElVer", T::sfText, 72, 8},
    {"Param80", T::sfText, 80, 8},          {"MVer", T::sfText, 88, 8},
    {"ModelID", T::sfText, 128, 16},        {"Date144", T::sfText, 144, 8},
    {"SerialNo", T::sfText, 152, 8},        {"CalDate", T::sfText, 160, 8},
    {"Date168", T::sfText, 168, 8},         {"ALoadScale", T::sfSingle, 176, 4},
    {"TorqueScale", T::sfSingle, 180, 4},   {"TempScale", T::sfSingle, 184, 4},
    {"TempOff", T::sfSingle, 188, 4},       {"HumidScale", T::sfSingle, 192, 4},
    {"HumidOff", T::sfSingle, 196, 4},      {"BellScale", T::sfSingle, 200, 4},
    {"LVDTScale", T::sfSingle, 208, 4},     {"LVDTOff", T::sfSingle, 212, 4},
    {"Switch", T::sfWord, 216, 2},          {"Checksum", T::sfByte, 255, 1},
}};

using FieldRef = std::variant<std::uint8_t*, std::uint16_t*, float*, std::string*>;

// The field of `pad` that layout entry `index` (0-based) fills, in the table's order.
FieldRef FieldAt(Scratchpad& p, std::size_t index) {
  // Each pointer type must agree with the type of its table entry, or std::get in Store and Put
  // throws std::bad_variant_access.
  const std::array<FieldRef, kScratchpadLayoutCount> fields{
      &p.Param16, &p.Param24, &p.Param26, &p.Param28, &p.Param30, &p.Param32,
      &p.TorsionCountScale, &p.Param40, &p.Param44, &p.Param48, &p.Param50, &p.Param52,
      &p.Param56, &p.Param58, &p.Param60, &p.Param62, &p.FWVer, &p.ElVer,
      &p.Param80, &p.MVer, &p.ModelID, &p.Date144, &p.SerialNo, &p.CalDate,
      &p.Date168, &p.ALoadScale, &p.TorqueScale, &p.TempScale, &p.TempOff, &p.HumidScale,
      &p.HumidOff, &p.BellScale, &p.LVDTScale, &p.LVDTOff, &p.Switch, &p.Checksum};
  return fields[index];
}

void Store(const ScratchpadLayoutEntry& e, std::string_view digits, FieldRef field) {
  switch (e.Type) {
    case T::sfSingle: *std::get<float*>(field) = HexToSingle(digits); break;
    case T::sfByte: *std::get<std::uint8_t*>(field) = HexToByte(digits); break;
    case T::sfWord: *std::get<std::uint16_t*>(field) = HexToWord(digits); break;
    case T::sfText: *std::get<std::string*>(field) = HexToText(digits); break;
  }
}

// Writes one field into the raw bytes, high byte first for words: 5000 is 0x1388 and is stored as
// 0x13, 0x88.
void Put(std::array<std::uint8_t, kScratchpadBytes>& bytes, const ScratchpadLayoutEntry& e, FieldRef field) {
  switch (e.Type) {
    case T::sfSingle: {
      const std::string hex = SingleToHex(*std::get<float*>(field));
      // Two digits make one byte, so the bytes keep the order in which SingleToHex writes them.
      for (int i = 0; i < 4; ++i) bytes[e.Offset + i] = HexToByte(std::string_view(hex).substr(2 * i, 2));
      break;
    }
    case T::sfByte: bytes[e.Offset] = *std::get<std::uint8_t*>(field); break;
    case T::sfWord: {
      const std::uint16_t w = *std::get<std::uint16_t*>(field);
      bytes[e.Offset] = static_cast<std::uint8_t>(w >> 8);
      bytes[e.Offset + 1] = static_cast<std::uint8_t>(w & 0xFF);
      break;
    }
    case T::sfText: {
      // Short texts are filled with blanks, long ones cut to the field.
      const std::string& s = *std::get<std::string*>(field);
      for (std::size_t i = 0; i < e.Length; ++i)
        bytes[e.Offset + i] = i < s.size() ? static_cast<std::uint8_t>(s[i]) : ' ';
      break;
    }
  }
}

}  // namespace

void SetScratchpadDefaults(Scratchpad& pad) { pad = Scratchpad{}; }

std::span<const ScratchpadLayoutEntry, kScratchpadLayoutCount> ScratchpadLayout() { return kLayout; }

bool DecodeScratchpad(std::string_view block, Scratchpad& pad) {
  // Runs from the last entry down so that the checksum is compared in the first pass, while all
  // other members still hold their old values.
  for (std::size_t i = kScratchpadLayoutCount; i-- > 0;) {
    const ScratchpadLayoutEntry& e = kLayout[i];
    const std::size_t first = 2u * e.Offset;
    // A byte takes two digits, so offset 16 starts at digit 32. The size test is needed because
    // substr throws when the start lies beyond the end; a short block yields shortened or empty
    // digits instead.
    const std::string_view digits = first < block.size() ? block.substr(first, 2u * e.Length) : std::string_view();
    Store(e, digits, FieldAt(pad, i));
    if (i == kScratchpadLayoutCount - 1) {
      const std::uint8_t sum = TextChecksum(block.substr(0, std::min<std::size_t>(block.size(), 510)));
      if (!ChecksumOK(sum, pad.Checksum)) return false;
    }
  }
  return true;
}

std::string EncodeScratchpad(const Scratchpad& pad, std::span<const std::uint8_t> filler) {
  std::array<std::uint8_t, kScratchpadBytes> bytes{};
  for (std::size_t i = 0; i < bytes.size() && i < filler.size(); ++i) bytes[i] = filler[i];
  // FieldAt hands out pointers to mutable members, so it works on a copy and the caller's const
  // pad stays untouched.
  Scratchpad copy = pad;
  // Stops before the last entry, the checksum, which is computed below.
  for (std::size_t i = 0; i + 1 < kScratchpadLayoutCount; ++i) Put(bytes, kLayout[i], FieldAt(copy, i));
  std::string hex;
  hex.reserve(kScratchpadHexDigits);
  for (std::size_t i = 0; i + 1 < kScratchpadBytes; ++i) hex += ByteToHex(bytes[i]);
  const std::uint8_t sum = TextChecksum(hex);
  // The negated sum makes both add up to 0 modulo 256: a sum of 0x30 gives 0xD0.
  hex += ByteToHex(static_cast<std::uint8_t>(-sum & 0xFF));
  return hex;
}
