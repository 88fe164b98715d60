/*
 * Turns the group and permission facts of a device file into advice for the operator, or an empty
 * string when there is none to give. A serial port's path goes straight through facts to advice.
 * The USB search first builds the converter's device file path from sysfs attributes, then takes
 * the same way, and stops at the first converter that yields advice.
 */
#include "DeviceAccess.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

std::string DeviceAccessAdvice(const DeviceAccessFacts& f) {
  if (f.mayUse) return {};
  if (f.group.empty() || !f.groupMayUse)
    return "Only its owner may open " + f.path +
           ". The package's device rule lets the group plugdev open the instrument's USB converter;"
           " reinstall the package or reconnect the converter, or ask the administrator.";
  // Reached only when the process may not use the device, so being listed here means this login
  // does not carry the group yet.
  if (f.listedInGroup)
    return AccountText(f) + " was added to the group \"" + f.group + "\", which may open " + f.path +
           ", after this login: log out and in again, then connect.";
  return AccountText(f) + " is not in the group \"" + f.group + "\", which may open " + f.path +
         ". Ask the administrator to add it (" + AddToGroupCommand(f) + "), then log out and in again.";
}

DeviceAccessFacts ReadDeviceAccessFacts(const std::string& path) { return ReadGroupAccessFacts(path, kReadWriteUse); }

std::string DeviceAccessProblem(const std::string& path) { return DeviceAccessAdvice(ReadDeviceAccessFacts(path)); }

std::string UsbConverterAccessProblem(const std::string& sysDevices, const std::string& devBusUsb) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With ec a missing or unreadable directory ends the loop instead of throwing, and the result is
  // empty.
  for (fs::directory_iterator it(sysDevices, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path device = it->path();
    // An entry without these files gives empty lines and is skipped like a foreign device.
    if (FirstLine(device / "idVendor") != "0403" || FirstLine(device / "idProduct") != "6001") continue;
    const std::string bus = FirstLine(device / "busnum"), number = FirstLine(device / "devnum");
    if (bus.empty() || number.empty()) continue;
    char node[64];
    // Bus 1 and device 12 give "/001/012", the zero-padded layout of /dev/bus/usb.
    std::snprintf(node, sizeof node, "/%03d/%03d", std::atoi(bus.c_str()), std::atoi(number.c_str()));
    const std::string advice = DeviceAccessProblem(devBusUsb + node);
    if (!advice.empty()) return advice;
  }
  return {};
}
