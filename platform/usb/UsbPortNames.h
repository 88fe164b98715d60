#pragma once
// Which COM number the system gave an FTDI converter: the "PortName" value ("COM<n>") of the
// converter's device parameters in the machine-scope registry store.
#include <string>

#include "Registry.h"

// Key of the device parameters of the converter with this serial number.
std::string UsbDeviceParametersKey(const std::string& serial);

// The COM number of the converter with this serial number; 0 when the key or the value is
// missing or the value after "COM" is not a number.
int USBSerialToComNumber(const std::string& serial);
int USBSerialToComNumber(const std::string& serial, const TRegistryFiles& files);
