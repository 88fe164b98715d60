// The about box's texts, the help file and the manual present and absent with a recorded
// desktop opener, and the about box and log panel in the real window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "window/AboutBox.h"
#include "AppTestSupport.h"
#include "DateUtils.h"
#include "FormatSettings.h"
#include "window/HelpCommands.h"
#include "window/MainFormLifecycle.h"
#include "widgets/MainFormWidgets.h"
#include "MainWindowFixture.h"
#include "ProgramState.h"
#include "ScriptedDialogService.h"

namespace {

TEST(AboutBoxTest, OperatingSystemTexts) {
  struct Case {
    std::string osRelease, kernel, release, expected;
  };
  const Case cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Linux", "6.1.0-18-amd64",
       "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64)"},
      {"NAME=Fedora\nVERSION='39 (Workstation)'\n", "Linux", "6.5.6", "Fedora 39 (Workstation) (Linux 6.5.6)"},
      {"", "Linux", "6.5.6", "Linux 6.5.6"},
      {"PRETTY_NAME=Alpine\n", "", "", "Alpine"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OperatingSystemText(c.osRelease, c.kernel, c.release), c.expected);
}

// The build time as the time stamp shows it: the locale's date and time, or the packed
// file-system form (two-second steps counted from 1980) as a number; the samples the box is
// designed with are "12/31/99 12:59:58 PM" and "664758141".
TEST(AboutBoxTest, TimeStampTexts) {
  TFormatSettings twoDigitYears;
  twoDigitYears.ShortDateFormat = "M/d/yy";
  TFormatSettings german;
  german.DateSeparator = '.';
  german.ShortDateFormat = "dd/mm/yyyy";
  german.LongTimeFormat = "hh:nn:ss";
  struct Case {
    const char* name;
    TFormatSettings settings;
    TDateTime when;
    std::string text, number;
  };
  const Case cases[] = {
      {"design sample", twoDigitYears, EncodeDateTime(1999, 12, 31, 12, 59, 58, 0), "12/31/99 12:59:58 PM",
       "664758141"},
      {"odd second, morning", twoDigitYears, EncodeDateTime(2024, 3, 5, 9, 7, 3, 0), "3/5/24 9:07:03 AM",
       // (44 << 25) | (3 << 21) | (5 << 16) | (9 << 11) | (7 << 5) | 1: the odd second drops
       "1483032801"},
      {"another locale", german, EncodeDateTime(2024, 3, 5, 21, 7, 4, 0), "05.03.2024 21:07:04", "1483057378"},
      {"the first packed day", DefaultFormatSettings(), EncodeDateTime(1980, 1, 1, 0, 0, 2, 0),
       "1/1/1980 12:00:02 AM", "2162689"},
      {"before 1980", DefaultFormatSettings(), EncodeDateTime(1979, 12, 31, 23, 59, 58, 0),
       "12/31/1979 11:59:58 PM", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedFormatSettings pinned(c.settings);
    EXPECT_EQ(TimeStampText(c.when, dtString), c.text);
    EXPECT_EQ(TimeStampText(c.when, dtNumber), c.number);
  }
}

TEST(HelpCommandsTest, HelpAndManualPresentAbsentAndUnopened) {
  struct Case {
    const char* name;
    bool installed;
    bool opens;
    bool manual;
    std::vector<std::string> opened;  // by file name
    std::string message;              // empty: none
  };
  const Case cases[] = {
      {"help installed", true, true, false, {kHelpFileName}, ""},
      {"help absent", false, true, false, {}, "The help file SarnixZuriPro.chm is not installed."},
      {"help unopened", true, false, false, {kHelpFileName}, "Error Opening Help Application."},
      {"manual installed", true, true, true, {kManualFileName}, ""},
      {"manual absent", false, true, true, {}, "Error #2: The specified file was not found."},
      {"manual unopened", true, false, true, {kManualFileName}, "Error Opening Help Application."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::TempDir program;
    if (c.installed)
      for (const char* f : {kHelpFileName, kManualFileName}) apptest::WriteText(program / f, "x");
    TScriptedDialogService dialogs;
    ScopedDialogService use(dialogs);
    std::vector<std::string> log, opened;
    THelpCommands help(program.Path(), [&](const std::string& l) { log.push_back(l); },
                       [&](const std::string& file) {
                         opened.push_back(file.substr(file.rfind('/') + 1));
                         return c.opens;
                       });
    if (c.manual)
      help.OpenManual(1);
    else
      help.ShowHelpContext(THelpCommands::PageHelpContext(1));
    EXPECT_EQ(opened, c.opened);
    if (c.message.empty()) {
      EXPECT_TRUE(dialogs.Messages().empty());
    } else {
      ASSERT_EQ(dialogs.Messages().size(), 1u);
      EXPECT_EQ(dialogs.Messages()[0], c.message);
      EXPECT_EQ(log.back(), c.message);
    }
    // The context number cannot be handed to the desktop: it is logged.
    if (!c.manual && c.installed) {
      EXPECT_EQ(log.front().rfind("Help context 2: ", 0), 0u) << log.front();
    }
  }
}

// Without the help file, Help offers the manual when it is installed, and opens it on Yes only.
TEST(HelpCommandsTest, MissingHelpFileOffersTheManual) {
  for (const int answer : {mrYes, mrNo}) {
    SCOPED_TRACE(answer);
    apptest::TempDir program;
    apptest::WriteText(program / kManualFileName, "x");
    TScriptedDialogService dialogs;
    ScopedDialogService use(dialogs);
    dialogs.AnswerMessage(answer);
    std::vector<std::string> log, opened;
    THelpCommands help(program.Path(), [&](const std::string& l) { log.push_back(l); },
                       [&](const std::string& file) {
                         opened.push_back(file);
                         return true;
                       });
    help.ShowHelpContext(THelpCommands::PageHelpContext(0));
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0],
              "The help file SarnixZuriPro.chm is not installed.\nOpen the manual RZN.pdf instead?");
    EXPECT_EQ(dialogs.LastQuestion().type, mtConfirmation);
    EXPECT_EQ(log, std::vector<std::string>{"The help file SarnixZuriPro.chm is not installed."});
    EXPECT_EQ(opened, answer == mrYes ? std::vector<std::string>{program / kManualFileName}
                                      : std::vector<std::string>{});
  }
}

