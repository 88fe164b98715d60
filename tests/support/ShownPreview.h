#pragma once
// The report preview window on the screen once its run has made all pages (the printer's
// state 2: the pages can be read) and its report is idle again (a save from the preview runs
// the report once more), for tests and tours that look at or use it.
#include <QApplication>
#include <QWidget>

#include "layout/RbBandReport.h"
#include "output/RbPrinter.h"
#include "preview/RbStandardPreview.h"

inline TRbStandardPreview* ShownPreviewWithPages() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* preview = dynamic_cast<TRbStandardPreview*>(widget);
    if (!preview || !preview->isVisible() || !preview->PreviewedPrinter()) continue;
    const TRbPrinter& printer = *preview->PreviewedPrinter();
    const auto* report = dynamic_cast<const TCustomBandReport*>(printer.ReportWindow);
    if (printer.State() == 2 && (!report || report->Idle())) return preview;
  }
  return nullptr;
}
