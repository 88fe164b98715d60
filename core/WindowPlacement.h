#pragma once
// Window placements: one 24-byte binary registry value per window, named after the window's
// component name, under the per-user key "\Software\Vantorq Engineering\Sarnix".
#include <array>
#include <cstdint>
#include <string>

#include "Registry.h"

inline constexpr const char* kPlacementKey = "\\Software\\Vantorq Engineering\\Sarnix";
inline constexpr int kPlacementSize = 24;

// Stored little-endian in field order. For a tool window RowOrLeft and PosOrTop are its dock
// row and position in the row, for the main window its left and top edge.
struct ToolWindowPlacement {
  std::int32_t DockNumber = 0;  // tag of the window's dock (its default dock when it floats); 0 for the main window
  std::int32_t RowOrLeft = 0;
  std::int32_t PosOrTop = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint8_t Visible = 0;
  std::uint8_t Found = 0;  // set by the reader: 1 when the value exists
  std::array<std::uint8_t, 2> Reserved{};

  bool operator==(const ToolWindowPlacement&) const = default;
};

std::array<std::uint8_t, kPlacementSize> PlacementToBytes(const ToolWindowPlacement& placement);
ToolWindowPlacement PlacementFromBytes(const std::array<std::uint8_t, kPlacementSize>& bytes);

// Reads the value named `name` (the key is created when missing). When it exists with exactly
// 24 binary bytes, they fill placement and Found becomes 1. Otherwise Found becomes 0 and the
// other fields stay as they were; a value of the wrong size or type, or a registry that
// cannot be read, is logged and treated as missing, so the default layout applies.
void ReadWindowPlacement(const std::string& name, ToolWindowPlacement& placement, TRegistry& registry,
                         const TRegistryLog& log = {});
// As above with the default per-user registry.
void ReadWindowPlacement(const std::string& name, ToolWindowPlacement& placement, const TRegistryLog& log = {});

// Writes the 24 bytes under the window's component name. Raises ERegistryException when the
// registry cannot be written.
void WriteWindowPlacement(const std::string& windowName, const ToolWindowPlacement& placement, TRegistry& registry);
void WriteWindowPlacement(const std::string& windowName, const ToolWindowPlacement& placement);
