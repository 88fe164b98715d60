#pragma once
// The one Qt application of bench_plot: a QApplication (the demo control is a widget), on the
// offscreen platform unless another is asked for.
#include <QApplication>
#include <cstdlib>

inline void EnsureBenchApplication() {
  static int argc = 1;
  static char name[] = "bench_plot";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QApplication(argc, argv);
  }();
  (void)app;
}
