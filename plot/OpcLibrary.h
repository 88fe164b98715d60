#pragma once
// The optional OPC client library: looked up once with dlopen under a configurable name and,
// when absent, OPC is unavailable without a word. Every wrapper raises "Kelvra OPC DLL Not
// Found." without the library, names a missing entry point, and raises the library's own
// last-call error text after the call. Tests hand in a table of functions of their own.
#include <cstdint>
#include <string>

// The entry points this program calls (the others of the library are looked up, never called).
// Strings are UTF-16, null-terminated.
struct TxOpcEntryPoints {
  void (*SignalRemove)(std::int32_t handle) = nullptr;
  void (*SignalGetActive)(std::int32_t handle, std::uint8_t* active) = nullptr;
  void (*SignalGetUpdateSuspended)(std::int32_t handle, std::uint8_t* suspended) = nullptr;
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

void OpcSignalRemove(std::int32_t handle);
bool OpcSignalGetActive(std::int32_t handle);
bool OpcSignalGetUpdateSuspended(std::int32_t handle);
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
