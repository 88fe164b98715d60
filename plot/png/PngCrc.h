#pragma once
// CRC-32 of the PNG format (reflected polynomial 0xEDB88320, preset to all ones, result
// complemented). Update runs on the uncomplemented register.
#include <cstddef>
#include <cstdint>

namespace pngcrc {
constexpr std::uint32_t Start = 0xFFFFFFFFu;
std::uint32_t Update(std::uint32_t crc, const void* data, std::size_t size);
inline std::uint32_t Finish(std::uint32_t crc) { return crc ^ 0xFFFFFFFFu; }
inline std::uint32_t Of(const void* data, std::size_t size) { return Finish(Update(Start, data, size)); }
}  // namespace pngcrc
