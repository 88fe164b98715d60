// Settings files as they come from disk: TMemIniFile on a file holding the input, every key
// read with each of the typed readers, a change written back into the text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Exceptions.h"
#include "IniFile.h"
#include "../support/PrivateTempFolder.h"

namespace {

std::string ScratchFile() {
  static const std::string name = testsupport::ProgramTempPath("scratch.ini").string();
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = ScratchFile();
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  try {
    TMemIniFile ini(file);
    std::remove(file.c_str());
    for (const std::string& section : ini.ReadSections()) {
      (void)ini.SectionExists(section);
      for (const std::string& key : ini.ReadSection(section)) {
        (void)ini.ValueExists(section, key);
        (void)ini.ReadString(section, key, "");
        (void)ini.ReadInteger(section, key, 0);
        (void)ini.ReadBool(section, key, false);
        (void)ini.ReadFloat(section, key, 0.0);
        (void)ini.ReadDate(section, key, TDateTime(0));
        (void)ini.ReadDateTime(section, key, TDateTime(0));
        (void)ini.ReadTime(section, key, TDateTime(0));
      }
    }
    (void)ini.Text();
    // Changes to an existing and a new section, then the text as it would be written.
    const auto sections = ini.ReadSections();
    const std::string first = sections.empty() ? std::string("Main") : sections.front();
    ini.WriteString(first, "FuzzKey", "a\r\nb");
    ini.WriteFloat("FuzzSection", "Value", 1.5);
    ini.DeleteKey(first, "FuzzKey");
    if (sections.size() > 1) ini.EraseSection(sections.back());
    (void)ini.Text();
  } catch (const Exception&) {
    // A documented failure of the library (for instance EFOpenError).
  }
  std::remove(file.c_str());
  return 0;
}
