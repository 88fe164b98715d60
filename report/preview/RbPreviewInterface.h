#pragma once
// How a printer opens a preview window for its pages. Unless another interface is installed,
// the process-wide one is the standard preview window's (RbStandardPreview.h).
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

// The process-wide preview interface (not owned): the installed one, else the standard
// preview window's.
TRbPreviewInterface* PreviewInterface();
// Installs an interface (none goes back to the standard window's); returns the one installed
// before (none when it was the standard window's).
TRbPreviewInterface* SetPreviewInterface(TRbPreviewInterface* preview);
