#pragma once
// In-process FTDI converters for tests and demonstrations. Each device has a serial number, a
// receive queue and an optional peer (an instrument that takes the host's bytes and sends its
// own as time passes). Any call can be made to fail with a chosen status, and a write can be cut
// short, so every failure path of a port can be reached.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "FtdiDriver.h"

class VirtualFtdiDriver final : public FtdiDriver {
public:
  enum class Call { ListDevices, OpenEx, SetEventNotification, SetDataCharacteristics, SetBaudRate, GetStatus,
                    Read, Write, Close };
  // Takes the host's bytes; returns the instrument's bytes sent during `ms` of its time.
  struct Peer {
    std::function<void(std::string_view)> OnHostBytes;
    std::function<std::string(std::int64_t ms)> Advance;
  };
  struct LineSettings {
    UCHAR WordLength = 0, StopBits = 0, Parity = 0;
    DWORD Baud = 0;
  };

  VirtualFtdiDriver() = default;
  ~VirtualFtdiDriver() override;

  // Attaches a converter (listed in the order attached); a known serial is attached again.
  void AddDevice(const std::string& serial);
  // Detaches it: it is no longer listed, and calls on its open handle fail with FT_IO_ERROR.
  void RemoveDevice(const std::string& serial);
  void SetPeer(const std::string& serial, Peer peer);

  // Bytes arrive from the instrument (only while the device is open; otherwise they are lost
  // as on the wire). Sets the receive event.
  void Receive(const std::string& serial, std::string_view bytes);
  // Advances every open device's peer by `ms` and receives what it sent.
  void RunPeers(std::int64_t ms);
  // Runs the peers on the real clock from a thread of their own, every `stepMs`.
  void StartRealTimePeers(std::int64_t stepMs = 5);
  void StopRealTimePeers();

  // The next `times` calls of `call` return `status` without doing anything.
  void FailNext(Call call, FT_STATUS status, int times = 1);
  // The next write accepts only `bytes` bytes and reports FT_OK.
  void ShortWriteNext(DWORD bytes);

  // Observation.
  bool IsOpen(const std::string& serial) const;
  std::string Written(const std::string& serial) const;  // everything the host wrote
  void ClearWritten(const std::string& serial);
  DWORD QueueLength(const std::string& serial) const;
  LineSettings Settings(const std::string& serial) const;
  int CallCount(Call call) const;

  FT_STATUS FT_ListDevices(void* arg1, void* arg2, DWORD flags) override;
  FT_STATUS FT_OpenEx(const void* arg, DWORD flags, FT_HANDLE* handle) override;
  FT_STATUS FT_SetEventNotification(FT_HANDLE handle, DWORD mask, FtEvent* event) override;
  FT_STATUS FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits, UCHAR parity) override;
  FT_STATUS FT_SetBaudRate(FT_HANDLE handle, DWORD baud) override;
  FT_STATUS FT_GetStatus(FT_HANDLE handle, DWORD* rxBytes, DWORD* txBytes, DWORD* eventStatus) override;
  FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD count, DWORD* returned) override;
  FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* written) override;
  FT_STATUS FT_Close(FT_HANDLE handle) override;

private:
  struct Device {
    std::string serial;
    bool attached = true;
    FT_HANDLE handle = 0;  // 0 while closed
    std::string queue;
    std::string written;
    FtEvent* event = nullptr;
    DWORD eventMask = 0;
    LineSettings settings;
    Peer peer;
  };
  // Counts the call and answers an injected failure; FT_OK when none is pending.
  FT_STATUS Enter(Call call);
  Device* ByHandle(FT_HANDLE handle);
  Device* BySerial(const std::string& serial);
  const Device* BySerial(const std::string& serial) const;

  mutable std::mutex mutex_;
  std::mutex peerMutex_;  // peers are not thread-safe; one call at a time
  std::deque<Device> devices_;  // stable addresses
  std::map<Call, std::vector<FT_STATUS>> failures_;
  std::map<Call, int> counts_;
  DWORD shortWrite_ = 0;
  bool shortWritePending_ = false;
  FT_HANDLE nextHandle_ = 1;
  std::atomic<bool> stopPeers_{false};
  std::thread peerThread_;
};
