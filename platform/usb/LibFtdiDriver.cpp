/*
 * Turns libftdi's polled reads into a driver with a receive queue and an event per open device.
 * FT_OpenEx configures the chip, starts a poller thread and hands out a handle; the poller moves
 * bytes from the chip into the queue, from which FT_GetStatus and FT_Read answer without touching
 * USB. Settings and writes go straight to the chip, taking turns with the poller on the device's
 * io lock. FT_Close takes the handle out of the map, then ends the poller before it closes USB.
 */
#include "LibFtdiDriver.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kVendor = 0x0403;
constexpr int kProduct = 0x6001;
// Short USB read time-out so the poller notices a close quickly; the chip's latency timer makes
// it send what it holds every few milliseconds.
constexpr int kReadTimeoutMs = 50;
constexpr unsigned char kLatencyMs = 2;
constexpr std::size_t kQueueCap = 16 * 1024 * 1024;

// Releases the context through ftdi_free, on the early error returns as well.
struct ContextDeleter {
  void operator()(ftdi_context* ctx) const { ftdi_free(ctx); }
};
using ContextPtr = std::unique_ptr<ftdi_context, ContextDeleter>;

}  // namespace

// State of one open converter, shared by the map, the calls in progress and the poller. queueMutex
// guards the queue, the event and its mask apart from io, so fetching queued bytes need not wait
// for a USB transfer.
struct LibFtdiDriver::Device {
  ContextPtr ctx;
  std::string serial;
  std::uint8_t bus = 0, address = 0;
  std::mutex io;  // every libftdi call on ctx
  std::mutex queueMutex;
  std::string queue;
  FtEvent* event = nullptr;
  DWORD eventMask = 0;
  // Set by the poller and not cleared again, so FT_GetStatus reports FT_IO_ERROR until the device
  // is closed and opened anew.
  std::atomic<bool> failed{false};
  std::atomic<bool> stop{false};
  std::thread poller;

