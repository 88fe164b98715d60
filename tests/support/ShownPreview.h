#pragma once
// The report preview window on the screen once its run has made all pages (the printer's
// state 2: the pages can be read), for tests and tours that look at or use it.
#include <QApplication>
#include <QWidget>

#include "output/RbPrinter.h"
#include "preview/RbStandardPreview.h"

inline TRbStandardPreview* ShownPreviewWithPages() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* preview = dynamic_cast<TRbStandardPreview*>(widget);
    if (preview && preview->isVisible() && preview->PreviewedPrinter() && preview->PreviewedPrinter()->State() == 2)
      return preview;
  }
  return nullptr;
}
