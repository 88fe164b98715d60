#pragma once
// FTDI converters through libftdi1 (vendor 0x0403, product 0x6001). libftdi keeps no
// host-side queue and signals nothing, so each open device has a poller thread that reads the
// chip continuously into a queue and sets the receive event; FT_GetStatus and FT_Read then work
// on that queue. All libftdi calls of one device run on its one context under its lock.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "FtdiDriver.h"

class LibFtdiDriver final : public FtdiDriver {
public:
  LibFtdiDriver();
  ~LibFtdiDriver() override;  // closes what is still open

  FT_STATUS FT_ListDevices(void* arg1, void* arg2, DWORD flags) override;
  FT_STATUS FT_OpenEx(const void* arg, DWORD flags, FT_HANDLE* handle) override;
  FT_STATUS FT_SetEventNotification(FT_HANDLE handle, DWORD mask, FtEvent* event) override;
  FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity) override;
  FT_STATUS FT_SetBaudRate(FT_HANDLE handle, DWORD baud) override;
  FT_STATUS FT_GetStatus(FT_HANDLE handle, DWORD* rxBytes, DWORD* txBytes, DWORD* eventStatus) override;
  FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD count, DWORD* returned) override;
  FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* written) override;
  FT_STATUS FT_Close(FT_HANDLE handle) override;

  struct Device;

private:
  std::shared_ptr<Device> Find(FT_HANDLE handle);
  // The serial numbers of the attached converters in bus order; false when USB is unusable.
  bool ListSerials(std::vector<std::string>& serials);

  std::mutex mutex_;
  std::map<FT_HANDLE, std::shared_ptr<Device>> devices_;
  FT_HANDLE nextHandle_ = 1;
};
