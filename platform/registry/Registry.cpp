/*
 * Serves registry calls from text files, one file per root key. A call picks its file from the
 * root key, obtains a parsed Scope through Current or LoadScope, then searches it for the open key
 * and the named value. Changes are made on a separate Scope and handed to StoreScope, which
 * rewrites the file at once or, inside an update, puts the result in the kept scope for EndUpdate
 * to save. OpenKey comes before the value calls, because they act on the path it leaves in
 * currentPath_; an empty path means the root key.
 */
#include "Registry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "FileUtils.h"
#include "RegistryStore.h"

using namespace registry_detail;

namespace {

// Bigger files are not ours; reading them whole would only cost memory.
constexpr std::streamoff kMaxStoreBytes = 16 * 1024 * 1024;

// A variable that is set but empty counts as unset, so an empty XDG_CONFIG_HOME still leads to
// ~/.config.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

}  // namespace

// One parsed file, plus the state SaveScope needs so that a write does not lose contents that were
// not understood. A missing file gives the default state, no keys and no flags, and so can be
// created by the first write.
struct TRegistry::Scope {
  std::vector<StoredKey> keys;
  std::string rawText;  // the file as read, kept to save a copy of a damaged file
  int badLines = 0;
  bool unreadable = false;  // the file exists but could not be read whole: never replaced
  bool oversized = false;   // too big to be ours: copied aside byte for byte before a write
};

// State of an open batch. The file name is fixed at first use, so changing the root key later does
// not redirect the waiting changes to another file.
struct TRegistry::Update {
  int depth = 0;
  std::string file;            // the scope file kept; empty until the first use
  std::unique_ptr<Scope> kept;
  bool changed = false;
};

TRegistryFiles DefaultRegistryFiles() {
  std::string home = EnvOr("HOME", "");
  // With neither XDG_CONFIG_HOME nor HOME set, config stays empty, and so does the per-user file
  // name, which makes that scope unwritable. With HOME=/home/u alone, the file is
  // /home/u/.config/sarnix/user.reg.
  std::string config = EnvOr("XDG_CONFIG_HOME", home.empty() ? std::string() : home + "/.config");
  TRegistryFiles files;
  if (!config.empty()) files.CurrentUser = config + "/sarnix/user.reg";
  files.LocalMachine = EnvOr("SARNIX_MACHINE_REGISTRY", "/etc/sarnix/machine.reg");
  return files;
}

// The environment is read here once; later changes to it do not move the files of this object.
TRegistry::TRegistry() : TRegistry(DefaultRegistryFiles()) {}

TRegistry::TRegistry(TRegistryFiles files, TRegistryLog log)
    : files_(std::move(files)), log_(std::move(log)) {}

// Defined here rather than in the header because unique_ptr needs the complete Update type to
// destroy it.
TRegistry::~TRegistry() = default;
// An open update travels with the object; the source is left without one.
TRegistry::TRegistry(TRegistry&&) noexcept = default;
TRegistry& TRegistry::operator=(TRegistry&&) noexcept = default;

void TRegistry::Log(const std::string& line) const {
  if (log_)
    log_(line);
  else
    std::cerr << line << '\n';
}

// Returns a reference, so root keys without a file need an empty string that outlives the call.
// OpenKey and KeyExists answer false for them.
const std::string& TRegistry::ScopeFile() const {
  static const std::string none;
  if (rootKey_ == HKEY_CURRENT_USER) return files_.CurrentUser;
  if (rootKey_ == HKEY_LOCAL_MACHINE) return files_.LocalMachine;
  return none;
}

bool TRegistry::ScopeWritable() const { return rootKey_ == HKEY_CURRENT_USER && !files_.CurrentUser.empty(); }

// Reads the file on the first use within an update, which is why a const method can fill update_.
// Null means the caller must go to the file itself: no update is open, the root key has no file,
// or the update already holds a different file.
TRegistry::Scope* TRegistry::Kept() const {
  const std::string& file = ScopeFile();
  if (!update_ || file.empty()) return nullptr;
  if (!update_->kept) {
    update_->file = file;
    update_->kept = std::make_unique<Scope>(ReadScope(file));
  }
  return update_->file == file ? update_->kept.get() : nullptr;
}

// The caller supplies `fresh` as storage, so it must live as long as the returned reference.
// Inside an update the reference points at the kept scope instead and is good until that scope is
// replaced or the update ends.
const TRegistry::Scope& TRegistry::Current(Scope& fresh) const {
  if (const Scope* kept = Kept()) return *kept;
  fresh = ReadScope(ScopeFile());
  return fresh;
}

