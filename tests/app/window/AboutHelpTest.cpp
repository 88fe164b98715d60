// The about box's texts, the help file and the manual present and absent with a recorded
// desktop opener, and the about box and log panel in the real window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "window/AboutBox.h"
#include "AppTestSupport.h"
#include "DateUtils.h"
#include "FormatSettings.h"
#include "window/DesktopOpener.h"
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

// An opener that answers at once with `result` and records the file names it was given.
DesktopOpenerFunction RecordingOpener(std::vector<std::string>& opened, DesktopOpenResult result = {}) {
  return [&opened, result](const std::string& path, DesktopOpenDone done) {
    opened.push_back(path);
    done(result);
  };
}

std::vector<std::string> FileNames(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  for (const std::string& p : paths) names.push_back(p.substr(p.rfind('/') + 1));
  return names;
}

TEST(HelpCommandsTest, HelpAndManualPresentAndAbsent) {
  struct Case {
    const char* name;
    bool installed;
    bool manual;
    std::vector<std::string> opened;  // by file name
    std::string message;              // empty: none
  };
  const Case cases[] = {
      {"help installed", true, false, {kHelpFileName}, ""},
      {"help absent", false, false, {}, "The help file SarnixZuriPro.chm is not installed."},
      {"manual installed", true, true, {kManualFileName}, ""},
      {"manual absent", false, true, {}, "Error #2: The specified file was not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::TempDir program;
    if (c.installed)
      for (const char* f : {kHelpFileName, kManualFileName}) apptest::WriteText(program / f, "x");
    TScriptedDialogService dialogs;
    ScopedDialogService use(dialogs);
    std::vector<std::string> log, opened;
    THelpCommands help(program.Path(), [&](const std::string& l) { log.push_back(l); }, RecordingOpener(opened));
    if (c.manual)
      help.OpenManual(1);
    else
      help.ShowHelpContext(THelpCommands::PageHelpContext(1));
    EXPECT_EQ(FileNames(opened), c.opened);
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

// A desktop that cannot open the file says so: the file, what is missing and what to install;
// when it has no program for the file, its folder is offered and shown on Yes.
TEST(HelpCommandsTest, AnUnopenedFileIsNamedWithWhatToInstallAndItsFolderOffered) {
  using R = DesktopOpenResult;
  struct Case {
    const char* name;
    bool manual;
    R result;
    std::string first;                // the message's first line
    std::vector<std::string> mention;  // besides the file's path
    bool offersFolder;
  };
  const Case cases[] = {
      {"no xdg-open", true, {R::OpenerMissing, 0}, kNoOpeningProgram, {"xdg-open is missing", "xdg-utils", "PDF viewer"},
       false},
      {"no PDF viewer", true, {R::Failed, 3}, kNoOpeningProgram, {"exit status 3", "install a PDF viewer"}, true},
      {"the desktop has no viewer", true, {R::Failed, 4}, kNoOpeningProgram, {"exit status 4", "PDF viewer"}, true},
      {"the opener crashed", true, {R::Failed, -1}, kHelpOpenFailed, {"crashed", "PDF viewer"}, true},
      {"the opener's arguments", true, {R::Failed, 1}, kHelpOpenFailed, {"exit status 1"}, true},
      {"gone meanwhile", true, {R::Failed, 2}, "Error #2: The specified file was not found.", {}, false},
      {"no CHM viewer", false, {R::Failed, 3}, kNoOpeningProgram, {"CHM help files"}, true},
  };
  for (const Case& c : cases) {
    for (const int answer : {mrYes, mrNo}) {
      SCOPED_TRACE(std::string(c.name) + (answer == mrYes ? ", Yes" : ", No"));
      apptest::TempDir program;
      for (const char* f : {kHelpFileName, kManualFileName}) apptest::WriteText(program / f, "x");
      const std::string file = program / (c.manual ? kManualFileName : kHelpFileName);
      TScriptedDialogService dialogs;
      ScopedDialogService use(dialogs);
      dialogs.AnswerMessage(answer);
      std::vector<std::string> log, opened;
      // The desktop's answer when asked for the program: there is none.
      THelpCommands help(program.Path(), [&](const std::string& l) { log.push_back(l); }, RecordingOpener(opened, c.result),
                         [](const std::string&, DesktopProgramDone done) { done(DesktopProgram{true, "", ""}); });
      if (c.manual)
        help.OpenManual(1);
      else
        help.ShowHelpContext(THelpCommands::PageHelpContext(0));
      ASSERT_GE(dialogs.Messages().size(), 1u);
      const std::string text = dialogs.Messages()[0];
      EXPECT_EQ(text.substr(0, text.find('\n')), c.first) << text;
      EXPECT_NE(text.find(file), std::string::npos) << text;
      for (const std::string& m : c.mention) EXPECT_NE(text.find(m), std::string::npos) << m << " in " << text;
      // The log has the message without the question (after the help context's line).
      ASSERT_GE(log.size(), c.manual ? 1u : 2u);
      const std::string& logged = log[c.manual ? 0 : 1];
      EXPECT_EQ(text.rfind(logged, 0), 0u) << logged;
      EXPECT_EQ(logged.find("Show the folder"), std::string::npos);
      EXPECT_EQ(dialogs.LastQuestion().type, mtError);
      std::vector<std::string> expectedOpened{file};
      if (c.offersFolder) {
        EXPECT_NE(text.find("\nShow the folder " + program.Path() + "?"), std::string::npos) << text;
        if (answer == mrYes) expectedOpened.push_back(program.Path());
      } else {
        EXPECT_EQ(text.find("Show the folder"), std::string::npos) << text;
      }
      EXPECT_EQ(opened, expectedOpened);
      // The folder could not be shown either (the same opener): said once, without asking again.
      const std::size_t messages = c.offersFolder && answer == mrYes ? 2u : 1u;
      ASSERT_EQ(dialogs.Messages().size(), messages);
      if (messages == 2) {
        EXPECT_NE(dialogs.Messages()[1].find("could not be shown either"), std::string::npos);
      }
    }
  }
}

// A viewer that ran and failed (xdg-open's 4 while the desktop names a program) is named, not
// blamed on a missing one; when the desktop cannot be asked, the kind of file says which.
TEST(HelpCommandsTest, AViewerThatFailedIsNamed) {
  struct Case {
    const char* name;
    DesktopProgram program;
    std::string second;  // the message's second line, "<file>" standing for the manual's path
  };
  const Case cases[] = {
      {"named", {true, "org.example.Viewer.desktop", "Document Viewer"},
       "The program that opens PDF files, Document Viewer (org.example.Viewer.desktop), ended with an error "
       "(exit status 4) on <file>."},
      {"an entry without a name", {true, "viewer.desktop", ""},
       "The program that opens PDF files (viewer.desktop) ended with an error (exit status 4) on <file>."},
      {"the desktop cannot be asked", {false, "", ""},
       "The program that opens PDF files ended with an error (exit status 4) on <file>."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::TempDir program;
    apptest::WriteText(program / kManualFileName, "x");
    const std::string file = program / kManualFileName;
    TScriptedDialogService dialogs;
    ScopedDialogService use(dialogs);
    dialogs.AnswerMessage(mrNo);
    std::vector<std::string> log, opened, asked;
    THelpCommands help(program.Path(), [&](const std::string& l) { log.push_back(l); },
                       RecordingOpener(opened, {DesktopOpenResult::Failed, 4}),
                       [&](const std::string& path, DesktopProgramDone done) {
                         asked.push_back(path);
                         done(c.program);
                       });
    help.OpenManual(1);
    std::string second = c.second;
    second.replace(second.find("<file>"), 6, file);
    const std::string message = "Error Opening Help Application.\n" + second;
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0], message + "\nShow the folder " + program.Path() + "?");
    EXPECT_EQ(log, std::vector<std::string>{message});
    EXPECT_EQ(asked, std::vector<std::string>{file});
  }
}

// Scripted boxes that count how many are up at once; `whileUp` runs while the next box is up
// (other outcomes arriving meanwhile).
class NestingDialogs : public TScriptedDialogService {
public:
  int MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
                 int helpContext) override {
    ++up_;
    deepest = std::max(deepest, up_);
    const int answer = TScriptedDialogService::MessageDlg(caption, message, type, buttons, helpContext);
    if (auto run = std::exchange(whileUp, {})) run();
    --up_;
    return answer;
  }
  std::function<void()> whileUp;
  int deepest = 0;

private:
  int up_ = 0;
};

// Quick clicks on Help > Manual and Help whose viewers fail: one box at a time; a box that would
// say the same as one shown is only logged, another waits for the one that is up.
TEST(HelpCommandsTest, FailuresOfQuickClicksShowOneBoxAtATime) {
  apptest::TempDir program;
  for (const char* f : {kHelpFileName, kManualFileName}) apptest::WriteText(program / f, "x");
  NestingDialogs dialogs;
  ScopedDialogService use(dialogs);
  std::vector<DesktopOpenDone> pending;
  std::vector<std::string> log;
  THelpCommands help(
      program.Path(), [&](const std::string& l) { log.push_back(l); },
      [&](const std::string&, DesktopOpenDone done) { pending.push_back(std::move(done)); },
      [](const std::string&, DesktopProgramDone done) { done(DesktopProgram{false, "", ""}); });
  for (int click = 0; click < 3; ++click) help.OpenManual(1);
  help.ShowHelpContext(THelpCommands::PageHelpContext(0));
  ASSERT_EQ(pending.size(), 4u);
  const DesktopOpenResult failed{DesktopOpenResult::Failed, 4};
  dialogs.whileUp = [&] {
    for (std::size_t i = 1; i < pending.size(); ++i) pending[i](failed);
  };
  pending[0](failed);
  EXPECT_EQ(dialogs.deepest, 1);
  ASSERT_EQ(dialogs.Messages().size(), 2u) << ::testing::PrintToString(dialogs.Messages());
  EXPECT_NE(dialogs.Messages()[0].find(program / kManualFileName), std::string::npos) << dialogs.Messages()[0];
  EXPECT_NE(dialogs.Messages()[1].find(program / kHelpFileName), std::string::npos) << dialogs.Messages()[1];
  // Every outcome is logged (after the help context's line).
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.rfind(kHelpOpenFailed, 0) == 0; }),
            4);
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
    THelpCommands help(program.Path(), [&](const std::string& l) { log.push_back(l); }, RecordingOpener(opened));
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

