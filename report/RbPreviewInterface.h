#pragma once
// How a printer opens a preview window for its pages. The standard preview window installs
// its interface process-wide; without one, a printer shows no preview.
class QWidget;
class TRbPrinter;

class TRbPreviewInterface {
public:
  virtual ~TRbPreviewInterface() = default;
  // A preview window for the printer shown non-modally, or none.
  virtual QWidget* OpenPreview(TRbPrinter&) { return nullptr; }
  // A preview window shown modally (returns when it has closed), or none.
  virtual QWidget* OpenModalPreview(TRbPrinter&) { return nullptr; }
};

// The process-wide preview interface (not owned), or none.
TRbPreviewInterface* PreviewInterface();
// Installs (none removes) the process-wide preview interface; returns the previous one.
TRbPreviewInterface* SetPreviewInterface(TRbPreviewInterface* preview);