class AboutWindowTest : public apptest::MainWindowFixture {
protected:
  // The about box as the About menu item shows it.
  TAboutBox* ShowAbout() {
    Start();
    form->mni_AboutClick();
    TAboutBox* about = form->AboutBox();
    if (about) {
      EXPECT_TRUE(about->isVisible());
    }
    return about;
  }
};

// The product name is the program's title, two blanks and the mode suffix (empty here); each
// folder stands beside its caption and, for a long path, as the label's hint.
TEST_F(AboutWindowTest, AboutBoxTitleAndLogPanel) {
  TAboutBox* about = ShowAbout();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->ProductName->text().toStdString(), "Sarnix Vuzi Pro V1.3 Build 23  ");
  EXPECT_EQ(about->windowTitle().toStdString(), "About Sarnix Vuzi Pro / System Info");
  EXPECT_EQ(about->Label10->text().toStdString().rfind("SQLite 3.", 0), 0u);
  EXPECT_EQ(about->Label22->text().toStdString().rfind("Firmware Version ", 0), 0u);
  const struct {
    QLabel* label;
    std::string under, ends;
  } folders[] = {
      {about->Label18, dir / "config", "VTQ/Sarnix Vuzi Pro/"},  // the settings folder
      {about->Label20, dir / "docs", ""},                         // the documents folder
      {about->Label11, dir / "data", "VTQ/Sarnix Vuzi Pro/"},    // the database folder
  };
  for (const auto& f : folders) {
    const std::string text = f.label->text().toStdString();
    SCOPED_TRACE(f.label->objectName().toStdString() + ": " + text);
    EXPECT_EQ(text.rfind(f.under, 0), 0u);
    EXPECT_TRUE(text.size() >= f.ends.size() && text.compare(text.size() - f.ends.size(), f.ends.size(), f.ends) == 0);
    EXPECT_EQ(f.label->toolTip().toStdString(), text);
  }
  EXPECT_EQ(about->height(), 445);
  EXPECT_GE(about->width(), 465);
  Shot("about-box", about);
  about->OKButton->click();
  EXPECT_FALSE(about->isVisible());

  // The log panel starts hidden; the check box shows it.
  auto* box = form->Widgets().As<QCheckBox>("ckbx_techsupport");
  QWidget* panel = form->Widgets().Widget("pnl_Debug");
  ASSERT_TRUE(box && panel);
  EXPECT_FALSE(box->isChecked());
  EXPECT_TRUE(panel->isHidden());
  box->click();
  EXPECT_FALSE(panel->isHidden());
}

// Started locked, the program names its secure mode after the two blanks.
TEST_F(AboutWindowTest, TheProductNameCarriesTheSecureMode) {
  options.adminLogin = [](const std::string&) { return false; };
  TAboutBox* about = ShowAbout();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->ProductName->text().toStdString(), "Sarnix Vuzi Pro V1.3 Build 23  : Secure Mode");
}

}  // namespace