// The copy lets a caller edit freely: if the change is abandoned or refused, the kept scope is
// still as it was.
TRegistry::Scope TRegistry::LoadScope() const {
  if (const Scope* kept = Kept()) return *kept;
  return ReadScope(ScopeFile());
}

void TRegistry::StoreScope(Scope scope) {
  Scope* kept = Kept();
  if (!kept) {
    SaveScope(scope, ScopeFile());
    return;
  }
  // Refused at once, as a single write would be.
  if (scope.unreadable) SaveScope(scope, update_->file);
  *kept = std::move(scope);
  // Marked after the scope is in place, so a refused change does not make EndUpdate write.
  update_->changed = true;
}

// Does not raise for a missing, unreadable or damaged file; the outcome is told by the flags in
// the Scope. A failed stat gives an empty scope without a log line, as on a first run.
TRegistry::Scope TRegistry::ReadScope(const std::string& file) const {
  Scope scope;
  struct stat st {};
  if (file.empty() || ::stat(file.c_str(), &st) != 0) return scope;
  std::ifstream in;
  // The type is checked before opening, because opening a pipe for reading could block.
  if (S_ISREG(st.st_mode)) in.open(file, std::ios::binary);
  if (!S_ISREG(st.st_mode) || !in) {
    Log("Registry file \"" + file + "\" cannot be read; its values are taken as missing");
    scope.unreadable = true;
    return scope;
  }
  // A file of exactly 16777216 bytes is still read. A bigger one is not loaded, so rawText stays
  // empty and SaveScope has to copy the file itself.
  if (st.st_size > kMaxStoreBytes) {
    Log("Registry file \"" + file + "\" is not a registry file; its values are taken as missing");
    scope.oversized = true;
    return scope;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  scope.rawText = buffer.str();
  // Comparing with the size from stat catches a short read and a file that changed length in
  // between. An empty file passes with 0 == 0 and yields no keys.
  if (in.bad() || static_cast<std::streamoff>(scope.rawText.size()) != st.st_size) {
    Log("Registry file \"" + file + "\" cannot be read; its values are taken as missing");
    scope.rawText.clear();
    scope.unreadable = true;
    return scope;
  }
  ParseResult parsed = ParseRegistryText(scope.rawText);
  scope.keys = std::move(parsed.keys);
  scope.badLines = parsed.badLines;
  if (scope.badLines > 0)
    Log("Registry file \"" + file + "\" is damaged: " + std::to_string(scope.badLines) +
        " unreadable line(s) ignored");
  return scope;
}

// Any backup is made before the file is replaced, so a failed backup raises while the old contents
// are still in place.
void TRegistry::SaveScope(const Scope& scope, const std::string& file) const {
  // A file that was not read whole would lose what was not read: it is never replaced.
  if (scope.unreadable)
    throw ERegistryException("Failed to write registry file \"" + file +
                             "\": it cannot be read whole, so it is left as it is");
  try {
    ForceDirectories(ExtractFilePath(file));
    if (scope.oversized) {
      if (!CopyFile(file, file + ".bad", false))
        throw ERegistryException("Failed to write registry file \"" + file + "\": it cannot be copied to \"" +
                                 file + ".bad\", so it is left as it is");
      Log("Registry file \"" + file + "\" was not a registry file; the old contents are kept in \"" + file + ".bad\"");
    } else if (scope.badLines > 0 && !scope.rawText.empty()) {
      // Keep the damaged file for inspection before it is replaced.
      WriteFileAtomic(file + ".bad", scope.rawText);
      Log("Registry file \"" + file + "\" was damaged; the old contents are kept in \"" + file + ".bad\"");
    }
    WriteFileAtomic(file, FormatRegistryText(scope.keys));
  } catch (const ERegistryException&) {
    // Passed on unchanged because its message already names the file; the handler below would add
    // the prefix again. It must come first, since ERegistryException is itself an Exception.
    throw;
  } catch (const Exception& e) {
    throw ERegistryException("Failed to write registry file \"" + file + "\": " + e.Message());
  }
}

// The open path belongs to the old root, so it is dropped before the switch.
void TRegistry::SetRootKey(HKEY root) {
  CloseKey();
  rootKey_ = root;
}

std::string TRegistry::ResolvePath(const std::string& key) const {
  // Tested before normalizing, which strips the leading '\'. With "A\B" open, "C" gives "A\B\C",
  // "\C" gives "C" and an empty key gives "A\B" again.
  bool absolute = !key.empty() && key.front() == '\\';
  std::string path = NormalizeKeyPath(key);
  if (!absolute && keyOpen_ && !currentPath_.empty())
    path = path.empty() ? currentPath_ : currentPath_ + '\\' + path;
  return path;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  // Key paths are written to the file without escapes, and the parser rejects control characters
  // in them; a line feed would even split the line.
  for (char c : key)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  if (ScopeFile().empty()) return false;
  std::string path = ResolvePath(key);
  Scope fresh;
  const Scope& current = Current(fresh);
  if (!KeyOrChildExists(current.keys, path)) {
    if (!canCreate || !ScopeWritable()) return false;
    // Moves the scope when it was just read into `fresh`, but copies it when it is the update's
    // kept one, which must survive a failed store. `current` is not to be used after this.
    Scope scope = &current == &fresh ? std::move(fresh) : current;
    scope.keys.push_back({path, {}});
    try {
      StoreScope(std::move(scope));
    } catch (const ERegistryException& e) {
      Log(e.Message());
      return false;
    }
  }
  // Set only once the key is known to exist or has been stored, so each failure above leaves the
  // previously open key untouched.
  currentPath_ = path;
  keyOpen_ = true;
  keyReadOnly_ = !ScopeWritable();
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  // OpenKey sets keyReadOnly_ from the scope, so the flag is raised afterwards, and only on
  // success, to leave a key that stays open with its own access.
  bool opened = OpenKey(key, false);
  if (opened) keyReadOnly_ = true;
  return opened;
}

void TRegistry::CloseKey() {
  currentPath_.clear();
  keyOpen_ = false;
  keyReadOnly_ = false;
}

// A key counts as present when a deeper one is stored, even if it has no entry of its own.
bool TRegistry::KeyExists(const std::string& key) const {
  if (ScopeFile().empty()) return false;
  Scope fresh;
  return KeyOrChildExists(Current(fresh).keys, ResolvePath(key));
}

// Clears `info` first, so a missing value leaves rdUnknown and size 0; GetDataType relies on this.
// The text "abc" reports 4 bytes, its ending zero included.
bool TRegistry::GetDataInfo(const std::string& name, TRegDataInfo& info) const {
  info = TRegDataInfo{};
  Scope fresh;
  const Scope& scope = Current(fresh);
  const StoredKey* key = FindKey(scope.keys, currentPath_);
  const StoredValue* value = key ? FindValue(*key, name) : nullptr;
  if (!value) return false;
  switch (value->kind) {
    case ValueKind::String:
      info.RegData = rdString;
      info.DataSize = static_cast<int>(value->data.size()) + 1;
      break;
    case ValueKind::Integer:
      info.RegData = rdInteger;
      info.DataSize = 4;
      break;
    case ValueKind::Binary:
      info.RegData = rdBinary;
      info.DataSize = static_cast<int>(value->data.size());
      break;
  }
  return true;
}

bool TRegistry::ValueExists(const std::string& name) const {
  TRegDataInfo info;
  return GetDataInfo(name, info);
}

// -1 keeps a missing value apart from an empty binary one, whose size is 0.
int TRegistry::GetDataSize(const std::string& name) const {
  TRegDataInfo info;
  return GetDataInfo(name, info) ? info.DataSize : -1;
}

TRegDataType TRegistry::GetDataType(const std::string& name) const {
  TRegDataInfo info;
  GetDataInfo(name, info);
  return info.RegData;
}

// Names come in stored order. A key that exists just as the parent of others has no entry and
// gives an empty list.
std::vector<std::string> TRegistry::GetValueNames() const {
  std::vector<std::string> names;
  Scope fresh;
  const Scope& scope = Current(fresh);
  if (const StoredKey* key = FindKey(scope.keys, currentPath_))
    for (const StoredValue& value : key->values) names.push_back(value.name);
  return names;
}

std::string TRegistry::ReadString(const std::string& name) const {
  Scope fresh;
  const Scope& scope = Current(fresh);
  const StoredKey* key = FindKey(scope.keys, currentPath_);
  const StoredValue* value = key ? FindValue(*key, name) : nullptr;
  if (!value) return std::string();
  if (value->kind != ValueKind::String) throw ERegistryException("Invalid data type for '" + name + "'");
  return value->data;
}

int TRegistry::ReadInteger(const std::string& name) const {
  Scope fresh;
  const Scope& scope = Current(fresh);
  const StoredKey* key = FindKey(scope.keys, currentPath_);
  const StoredValue* value = key ? FindValue(*key, name) : nullptr;
  if (!value) throw ERegistryException("Failed to get data for '" + name + "'");
  if (value->kind != ValueKind::Integer || value->data.size() != 4)
    throw ERegistryException("Invalid data type for '" + name + "'");
  // Bytes are stored lowest first: 2c 01 00 00 gives 0x2c + 1 * 256 = 300. Going through unsigned
  // char keeps bytes from 0x80 up from being sign-extended.
  std::uint32_t number = 0;
  for (int i = 0; i < 4; ++i)
    number |= static_cast<std::uint32_t>(static_cast<unsigned char>(value->data[i])) << (8 * i);
  return static_cast<int>(number);
}

int TRegistry::ReadBinaryData(const std::string& name, void* buffer, int bufSize) const {
  Scope fresh;
  const Scope& scope = Current(fresh);
  const StoredKey* key = FindKey(scope.keys, currentPath_);
  const StoredValue* value = key ? FindValue(*key, name) : nullptr;
  if (!value) return 0;
  int size = static_cast<int>(value->data.size());
  // Checked before copying, so the buffer is not partly filled. An empty value also answers 0,
  // like a missing one; ValueExists tells them apart.
  if (value->kind != ValueKind::Binary || size > bufSize)
    throw ERegistryException("Invalid data type for '" + name + "'");
  if (size > 0) value->data.copy(static_cast<char*>(buffer), static_cast<std::size_t>(size));
  return size;
}

void TRegistry::Write(const std::string& name, int kind, std::string data) {
  if (keyReadOnly_ || !ScopeWritable()) throw ERegistryException("Failed to set data for '" + name + "'");
  Scope scope = LoadScope();
  StoredKey* key = FindKey(scope.keys, currentPath_);
  // The open key may have no entry: it can be known through a child alone, be the root, or have
  // left the file since it was opened.
  if (!key) {
    scope.keys.push_back({currentPath_, {}});
    key = &scope.keys.back();
  }
  StoredValue fresh{name, static_cast<ValueKind>(kind), std::move(data)};
  if (StoredValue* value = FindValue(*key, name)) {
    // A sound file that already holds the value is left as it is: settings written on every
    // change leave the disk alone when nothing changed.
    if (value->kind == fresh.kind && value->data == fresh.data && !scope.unreadable && !scope.oversized &&
        scope.badLines == 0)
      return;
    value->kind = fresh.kind;
    value->data = std::move(fresh.data);
  } else {
    key->values.push_back(std::move(fresh));
  }
  StoreScope(std::move(scope));
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  Write(name, static_cast<int>(ValueKind::String), value);
}

void TRegistry::WriteInteger(const std::string& name, int value) {
  std::string data;
  auto number = static_cast<std::uint32_t>(value);
  // 300 becomes 2c 01 00 00, the same form the parser produces, so Write can recognize an
  // unchanged number by comparing bytes.
  for (int i = 0; i < 4; ++i) data += static_cast<char>((number >> (8 * i)) & 0xff);
  Write(name, static_cast<int>(ValueKind::Integer), std::move(data));
}

void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, int bufSize) {
  // A negative size would become a huge one in the cast below. A null buffer is accepted with size
  // 0 and stores an empty value.
  if (bufSize < 0 || (bufSize > 0 && !buffer)) throw ERegistryException("Failed to set data for '" + name + "'");
  Write(name, static_cast<int>(ValueKind::Binary),
        std::string(static_cast<const char*>(buffer), static_cast<std::size_t>(bufSize)));
}

