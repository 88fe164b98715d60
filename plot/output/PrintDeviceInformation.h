#pragma once
// The paper questions of the plot's printing answered by a print device: its settings
// record's paper code and orientation; selecting the current printer again by its index.
#include "PrintDevice.h"
#include "PrinterInformation.h"

class TPrintDeviceInformation : public TPrinterInformation {
public:
  explicit TPrintDeviceInformation(TPrintDevice& device) : device_(device) {}
  std::optional<int> PaperCode() override;
  void SelectCurrentPrinter() override;
  bool Landscape() override;

private:
  TPrintDevice& device_;
};
