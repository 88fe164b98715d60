/*
 * Both questions read the device's settings record afresh; if that read fails, there is no paper
 * code and the page counts as portrait.
 */
#include "PrintDeviceInformation.h"

std::optional<int> TPrintDeviceInformation::PaperCode() {
  TPrintDeviceMode mode;
  if (!device_.GetDeviceMode(mode)) return std::nullopt;
  return mode.PaperSize;
}

void TPrintDeviceInformation::SelectCurrentPrinter() {
  device_.SetPrinterIndex(device_.PrinterIndex());
}

bool TPrintDeviceInformation::Landscape() {
  TPrintDeviceMode mode;
  return device_.GetDeviceMode(mode) && mode.Orientation == DMORIENT_LANDSCAPE;
}
