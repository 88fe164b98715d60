#pragma once
// A modal tracking loop: a nested event loop during which an application-wide filter sees
// every input event first and routes or eats it (menu loops, drag loops). Painting, timers
// and posted calls keep running. Input-method events are swallowed while the loop runs.
//
// A press that ends a loop (a click outside every menu) must still reach the window clicked,
// but only after the loop's owner has cleaned up (popups closed, done action run): the loop
// keeps a copy and delivers it to the widget under the pointer once control is back in the
// event loop.
#include <QEvent>
#include <QPoint>
#include <functional>
#include <memory>

class QMouseEvent;
class QObject;

class TModalLoop {
public:
  // Called for each input event (mouse, keys, wheel, context menu, shortcut override) with
  // its receiver; true eats the event. An exception goes to the application's handler and
  // the event is eaten.
  using InputFilter = std::function<bool(QObject* receiver, QEvent* event)>;

  explicit TModalLoop(InputFilter filter);
  ~TModalLoop();
  TModalLoop(const TModalLoop&) = delete;
  TModalLoop& operator=(const TModalLoop&) = delete;

  // Runs until Quit. False when the loop ended because the application is quitting (the
  // caller cleans up and returns; the application's own loop ends as well).
  bool Exec();
  void Quit();
  bool Running() const;
  // Ends the loop; once the caller is done and control is back in the event loop, a copy
  // of `press` goes to the widget then under its screen position.
  void QuitAndReplay(const QMouseEvent& press);

  // Whether the loop's filter takes events of this type.
  static bool IsInputEvent(QEvent::Type type);

private:
  class TFilter;
  struct TReplay {
    QEvent::Type Type = QEvent::None;
    QPointF Global;
    int Button = 0;
    int Buttons = 0;
    int Modifiers = 0;
  };
  std::unique_ptr<TFilter> filter_;
  std::unique_ptr<class QEventLoop> loop_;
  bool running_ = false;
  bool quitRequested_ = false;
  bool replayPending_ = false;
  TReplay replay_;
};
