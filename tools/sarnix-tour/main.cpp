// sarnix-tour: runs a scenario of the end-to-end harness on the real main window, on the
// window system in force (X11 when a display is there, e.g. under xvfb-run; else offscreen),
// and saves a picture of the main window and of every other window open after each step (on a
// real display also of the whole screen), and of each window when it opens. Prints the steps, the dialogs met and anything that went wrong.
//
//   sarnix-tour SCENARIO --shots DIR
//   sarnix-tour --list
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "Application.h"
#include "window/MainForm.h"
#include "Scenarios.h"
#include "Session.h"
#include "WindowDriver.h"
#include "WindowSystem.h"

namespace {

void Usage() {
  std::cerr << "usage: sarnix-tour SCENARIO --shots DIR\n       sarnix-tour --list\n";
}

std::string Slug(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scenarioName, shots;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--list") {
      list = true;
    } else if (arg == "--shots" && i + 1 < argc) {
      shots = argv[++i];
    } else if (!arg.starts_with("-") && scenarioName.empty()) {
      scenarioName = arg;
    } else {
      Usage();
      return 2;
    }
  }
  if (list) {
    for (const std::string& name : e2e::ScenarioRegistry::Instance().Names())
      std::cout << name << ": " << e2e::ScenarioRegistry::Instance().Find(name)->summary << '\n';
    return 0;
  }
  if (scenarioName.empty() || shots.empty()) {
    Usage();
    return 2;
  }
  const e2e::Scenario* scenario = e2e::ScenarioRegistry::Instance().Find(scenarioName);
  if (!scenario) {
    std::cerr << "sarnix-tour: no scenario \"" << scenarioName << "\"; --list names them\n";
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  PreferX11WindowSystem();
  std::filesystem::create_directories(shots);
  // Scenarios that write files for the operator to look at put them beside the pictures.
  setenv("SARNIX_TOUR_SHOTS", shots.c_str(), 1);
  TApplication application(argc, argv);
  std::cout << "platform: " << QApplication::platformName().toStdString() << '\n';

  int failures = 0;
  int shotNumber = 0;
  auto save = [&](QWidget& window, const std::string& label) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d-", ++shotNumber);
    const std::string file = shots + "/" + prefix + Slug(label) + ".png";
    if (window.grab().save(QString::fromStdString(file)))
      std::cout << "  picture: " << file << '\n';
    else
      std::cout << "  picture not saved: " << file << '\n';
  };

  e2e::SessionOptions options;
  options.instrument = scenario->instrument;
  options.onFailure = [&failures](const std::string& what) {
    ++failures;
    std::cout << "  FAILED: " << what << '\n';
  };
  e2e::Session session(options);
  session.Dialogs().OnDialog = [](const std::string& text) { std::cout << "  dialog: " << text << '\n'; };
  session.OnWindowOpened = [&](QWidget& window) {
    std::cout << "  window opened: " << window.windowTitle().toStdString() << '\n';
    save(window, "opened-" + window.windowTitle().toStdString());
  };
  if (session.Pty()) std::cout << "instrument: pseudo-terminal COM" << session.Pty()->ComNumber() << '\n';

  std::cout << "scenario: " << scenario->name << " (" << scenario->summary << ")\n";
  const int code = e2e::RunScenario(session, *scenario, [&](const std::string& step, e2e::WindowDriver& driver) {
    QApplication::processEvents();
    std::cout << "step: " << step << '\n';
    save(driver.Window(), step + "-main-window");
    // On a real display, the whole screen as well: the window manager's frames and where the
    // windows lie on the screen.
    if (QApplication::platformName() == QLatin1String("xcb"))
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%02d-", ++shotNumber);
        const std::string file = shots + "/" + prefix + Slug(step) + "-screen.png";
        if (screen->grabWindow(0).save(QString::fromStdString(file))) std::cout << "  picture: " << file << '\n';
      }
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && window != static_cast<QWidget*>(&driver.Window()))
        save(*window, step + "-" + window->windowTitle().toStdString());
  }, [&](const std::string& step, const std::string& sheet, e2e::WindowDriver& driver) {
    QApplication::processEvents();
    std::cout << "  view: " << sheet << '\n';
    save(driver.Window(), step + "-" + sheet);
  });
  for (const std::string& line : session.ConsoleLines()) std::cout << "console: " << line << '\n';
  std::cout << "exit code " << code << ", " << failures << " failure(s)\n";
  return code != 0 || failures > 0 ? 1 : 0;
}
