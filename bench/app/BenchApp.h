#pragma once
// The one application object of the app benchmarks, offscreen, made by whichever benchmark runs
// first.
#include <cstdlib>
#include <memory>

#include "Application.h"

inline TApplication& BenchApp() {
  static int argc = 1;
  static char name[] = "bench_app";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<TApplication> app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return std::make_unique<TApplication>(argc, argv);
  }();
  return *app;
}