// False covers a read-only key, a missing key or value, and a failed store. The key itself stays
// when its last value goes.
bool TRegistry::DeleteValue(const std::string& name) {
  if (keyReadOnly_ || !ScopeWritable()) return false;
  Scope scope = LoadScope();
  StoredKey* key = FindKey(scope.keys, currentPath_);
  if (!key) return false;
  for (auto it = key->values.begin(); it != key->values.end(); ++it)
    if (SameText(it->name, name)) {
      // Erasing invalidates the iterator, so both paths below return without continuing the loop.
      key->values.erase(it);
      try {
        StoreScope(std::move(scope));
      } catch (const ERegistryException& e) {
        Log(e.Message());
        return false;
      }
      return true;
    }
  return false;
}

void TRegistry::BeginUpdate() {
  if (!update_) update_ = std::make_unique<Update>();
  ++update_->depth;
}

void TRegistry::EndUpdate() {
  if (!update_) return;
  if (--update_->depth > 0) return;
  // Taken out of the object before saving: if SaveScope raises, the batch is already over and
  // later calls work on the file directly. `changed` implies a kept scope, as StoreScope sets it
  // only when there is one.
  const std::unique_ptr<Update> update = std::move(update_);
  if (update->changed) SaveScope(*update->kept, update->file);
}

// The depth goes too, so an EndUpdate still to come from a cancelled pair finds no update and does
// nothing.
void TRegistry::CancelUpdate() { update_.reset(); }
