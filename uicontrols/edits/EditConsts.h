#pragma once
// The edit controls' texts shown to the user, as resource strings of the run-time layer (the
// translation engine replaces them through its LoadResString hook).
#include "ResString.h"

// "%3d" truncates both bounds to whole numbers, as the warning always has.
inline constexpr TResStringRec SInvalidNumEntry{62100, "Invalid entry. Entry must be between %3d and %3d."};
inline constexpr TResStringRec SDeleteLineQuestion{62101, "Are you sure you wish to delete this line?"};
inline constexpr TResStringRec SAllFilesDesc{62102, "All Files (*.*)"};

// Not translated: callers compare a folder path with this text before they use it.
inline constexpr const char* kPathNotAvailable = "Path not available on this system";
