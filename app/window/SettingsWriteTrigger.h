#pragma once
// When the settings a user changes anywhere in the window are written: shortly after each
// finished input (a released key or mouse button, a turn of the wheel), each change of a page,
// and each move or resize of a window whose place the program keeps. The write itself compares
// with what was written last, so a trigger that changed nothing writes nothing.
//
// A command that changes the window on its own for a while (an Open clears the data set shown,
// asks its question with the window half changed and fills it again) holds the trigger: what it
// changes, and the input that answers its questions, write nothing. So does the start while it
// shows the window (its page chosen, the window placed and sized): a start writes no settings.
#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

class SettingsWriteTrigger : public QObject {
 public:
  // Watches the application's input and the page controls under window; write runs on the
  // GUI thread, kDelayMs after the last trigger of a burst (a dragged window writes once).
  SettingsWriteTrigger(QWidget& window, std::function<void()> write);
  ~SettingsWriteTrigger() override;

  static constexpr int kDelayMs = 300;

  // Writes now when a write is pending.
  void Flush();
  // While held (the holds are counted) nothing triggers a write. The first hold writes what was
  // pending from before it, the user's last change, before the command changes anything.
  void Hold(bool hold);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  std::function<void()> write_;
  QTimer timer_;
  int held_ = 0;
};
