// The program started without a display it can use ends with a clear word and exit status 1,
// not with the window system's abort, and touches nothing.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <string>

#include "AppTestSupport.h"

namespace {

#ifdef SARNIX_PROGRAM
TEST(ProgramWithoutDisplayTest, SaysWhatIsMissingAndEndsWithStatusOne) {
  struct Case {
    const char* name;
    const char* display;  // nullptr: unset
    std::string said;
  };
  const Case cases[] = {
      {"no display named", nullptr, "No display: Sarnix Vuzi Pro needs an X11 desktop (DISPLAY is not set)\n"},
      // A display number no X server of this machine listens on.
      {"a display that cannot be opened", ":59321",
       "No display: Sarnix Vuzi Pro needs an X11 desktop (the display :59321 cannot be opened)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::TempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}) env.remove(name);
    if (c.display) env.insert("DISPLAY", c.display);
    env.insert("HOME", QString::fromStdString(home.Path()));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
      env.insert(name, QString::fromStdString(home / name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(QString::fromStdString(home.Path()));
    program.start(SARNIX_PROGRAM, {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const std::string said = program.readAllStandardError().toStdString();
    // The window system may say first why it cannot connect; the program's word ends it.
    ASSERT_GE(said.size(), c.said.size()) << said;
    EXPECT_EQ(said.substr(said.size() - c.said.size()), c.said) << said;
    EXPECT_EQ(said.find("Reinstalling"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
  }
}
#endif

}  // namespace
