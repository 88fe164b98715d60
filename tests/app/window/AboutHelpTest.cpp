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

TEST(AboutBoxTest, OperatingSystemAndTimeStampTexts) {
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

  ScopedFormatSettings pinned;
  const TDateTime built = EncodeDateTime(1999, 12, 31, 12, 59, 58, 0);
  EXPECT_EQ(PackedFileDateTime(built), 664758141u);
  EXPECT_EQ(TimeStampText(built, dtNumber), "664758141");
  EXPECT_EQ(TimeStampText(built, dtString), DateTimeToStr(built));
  EXPECT_EQ(PackedFileDateTime(EncodeDateTime(1979, 1, 1, 0, 0, 0, 0)), 0u);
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

class AboutWindowTest : public apptest::MainWindowFixture {};

TEST_F(AboutWindowTest, AboutBoxTitleAndLogPanel) {
  Start();
  form->mni_AboutClick();
  TAboutBox* about = form->AboutBox();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->ProductName->text().toStdString(), ProgramTitle + "  " + ModeSuffix);
  EXPECT_EQ(about->Label10->text().toStdString().rfind("SQLite 3.", 0), 0u);
  EXPECT_EQ(about->Label22->text().toStdString().rfind("Firmware Version ", 0), 0u);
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

}  // namespace
