/*
 * Gathers facts about the program and the system and turns them into the texts of one dialog. The
 * constructor lays out the controls with their values still empty; ShowInfo then fills them before
 * it shows the box, so a box used again is up to date. The functions that form the operating
 * system's name and the build time take what they need as arguments and touch no control, while
 * ShowInfo does the reading of files and system calls.
 */
#include "AboutBox.h"

#include <sqlite3.h>
#include <sys/utsname.h>

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <fstream>
#include <sstream>

#include "DataModule.h"
#include "DateUtils.h"
#include "ProgramLogo.h"
#include "ProgramState.h"
#include "LxTranslator.h"
#include "TranslationHook.h"

namespace {

// The number holds red in its lowest byte: 6868734 is 0x68CEFE, so red is FE, green CE and blue
// 68.
constexpr const char* kPanelColour = "#FECE68";  // colour 6868734

// Returns the value of the first line that starts with the key, without its surrounding quotes, or
// an empty string when no line does.
std::string OsReleaseValue(const std::string& text, const std::string& key) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // The "=" belongs to the match and the line must start with it: "NAME" finds neither
    // PRETTY_NAME= nor, for "VERSION", a line VERSION_ID=.
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string value = line.substr(key.size() + 1);
    // Quotes go only as a matching pair. The size check keeps a lone quote, which is its own front
    // and back, from making size() - 2 wrap round.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return {};
}

// A file that cannot be opened reads as empty text, which OperatingSystemText takes as an unknown
// distribution.
std::string ReadFile(const char* name) {
  std::ifstream in(name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

QLabel* CaptionLabel(QWidget* parent, const char* text, bool bold = false) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  if (bold) l->setStyleSheet("font-weight: bold");
  return l;
}

// An empty label that ShowInfo fills later; its text can be selected with the mouse, so that a
// path or version can be copied.
QLabel* Value(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

// The tool tip repeats the path for when the label has no room to show all of it.
void SetPath(QLabel* label, const std::string& path) {
  label->setText(QString::fromStdString(path));
  label->setToolTip(QString::fromStdString(path));
}

}  // namespace

std::string OperatingSystemText(const std::string& osRelease, const std::string& kernelName,
                                const std::string& kernelRelease) {
  std::string distribution = OsReleaseValue(osRelease, "PRETTY_NAME");
  // Without a PRETTY_NAME, NAME "Example" and VERSION "12" give "Example 12"; with kernel "Linux"
  // and release "6.1.0" the result is "Example 12 (Linux 6.1.0)". A VERSION without a NAME is not
  // used.
  if (distribution.empty()) {
    distribution = OsReleaseValue(osRelease, "NAME");
    const std::string version = OsReleaseValue(osRelease, "VERSION");
    if (!distribution.empty() && !version.empty()) distribution += " " + version;
  }
  std::string kernel = kernelName;
  if (!kernelRelease.empty()) kernel += (kernel.empty() ? "" : " ") + kernelRelease;
  if (distribution.empty()) return kernel;
  if (kernel.empty()) return distribution;
  return distribution + " (" + kernel + ")";
}

std::uint32_t PackedFileDateTime(TDateTime value) {
  int year, month, day, hour, minute, second, msec;
  DecodeDateTime(value, year, month, day, hour, minute, second, msec);
  // The year is stored as an offset from 1980, so an earlier one has no packed form and gives 0.
  if (year < 1980) return 0;
  // For 2024-03-15 13:45:30 the date is 44 << 9 | 3 << 5 | 15 = 22639 and the time 13 << 11 | 45
  // << 5 | 15 = 28079, together 1483697583. Seconds are halved to fit five bits, so an odd second
  // is rounded down.
  const std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) | (month << 5) | day;
  const std::uint32_t time = (static_cast<std::uint32_t>(hour) << 11) | (minute << 5) | (second / 2);
  return (date << 16) | time;
}

std::string TimeStampText(TDateTime modified, TTimeStampDisplayType display) {
  return display == dtNumber ? std::to_string(PackedFileDateTime(modified)) : DateTimeToStr(modified);
}

