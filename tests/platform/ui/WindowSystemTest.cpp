// Choosing X11 for programs with windows, without overriding what the user set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

}  // namespace
