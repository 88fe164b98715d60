/*
 * Binds the functions of an optional shared library at run time and wraps them in C++ calls that
 * take UTF-8 strings and report failures as exceptions. A typical wrapper gets its function
 * through Need, which triggers the one lookup if nobody did so before, makes the call, and lets
 * CheckError ask the library how that call went. The wrappers share one table pointer and one
 * flag, so a table handed in by a test serves them just as the loaded one does.
 */
#include "OpcLibrary.h"

#include <dlfcn.h>

#include <QString>
#include <cstdint>
#include <cstdlib>

#include "Exceptions.h"

const char* const kOpcEntryPointNames[49] = {
    "SignalAdd", "SignalRemove", "SignalSuspend", "SignalResume", "SignalGetActive", "SignalGetUpdateSuspended",
    "SignalGetGroupHandle", "SignalSendData", "SignalGetDataNow", "SignalGetData", "SignalGetTimeStamp",
    "SignalGetQuality", "EditorSessionStart", "EditorSessionStop", "EditorComputerBranchOpen",
    "EditorComputerBranchClose", "EditorComputerBranchGetItemCount", "EditorComputerBranchGetItemData",
    "EditorServerSetup", "EditorServerGetCount", "EditorServerGetData", "EditorItemSetup", "EditorItemGetBrowseType",
    "EditorItemSetPath", "EditorItemGetBranchItems", "EditorItemGetQualifiedName", "GroupAdd", "GroupDelete",
    "GroupResume", "GroupSuspend", "GroupGetCount", "GroupGetHandleByName", "GroupGetName", "GroupGetComputerName",
    "GroupGetOPCServerName", "GroupGetUpdateRate", "GroupSetUpdateRate", "GroupGetHandle",
    "CloseAllServerConnections", "ServerConnectionGetCount", "ServerConnectionGetName",
    "ServerConnectionGetGroupCount", "ServerConnectionGetGroupName", "ServerConnectionReconnect",
    "ServerConnectionDisconnect", "ManagerCreated", "ManagerAddItem", "ManagerDestroyed", "GetLastCallErrorString"};

namespace {

TxOpcEntryPoints loadedTable;
// Null means no library. Otherwise it points to loadedTable or to a table owned by whoever called
// OpcUseEntryPoints.
const TxOpcEntryPoints* table = nullptr;
// Tells "not looked up yet" from "looked up and absent", both of which leave the table pointer
// null.
bool tried = false;

// The library is looked up on first use, once.
const TxOpcEntryPoints* Table() {
  // The result can be ignored, since the table pointer records the same outcome.
  if (!tried) OpcLoadLibrary();
  return table;
}

// The slot's own type supplies the signature for the cast. A name the library lacks leaves the
// slot null, so loading still succeeds and only a call to that function fails.
template <class F>
void Look(void* module, const char* name, F& slot) {
  slot = reinterpret_cast<F>(dlsym(module, name));
}

// The wrapper rule's first two steps: the library and the entry point must be there.
template <class F>
F Need(F TxOpcEntryPoints::*slot, const char* name) {
  if (!Table()) throw Exception("Kelvra OPC DLL Not Found.");
  // The member pointer selects the field in whichever table is active and keeps the function's
  // exact signature for the caller.
  F f = table->*slot;
  if (!f) throw Exception(std::string("Function \"") + name + "\" not found in \"xOPC2.dll\".");
  return f;
}

// The last step: an error the library reports for the call just made.
void CheckError() {
  // This must directly follow the call it checks, because the text describes the library's last
  // call. A table without GetLastCallErrorString yields empty text, so nothing is raised.
  const std::string error = OpcLastCallError();
  if (!error.empty()) throw Exception(error);
}

// The result is a temporary. Its c_str() is valid until the end of the full call expression, so a
// library function must not keep the pointer.
std::u16string Wide(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

}  // namespace

bool OpcLoadLibrary() {
  if (tried) return table != nullptr;
  // Set before the attempt, so a failed dlopen is remembered too and not repeated.
  tried = true;
  const char* name = std::getenv("SARNIX_OPC_LIBRARY");
  // An empty variable counts as unset. RTLD_NOW makes a library with unresolved functions fail
  // here instead of in a later call. The module stays open because the table holds addresses
  // inside it.
  void* module = dlopen(name && *name ? name : "libxopc2.so", RTLD_NOW | RTLD_LOCAL);
  if (!module) return false;
  TxOpcEntryPoints& t = loadedTable;
  Look(module, "SignalAdd", t.SignalAdd);
  Look(module, "SignalRemove", t.SignalRemove);
  Look(module, "SignalGetActive", t.SignalGetActive);
  Look(module, "SignalGetUpdateSuspended", t.SignalGetUpdateSuspended);
  Look(module, "SignalSendData", t.SignalSendData);
  Look(module, "SignalGetData", t.SignalGetData);
  Look(module, "SignalGetTimeStamp", t.SignalGetTimeStamp);
  Look(module, "SignalGetQuality", t.SignalGetQuality);
  Look(module, "GroupAdd", t.GroupAdd);
  Look(module, "GroupDelete", t.GroupDelete);
  Look(module, "GroupSetUpdateRate", t.GroupSetUpdateRate);
  Look(module, "ManagerCreated", t.ManagerCreated);
  Look(module, "ManagerDestroyed", t.ManagerDestroyed);
  Look(module, "GetLastCallErrorString", t.GetLastCallErrorString);
  table = &loadedTable;
  return true;
}

bool OpcLibraryLoaded() { return Table() != nullptr; }

// Marking the lookup as done keeps Table from loading the real library over this choice. The
// pointer is stored, not the contents, so the table must outlive its use.
void OpcUseEntryPoints(const TxOpcEntryPoints* entryPoints) {
  tried = true;
  table = entryPoints;
}

std::int32_t OpcSignalAdd(const std::string& computer, const std::string& server, const std::string& item,
                          const std::string& group, std::int32_t updateRate, std::uint8_t reserved,
                          std::uint16_t requestedType, IOPCItemDataSink* sink) {
  const auto add = Need(&TxOpcEntryPoints::SignalAdd, "SignalAdd");
  std::int32_t handle = 0;
  add(&handle, Wide(computer).c_str(), Wide(server).c_str(), Wide(item).c_str(), Wide(group).c_str(), updateRate,
      reserved, requestedType, sink);
  CheckError();
  return handle;
}

void OpcSignalRemove(std::int32_t handle) {
  Need(&TxOpcEntryPoints::SignalRemove, "SignalRemove")(handle);
  CheckError();
}

bool OpcSignalGetActive(std::int32_t handle) {
  std::uint8_t flag = 0;
  Need(&TxOpcEntryPoints::SignalGetActive, "SignalGetActive")(handle, &flag);
  CheckError();
  return flag != 0;
}

bool OpcSignalGetUpdateSuspended(std::int32_t handle) {
  std::uint8_t flag = 0;
  Need(&TxOpcEntryPoints::SignalGetUpdateSuspended, "SignalGetUpdateSuspended")(handle, &flag);
  CheckError();
  return flag != 0;
}

void OpcSignalSendData(std::int32_t handle, const TPropVariant& value) {
  const auto send = Need(&TxOpcEntryPoints::SignalSendData, "SignalSendData");
  TxOpcVariant v;
  // Declared outside the branches because v.Text points into it until send returns.
  std::u16string text;
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    // 2147483647 still goes out as type 3, while 2147483648 goes out as 20.
    v.Type = *i >= INT32_MIN && *i <= INT32_MAX ? 3 : 20;
    v.Integer = *i;
  } else if (const auto* d = std::get_if<double>(&value)) {
    v.Type = 5;
    v.Real = *d;
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    v.Type = 8;
    text = Wide(*s);
    v.Text = text.c_str();
  } else if (const auto* b = std::get_if<bool>(&value)) {
    v.Type = 11;
    v.Integer = *b ? -1 : 0;
  }
  send(handle, &v);
  CheckError();
}