TAboutBox::TAboutBox(std::int64_t builtAt, TComponent* owner, QWidget* parent)
    : TForm(owner, parent), builtAt_(builtAt) {
  SetName("AboutBox");
  SetCaption("About Sarnix Vuzi Pro / System Info");
  SetBorderStyle(bsDialog);
  auto* panel = new QWidget(this);
  panel->setObjectName("Panel1");
  panel->setAutoFillBackground(true);
  // The selector names the panel alone, so the labels inside it do not take the rule as their own.
  panel->setStyleSheet(QString("QWidget#Panel1 { background: %1; }").arg(kPanelColour));
  auto* picture = new QLabel(panel);
  picture->setObjectName("ProgramIcon");
  QPixmap logo;
  const std::string_view png = ProgramLogoPng();
  logo.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<uint>(png.size()), "PNG");
  picture->setPixmap(logo.scaledToHeight(64, Qt::SmoothTransformation));
  ProductName = Value(panel, "ProductName");
  ProductName->setStyleSheet("font-weight: bold; font-size: 12pt");
  TimeStamp = Value(panel, "TimeStamp");
  Label18 = Value(panel, "Label18");
  Label20 = Value(panel, "Label20");
  WinVerLabel = Value(panel, "dtWinVerLabel1");
  Label22 = Value(panel, "Label22");
  Label10 = Value(panel, "Label10");
  Label11 = Value(panel, "Label11");
  for (QLabel* l : {Label18, Label20, Label11}) l->setWordWrap(true);

  auto* grid = new QGridLayout(panel);
  int row = 0;
  grid->addWidget(picture, row, 0, 1, 2, Qt::AlignHCenter);
  grid->addWidget(ProductName, ++row, 0, 1, 2, Qt::AlignHCenter);
  // Puts a bold caption and its value on two rows, each across both columns. `row` holds the last
  // row used, so each addition steps it first; the order of the calls is the order on the panel.
  const auto line = [&](const char* caption, QLabel* value) {
    grid->addWidget(CaptionLabel(panel, caption, true), ++row, 0, 1, 2);
    grid->addWidget(value, ++row, 0, 1, 2);
  };
  line("Software Build Date/Time", TimeStamp);
  line("Application Path", Label18);
  line("User Data Path", Label20);
  line("Windows Version", WinVerLabel);
  line("Instrument Information", Label22);
  grid->addWidget(CaptionLabel(panel, "Access Database Information", true), ++row, 0, 1, 2);
  // The one pair that stands side by side, which is why the grid has two columns.
  grid->addWidget(CaptionLabel(panel, "Access Version:"), ++row, 0);
  grid->addWidget(Label10, row, 1);
  grid->addWidget(CaptionLabel(panel, "Database Location"), ++row, 0, 1, 2);
  grid->addWidget(Label11, ++row, 0, 1, 2);
  // An empty last row takes the spare height and keeps the rows above together.
  grid->setRowStretch(++row, 1);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  // The box is only hidden, so its controls remain for the next ShowInfo.
  QObject::connect(OKButton, &QPushButton::clicked, this, [this] { hide(); });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel, 1);
  layout->addWidget(OKButton, 0, Qt::AlignHCenter);
  setMinimumWidth(465);
  setFixedHeight(445);
  resize(465, 445);
  CenterOnScreen();
  // The form's translator for dictionary "Dictionary1" (captions and hints of every control);
  // it opens only when a dictionary exists, so as shipped no text changes.
  AddFormTranslator(*this, "Dictionary1", {{"", "Hint"}, {"", "Caption"}});
  TranslateForm(*this, "Dictionary1");
}

void TAboutBox::ShowInfo(const std::string& title, const std::string& firmwareVersion) {
  ProductName->setText(QString::fromStdString(title));
  SetPath(Label18, SettingsFolder);
  SetPath(Label20, DocumentsFolder);
  Label22->setText(QString::fromStdString("Firmware Version " + firmwareVersion));
  // Asks the library in use at run time, not the header the program was built with.
  Label10->setText(QString::fromStdString(std::string("SQLite ") + sqlite3_libversion()));
  SetPath(Label11, DataFolder);
  utsname names{};
  // When the call fails both kernel texts are empty, and the distribution stands alone.
  const bool known = uname(&names) == 0;
  WinVerLabel->setText(QString::fromStdString(OperatingSystemText(
      ReadFile("/etc/os-release"), known ? names.sysname : "", known ? names.release : "")));
  if (builtAt_ > 0) {
    // The build time is kept in UTC seconds and shown in the computer's local time.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(builtAt_).toLocalTime();
    const QDate d = when.date();
    const QTime t = when.time();
    TimeStamp->setText(QString::fromStdString(TimeStampText(
        EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), 0), TimeStampDisplay)));
  } else {
    TimeStamp->clear();
  }
  // The box may already be open behind another window, where showing it changes nothing: it is
  // also raised and given the focus.
  show();
  raise();
  activateWindow();
}
