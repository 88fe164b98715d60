/*
 * Keeps one replaceable interface pointer for the process and falls back to a standard instance,
 * built on the first request that needs it.
 */
#include "RbPreviewInterface.h"

#include "RbStandardPreview.h"

namespace {
TRbPreviewInterface* installedPreview = nullptr;
}

TRbPreviewInterface* PreviewInterface() {
  static TRbStandardPreviewInterface standardPreview;
  return installedPreview ? installedPreview : &standardPreview;
}

TRbPreviewInterface* SetPreviewInterface(TRbPreviewInterface* preview) {
  TRbPreviewInterface* previous = installedPreview;
  installedPreview = preview;
  return previous;
}
