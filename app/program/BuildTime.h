#pragma once
// When the program was built, in seconds since 1970 (UTC): a source written at each build of the
// program (not of the tests), so the about box shows the build's time even for a copied file.
#include <cstdint>

std::int64_t ProgramBuildTime();
