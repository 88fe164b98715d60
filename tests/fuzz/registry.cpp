// Registry files as they come from disk: the lenient text reader, the text the writer makes of
// what was read (which must read back the same), and the public TRegistry calls on a file
// holding the input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Exceptions.h"
#include "Registry.h"
#include "RegistryStore.h"
#include "../support/PrivateTempFolder.h"

namespace {

using namespace registry_detail;

std::string ScratchFile() {
  static const std::string name = testsupport::ProgramTempPath("scratch.reg").string();
  return name;
}

bool SameKeys(const std::vector<StoredKey>& a, const std::vector<StoredKey>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].path != b[k].path || a[k].values.size() != b[k].values.size()) return false;
    for (std::size_t v = 0; v < a[k].values.size(); ++v) {
      const StoredValue& x = a[k].values[v];
      const StoredValue& y = b[k].values[v];
      if (x.name != y.name || x.kind != y.kind || x.data != y.data) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // What was read is written as the program writes it, and must read back unchanged.
  const ParseResult parsed = ParseRegistryText(input);
  const std::string written = FormatRegistryText(parsed.keys);
  const ParseResult again = ParseRegistryText(written);
  if (again.badLines != 0 || !SameKeys(parsed.keys, again.keys)) {
    std::fprintf(stderr, "registry text does not read back as written:\n%s\n", written.c_str());
    std::abort();
  }

  const std::string file = ScratchFile();
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  TRegistry reg(TRegistryFiles{file, ""}, [](const std::string&) {});
  for (const StoredKey& key : parsed.keys) {
    (void)reg.KeyExists("\\" + key.path);
    if (!reg.OpenKeyReadOnly("\\" + key.path)) continue;
    for (const std::string& name : reg.GetValueNames()) {
      TRegDataInfo info;
      (void)reg.GetDataInfo(name, info);
      (void)reg.GetDataSize(name);
      try {
        switch (reg.GetDataType(name)) {
          case rdString:
          case rdExpandString: (void)reg.ReadString(name); break;
          case rdInteger: (void)reg.ReadInteger(name); break;
          default: {
            std::vector<std::uint8_t> buffer(64);
            (void)reg.ReadBinaryData(name, buffer.data(), static_cast<int>(buffer.size()));
          }
        }
      } catch (const ERegistryException&) {
        // A documented failure (a binary value longer than the buffer).
      }
    }
    reg.CloseKey();
  }
  std::remove(file.c_str());
  return 0;
}
