#pragma once
// "About Sarnix Vuzi Pro / System Info" (TAboutBox): the program's title, the time the program
// was built (TTimeStamp), its folders, the operating system (TdtWinVerLabel: the Linux
// distribution and kernel), the instrument's firmware version and the database (SQLite, since
// the test database is an SQLite file) with its folder. Created once and reused; ShowInfo
// refreshes the texts and shows the box without blocking the main window.
#include <cstdint>
#include <string>

#include "Controls.h"
#include "DateTimeType.h"

class QLabel;
class QPushButton;

enum TTimeStampDisplayType { dtString, dtNumber };

// The operating system as the about box names it: the distribution's name from the text of an
// os-release file (PRETTY_NAME, else NAME and VERSION) and the kernel ("Linux 6.1.0-18-amd64");
// empty when neither is known.
std::string OperatingSystemText(const std::string& osRelease, const std::string& kernelName,
                                const std::string& kernelRelease);
// The packed 32-bit file-system form of a date and time (two-second steps from 1980).
std::uint32_t PackedFileDateTime(TDateTime value);
// A TTimeStamp's text for a program built at `modified`.
std::string TimeStampText(TDateTime modified, TTimeStampDisplayType display);

class TAboutBox : public TForm {
public:
  // `builtAt`: when the program was built, in seconds since 1970 (UTC); 0 when not known (the
  // time stays empty). A copied program file keeps the time it was built.
  explicit TAboutBox(std::int64_t builtAt, TComponent* owner = nullptr, QWidget* parent = nullptr);

  void ShowInfo(const std::string& title, const std::string& firmwareVersion);

  TTimeStampDisplayType TimeStampDisplay = dtString;
  QLabel* ProductName = nullptr;
  QLabel* TimeStamp = nullptr;    // TTimeStamp
  QLabel* Label18 = nullptr;      // application path
  QLabel* Label20 = nullptr;      // user data path
  QLabel* WinVerLabel = nullptr;  // TdtWinVerLabel
  QLabel* Label22 = nullptr;      // instrument information
  QLabel* Label10 = nullptr;      // database version
  QLabel* Label11 = nullptr;      // database location
  QPushButton* OKButton = nullptr;

private:
  std::int64_t builtAt_ = 0;
};
