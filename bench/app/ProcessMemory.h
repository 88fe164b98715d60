#pragma once
// The memory the benchmark's own process holds, for figures of what a step adds and keeps.
#include <malloc.h>

#include <cstdio>

// The heap the program holds in use (allocated and not freed), in bytes.
inline double HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks) + static_cast<double>(m.hblkhd);
}

// The resident memory of the process (VmRSS), in bytes; 0 where it cannot be read.
inline double ResidentBytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1) break;
  std::fclose(status);
  return kb * 1024;
}
