#include "DataModuleSetup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "Connection.h"
#include "DataSet.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "FileUtils.h"
#include "FolderDoor.h"
#include "ProgramState.h"
#include "Schema.h"
#include "Settings.h"

namespace fs = std::filesystem;

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

namespace {

void EnsureFolder(const std::string& folder, std::vector<std::string>& lines) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) {
    lines.push_back("found: " + folder);
    return;
  }
  // Made one folder at a time, so that one made in the machine's common folder is the group's too.
  if (!ForceDirectories(folder)) {
    const int error = errno ? errno : EIO;
    throw EInOutError("Cannot create the folder \"" + folder + "\": " + std::strerror(error), error);
  }
  lines.push_back("created: " + folder);
}

// What is wrong with an existing file, empty when nothing is; a folder is always wrong.
using FileCheck = std::string (*)(const std::string& file);

std::string AnyFile(const std::string&) { return {}; }

// What stands at the names of the database's journal, WAL and shared-memory file that the next
// operator's program would trip on, named; empty when nothing does. Each is looked at through
// the door, which opens only a single-named regular file and says what anything else is (a FIFO,
// a folder, another account's link); a journal is one of a write that did not finish when its
// first byte is not zero, and the next program to open the database plays it back into it.
std::string SideFileProblem(const TFolderDoor& door, const std::string& name) {
  for (const char* side : {"-journal", "-wal", "-shm"}) {
    const int fd = door.OpenFile(name + side, O_RDONLY);
    if (fd < 0) {
      if (errno == ENOENT) continue;
      return TFolderDoor::LastRefusal();
    }
    char first = 0;
    const bool hot = std::strcmp(side, "-journal") == 0 && ::pread(fd, &first, 1, 0) == 1 && first != 0;
    ::close(fd);
    if (hot)
      return "\"" + door.PathOf(name + side) +
             "\" is the journal of a write that did not finish; the next program to open the database plays it "
             "back into it (move it away if no program of the operators broke off a write)";
  }
  return {};
}

// What stands at `file`, looked at through its folder's door, when it is not an SQLite file:
// `notOne` then; the folder's or the door's refusal where it cannot be opened. `door` is left
// open on the folder for the caller's further looks.
std::string SqliteFileProblem(const std::string& file, std::unique_ptr<TFolderDoor>& door, const char* notOne) {
  try {
    door = std::make_unique<TFolderDoor>(ExtractFilePath(file));
  } catch (const EFOpenError& e) {
    return e.Message();
  }
  const int fd = door->OpenFile(ExtractFileName(file), O_RDONLY);
  if (fd < 0) return TFolderDoor::LastRefusal();
  char header[16] = {};
  const ssize_t got = ::pread(fd, header, sizeof header, 0);
  ::close(fd);
  if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0) return notOne;
  return {};
}

// Root's look at the operators' database: by the descriptor of what stands at the name, never
// by SQLite, which would act on the side files any operator may put beside it (a journal it
// would play back, a super-journal it would delete). A single-named regular file that begins
// with SQLite's header passes, when nothing stands at a side file's name that the operators'
// programs would trip on; the tables are the program's to check when an operator opens it.
std::string DatabaseFileProblem(const std::string& file) {
  std::unique_ptr<TFolderDoor> door;
  const std::string problem = SqliteFileProblem(file, door, "it is not a database");
  if (!problem.empty()) return problem;
  return SideFileProblem(*door, ExtractFileName(file));
}

// The raw-data file must be one: a recordset file (an SQLite file) with the raw-data layout. Looked
// at by the descriptor of what stands at the name, through the door (root's set-up in the
// operators' folder reads nothing else).
std::string RawDataFileProblem(const std::string& file) {
  std::unique_ptr<TFolderDoor> door;
  return SqliteFileProblem(file, door, "it is not a raw-data file; move it away and run again");
}

// Whether `file` lies in a folder other accounts may write (the machine's common folder).
bool InSharedFolder(const std::string& file) {
  try {
    return TFolderDoor(ExtractFilePath(file)).OthersMayWrite();
  } catch (const EFOpenError&) {
    return true;
  }
}

// The test database must be a database with the tables that the program can write. The check
// opens it the way the program does, which refuses a wrong file without changing it; root only
// looks at one in a folder the operators may write (DatabaseFileProblem).
std::string UsableTestDatabase(const std::string& file) {
  if (::geteuid() == 0 && InSharedFolder(file)) return DatabaseFileProblem(file);
  try {
    TDbConnection connection;
    OpenTestDatabase(connection, file);
    return {};
  } catch (const Exception& e) {
    return e.Message();
  }
}

template <typename Make>
void EnsureFile(const std::string& file, std::vector<std::string>& lines, Make make, FileCheck check = AnyFile) {
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    lines.push_back(std::string(kNotUsable) + file + " is a folder, not a file; move it away and run again");
    return;
  }
  if (fs::exists(file, ec)) {
    const std::string problem = check(file);
    lines.push_back(problem.empty() ? "found: " + file : std::string(kNotUsable) + file + ": " + problem);
    return;
  }
  make(file);
  lines.push_back("created: " + file);
}

void MakeBlankRawData(const std::string& file) {
  TDataSet ds;
  for (const TSchemaColumn& c : SchemaColumns("Raw Data")) ds.AddField(c.Name, c.Type, c.Size);
  ds.CreateDataSet();
  ds.SaveToFile(file);
}

void MakeDefaultSettings(const std::string& folder) {
  // WriteSettings writes into SettingsFolder; point it at the program folder for this file.
  const std::string saved = SettingsFolder;
  SettingsFolder = folder;
  try {
    INIinfoRec defaults;
    defaults.MaintDate = Now();
    WriteSettings(defaults);
  } catch (...) {
    SettingsFolder = saved;
    throw;
  }
  SettingsFolder = saved;
}

}  // namespace

std::vector<std::string> SetupInstallation(const TSetupFolders& in) {
  const TSetupFolders f{WithSlash(in.SettingsFolder), WithSlash(in.SharedFolder), WithSlash(in.ProgramFolder)};
  std::vector<std::string> lines;
  if (!f.SettingsFolder.empty()) EnsureFolder(f.SettingsFolder, lines);
  EnsureFolder(f.SharedFolder, lines);
  EnsureFolder(f.ProgramFolder, lines);
  EnsureFile(f.SharedFolder + kDatabaseFileName, lines, CreateDatabaseFile, UsableTestDatabase);
  EnsureFile(f.SharedFolder + kBlankRawDataFileName, lines, MakeBlankRawData, RawDataFileProblem);
  EnsureFile(f.ProgramFolder + kBlankDatabaseFileName, lines, CreateDatabaseFile);
  EnsureFile(f.ProgramFolder + kSettingsFileName, lines,
             [&](const std::string&) { MakeDefaultSettings(f.ProgramFolder); });
  return lines;
}
