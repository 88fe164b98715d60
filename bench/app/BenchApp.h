#pragma once
// The one application object of the app benchmarks, offscreen unless QT_QPA_PLATFORM names
// another platform (xcb under Xvfb, as on a desktop), made by whichever benchmark runs first. What the benchmarks keep from run to run (data modules, forms, folders) is handed to
// KeepForTheRun; bench_app's main ends those, newest first, and then the application object,
// before the program's static objects (Qt's among them) go.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"

inline std::unique_ptr<TApplication>& BenchAppObject() {
  static std::unique_ptr<TApplication> app;
  return app;
}

inline std::vector<std::function<void()>>& BenchAppEndings() {
  static std::vector<std::function<void()>> endings;
  return endings;
}

// The platform bench_app was started with (QT_QPA_PLATFORM as its caller set it), read before
// anything sets it: the benchmarks and the start-up children run on it, offscreen when none was
// set.
inline const std::string& CallersPlatform() {
  static const std::string platform = [] {
    const char* set = std::getenv("QT_QPA_PLATFORM");
    return std::string(set && *set ? set : "offscreen");
  }();
  return platform;
}
inline const std::string& kCallersPlatformRead = CallersPlatform();

inline TApplication& BenchApp() {
  static int argc = 1;
  static char name[] = "bench_app";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<TApplication>& app = BenchAppObject();
  if (!app) {
    setenv("QT_QPA_PLATFORM", CallersPlatform().c_str(), 1);
    app = std::make_unique<TApplication>(argc, argv);
  }
  return *app;
}

// `object`, kept until the end of the run and ended there before the application object.
template <typename T>
T& KeepForTheRun(std::unique_ptr<T> object) {
  T* kept = object.release();
  BenchAppEndings().push_back([kept] { delete kept; });
  return *kept;
}

// bench_app started as a start-up child (see StartUpBench.cpp): starts `which` ("program",
// "window" or "empty") on the installed roots at `root` and reports its CPU time on `fd` once shown.
int RunStartUpChild(const std::string& which, const std::string& root, int fd);

// bench_app started as a first-Open child (see OpenOnTheWindowBench.cpp): one Open of a data set
// of `rows` readings in a new session; reports its figures and the reference's on `fd`.
int RunFirstOpenChild(int fd, int rows);

// Ends what the benchmarks kept, newest first, then the application object.
inline void EndBenchApp() {
  std::vector<std::function<void()>>& endings = BenchAppEndings();
  while (!endings.empty()) {
    std::function<void()> end = std::move(endings.back());
    endings.pop_back();
    end();
  }
  BenchAppObject().reset();
}
