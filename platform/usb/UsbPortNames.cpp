/*
 * Finds the COM number the system stored for a converter by building the registry key from its
 * serial number and parsing the PortName value there.
 */
#include "UsbPortNames.h"

#include <charconv>

std::string UsbDeviceParametersKey(const std::string& serial) {
  return "\\SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS\\VID_0403+PID_6001+" + serial + "A\\0000\\Device Parameters\\";
}

int USBSerialToComNumber(const std::string& serial) { return USBSerialToComNumber(serial, DefaultRegistryFiles()); }

int USBSerialToComNumber(const std::string& serial, const TRegistryFiles& files) {
  try {
    TRegistry reg(files);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    const std::string key = UsbDeviceParametersKey(serial);
    // The order matters: ReadString is reached only with the key open and the value present.
    if (!reg.KeyExists(key) || !reg.OpenKeyReadOnly(key) || !reg.ValueExists("PortName")) return 0;
    const std::string name = reg.ReadString("PortName");
    // "COM" alone has no number to parse.
    if (name.size() <= 3) return 0;
    // A value that is not "COM" and a number names no COM port the program can use.
    int n = 0;
    const char* first = name.data() + 3;
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, n);
    // The number must fill the rest of the value: "COM12" gives 12, while "COM7x" or a number too
    // large for an int gives 0.
    if (ec != std::errc() || end != last) return 0;
    return n;
  } catch (const ERegistryException&) {
    // A registry error looks to the caller like a missing entry.
    return 0;
  }
}
