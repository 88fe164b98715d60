#pragma once
// The optional OPC client library: looked up once with dlopen under a configurable name and,
// when absent, OPC is unavailable without a word. Every wrapper raises "Kelvra OPC DLL Not
// Found." without the library, names a missing entry point, and raises the library's own
// last-call error text after the call. Tests hand in a table of functions of their own.
#include <cstdint>
#include <string>

#include "TypeInfo.h"

// A value crossing the library boundary: an OLE variant type code and the field it uses.
// Integer types (2, 3, 16 to 21) use Integer, single and double (4, 5) use Real, Boolean (11)
// uses Integer (non-zero is true, -1 sent), text (8) uses Text; 0 is empty. Text handed out by
// the library stays its own until its next call; text handed in lives for the call.
struct TxOpcVariant {
  std::uint16_t Type = 0;
  std::int64_t Integer = 0;
  double Real = 0;
  const char16_t* Text = nullptr;
};

// The entry points this program calls (the others of the library are looked up, never called).
// Strings are UTF-16, null-terminated.
struct TxOpcEntryPoints {
  // out handle, computer, server, item, group, update rate, a byte 0, the requested OLE type
  // (0: the server's own), the item's data sink (an IOPCItemDataSink*).
  void (*SignalAdd)(std::int32_t* handle, const char16_t* computer, const char16_t* server, const char16_t* item,
                    const char16_t* group, std::int32_t updateRate, std::uint8_t reserved,
                    std::uint16_t requestedType, void* callback) = nullptr;
  void (*SignalRemove)(std::int32_t handle) = nullptr;
  void (*SignalGetActive)(std::int32_t handle, std::uint8_t* active) = nullptr;
  void (*SignalGetUpdateSuspended)(std::int32_t handle, std::uint8_t* suspended) = nullptr;
  void (*SignalSendData)(std::int32_t handle, const TxOpcVariant* value) = nullptr;
  void (*SignalGetData)(std::int32_t handle, TxOpcVariant* value) = nullptr;
  void (*SignalGetTimeStamp)(std::int32_t handle, double* timeStamp) = nullptr;
  void (*SignalGetQuality)(std::int32_t handle, std::uint16_t* quality) = nullptr;
  void (*GroupAdd)(std::int32_t* handle, const char16_t* name, const char16_t* computer, const char16_t* server,
                   void* callback, std::int32_t updateRate) = nullptr;
  void (*GroupDelete)(std::int32_t handle) = nullptr;
  void (*GroupSetUpdateRate)(std::int32_t handle, std::int32_t rate) = nullptr;
  std::int32_t (*ManagerCreated)() = nullptr;
  void (*ManagerDestroyed)() = nullptr;
  // Copies the last call's error text (empty when it succeeded) into `text`, at most `size`
  // units with the terminating zero.
  void (*GetLastCallErrorString)(char16_t* text, std::int32_t size) = nullptr;
};

// Every name looked up in the library, in lookup order.
extern const char* const kOpcEntryPointNames[49];

// Tries the library once (later calls answer the first result); the first wrapper call or
// OpcLibraryLoaded does it when nobody did before. The name defaults to
// "libxopc2.so" and can be set with SARNIX_OPC_LIBRARY.
bool OpcLoadLibrary();
bool OpcLibraryLoaded();
inline bool OpcLibraryMissing() { return !OpcLibraryLoaded(); }
// Replaces the library by a table (nullptr: no library), for tests.
void OpcUseEntryPoints(const TxOpcEntryPoints* table);

// What the library calls on an item's sink when the item has new data, on the UI thread.
class IOPCItemDataSink {
public:
  virtual ~IOPCItemDataSink() = default;
  virtual void DataChanged() = 0;
};

std::int32_t OpcSignalAdd(const std::string& computer, const std::string& server, const std::string& item,
                          const std::string& group, std::int32_t updateRate, std::uint8_t reserved,
                          std::uint16_t requestedType, IOPCItemDataSink* sink);
void OpcSignalRemove(std::int32_t handle);
bool OpcSignalGetActive(std::int32_t handle);
bool OpcSignalGetUpdateSuspended(std::int32_t handle);
// The value is sent as the variant of its kind: an integer as 3 (20 beyond 32 bits), a
// float as 5, text as 8, a Boolean as 11, nothing as 0.
void OpcSignalSendData(std::int32_t handle, const TPropVariant& value);
// The value the library holds for the item, with its OLE type code.
TPropVariant OpcSignalGetData(std::int32_t handle, std::uint16_t* type = nullptr);
double OpcSignalGetTimeStamp(std::int32_t handle);
std::uint16_t OpcSignalGetQuality(std::int32_t handle);
std::int32_t OpcGroupAdd(const std::string& name, const std::string& computer, const std::string& server,
                         void* callback, std::int32_t updateRate);
void OpcGroupDelete(std::int32_t handle);
void OpcGroupSetUpdateRate(std::int32_t handle, std::int32_t rate);
// 0 without the library or the entry point; no message.
std::int32_t OpcManagerCreated();
void OpcManagerDestroyed();
// Empty without the library or the entry point.
std::string OpcLastCallError();
