/*
 * Simulates FTDI converters in memory, with failures on request and a peer that plays the
 * instrument at the far end of the line. Host bytes go from FT_Write to the peer's OnHostBytes;
 * what the peer's Advance returns goes through Receive into the device's queue, sets the event and
 * is fetched by FT_Read. mutex_ guards the devices, counters and failures, while peerMutex_ lets
 * one peer callback run at a time. Callbacks run without mutex_, so they may call Receive.
 */
#include "VirtualFtdiDriver.h"

#include <algorithm>
#include <chrono>
#include <cstring>

// The peer thread works on this object, so it must end before the members go.
VirtualFtdiDriver::~VirtualFtdiDriver() { StopRealTimePeers(); }

void VirtualFtdiDriver::AddDevice(const std::string& serial) {
  std::lock_guard lock(mutex_);
  // A known serial is plugged in again rather than added twice, and keeps its peer, settings and
  // record of written bytes.
  if (Device* d = BySerial(serial)) {
    d->attached = true;
    return;
  }
  devices_.push_back(Device{});
  devices_.back().serial = serial;
}

void VirtualFtdiDriver::RemoveDevice(const std::string& serial) {
  std::lock_guard lock(mutex_);
  // The entry and its handle stay, so on an open port status, read and write give FT_IO_ERROR
  // instead of FT_INVALID_HANDLE, and FT_Close still works.
  if (Device* d = BySerial(serial)) d->attached = false;
}

void VirtualFtdiDriver::SetPeer(const std::string& serial, Peer peer) {
  // peerMutex_ keeps a peer from being replaced while its callback runs; scoped_lock takes both
  // mutexes without risk of deadlock.
  std::scoped_lock lock(peerMutex_, mutex_);
  if (Device* d = BySerial(serial)) d->peer = std::move(peer);
}

void VirtualFtdiDriver::Receive(const std::string& serial, std::string_view bytes) {
  std::lock_guard lock(mutex_);
  Device* d = BySerial(serial);
  // Bytes for an unknown, unplugged or closed device are dropped, not kept for the next open.
  if (!d || !d->attached || d->handle == 0 || bytes.empty()) return;
  d->queue.append(bytes);
  // Signalled under the lock: once the notification is switched off, the event is free to go.
  if ((d->eventMask & FT_EVENT_RXCHAR) && d->event) d->event->Set();
}

// Collects the peers under mutex_ but calls Advance after releasing it, because Receive locks
// mutex_ itself. peerMutex_ is held throughout, which keeps SetPeer out meanwhile.
void VirtualFtdiDriver::RunPeers(std::int64_t ms) {
  std::lock_guard peerLock(peerMutex_);
  std::vector<std::pair<std::string, Peer*>> peers;
  {
    std::lock_guard lock(mutex_);
    for (Device& d : devices_)
      if (d.attached && d.peer.Advance) peers.emplace_back(d.serial, &d.peer);
  }
  // The instrument keeps running while the port is closed; its bytes are then lost.
  for (auto& [serial, peer] : peers) Receive(serial, peer->Advance(ms));
}

void VirtualFtdiDriver::StartRealTimePeers(std::int64_t stepMs) {
  // An earlier thread has to be joined first: assigning to a std::thread that is still joinable
  // terminates the program.
  StopRealTimePeers();
  stopPeers_ = false;
  peerThread_ = std::thread([this, stepMs] {
    auto last = std::chrono::steady_clock::now();
    while (!stopPeers_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
      const auto now = std::chrono::steady_clock::now();
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
      if (ms <= 0) continue;
      // Moves on by the whole milliseconds counted, not to now, so fractions carry over. Two
      // rounds of 1.6 ms give 1 and then 2, 3 in all, where restarting from now would give 2.
      last += std::chrono::milliseconds(ms);
      RunPeers(ms);
    }
  });
}

void VirtualFtdiDriver::StopRealTimePeers() {
  stopPeers_ = true;
  // Waits for the sleep and the round in progress, so it can take a full step. A peer callback on
  // that thread must not call this, as the thread would join itself.
  if (peerThread_.joinable()) peerThread_.join();
}

void VirtualFtdiDriver::FailNext(Call call, FT_STATUS status, int times) {
  std::lock_guard lock(mutex_);
  // Failures queue up behind earlier ones for the same call: two of one status and then one of
  // another fail three calls in that order.
  for (int i = 0; i < times; ++i) failures_[call].push_back(status);
}

void VirtualFtdiDriver::ShortWriteNext(DWORD bytes) {
  std::lock_guard lock(mutex_);
  shortWrite_ = bytes;
  // The separate flag makes 0 a usable length, for a write that accepts nothing. A second request
  // before the next write replaces the first.
  shortWritePending_ = true;
}

