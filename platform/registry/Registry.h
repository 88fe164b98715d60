#pragma once
// The registry: keys holding named, typed values (string, 32-bit integer, binary), in two
// scopes. The per-user scope is a text file under $XDG_CONFIG_HOME (default ~/.config)
// "/sarnix/user.reg"; the per-machine scope is read only, from "/etc/sarnix/machine.reg" or
// the file named by $SARNIX_MACHINE_REGISTRY. Every operation reads the file afresh and every
// write replaces it atomically, so two objects (or two runs) never keep stale copies; only
// between BeginUpdate and EndUpdate is the file read once and replaced once, for a batch.
// A damaged file is read as far as it is readable and logged; it never raises. A file that
// cannot be read whole is never replaced: a write to it fails (one over 16 MB, not ours, is
// first kept byte for byte as "<file>.bad" and then replaced).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Exceptions.h"

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  int DataSize = 0;  // bytes; a string counts its terminating zero as the original did
};

class ERegistryException : public Exception {
public:
  using Exception::Exception;
};

using TRegistryLog = std::function<void(const std::string&)>;

// Where the two scopes are stored. A scope with an empty file name is empty and read only.
struct TRegistryFiles {
  std::string CurrentUser;
  std::string LocalMachine;
};

// The files named by the environment (see above); read at each call.
TRegistryFiles DefaultRegistryFiles();

class TRegistry {
public:
  // Default files; log lines go to standard error.
  TRegistry();
  explicit TRegistry(TRegistryFiles files, TRegistryLog log = {});
  // An update still open is dropped (see CancelUpdate).
  ~TRegistry();
  TRegistry(TRegistry&&) noexcept;
  TRegistry& operator=(TRegistry&&) noexcept;

  HKEY RootKey() const { return rootKey_; }
  // Closes the open key.
  void SetRootKey(HKEY root);
  // Path of the open key without a leading '\'; empty when none is open.
  const std::string& CurrentPath() const { return currentPath_; }

  // A path starting with '\' is taken from the root, otherwise from the open key. canCreate
  // makes the key when it is missing (not in a read-only scope). False when the key cannot be
  // opened; the open key then stays as it was.
  bool OpenKey(const std::string& key, bool canCreate);
  bool OpenKeyReadOnly(const std::string& key);
  void CloseKey();
  bool KeyExists(const std::string& key) const;

  bool ValueExists(const std::string& name) const;
  bool GetDataInfo(const std::string& name, TRegDataInfo& info) const;
  int GetDataSize(const std::string& name) const;             // -1 when the value is missing
  TRegDataType GetDataType(const std::string& name) const;    // rdUnknown when missing
  std::vector<std::string> GetValueNames() const;

  // Missing value: empty text. A value of another type raises ERegistryException.
  std::string ReadString(const std::string& name) const;
  // Missing value or another type raises ERegistryException.
  int ReadInteger(const std::string& name) const;
  // Copies the value into buffer and answers its size; 0 for a missing value. A value that is
  // not binary or longer than bufSize raises ERegistryException and leaves buffer untouched.
  int ReadBinaryData(const std::string& name, void* buffer, int bufSize) const;

  // Raise ERegistryException in a read-only scope or key, or when the file cannot be written
  // (also when it exists but cannot be read whole).
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, int value);
  void WriteBinaryData(const std::string& name, const void* buffer, int bufSize);
  bool DeleteValue(const std::string& name);

  // A batch: from BeginUpdate to EndUpdate the scope file is read once, on its first use, and
  // kept; the reads in between see it with the changes made since, and the changes (values
  // written or deleted, keys created) wait. EndUpdate replaces the file once when anything
  // changed, nothing when nothing did; it raises ERegistryException as a single write would
  // (the batch is over then, its changes not stored). Pairs nest: the outermost EndUpdate
  // writes. CancelUpdate ends every open pair and drops the waiting changes. Only the scope the
  // root key names when the file is first used is kept; another scope is read and written as
  // without a batch.
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();

private:
  struct Scope;
  // The scope of the root key as read from its file, or as the open update keeps it.
  Scope LoadScope() const;
  // The same without a copy: the kept scope, or `fresh` read from the file.
  const Scope& Current(Scope& fresh) const;
  Scope ReadScope(const std::string& file) const;
  // Into the open update's kept scope, or the file replaced now.
  void StoreScope(Scope scope);
  void SaveScope(const Scope& scope, const std::string& file) const;
  const std::string& ScopeFile() const;
  bool ScopeWritable() const;
  std::string ResolvePath(const std::string& key) const;
  void Log(const std::string& line) const;
  void Write(const std::string& name, int kind, std::string data);
  struct Update;
  // The scope the open update keeps for the file of the root key; null without one.
  Scope* Kept() const;

  TRegistryFiles files_;
  TRegistryLog log_;
  HKEY rootKey_ = HKEY_CURRENT_USER;
  std::string currentPath_;
  bool keyOpen_ = false;
  bool keyReadOnly_ = false;
  std::unique_ptr<Update> update_;
};
