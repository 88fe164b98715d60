#pragma once
// The program folder: where the default settings file, the users' plot configurations, the
// blank backup database and the manual lie. An installed program's executables lie in
// <prefix>/bin and these files in <prefix>/share/sarnix; a program run from its build folder
// has them beside its executable.
#include <string>

inline constexpr const char* kInstalledProgramSubFolder = "share/sarnix";

// The program folder of an executable in `executableFolder`: <prefix>/share/sarnix when the
// executable lies in a folder named "bin" beside an existing share/sarnix, else the
// executable's own folder. No trailing "/".
std::string ProgramFolderFor(const std::string& executableFolder);

// The program folder of the running executable (read from /proc/self/exe; "." when unknown).
std::string ProgramFolderOfThisExecutable();
