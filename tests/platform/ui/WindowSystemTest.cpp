// Choosing X11 for programs with windows, without overriding what the user set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "WindowSystem.h"

namespace {

// Sets or clears an environment variable for a test and puts the old value back.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(WindowSystemTest, ChoosesX11OnlyWhenNothingIsChosenAndADisplayExists) {
  {
    ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
    ScopedEnv display("DISPLAY", ":7");
    EXPECT_STREQ(PreferX11WindowSystem(), "xcb");
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");
  }
  {
    ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    ScopedEnv display("DISPLAY", ":7");
    EXPECT_STREQ(PreferX11WindowSystem(), "offscreen");
  }
  {
    ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
    ScopedEnv display("DISPLAY", nullptr);
    EXPECT_STREQ(PreferX11WindowSystem(), "");
    EXPECT_EQ(std::getenv("QT_QPA_PLATFORM"), nullptr);
  }
}

// X11 is wanted when no platform or "xcb" was chosen; then a display must be named.
TEST(WindowSystemTest, AMissingDisplayIsKnownBeforeQtStarts) {
  struct Case {
    const char* platform;
    const char* display;
    std::string reason;
  };
  const Case cases[] = {
      {nullptr, nullptr, "DISPLAY is not set"},
      {nullptr, "", "DISPLAY is not set"},
      {"xcb", nullptr, "DISPLAY is not set"},
      {"", nullptr, "DISPLAY is not set"},
      {nullptr, ":0", ""},
      {"offscreen", nullptr, ""},
      {"wayland", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform ? c.platform : "(unset)") + " " + (c.display ? c.display : "(unset)"));
    ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
    ScopedEnv display("DISPLAY", c.display);
    EXPECT_EQ(MissingDisplayReason(), c.reason);
  }
  EXPECT_EQ(NoDisplayMessage("Sarnix Vuzi Pro", "DISPLAY is not set"),
            "No display: Sarnix Vuzi Pro needs an X11 desktop (DISPLAY is not set)");
}

// A platform the user chose that cannot start is named with what to do; X11 is not blamed.
TEST(WindowSystemTest, AChosenPlatformThatCannotStartIsNamed) {
  EXPECT_EQ(PlatformPluginMessage("Sarnix Vuzi Pro", "wayland", ":66"),
            "Cannot start: Sarnix Vuzi Pro could not load the window system plugin \"wayland\" "
            "(QT_QPA_PLATFORM=wayland). Unset QT_QPA_PLATFORM to use the X11 display :66, or install the plugin "
            "\"wayland\".");
  EXPECT_EQ(PlatformPluginMessage("Sarnix Vuzi Pro", "xbc", ""),
            "Cannot start: Sarnix Vuzi Pro could not load the window system plugin \"xbc\" "
            "(QT_QPA_PLATFORM=xbc). Unset QT_QPA_PLATFORM and set DISPLAY to an X11 display, or install the plugin "
            "\"xbc\".");
  // A list names its plugins one by one, in the order Qt tries them; options are no part of a name.
  EXPECT_EQ(PlatformPlugins("wayland;xcb"), (std::vector<std::string>{"wayland", "xcb"}));
  EXPECT_EQ(PlatformPlugins("xcb:nograb;;offscreen"), (std::vector<std::string>{"xcb", "offscreen"}));
  EXPECT_EQ(PlatformPluginMessage("Sarnix Vuzi Pro", "wayland;xcb", ":84"),
            "Cannot start: Sarnix Vuzi Pro could not load the window system plugins \"wayland\" and \"xcb\" "
            "(QT_QPA_PLATFORM=wayland;xcb). Unset QT_QPA_PLATFORM to use the X11 display :84, or install one of the "
            "plugins \"wayland\" and \"xcb\".");
}

// A plugin Qt has no file of is named with the folders it was looked for in; the display is not
// blamed.
TEST(WindowSystemTest, APluginNotFoundNamesWhereItWasLookedFor) {
  EXPECT_EQ(MissingPluginMessage("Sarnix Vuzi Pro", "xcb", {"/opt/empty/platforms", "/opt/sarnix/platforms"}),
            "Cannot start: Sarnix Vuzi Pro could not load the window system plugin \"xcb\": Qt did not find it in "
            "\"/opt/empty/platforms\" and \"/opt/sarnix/platforms\". Install the plugin \"xcb\" (or name the folder "
            "that holds it in qt.conf).");
}

}  // namespace
