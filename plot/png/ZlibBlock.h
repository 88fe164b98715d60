#pragma once
// Whole-buffer inflation and deflation through the system zlib, used for compressed text
// chunks. Both return false (with zlib's message in `error`) when zlib reports an error.
#include <cstdint>
#include <string>

namespace zlibblock {
bool Inflate(const std::uint8_t* data, std::size_t size, std::string& out, std::string& error);
bool Deflate(const std::uint8_t* data, std::size_t size, int level, std::string& out, std::string& error);
}  // namespace zlibblock
