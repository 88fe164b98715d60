#pragma once
// Instructions of one measured action, for the figures that must not move with the machine's
// load. Under valgrind's callgrind started with --collect-atstart=no (bench/open-instructions.sh),
// Counted(name, f) collects the instructions of f alone and writes them to a dump of their own
// whose trigger reads "Client Request: name"; outside callgrind it only runs f.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define SARNIX_BENCH_CALLGRIND 1
#endif

template <typename F>
void Counted(const char* name, F&& f) {
#ifdef SARNIX_BENCH_CALLGRIND
  if (RUNNING_ON_VALGRIND) {
    CALLGRIND_TOGGLE_COLLECT;
    f();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(name);
    return;
  }
#else
  (void)name;
#endif
  f();
}