  // Runs on the poller thread until stop is set. io is released before queueMutex is taken, so the
  // two are not held together and need no order between them.
  void Poll() {
    std::vector<unsigned char> buf(4096);
    while (!stop) {
      int n;
      {
        std::lock_guard lock(io);
        n = ftdi_read_data(ctx.get(), buf.data(), static_cast<int>(buf.size()));
      }
      if (n > 0) {
        // With room for 10 more bytes and 64 just read, the 54 oldest are erased, which leaves the
        // queue exactly at the cap.
        std::lock_guard lock(queueMutex);
        // A program that stops reading must not exhaust memory; the oldest bytes go first.
        if (queue.size() + n > kQueueCap) queue.erase(0, queue.size() + n - kQueueCap);
        queue.append(reinterpret_cast<const char*>(buf.data()), n);
        // Signalled under the lock: once the notification is switched off, the event is free to go.
        if ((eventMask & FT_EVENT_RXCHAR) && event) event->Set();
      } else if (n < 0) {
        // The loop goes on after an error; the pause keeps a device that fails every read from
        // spinning the thread.
        failed = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      } else {
        // io is free during this pause, which gives a waiting write or settings call its chance to
        // take it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }
};

LibFtdiDriver::LibFtdiDriver() = default;

LibFtdiDriver::~LibFtdiDriver() {
  // The handles are copied first because FT_Close locks mutex_ itself and erases from devices_, so
  // it cannot be called from inside the loop over the map.
  std::vector<FT_HANDLE> handles;
  {
    std::lock_guard lock(mutex_);
    for (auto& [h, d] : devices_) handles.push_back(h);
  }
  for (FT_HANDLE h : handles) FT_Close(h);
}

// Returns shared ownership, so a call in progress keeps its Device alive even if FT_Close removes
// the entry meanwhile. Null for an unknown or closed handle.
std::shared_ptr<LibFtdiDriver::Device> LibFtdiDriver::Find(FT_HANDLE handle) {
  std::lock_guard lock(mutex_);
  auto it = devices_.find(handle);
  return it == devices_.end() ? nullptr : it->second;
}

bool LibFtdiDriver::ListSerials(std::vector<std::string>& serials) {
  serials.clear();
  ContextPtr ctx(ftdi_new());
  if (!ctx) return false;
  ftdi_device_list* list = nullptr;
  const int count = ftdi_usb_find_all(ctx.get(), &list, kVendor, kProduct);
  if (count < 0) return false;
  for (ftdi_device_list* p = list; p; p = p->next) {
    char serial[kFtSerialBufferSize] = {};
    if (ftdi_usb_get_strings(ctx.get(), p->dev, nullptr, 0, nullptr, 0, serial, sizeof serial) < 0) {
      // A converter this program holds open cannot be asked again; its serial is known.
      const auto bus = libusb_get_bus_number(p->dev), address = libusb_get_device_address(p->dev);
      std::lock_guard lock(mutex_);
      for (auto& [h, d] : devices_)
        if (d->bus == bus && d->address == address) std::strncpy(serial, d->serial.c_str(), sizeof serial - 1);
    }
    serial[sizeof serial - 1] = 0;
    // A converter whose serial could not be found out is listed too, so the count and the indexes
    // match the devices on the bus.
    serials.emplace_back(serial);
  }
  ftdi_list_free(&list);
  return true;
}

FT_STATUS LibFtdiDriver::FT_ListDevices(void* arg1, void* arg2, DWORD flags) {
  std::vector<std::string> serials;
  // Each call scans the bus again, so a count and a later index come from different scans; an
  // index past the end by then gives FT_DEVICE_NOT_FOUND.
  if (!ListSerials(serials)) return FT_IO_ERROR;
  return ListDevicesFromSerials(serials, arg1, arg2, flags);
}

FT_STATUS LibFtdiDriver::FT_OpenEx(const void* arg, DWORD flags, FT_HANDLE* handle) {
  if (!arg || !handle || flags != FT_OPEN_BY_SERIAL_NUMBER) return FT_INVALID_PARAMETER;
  const std::string serial(static_cast<const char*>(arg));
  auto device = std::make_shared<Device>();
  device->ctx.reset(ftdi_new());
  if (!device->ctx) return FT_INSUFFICIENT_RESOURCES;
  const int rc = ftdi_usb_open_desc(device->ctx.get(), kVendor, kProduct, nullptr, serial.c_str());
  // libftdi returns -3 when no device matches the vendor, product and serial; its other errors are
  // reported as a failure to open.
  if (rc == -3) return FT_DEVICE_NOT_FOUND;
  if (rc < 0) return FT_DEVICE_NOT_OPENED;
  ftdi_context* ctx = device->ctx.get();
  // All of this setup comes before the poller starts, because from then on the context may be used
  // only under io.
  ctx->usb_read_timeout = kReadTimeoutMs;
  ftdi_setflowctrl(ctx, SIO_DISABLE_FLOW_CTRL);
  ftdi_set_latency_timer(ctx, kLatencyMs);
  ftdi_tcioflush(ctx);
  // The bus and address let ListSerials recognise this converter while it is held open.
  if (ctx->usb_dev) {
    libusb_device* dev = libusb_get_device(ctx->usb_dev);
    device->bus = libusb_get_bus_number(dev);
    device->address = libusb_get_device_address(dev);
  }
  device->serial = serial;
  // The thread gets a plain pointer because FT_Close joins it before letting go of the Device; a
  // shared pointer held by the thread would add an owner that lives as long as the loop.
  Device* raw = device.get();
  device->poller = std::thread([raw] { raw->Poll(); });
  // Handles count up from 1, which leaves 0 as the invalid one and keeps a handle just closed from
  // naming the next device opened.
  std::lock_guard lock(mutex_);
  *handle = nextHandle_++;
  devices_[*handle] = std::move(device);
  return FT_OK;
}

FT_STATUS LibFtdiDriver::FT_SetEventNotification(FT_HANDLE handle, DWORD mask, FtEvent* event) {
  auto d = Find(handle);
  if (!d) return FT_INVALID_HANDLE;
  // The poller sets the event under this same lock, so after a call with a null event returns, the
  // old event is no longer touched and may be destroyed.
  std::lock_guard lock(d->queueMutex);
  d->eventMask = mask;
  d->event = event;
  // Bytes queued before the registration raise no event of their own; without this a waiter would
  // sleep although data is there.
  if (event && (mask & FT_EVENT_RXCHAR) && !d->queue.empty()) event->Set();
  return FT_OK;
}

FT_STATUS LibFtdiDriver::FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits,
                                                   UCHAR parity) {
  auto d = Find(handle);
  if (!d) return FT_INVALID_HANDLE;
  // Parity 0 to 4 (none, odd, even, mark, space) has the same numbering in libftdi, so the range
  // check makes the cast below valid.
  if ((wordLength != 7 && wordLength != 8) || (stopBits != 0 && stopBits != 2) || parity > 4)
    return FT_INVALID_PARAMETER;
  std::lock_guard lock(d->io);
  const int rc = ftdi_set_line_property(d->ctx.get(), wordLength == 7 ? BITS_7 : BITS_8,
                                        stopBits == 2 ? STOP_BIT_2 : STOP_BIT_1, static_cast<ftdi_parity_type>(parity));
  return rc < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS LibFtdiDriver::FT_SetBaudRate(FT_HANDLE handle, DWORD baud) {
  auto d = Find(handle);
  if (!d) return FT_INVALID_HANDLE;
  std::lock_guard lock(d->io);
  const int rc = ftdi_set_baudrate(d->ctx.get(), static_cast<int>(baud));
  // libftdi uses -1 for a rate it cannot produce, and other negative values for a failed transfer.
  if (rc == -1) return FT_INVALID_BAUD_RATE;
  return rc < 0 ? FT_IO_ERROR : FT_OK;
}

FT_STATUS LibFtdiDriver::FT_GetStatus(FT_HANDLE handle, DWORD* rxBytes, DWORD* txBytes, DWORD* eventStatus) {
  auto d = Find(handle);
  if (!d) return FT_INVALID_HANDLE;
  // Only the status call reports a failed poller; bytes queued before the failure can still be
  // fetched with FT_Read.
  if (d->failed) return FT_IO_ERROR;
  std::lock_guard lock(d->queueMutex);
  if (rxBytes) *rxBytes = static_cast<DWORD>(d->queue.size());
  if (txBytes) *txBytes = 0;
  if (eventStatus) *eventStatus = d->queue.empty() ? 0 : FT_EVENT_RXCHAR;
  return FT_OK;
}

FT_STATUS LibFtdiDriver::FT_Read(FT_HANDLE handle, void* buffer, DWORD count, DWORD* returned) {
  auto d = Find(handle);
  if (!d) return FT_INVALID_HANDLE;
  if (!buffer || !returned) return FT_INVALID_PARAMETER;
  std::lock_guard lock(d->queueMutex);
  // Takes what is there without waiting: 100 asked with 30 queued returns 30, and an empty queue
  // returns 0 with FT_OK.
  const DWORD n = std::min<DWORD>(count, static_cast<DWORD>(d->queue.size()));
  std::memcpy(buffer, d->queue.data(), n);
  d->queue.erase(0, n);
  *returned = n;
  return FT_OK;
}

FT_STATUS LibFtdiDriver::FT_Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* written) {
  auto d = Find(handle);
  if (!d) return FT_INVALID_HANDLE;
  if (!buffer || !written) return FT_INVALID_PARAMETER;
  // May have to wait until the poller's current USB read ends.
  std::lock_guard lock(d->io);
  const int rc = ftdi_write_data(d->ctx.get(), static_cast<const unsigned char*>(buffer), static_cast<int>(count));
  if (rc < 0) {
    *written = 0;
    return FT_IO_ERROR;
  }
  *written = static_cast<DWORD>(rc);
  return FT_OK;
}

FT_STATUS LibFtdiDriver::FT_Close(FT_HANDLE handle) {
  std::shared_ptr<Device> d;
  {
    std::lock_guard lock(mutex_);
    auto it = devices_.find(handle);
    if (it == devices_.end()) return FT_INVALID_HANDLE;
    d = it->second;
    // With the entry gone, new calls and a second close get FT_INVALID_HANDLE, while calls that
    // already hold the Device can finish.
    devices_.erase(it);
  }
  d->stop = true;
  // Joined before io is taken: the poller needs io to get round its loop, so joining with the lock
  // held could deadlock.
  if (d->poller.joinable()) d->poller.join();
  std::lock_guard lock(d->io);
  const int rc = ftdi_usb_close(d->ctx.get());
  return rc < 0 ? FT_IO_ERROR : FT_OK;
}