// PATH holds only a folder of this test's, optionally with a stand-in for xdg-open that records
// its arguments and ends with `status`.
class FakeXdgOpen {
public:
  explicit FakeXdgOpen(std::optional<int> status) {
    if (const char* path = std::getenv("PATH")) oldPath_ = path;
    if (status) {
      const std::string script = bin_ / "xdg-open";
      apptest::WriteText(script, "#!/bin/sh\nprintf '%s\\n' \"$*\" >>'" + Calls() + "'\nexit " +
                                     std::to_string(*status) + "\n");
      std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    setenv("PATH", bin_.Path().c_str(), 1);
  }
  ~FakeXdgOpen() { setenv("PATH", oldPath_.c_str(), 1); }
  std::string Calls() const { return bin_ / "calls"; }
  const apptest::TempDir& Folder() const { return bin_; }

private:
  apptest::TempDir bin_;
  std::string oldPath_;
};

// The opener runs as a process and its exit status is what counts: xdg-open that finds no
// program for the file ends with 3, one that opened it with 0, a missing one cannot start.
TEST(DesktopOpenerTest, TheOpenersExitStatusDecides) {
  using R = DesktopOpenResult;
  struct Case {
    const char* name;
    std::optional<int> status;
    R::Kind kind;
    int exitStatus;
  };
  const Case cases[] = {
      {"opened", 0, R::Opened, 0},
      {"no program for the file", 3, R::Failed, 3},
      {"no xdg-open", std::nullopt, R::OpenerMissing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeXdgOpen xdg(c.status);
    std::optional<R> result;
    {
      TDesktopOpener opener;
      opener.Open("/a folder/RZN.pdf", [&](const R& r) { result = r; });
      ASSERT_TRUE(apptest::WaitFor([&] { return result.has_value(); }));
    }
    EXPECT_EQ(result->kind, c.kind);
    EXPECT_EQ(result->exitStatus, c.exitStatus);
    EXPECT_EQ(apptest::ReadText(xdg.Calls()), c.status ? "/a folder/RZN.pdf\n" : "");
  }
}

// Help > Manual on a desktop without a PDF viewer: the real opener's failure is reported, and
// Yes shows the program folder through it.
TEST(DesktopOpenerTest, TheManualWithoutAViewerIsReportedAndItsFolderShown) {
  FakeXdgOpen xdg(3);
  apptest::TempDir program;
  apptest::WriteText(program / kManualFileName, "x");
  TScriptedDialogService dialogs;
  ScopedDialogService use(dialogs);
  dialogs.AnswerMessage(mrYes);
  std::vector<std::string> log;
  THelpCommands help(program.Path(), [&](const std::string& l) { log.push_back(l); });
  help.OpenManual(1);
  ASSERT_TRUE(apptest::WaitFor([&] { return dialogs.Messages().size() == 2; })) << ::testing::PrintToString(dialogs.Messages());
  EXPECT_NE(dialogs.Messages()[0].find(program / kManualFileName), std::string::npos) << dialogs.Messages()[0];
  EXPECT_NE(dialogs.Messages()[0].find("PDF viewer"), std::string::npos) << dialogs.Messages()[0];
  EXPECT_EQ(apptest::ReadText(xdg.Calls()), program / kManualFileName + "\n" + program.Path() + "\n");
}

// Sets an environment variable for a test and puts the old value back.
class ScopedEnvVar {
public:
  ScopedEnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvVar() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

// The desktop's program for a file as xdg-mime names it (a stand-in on PATH), with its entry's
// Name from the applications folder; none when xdg-mime names none or is missing.
TEST(DesktopOpenerTest, TheDesktopsProgramForAFileIsNamed) {
  struct Case {
    const char* name;
    std::optional<std::string> defaultEntry;  // xdg-mime's answer; nullopt: no xdg-mime
    bool asked;
    std::string entry, entryName;
  };
  const Case cases[] = {
      {"a named entry", "org.example.Viewer.desktop", true, "org.example.Viewer.desktop", "Document Viewer"},
      {"an entry that is not installed", "gone.desktop", true, "gone.desktop", ""},
      {"no program", "", true, "", ""},
      {"no xdg-mime", std::nullopt, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeXdgOpen xdg(std::nullopt);  // PATH: this test's folder alone
    apptest::TempDir data;
    ScopedEnvVar dataHome("XDG_DATA_HOME", data.Path());
    std::filesystem::create_directories(data / "applications");
    apptest::WriteText(data / "applications/org.example.Viewer.desktop",
                       "[Desktop Action New]\nName=New Window\n[Desktop Entry]\nType=Application\nName=Document Viewer\n");
    if (c.defaultEntry) {
      const std::string script = xdg.Folder() / "xdg-mime";
      apptest::WriteText(script, "#!/bin/sh\ncase \"$2\" in\n  filetype) echo application/pdf ;;\n"
                                 "  default) [ \"$3\" = application/pdf ] && echo '" + *c.defaultEntry +
                                     "' ;;\nesac\nexit 0\n");
      std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::optional<DesktopProgram> program;
    TDesktopProgramLookup lookup;
    lookup.Find("/a folder/RZN.pdf", [&](const DesktopProgram& p) { program = p; });
    ASSERT_TRUE(apptest::WaitFor([&] { return program.has_value(); }));
    EXPECT_EQ(program->asked, c.asked);
    EXPECT_EQ(program->entry, c.entry);
    EXPECT_EQ(program->name, c.entryName);
  }
}

// Help > Manual whose viewer failed (xdg-open's 4) while xdg-mime is slow to say which viewer
// that is: the window goes on meanwhile, and the box naming the viewer comes when xdg-mime has
// answered. A help that goes before the answer hears nothing.
TEST(DesktopOpenerTest, TheDesktopIsAskedForTheViewerWithoutWaitingForIt) {
  FakeXdgOpen xdg(4);
  apptest::TempDir data;
  ScopedEnvVar dataHome("XDG_DATA_HOME", data.Path());
  std::filesystem::create_directories(data / "applications");
  apptest::WriteText(data / "applications/org.example.Viewer.desktop", "[Desktop Entry]\nName=Document Viewer\n");
  // xdg-mime says it was asked, then answers only once the test lets it.
  const std::string asked = xdg.Folder() / "asked", go = xdg.Folder() / "go";
  const std::string script = xdg.Folder() / "xdg-mime";
  apptest::WriteText(script, "#!/bin/sh\necho \"$2\" >>'" + asked + "'\nwhile [ ! -e '" + go +
                                 "' ]; do sleep 0.01; done\ncase \"$2\" in\n  filetype) echo application/pdf ;;\n"
                                 "  default) echo org.example.Viewer.desktop ;;\nesac\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  apptest::TempDir program;
  apptest::WriteText(program / kManualFileName, "x");
  const std::string file = program / kManualFileName;
  TScriptedDialogService dialogs;
  ScopedDialogService use(dialogs);
  dialogs.AnswerMessage(mrNo);
  {
    THelpCommands gone(program.Path(), {});
    gone.OpenManual(1);
    ASSERT_TRUE(apptest::WaitFor([&] { return std::filesystem::exists(asked); }));
  }
  std::filesystem::remove(asked);
  std::vector<std::string> log;
  THelpCommands help(program.Path(), [&](const std::string& l) { log.push_back(l); });
  help.OpenManual(1);
  ASSERT_TRUE(apptest::WaitFor([&] { return std::filesystem::exists(asked); }));
  // The event loop ran on while xdg-mime was asked: nothing is said before it answers.
  EXPECT_TRUE(dialogs.Messages().empty()) << ::testing::PrintToString(dialogs.Messages());
  apptest::WriteText(go, "");
  ASSERT_TRUE(apptest::WaitFor([&] { return !dialogs.Messages().empty(); }));
  const std::string message = std::string(kHelpOpenFailed) +
                              "\nThe program that opens PDF files, Document Viewer (org.example.Viewer.desktop), "
                              "ended with an error (exit status 4) on " + file + ".";
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{message + "\nShow the folder " + program.Path() + "?"});
  EXPECT_EQ(log, std::vector<std::string>{message});
  EXPECT_EQ(apptest::ReadText(asked), "filetype\ndefault\n");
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