bool VirtualFtdiDriver::IsOpen(const std::string& serial) const {
  std::lock_guard lock(mutex_);
  const Device* d = BySerial(serial);
  // The handle alone decides, so a device unplugged while open still counts as open.
  return d && d->handle != 0;
}

std::string VirtualFtdiDriver::Written(const std::string& serial) const {
  std::lock_guard lock(mutex_);
  const Device* d = BySerial(serial);
  // The record runs on across close and reopen until ClearWritten empties it.
  return d ? d->written : std::string();
}

void VirtualFtdiDriver::ClearWritten(const std::string& serial) {
  std::lock_guard lock(mutex_);
  if (Device* d = BySerial(serial)) d->written.clear();
}

DWORD VirtualFtdiDriver::QueueLength(const std::string& serial) const {
  std::lock_guard lock(mutex_);
  const Device* d = BySerial(serial);
  return d ? static_cast<DWORD>(d->queue.size()) : 0;
}

VirtualFtdiDriver::LineSettings VirtualFtdiDriver::Settings(const std::string& serial) const {
  std::lock_guard lock(mutex_);
  const Device* d = BySerial(serial);
  return d ? d->settings : LineSettings{};
}

int VirtualFtdiDriver::CallCount(Call call) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(call);
  return it == counts_.end() ? 0 : it->second;
}

// Runs first in each simulated driver call, with mutex_ already held, so calls with bad arguments
// are counted too. It uses up the oldest queued failure. FT_OK is 0 and lets the call proceed, so
// queueing FT_OK twice and then FT_IO_ERROR fails the third call.
FT_STATUS VirtualFtdiDriver::Enter(Call call) {
  ++counts_[call];
  auto it = failures_.find(call);
  if (it == failures_.end() || it->second.empty()) return FT_OK;
  const FT_STATUS status = it->second.front();
  it->second.erase(it->second.begin());
  return status;
}

VirtualFtdiDriver::Device* VirtualFtdiDriver::ByHandle(FT_HANDLE handle) {
  // Closed devices carry handle 0, so without this test 0 would match the first of them.
  if (handle == 0) return nullptr;
  for (Device& d : devices_)
    if (d.handle == handle) return &d;
  return nullptr;
}

// Finds unplugged devices as well; callers that care test attached. mutex_ must be held, also
// while the result is used.
VirtualFtdiDriver::Device* VirtualFtdiDriver::BySerial(const std::string& serial) {
  for (Device& d : devices_)
    if (d.serial == serial) return &d;
  return nullptr;
}

const VirtualFtdiDriver::Device* VirtualFtdiDriver::BySerial(const std::string& serial) const {
  for (const Device& d : devices_)
    if (d.serial == serial) return &d;
  return nullptr;
}

FT_STATUS VirtualFtdiDriver::FT_ListDevices(void* arg1, void* arg2, DWORD flags) {
  std::lock_guard lock(mutex_);
  if (FT_STATUS s = Enter(Call::ListDevices)) return s;
  std::vector<std::string> serials;
  // Unplugged devices leave no gap: with A, B and C added and B removed, index 1 is C.
  for (const Device& d : devices_)
    if (d.attached) serials.push_back(d.serial);
  return ListDevicesFromSerials(serials, arg1, arg2, flags);
}

FT_STATUS VirtualFtdiDriver::FT_OpenEx(const void* arg, DWORD flags, FT_HANDLE* handle) {
  std::lock_guard lock(mutex_);
  if (FT_STATUS s = Enter(Call::OpenEx)) return s;
  if (!arg || !handle || flags != FT_OPEN_BY_SERIAL_NUMBER) return FT_INVALID_PARAMETER;
  Device* d = BySerial(static_cast<const char*>(arg));
  if (!d || !d->attached) return FT_DEVICE_NOT_FOUND;
  if (d->handle != 0) return FT_DEVICE_NOT_OPENED;  // held by another open
  d->handle = nextHandle_++;
  // A new open starts with an empty queue and no notification, whatever the previous one left.
  d->queue.clear();
  d->event = nullptr;
  d->eventMask = 0;
  *handle = d->handle;
  return FT_OK;
}

FT_STATUS VirtualFtdiDriver::FT_SetEventNotification(FT_HANDLE handle, DWORD mask, FtEvent* event) {
  std::lock_guard lock(mutex_);
  if (FT_STATUS s = Enter(Call::SetEventNotification)) return s;
  Device* d = ByHandle(handle);
  if (!d) return FT_INVALID_HANDLE;
  // Receive sets the event under the same mutex, so once a null event is stored the old one is no
  // longer used.
  d->eventMask = mask;
  d->event = event;
  return FT_OK;
}

