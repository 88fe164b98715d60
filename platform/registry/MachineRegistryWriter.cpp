#include "MachineRegistryWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "FileUtils.h"
#include "RegistryStore.h"

using namespace registry_detail;

namespace {

// Sets the mode of what stands at `path` through a descriptor opened without following a link,
// so that a link put in its place is never what gets the mode (no trailing "/": one would
// make the kernel follow a link there).
void SetStoreModeNoFollow(const std::string& path, mode_t mode) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  ::fchmod(fd, mode);
  ::close(fd);
}

}  // namespace

std::string MachineRegistryFile() { return DefaultRegistryFiles().LocalMachine; }

void WriteMachineRegistryString(const std::string& file, const std::string& keyPath, const std::string& name,
                                const std::string& value) {
  const std::string failed = "Failed to write registry file \"" + file + "\": ";
  std::vector<StoredKey> keys;
  struct stat st {};
  const bool existed = ::stat(file.c_str(), &st) == 0;
  if (existed) {
    std::ifstream in;
    if (S_ISREG(st.st_mode)) in.open(file, std::ios::binary);
    if (!S_ISREG(st.st_mode) || !in) throw ERegistryException(failed + "it cannot be read");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    if (in.bad() || static_cast<off_t>(text.size()) != st.st_size) throw ERegistryException(failed + "it cannot be read");
    ParseResult parsed = ParseRegistryText(text);
    if (parsed.badLines > 0)
      throw ERegistryException(failed + "it holds " + std::to_string(parsed.badLines) +
                               " unreadable line(s), so it is left as it is");
    keys = std::move(parsed.keys);
  }
  const std::string path = NormalizeKeyPath(keyPath);
  StoredKey* key = FindKey(keys, path);
  if (!key) {
    keys.push_back({path, {}});
    key = &keys.back();
  }
  if (StoredValue* existing = FindValue(*key, name)) {
    existing->kind = ValueKind::String;
    existing->data = value;
  } else {
    key->values.push_back({name, ValueKind::String, value});
  }
  try {
    const std::string folder = ExtractFilePath(file);
    const bool folderExisted = folder.empty() || DirectoryExists(folder);
    if (!folder.empty() && !ForceDirectories(folder)) throw ERegistryException(failed + "its folder cannot be made");
    // A folder made for the store is every user's to read and only its owner's to change
    // (rwxr-xr-x), whatever the umask of the one who runs this.
    if (!folderExisted) SetStoreModeNoFollow(ExcludeTrailingPathDelimiter(folder), 0755);
    WriteFileAtomic(file, FormatRegistryText(keys));
    // A new store is for every user of the machine to read; an existing one keeps its mode.
    if (!existed) SetStoreModeNoFollow(file, 0644);
  } catch (const ERegistryException&) {
    throw;
  } catch (const Exception& e) {
    throw ERegistryException(failed + e.Message());
  }
}
