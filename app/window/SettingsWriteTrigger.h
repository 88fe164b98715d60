#pragma once
// When the settings a user changes anywhere in the window are written: shortly after each
// finished input (a released key or mouse button, a turn of the wheel), each change of a page,
// and each move or resize of a window whose place the program keeps. The write itself compares
// with what was written last, so a trigger that changed nothing writes nothing. While a mouse
// button is held (a floating pane dragged by its caption or sized by its edge, the pointer resting
// for a while) nothing is written: a drag is written once, after its release.
//
// A page shown is the user's change, but what its show lays out (panes grown to their rows or
// fitted to their docks, graphs scaled to their size) is the program's: a change of page writes
// what was pending before it, then settles as a command's end does (below), and that settle
// writes the page (`settled` does; without one, `write`).
//
// A command that changes the window on its own for a while (an Open clears the data set shown,
// asks its question with the window half changed and fills it again) holds the trigger: what it
// changes, and the input that answers its questions, write nothing. So does the start while it
// shows the window (its page chosen, the window placed and sized): a start writes no settings.
// Nor does what the command left when the hold ends: its layouts settle after it, and the next
// write keeps it out. Once the window is at rest (kDelayMs after the hold's end and its last
// window move or resize), or at the user's next press of a key or a button or turn of the
// wheel, whichever comes first, `settled` notes the window as the command left it; what a later
// write finds changed from that is the user's.
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <optional>

class QWidget;

class SettingsWriteTrigger : public QObject {
 public:
  // Watches the application's input and the page controls under window; write runs on the
  // GUI thread, kDelayMs after the last trigger of a burst (a dragged window writes once).
  SettingsWriteTrigger(QWidget& window, std::function<void()> write, std::function<void()> settled = {});
  ~SettingsWriteTrigger() override;

  static constexpr int kDelayMs = 300;

  // Writes now when a write is pending (notes the window as settled when the last hold's end is).
  void Flush();
  // While held (the holds are counted) nothing triggers a write. The first hold writes what was
  // pending from before it, the user's last change, before the command changes anything. The
  // end of the last hold writes nothing: the window is noted as settled later.
  void Hold(bool hold);
  // While `settled` runs for a move of the main window that ended what a command left: where the
  // window was before the user moved it (the place the command left); null otherwise.
  const QPoint* MovedFrom() const { return movedFrom_ ? &*movedFrom_ : nullptr; }
  // The window closes: what a command left (its hold ended or not) is noted as settled, what is
  // pending is written now, once, and nothing triggers a write afterwards.
  void Close();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Pending();
  void Settle();
  void PageShown();

  QWidget& window_;
  QTimer timer_;  // the delay after the last trigger (a child: tests watch it run out)
  std::function<void()> write_;
  std::function<void()> settled_;
  int held_ = 0;
  bool settling_ = false;  // the last hold ended, or a page was shown, and the window is not yet noted as settled
  bool paged_ = false;     // what settles is a page shown: the settle writes
  bool closed_ = false;
  std::optional<QPoint> movedFrom_;
};
