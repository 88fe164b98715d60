#pragma once
// What the plot asks of the current printer. The print device grows this interface; tests
// use a fake.
#include <optional>

class QPrinter;

class TPrinterInformation {
public:
  virtual ~TPrinterInformation();
  // The paper-size code of the printer's current settings; nullopt when it has none.
  virtual std::optional<int> PaperCode() = 0;
  // Selects the current printer again (its settings are read afresh).
  virtual void SelectCurrentPrinter() = 0;
  virtual bool Landscape() = 0;
};

// The printer behind a QPrinter, or the system's default printer when none is given.
class TQtPrinterInformation : public TPrinterInformation {
public:
  explicit TQtPrinterInformation(QPrinter* printer = nullptr) : printer_(printer) {}
  std::optional<int> PaperCode() override;
  void SelectCurrentPrinter() override;
  bool Landscape() override;

private:
  QPrinter* printer_;
};
