#pragma once
// The program-wide application object. It owns the forms created with it as owner, holds the
// application-wide exception handler, runs calls handed over from other threads on the UI
// thread, and fires the real clock's timers from the Qt event loop.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "Clock.h"
#include "Component.h"

class QApplication;

class TApplication : public TComponent {
public:
  using ExceptionEvent = std::function<void(const std::exception& e)>;
  using LogEvent = std::function<void(const std::string& line)>;

  // Uses the running QApplication, or creates one from argc/argv when there is none.
  // The arguments must outlive the object. Sets the global `Application`.
  TApplication(int& argc, char** argv);
  TApplication();
  ~TApplication() override;

  std::string Title;

  // Replaces the default handling (error dialog and log line) of escaped exceptions.
  ExceptionEvent OnException;
  // Receives the log line the default handling writes; the main window points it at its log.
  LogEvent OnLog;

  // Hints of commands with a shortcut show it in brackets ("Open (Ctrl+O)").
  bool HintShortCuts = true;
  // How long the pointer rests on a control before its hint shows, and how long the hint then
  // stays, in milliseconds (for the windows that show their hints through these settings).
  int HintPause = 500;
  int HintHidePause = 2500;

  // Asks for the help of a help context; the main window's help fills OnHelp. Popup asks for
  // the small context help of a dialog's help button instead of the help window. False when
  // nobody answers.
  using HelpEvent = std::function<bool(int helpContext, bool popup)>;
  HelpEvent OnHelp;
  bool HelpContext(int helpContext, bool popup = false);

  // Hands an escaped exception to OnException or to ShowException. EAbort is silent.
  void HandleException(std::exception_ptr error);
  // The default handling: the message in an error dialog and the same words in the log.
  void ShowException(const std::exception& e);
  // Writes one line through OnLog (to standard error when OnLog is not set).
  void Log(const std::string& line);

  // Handles the pending window messages and returns.
  void ProcessMessages();
  // Runs the Qt event loop until Terminate.
  int Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Runs `fn` on the UI thread and waits for it; on the UI thread it runs at once. An
  // exception of `fn` is raised again in the calling thread. Returns false without running
  // `fn` once Release has been called (also for a call that was waiting at that moment).
  bool Synchronize(std::function<void()> fn);
  // Runs `fn` on the UI thread later, inside the guard; does not wait.
  void Queue(std::function<void()> fn);
  // Runs the calls handed over so far (the UI thread does this on its own as well).
  void CheckSynchronize();
  // Cancels waiting and future Synchronize calls, so worker threads blocked in one can be
  // joined. Called before the application shuts down; also by the destructor.
  void Release();
  bool Released() const;

  bool IsUiThread() const;

  // Fires the clock's timers from the Qt event loop and makes its pumping waits handle
  // messages. The constructor attaches the default clock; detached by the destructor.
  void AttachClock(Clock& clock);
  void DetachClock();

  struct Impl;

private:
  void Init();
  std::unique_ptr<Impl> impl_;
  bool terminated_ = false;
};

// The program-wide application object; null before it is created and after it is destroyed.
extern TApplication* Application;

// Runs `fn`; an exception that escapes it goes to the application's handler. Every entry from
// the event loop (timer tick, widget handler, queued call) goes through here.
template <class F>
void Guarded(F&& fn) noexcept {
  try {
    fn();
  } catch (...) {
    if (Application) {
      try {
        Application->HandleException(std::current_exception());
      } catch (...) {
      }
    }
  }
}