FT_STATUS VirtualFtdiDriver::FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits,
                                                       UCHAR parity) {
  std::lock_guard lock(mutex_);
  if (FT_STATUS s = Enter(Call::SetDataCharacteristics)) return s;
  Device* d = ByHandle(handle);
  if (!d) return FT_INVALID_HANDLE;
  // Checked before anything is stored, so a refused call leaves the previous settings whole.
  if ((wordLength != 7 && wordLength != 8) || (stopBits != 0 && stopBits != 2) || parity > 4)
    return FT_INVALID_PARAMETER;
  d->settings.WordLength = wordLength;
  d->settings.StopBits = stopBits;
  d->settings.Parity = parity;
  return FT_OK;
}

FT_STATUS VirtualFtdiDriver::FT_SetBaudRate(FT_HANDLE handle, DWORD baud) {
  std::lock_guard lock(mutex_);
  if (FT_STATUS s = Enter(Call::SetBaudRate)) return s;
  Device* d = ByHandle(handle);
  if (!d) return FT_INVALID_HANDLE;
  if (baud == 0) return FT_INVALID_BAUD_RATE;
  d->settings.Baud = baud;
  return FT_OK;
}

FT_STATUS VirtualFtdiDriver::FT_GetStatus(FT_HANDLE handle, DWORD* rxBytes, DWORD* txBytes, DWORD* eventStatus) {
  std::lock_guard lock(mutex_);
  if (FT_STATUS s = Enter(Call::GetStatus)) return s;
  Device* d = ByHandle(handle);
  if (!d) return FT_INVALID_HANDLE;
  if (!d->attached) return FT_IO_ERROR;
  if (rxBytes) *rxBytes = static_cast<DWORD>(d->queue.size());
  if (txBytes) *txBytes = 0;
  if (eventStatus) *eventStatus = d->queue.empty() ? 0 : FT_EVENT_RXCHAR;
  return FT_OK;
}

FT_STATUS VirtualFtdiDriver::FT_Read(FT_HANDLE handle, void* buffer, DWORD count, DWORD* returned) {
  std::lock_guard lock(mutex_);
  if (FT_STATUS s = Enter(Call::Read)) return s;
  Device* d = ByHandle(handle);
  if (!d) return FT_INVALID_HANDLE;
  if (!d->attached) return FT_IO_ERROR;
  if (!buffer || !returned) return FT_INVALID_PARAMETER;
  // A short queue gives a short read, not a wait: 8 asked with 3 queued returns 3.
  const DWORD n = std::min<DWORD>(count, static_cast<DWORD>(d->queue.size()));
  std::memcpy(buffer, d->queue.data(), n);
  d->queue.erase(0, n);
  *returned = n;
  return FT_OK;
}

FT_STATUS VirtualFtdiDriver::FT_Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* written) {
  // The peer is noted under mutex_ but called after its release. That lets the peer answer through
  // Receive, and it avoids waiting for peerMutex_ with mutex_ held, the reverse of the order in
  // RunPeers.
  Peer* peer = nullptr;
  std::string bytes;
  {
    std::lock_guard lock(mutex_);
    // Cleared before the failure check, so a write that fails on request also reports 0 bytes.
    if (written) *written = 0;
    if (FT_STATUS s = Enter(Call::Write)) return s;
    Device* d = ByHandle(handle);
    if (!d) return FT_INVALID_HANDLE;
    if (!d->attached) return FT_IO_ERROR;
    if (!buffer || !written) return FT_INVALID_PARAMETER;
    DWORD n = count;
    if (shortWritePending_) {
      // After ShortWriteNext(4), a write of 10 bytes records, delivers and reports 4 and still
      // returns FT_OK, so the caller has to compare the counts.
      n = std::min(count, shortWrite_);
      shortWritePending_ = false;
    }
    bytes.assign(static_cast<const char*>(buffer), n);
    d->written += bytes;
    *written = n;
    if (d->peer.OnHostBytes) peer = &d->peer;
  }
  if (peer) {
    std::lock_guard peerLock(peerMutex_);
    peer->OnHostBytes(bytes);
  }
  return FT_OK;
}

FT_STATUS VirtualFtdiDriver::FT_Close(FT_HANDLE handle) {
  std::lock_guard lock(mutex_);
  // A requested failure returns before anything changes: the device stays open and its handle
  // valid, so the close can be tried again.
  if (FT_STATUS s = Enter(Call::Close)) return s;
  Device* d = ByHandle(handle);
  if (!d) return FT_INVALID_HANDLE;
  d->handle = 0;
  d->event = nullptr;
  d->eventMask = 0;
  d->queue.clear();
  return FT_OK;
}
