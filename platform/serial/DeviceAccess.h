#pragma once
// Why this user may not open a serial port or the instrument's USB converter, in words an
// operator can act on: which group may open the device and whether the account is in it. A
// device file belongs to a group (dialout for serial ports; plugdev for the converter once the
// package's udev rule is in place) and only its members may open it; an account added to the
// group counts from its next login.
#include <string>

#include "GroupAccess.h"

// What is known about one device file and the calling process (mayUse: it may read and write it).
using DeviceAccessFacts = GroupAccessFacts;

// The advice for `facts`: empty when the device may be opened.
std::string DeviceAccessAdvice(const DeviceAccessFacts& facts);

// The facts of a device file for this process; mayUse stays true when the file does not
// exist (nothing to advise then).
DeviceAccessFacts ReadDeviceAccessFacts(const std::string& path);

// The advice for the serial port device file `path` (empty when it may be opened or is absent).
std::string DeviceAccessProblem(const std::string& path);

// The advice for the first attached FTDI converter of the instrument (vendor 0403, product
// 6001) this user may not open, found through /sys/bus/usb/devices (its device file under
// /dev/bus/usb); empty when every attached one may be opened or none is attached.
std::string UsbConverterAccessProblem(const std::string& sysDevices = "/sys/bus/usb/devices",
                                      const std::string& devBusUsb = "/dev/bus/usb");
