// Recordset files as they come from disk: TDataSet::LoadFromFile on a file holding the input
// either loads it or raises EDatabaseError. A loaded dataset is read through once.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "DataSet.h"
#include "Exceptions.h"
#include "../support/PrivateTempFolder.h"

namespace {

std::string ScratchFile() {
  static const std::string name = testsupport::ProgramTempPath("scratch.raw").string();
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
  TDataSet ds("Fuzz");
  try {
    ds.LoadFromFile(file);
  } catch (const EDatabaseError&) {
    std::remove(file.c_str());
    return 0;
  }
  std::remove(file.c_str());
  // Loaded: every value of every record as a grid would show it.
  const int records = ds.RecordCount();
  for (int r = 0; r < records && r < 64; ++r)
    for (int c = 0; c < ds.FieldCount(); ++c) {
      (void)ds.FieldValueAt(r, c);
      (void)ds.DisplayTextAt(r, c);
    }
  return 0;
}
