// The program started without a display it can use ends with a clear word and exit status 1,
// not with the window system's abort, and touches nothing.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <string>

#include "AppTestSupport.h"

namespace {

#ifdef SARNIX_PROGRAM
TEST(ProgramWithoutDisplayTest, SaysWhatIsMissingAndEndsWithStatusOne) {
  struct Case {
    const char* name;
    const char* display;  // nullptr: unset
    std::string said;
    const char* platform = nullptr;  // QT_QPA_PLATFORM; nullptr: unset
  };
  const Case cases[] = {
      {"no display named", nullptr, "No display: Sarnix Vuzi Pro needs an X11 desktop (DISPLAY is not set)\n"},
      // A display number no X server of this machine listens on.
      {"a display that cannot be opened", ":59321",
       "No display: Sarnix Vuzi Pro needs an X11 desktop (the display :59321 cannot be opened)\n"},
      // A platform chosen by the user that is not installed (or misspelt): the plugin is named,
      // whatever the display.
      {"a platform plugin that is not there", ":59321",
       "Cannot start: Sarnix Vuzi Pro could not load the window system plugin \"wayland-nowhere\" "
       "(QT_QPA_PLATFORM=wayland-nowhere). Unset QT_QPA_PLATFORM to use the X11 display :59321, or install the "
       "plugin \"wayland-nowhere\".\n",
       "wayland-nowhere"},
      {"a misspelt platform without a display", nullptr,
       "Cannot start: Sarnix Vuzi Pro could not load the window system plugin \"xbc\" (QT_QPA_PLATFORM=xbc). "
       "Unset QT_QPA_PLATFORM and set DISPLAY to an X11 display, or install the plugin \"xbc\".\n",
       "xbc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::TempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}) env.remove(name);
    if (c.display) env.insert("DISPLAY", c.display);
    if (c.platform) env.insert("QT_QPA_PLATFORM", c.platform);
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

// A copy of the program whose qt.conf names a plugin folder without the X11 plugin, started with
// a display named: the plugin is said to be missing, with the folders Qt looked in, and the
// display is not blamed.
TEST(ProgramWithoutDisplayTest, AMissingX11PluginIsNamedWithWhereItWasLookedFor) {
  apptest::TempDir home;
  apptest::TempDir copy;
  const std::filesystem::path program = copy / "sarnix";
  std::filesystem::copy_file(SARNIX_PROGRAM, program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  std::filesystem::create_directories(copy / "empty");
  {
    std::ofstream conf(copy / "qt.conf");
    conf << "[Paths]\nPlugins=" << (copy / "empty") << "\n";
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"})
    env.remove(name);
  env.insert("DISPLAY", ":59321");
  env.insert("HOME", QString::fromStdString(home.Path()));
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"})
    env.insert(name, QString::fromStdString(home / name));
  QProcess run;
  run.setProcessEnvironment(env);
  run.setWorkingDirectory(QString::fromStdString(home.Path()));
  run.start(QString::fromStdString(program.string()), {});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 1);
  const std::string said = run.readAllStandardError().toStdString();
  const std::string expected = "Cannot start: Sarnix Vuzi Pro could not load the window system plugin \"xcb\": Qt did not "
                               "find it in \"" + (std::filesystem::canonical(copy / "empty") / "platforms").string() +
                               "\" and \"" + (std::filesystem::canonical(copy.Path()) / "platforms").string() +
                               "\". Install the plugin \"xcb\" (or name the folder that holds it in qt.conf).\n";
  ASSERT_GE(said.size(), expected.size()) << said;
  EXPECT_EQ(said.substr(said.size() - expected.size()), expected) << said;
  EXPECT_EQ(said.find("No display"), std::string::npos) << said;
}
#endif

}  // namespace
