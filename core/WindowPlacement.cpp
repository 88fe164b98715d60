/*
 * Converts a window placement to and from a fixed 24-byte image and keeps that image as one binary
 * registry value per window name. Both directions select the root key and open the placement key
 * before touching the value. Reading turns registry exceptions into a log line and a cleared Found
 * flag, whereas writing lets them reach the caller. The overloads without a registry argument
 * build one and forward to the others.
 */
#include "WindowPlacement.h"

namespace {

void PutInt32(std::uint8_t* at, std::int32_t value) {
  // Shifting an unsigned copy gives the same byte order on every host and keeps negatives intact:
  // -2 is stored as FE FF FF FF.
  auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t GetInt32(const std::uint8_t* at) {
  std::uint32_t bits = 0;
  // Each byte is widened to unsigned before the shift, so a top byte of 80 or more never shifts
  // into the sign bit of an int.
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

void Report(const TRegistryLog& log, const std::string& line) {
  if (log) log(line);
}

}  // namespace

std::array<std::uint8_t, kPlacementSize> PlacementToBytes(const ToolWindowPlacement& placement) {
  std::array<std::uint8_t, kPlacementSize> bytes{};
  PutInt32(&bytes[0], placement.DockNumber);
  PutInt32(&bytes[4], placement.RowOrLeft);
  PutInt32(&bytes[8], placement.PosOrTop);
  PutInt32(&bytes[12], placement.Width);
  PutInt32(&bytes[16], placement.Height);
  bytes[20] = placement.Visible;
  bytes[21] = placement.Found;
  bytes[22] = placement.Reserved[0];
  bytes[23] = placement.Reserved[1];
  return bytes;
}

ToolWindowPlacement PlacementFromBytes(const std::array<std::uint8_t, kPlacementSize>& bytes) {
  ToolWindowPlacement placement;
  placement.DockNumber = GetInt32(&bytes[0]);
  placement.RowOrLeft = GetInt32(&bytes[4]);
  placement.PosOrTop = GetInt32(&bytes[8]);
  placement.Width = GetInt32(&bytes[12]);
  placement.Height = GetInt32(&bytes[16]);
  placement.Visible = bytes[20];
  placement.Found = bytes[21];
  placement.Reserved = {bytes[22], bytes[23]};
  return placement;
}

void ReadWindowPlacement(const std::string& name, ToolWindowPlacement& placement, TRegistry& registry,
                         const TRegistryLog& log) {
  // Cleared first, so that each early return below already reports a missing placement.
  placement.Found = 0;
  try {
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKey(kPlacementKey, true)) {
      Report(log, "Window placement of " + name + ": the registry key cannot be opened; default layout used");
      return;
    }
    TRegDataInfo info;
    // An absent value is no error and returns without a log line, unlike a malformed one.
    if (!registry.GetDataInfo(name, info)) return;
    if (info.RegData != rdBinary || info.DataSize != kPlacementSize) {
      Report(log, "Window placement of " + name + " is malformed (" + std::to_string(info.DataSize) +
                      (info.RegData == rdBinary ? " bytes" : " bytes, not binary") + "); default layout used");
      return;
    }
    // Reading into a local buffer keeps the caller's fields intact if the read raises halfway.
    std::array<std::uint8_t, kPlacementSize> bytes{};
    registry.ReadBinaryData(name, bytes.data(), kPlacementSize);
    placement = PlacementFromBytes(bytes);
    // Byte 21 holds whatever Found was when the placement was written, possibly 0, so the decoded
    // flag is overwritten here.
    placement.Found = 1;
  } catch (const Exception& e) {
    placement.Found = 0;
    Report(log, "Window placement of " + name + " cannot be read: " + e.Message() + "; default layout used");
  }
}

void ReadWindowPlacement(const std::string& name, ToolWindowPlacement& placement, const TRegistryLog& log) {
  TRegistry registry(DefaultRegistryFiles(), log);
  ReadWindowPlacement(name, placement, registry, log);
}

void WriteWindowPlacement(const std::string& windowName, const ToolWindowPlacement& placement, TRegistry& registry) {
  registry.SetRootKey(HKEY_CURRENT_USER);
  if (!registry.OpenKey(kPlacementKey, true))
    throw ERegistryException("Failed to open registry key '" + std::string(kPlacementKey) + "'");
  auto bytes = PlacementToBytes(placement);
  registry.WriteBinaryData(windowName, bytes.data(), kPlacementSize);
}

void WriteWindowPlacement(const std::string& windowName, const ToolWindowPlacement& placement) {
  TRegistry registry;
  WriteWindowPlacement(windowName, placement, registry);
}
