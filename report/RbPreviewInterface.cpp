/*
 * Holds one unowned pointer, null at first; whoever installs a preview must withdraw it before
 * destroying it.
 */
#include "RbPreviewInterface.h"

namespace {
TRbPreviewInterface* currentPreview = nullptr;
}

TRbPreviewInterface* PreviewInterface() { return currentPreview; }

TRbPreviewInterface* SetPreviewInterface(TRbPreviewInterface* preview) {
  TRbPreviewInterface* previous = currentPreview;
  currentPreview = preview;
  return previous;
}
