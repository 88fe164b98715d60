# Writes the source that holds the time the program is built (its link): seconds since 1970,
# UTC, or SOURCE_DATE_EPOCH when the environment sets it (string(TIMESTAMP) honours it).
# Run as: cmake -DOUT=<file> -P WriteBuildTime.cmake
string(TIMESTAMP seconds "%s" UTC)
file(WRITE "${OUT}.tmp" "// Written by WriteBuildTime.cmake at each build of the program.\n#include \"BuildTime.h\"\n\nstd::int64_t ProgramBuildTime() { return ${seconds}; }\n")
file(RENAME "${OUT}.tmp" "${OUT}")
