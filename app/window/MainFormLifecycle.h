#pragma once
// The life of the main window without its widgets: what it sets up while it is created
// (FormCreate), on its first show (FormShow, once), when it closes (FormClose), and how it
// reports exceptions that nothing else handled (ApplicationEventsException).
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "MainFormView.h"
#include "Settings.h"

class TData_Module;

inline constexpr const char* kProgramTitle = "Sarnix Vuzi Pro V1.3 Build 23";
inline constexpr const char* kApplicationTitle = "Sarnix Vuzi Pro";
inline constexpr const char* kSecureModeText = "Secure Mode";
inline constexpr const char* kHelpFileName = "SarnixZuriPro.chm";
// The text the special folders give for a folder this system lacks.
inline constexpr const char* kPathNotAvailable = "Path not available on this system";

// Where the three folders come from: the special folders (application data, all users'
// documents, the user's documents), each without a trailing delimiter.
struct FolderSource {
  std::function<std::string()> AppData;
  std::function<std::string()> CommonDocuments;
  std::function<std::string()> Personal;
};
// The window's special-folders component.
FolderSource SpecialFolderSource();

// Start-up ended because a folder the program needs does not exist on this system.
class EStartupError : public Exception {
public:
  using Exception::Exception;
};

struct MainFormParts {
  IMainFormView& view;
  FolderSource folders = SpecialFolderSource();
  std::string programFolder;  // the executable's folder, with a trailing "/"
  // The administrator lock (AdminLogin on the machine store unless a test puts another).
  std::function<bool(const std::string& subKey)> adminLogin;
};

class MainFormLifecycle {
public:
  explicit MainFormLifecycle(MainFormParts parts);

  // Put the settings read at creation into the window, and fill a record from the window at
  // close (which FormClose then writes). Without them only the maintenance date is taken.
  std::function<void(const INIinfoRec&)> OnApplySettings;
  std::function<void(INIinfoRec&)> OnCollectSettings;
  // Temporary files left in the shared folder that creation must not remove (those that may
  // belong to a data set offered after the start).
  std::function<bool(const std::string& file)> SpareTempFile;

  // Creation: cursor, title, folders (created when missing), seeding of the settings folder
  // from the program folder, help file name, the eight control lists, the accessory grids,
  // the slot arrays, the maintenance date from the settings. A special folder the system lacks
  // raises EStartupError after a log line; no folder is made from the fallback text.
  void FormCreate();
  // The first show (does nothing after it): the Tests page, the display formats, the title
  // line, the administrator lock, the caption, the default cursor.
  void FormShow(TData_Module& dataModule);
  // Closing: the result tables and the step table emptied, the instrument disconnected, the
  // settings collected and written when changed (a failure is logged, the close goes on), the
  // control lists freed, ShuttingDown set last. Returns true when the window may be freed.
  bool FormClose(TData_Module& dataModule);
  // The settings the window holds written at once when they differ from those written last (the
  // first call writes what the file lacks), so that a program that does not live to close keeps
  // what the user chose.
  // A failure is logged once, and again when its cause changes or after a write succeeded.
  void WriteChangedSettings();
  // The application-wide handler: an error dialog with the message and AnalysisErrorText on a
  // second line, the log line "message: AnalysisErrorText" (the message alone when there are no
  // analysis errors), and the default cursor again.
  void ApplicationEventsException(const std::exception& e);

  bool FirstShowPending() const { return firstShow_; }
  const std::string& HelpFile() const { return helpFile_; }
  std::string Caption() const { return caption_; }

private:
  void CreateSteps();
  std::string FolderOrFail(const std::function<std::string()>& folder, const char* what);
  void SeedSettingsFolder();

  std::optional<INIinfoRec> written_;  // written last (none before the first write)
  std::string unsavedCause_;           // the failure of the last write of changed settings, logged

  MainFormParts parts_;
  bool firstShow_ = false;
  std::string helpFile_;
  std::string caption_;
};

// The seed files copied from the program folder into the settings folder at each start when
// they are missing there: "Sarnix.INI" and "user~plt1.cfg" .. "user~plt10.cfg".
std::vector<std::string> SettingsSeedFiles();
