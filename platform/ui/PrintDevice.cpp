#include "PrintDevice.h"

namespace {
std::unique_ptr<TPrintDevice>& Slot() {
  static std::unique_ptr<TPrintDevice> device;
  return device;
}
}  // namespace

TPrintDevice* ProcessPrinter() { return Slot().get(); }

std::unique_ptr<TPrintDevice> SetProcessPrinter(std::unique_ptr<TPrintDevice> device) {
  std::unique_ptr<TPrintDevice> previous = std::move(Slot());
  Slot() = std::move(device);
  return previous;
}
