#pragma once
// The program's state as the benchmarks that start a data module set it: the state reset with
// the shared folder pointing at the test database's folder, and before each start the
// maintenance date set to today so that no compaction is due.
#include <string>

#include "DateUtils.h"
#include "ProgramState.h"

namespace benchdata {

inline void UseSharedFolder(const std::string& folder) {
  ResetProgramState();
  SharedFolder = folder;
}

inline void NoCompactionDue() { MaintDate = Now(); }

}  // namespace benchdata
