/*
 * Exposes the embedded image as a view over static bytes, so callers free nothing.
 */
#include "ProgramLogo.h"

namespace {

constexpr unsigned char kLogoPng[] = {
#include "ProgramLogoPng.inc"
};

}  // namespace

std::string_view ProgramLogoPng() { return {reinterpret_cast<const char*>(kLogoPng), sizeof kLogoPng}; }
