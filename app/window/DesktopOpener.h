#pragma once
// Opens a file or a folder through the desktop: the opener xdg-open runs as a process of its own
// and its exit status says whether the desktop had a program for the file. Its end is reported
// through a callback from the event loop, since xdg-open may run as long as the viewer it
// started (without a desktop environment it waits for the viewer). The opener's messages go to
// the program's own output; it reads nothing.
#include <QtCore/qcontainerfwd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QProcess;

inline constexpr const char* kDesktopOpenerProgram = "xdg-open";

struct DesktopOpenResult {
  enum Kind { Opened, OpenerMissing, Failed };
  Kind kind = Opened;
  // Of Failed: xdg-open's exit status (1 its arguments, 2 no such file, 3 no program for the
  // file, 4 the program failed), or -1 when it crashed.
  int exitStatus = 0;
};

// The program the desktop opens a file with, as xdg-mime names it (its desktop entry).
struct DesktopProgram {
  bool asked = false;      // false: xdg-mime is missing or did not answer
  std::string entry;       // the desktop entry's file name, empty when there is none
  std::string name;        // the entry's Name, empty when it cannot be read
};
using DesktopProgramDone = std::function<void(const DesktopProgram&)>;
// Names the desktop's program for `path`; `done` hears it once (possibly only later).
using DesktopProgramFunction = std::function<void(const std::string& path, DesktopProgramDone done)>;

// Asks xdg-mime which program opens a file without waiting for it: its questions run as
// processes whose answers come through the event loop, so the window goes on meanwhile. A
// question not answered within kDesktopQuestionMs is stopped and counts as not answered.
inline constexpr int kDesktopQuestionMs = 3000;
class TDesktopProgramLookup {
public:
  TDesktopProgramLookup();
  // A lookup still running when the owner goes is stopped and not heard.
  ~TDesktopProgramLookup();
  TDesktopProgramLookup(const TDesktopProgramLookup&) = delete;
  TDesktopProgramLookup& operator=(const TDesktopProgramLookup&) = delete;

  void Find(const std::string& path, DesktopProgramDone done);

private:
  struct Asking;
  void Ask(Asking& asking, const QStringList& arguments);
  void Finish(Asking& asking, const DesktopProgram& program);

  std::vector<std::unique_ptr<Asking>> asking_;
};

using DesktopOpenDone = std::function<void(const DesktopOpenResult&)>;
// Opens `path`; `done` hears the outcome once (possibly only much later).
using DesktopOpenerFunction = std::function<void(const std::string& path, DesktopOpenDone done)>;

class TDesktopOpener {
public:
  TDesktopOpener();
  // An opener still running when the owner goes is stopped; a viewer it started stays open.
  ~TDesktopOpener();
  TDesktopOpener(const TDesktopOpener&) = delete;
  TDesktopOpener& operator=(const TDesktopOpener&) = delete;

  void Open(const std::string& path, DesktopOpenDone done);

private:
  void Finish(QProcess* process, const DesktopOpenResult& result);

  struct Running;
  std::vector<std::unique_ptr<Running>> running_;
};
