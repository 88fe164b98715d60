#pragma once
// Include in a test executable that needs widgets: creates one QApplication (offscreen) for
// the whole run and fails the running test on any Qt warning that was not expected.
#include "PrivateTempFolder.h"
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>
#include <string>
#include <vector>

namespace uitest {

inline std::mutex& WarningMutex() {
  static std::mutex m;
  return m;
}

inline std::vector<std::string>& ExpectedWarnings() {
  // The offscreen platform says so whenever a window asks for what only a real screen can do
  // (raise, activate, size hints); that is expected and says nothing about the code.
  static std::vector<std::string> v{"This plugin does not support"};
  return v;
}

// Accepts Qt warnings containing `fragment` while it lives.
class ScopedExpectedWarning {
public:
  explicit ScopedExpectedWarning(std::string fragment) {
    std::lock_guard lock(WarningMutex());
    ExpectedWarnings().push_back(std::move(fragment));
  }
  ~ScopedExpectedWarning() {
    std::lock_guard lock(WarningMutex());
    ExpectedWarnings().pop_back();
  }
};

inline void FailOnQtWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  const std::string text = message.toStdString();
  {
    std::lock_guard lock(WarningMutex());
    for (const std::string& fragment : ExpectedWarnings())
      if (text.find(fragment) != std::string::npos) return;
  }
  ADD_FAILURE() << "Unexpected Qt message: " << text;
}

class QtEnvironment : public testing::Environment {
public:
  void SetUp() override {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt warns when it has no runtime folder; give it a private one.
    if (!std::getenv("XDG_RUNTIME_DIR")) {
      static testsupport::ProgramTempFolder dir("sarnix-test-runtime");
      setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    }
    qInstallMessageHandler(FailOnQtWarning);
    if (!QApplication::instance()) app_ = new QApplication(argc_, argv_);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
    qInstallMessageHandler(nullptr);
  }

private:
  int argc_ = 1;
  char name_[8] = "sarnix";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};

inline const bool kQtEnvironmentRegistered = (testing::AddGlobalTestEnvironment(new QtEnvironment), true);

}  // namespace uitest