TPropVariant OpcSignalGetData(std::int32_t handle, std::uint16_t* type) {
  TxOpcVariant v;
  Need(&TxOpcEntryPoints::SignalGetData, "SignalGetData")(handle, &v);
  TPropVariant value;
  // The conversion comes before CheckError, which calls into the library again and may end the
  // life of v.Text. A type not listed gives an empty value, yet its code is still reported through
  // the type argument.
  switch (v.Type) {
    case 2: case 3: case 16: case 17: case 18: case 19: case 20: case 21: value = v.Integer; break;
    case 4: case 5: value = v.Real; break;
    case 8: value = v.Text ? QString::fromStdU16String(std::u16string(v.Text)).toStdString() : std::string(); break;
    case 11: value = v.Integer != 0; break;
    default: break;
  }
  CheckError();
  if (type) *type = v.Type;
  return value;
}

double OpcSignalGetTimeStamp(std::int32_t handle) {
  double value = 0;
  Need(&TxOpcEntryPoints::SignalGetTimeStamp, "SignalGetTimeStamp")(handle, &value);
  CheckError();
  return value;
}

std::uint16_t OpcSignalGetQuality(std::int32_t handle) {
  std::uint16_t quality = 0;
  Need(&TxOpcEntryPoints::SignalGetQuality, "SignalGetQuality")(handle, &quality);
  CheckError();
  return quality;
}

std::int32_t OpcGroupAdd(const std::string& name, const std::string& computer, const std::string& server,
                         void* callback, std::int32_t updateRate) {
  const auto add = Need(&TxOpcEntryPoints::GroupAdd, "GroupAdd");
  std::int32_t handle = 0;
  add(&handle, Wide(name).c_str(), Wide(computer).c_str(), Wide(server).c_str(), callback, updateRate);
  CheckError();
  return handle;
}

void OpcGroupDelete(std::int32_t handle) {
  Need(&TxOpcEntryPoints::GroupDelete, "GroupDelete")(handle);
  CheckError();
}

void OpcGroupSetUpdateRate(std::int32_t handle, std::int32_t rate) {
  Need(&TxOpcEntryPoints::GroupSetUpdateRate, "GroupSetUpdateRate")(handle, rate);
  CheckError();
}

std::int32_t OpcManagerCreated() {
  // Need is bypassed so that a program without the library can still start. An error the library
  // itself reports is raised all the same.
  if (!Table() || !table->ManagerCreated) return 0;
  const std::int32_t result = table->ManagerCreated();
  CheckError();
  return result;
}

void OpcManagerDestroyed() {
  if (!Table() || !table->ManagerDestroyed) return;
  table->ManagerDestroyed();
  CheckError();
}

std::string OpcLastCallError() {
  // Need would throw here for a missing library, and CheckError would call back into this
  // function, so neither is used.
  if (!Table() || !table->GetLastCallErrorString) return "";
  char16_t text[1024] = {};
  table->GetLastCallErrorString(text, 1024);
  // Guarantees a terminator for the string built next, leaving at most 1023 units of text.
  text[1023] = 0;
  return QString::fromStdU16String(std::u16string(text)).toStdString();
}
