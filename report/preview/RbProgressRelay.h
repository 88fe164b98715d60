#pragma once
// A progress target that hands the printer's progress and pages-ready calls to functions, so
// a widget can receive them without being a progress target itself.
#include <functional>

#include "output/RbPrinter.h"

class TRbProgressRelay : public TRbProgressTarget {
public:
  void ProgressMessage(int percent) override {
    if (OnProgress) OnProgress(percent);
  }
  void PagesReadyMessage(int pages) override {
    if (OnPagesReady) OnPagesReady(pages);
  }
  std::function<void(int)> OnProgress;
  std::function<void(int)> OnPagesReady;
};
