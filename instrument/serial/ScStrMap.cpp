/*
 * Turns a numeric error code into readable text in two stages. ErrorMessageText drops the sign and
 * looks for the number in a constant table by binary search; a number without a record goes on to
 * SystemMessage, which asks PortErrorText first and the C library after it. Text from that second
 * stage passes through CleanSystemText, while table text is taken as written. Nothing here keeps
 * state between calls, and the order of the table is checked at compile time.
 */
#include "ScStrMap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Only the families the program can meet carry texts here; the others fall back to the system.
constexpr ScMessageNumberLookupRecord kTable[] = {
    {0, "OK"},
    {-2, "File not found"},
    {-3, "Path not found"},
    {-4, "Too many open files"},
    {-5, "File access denied"},
    {-6, "Invalid file handle"},
    {-8, "Insufficient memory"},
    {-15, "Invalid drive"},
    {-18, "No more files"},
    {-100, "Attempt to read beyond end of file"},
    {-101, "Disk is full"},
    {-102, "File/device not assigned"},
    {-103, "File/device not open"},
    {-104, "File/device not open for input"},
    {-105, "File/device not open for output"},
    {-150, "Disk is write-protected"},
    {-151, "Unknown disk unit"},
    {-152, "Drive is not ready"},
    {-153, "Unknown command"},
    {-154, "Data error"},
    {-155, "Bad request structure length"},
    {-156, "Seek error"},
    {-157, "Unknown media type"},
    {-158, "Disk sector not found"},
    {-159, "Printer is out of paper"},
    {-160, "Device write error"},
    {-161, "Device read error"},
    {-162, "General failure"},
    {-1001, "Bad handle passed to com function"},
    {-1002, "Bad argument passed to function"},
    {-1003, "Got quit message"},
    {-1004, "Terminal buffer greater than 65521"},
    {-1005, "ComPort component not assigned"},
    {-1006, "Internal error creating window class"},
    {-1007, "Modem component not assigned"},
    {-1008, "Phonebook component not assigned"},
    {-1009, "Component not compatible with WinSock"},
    {-2001, "ie_BadId - Specified comport doesn't exist"},
    {-2002, "ie_Baudrate - unsupported baud rate"},
    {-2003, "ie_Bytesize - invalid byte size"},
    {-2004, "ie_Default - error in default parameters"},
    {-2005, "ie_Hardware - Specified comport in use"},
    {-2006, "ie_Memory - unable to allocate queues"},
    {-2007, "ie_NOpen - device not open"},
    {-2008, "ie_Open - device already open"},
    {-2009, "No more handles, can't open port"},
    {-2010, "No timers available"},
    {-2011, "The ComNumber property of the TScComPort has not been set"},
    {-2012, "Comport was not opened by Tapi"},
    {-3001, "No device layer specified"},
    {-3002, "Function not supported by driver"},
    {-3003, "EnableCommNotification failed"},
    {-3004, "Failed to put entire block"},
    {-3005, "Failed to get entire block"},
    {-3006, "Output buffer too small for block"},
    {-3007, "Buffer is empty"},
    {-3008, "Tracing not enabled"},
    {-3009, "Logging not enabled"},
    {-3010, "Base address not set"},
    {-5001, "No more trigger slots"},
    {-5002, "Data trigger too long"},
    {-5003, "Bad trigger handle"},
    {-5501, "Start string is empty"},
    {-5502, "Packet size cannot be smaller than start string"},
    {-5503, "CharCount packets must have an end-condition"},
    {-5504, "End string is empty"},
    {-5505, "Packet size cannot be zero"},
    {-5506, "Packet too long"},
};

// Works in 64 bits so that the lowest 32-bit code, -2147483648, becomes 2147483648 instead of
// overflowing.
std::int64_t Abs(std::int64_t v) { return v < 0 ? -v : v; }

// Spells the sign change out because Abs is not constexpr and could not be called from a
// static_assert. Equal neighbours fail as well as falling ones, so a duplicate number, or 5 beside
// -5, stops the build.
constexpr bool TableSorted() {
  for (std::size_t i = 1; i < std::size(kTable); ++i) {
    const auto a = kTable[i - 1].MessageNumber < 0 ? -kTable[i - 1].MessageNumber : kTable[i - 1].MessageNumber;
    const auto b = kTable[i].MessageNumber < 0 ? -kTable[i].MessageNumber : kTable[i].MessageNumber;
    if (a >= b) return false;
  }
  return true;
}
static_assert(TableSorted(), "the message table is searched by absolute number");

// The system error numbers the port layer reports (platform/serial numbers its failures so)
// that have no text in the table, in words; the C library's texts for the same numbers mean
// other things ("Too many links" for a device that stopped working).
const char* PortErrorText(std::int64_t number) {
  switch (number) {
    case 2: return "The port does not exist";
    case 3: return "The port's path does not exist";
    case 4: return "Too many files are open";
    case 5: return "Access to the port is denied (another program may be using it)";
    case 6: return "The port is not open";
    case 8: return "Not enough memory";
    case 31: return "The device is not working (unplugged or switched off?)";
    case 87: return "A setting of the port is not valid";
    case 995: return "The operation was cancelled";
    case 1314: return "Permission to open the port was refused";
    default: return nullptr;
  }
}

// The system's description of an error number, or empty when it has none.
std::string SystemMessage(std::int64_t number) {
  // 2147483648, the absolute value of the lowest code, is turned away here, since the cast to int
  // below could not hold it.
  if (number <= 0 || number > 0x7FFFFFFF) return {};
  if (const char* text = PortErrorText(number)) return text;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  const char* text = strerrordesc_np(static_cast<int>(number));
  // strerrordesc_np gives null for a number it does not know, and a std::string must not be built
  // from null.
  return text ? std::string(text) : std::string();
#else
  return {};
#endif
}

std::string CleanSystemText(const std::string& raw) {
  std::string out;
  out.reserve(raw.size());
  for (char c : raw) {
    // Compared as unsigned, because a plain char may be signed and bytes from 0x80 up would then
    // count as below 32 and be blanked.
    const char ch = static_cast<unsigned char>(c) < 32 ? ' ' : c;
    // Tests the output, not the input, so a line break followed by a tab leaves one blank between
    // two words. A blank at either end stays.
    if (ch == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(ch);
  }
  return out;
}

}  // namespace

// The span points at the constant array itself, so it stays valid for the whole run.
std::span<const ScMessageNumberLookupRecord> ScMessageTable() { return kTable; }

std::string ErrorMessageText(std::int32_t code) {
  const std::int64_t key = Abs(code);
  const auto* it = std::lower_bound(std::begin(kTable), std::end(kTable), key,
                                    [](const ScMessageNumberLookupRecord& r, std::int64_t k) {
                                      return Abs(r.MessageNumber) < k;
                                    });
  std::string text;
  // lower_bound yields the first record not below the key, which need not be the key itself: 7
  // lands on the record of -8 and is sent on to the system, while 9999 reaches the end of the
  // table.
  if (it != std::end(kTable) && Abs(it->MessageNumber) == key)
    text = it->Message;
  else
    text = CleanSystemText(SystemMessage(key));
  if (text.size() > 255) text.resize(255);
  return text;
}
