#pragma once
// Shared pieces of the app tests: a temporary folder, a machine store file, a scripted
// password dialog and a wait on the event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "admin/AdminLogin.h"
#include "DataSet.h"
#include "Dialogs.h"

namespace apptest {

class TempDir {
public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sarnix-app-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  // The program makes the folders it proposes the current folder; the test's folder goes back
  // to where it was, so nothing after this test runs in a deleted folder.
  ~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(cwd_, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
  std::filesystem::path cwd_ = std::filesystem::current_path();
  std::string path_;
};

inline void WriteText(const std::string& file, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A raw-data file of `rows` readings of the data set `sampleID` (its SampleID and a time each),
// as a Save writes one.
inline void WriteRawReadings(const std::string& file, int sampleID, int rows) {
  TDataSet readings("Readings");
  readings.AddField("SampleID", ftInteger);
  readings.AddField("Time", ftFloat);
  readings.CreateDataSet();
  for (int i = 0; i < rows; ++i) readings.AppendRecord({sampleID, i * 0.1});
  readings.SaveToFile(file);
}

inline std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Answers ShowModal from a list: each entry is the typed text, or nullopt for "Secure Mode".
class ScriptedPasswordDialog : public IPasswordDialog {
public:
  explicit ScriptedPasswordDialog(std::vector<std::optional<std::string>> entries) : entries_(std::move(entries)) {}
  int ShowModal() override {
    ++shown;
    if (next_ >= entries_.size()) {
      ADD_FAILURE() << "the password dialog was shown more often than scripted";
      return mrCancel;
    }
    const auto& entry = entries_[next_++];
    typed_ = entry.value_or("");
    return entry ? mrOk : mrCancel;
  }
  std::string Password() const override { return typed_; }
  int shown = 0;

private:
  std::vector<std::optional<std::string>> entries_;
  std::size_t next_ = 0;
  std::string typed_;
};

// Runs the event loop until done() holds or ms milliseconds have passed; returns done().
inline bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Runs the event loop for ms milliseconds, with short pauses, so timers due meanwhile fire.
inline void RunEventsFor(int ms) {
  QElapsedTimer passed;
  passed.start();
  while (passed.elapsed() < ms) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

}  // namespace apptest
