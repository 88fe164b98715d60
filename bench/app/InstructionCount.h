#pragma once
// Instructions of one measured action, for the figures that must not move with the machine's
// load. Under valgrind's callgrind started with --instr-atstart=no (bench/open-instructions.sh),
// Counted(name, f) instruments the program while f runs, counts the instructions of every thread
// from its start to its end and writes them to a dump of their own whose trigger reads
// "Client Request: name"; outside callgrind it only runs f.
//
// Every thread: Qt's raster engine hands parts of large fills and conversions to its thread pool,
// and those threads' work is part of the paint. (callgrind's collection toggle acts on the thread
// that calls it alone, so an action counted by toggling it leaves the pool's work out.)
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define SARNIX_BENCH_CALLGRIND 1
#endif

template <typename F>
void Counted(const char* name, F&& f) {
#ifdef SARNIX_BENCH_CALLGRIND
  if (RUNNING_ON_VALGRIND) {
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    f();
    CALLGRIND_DUMP_STATS_AT(name);
    CALLGRIND_STOP_INSTRUMENTATION;
    return;
  }
#else
  (void)name;
#endif
  f();
}
