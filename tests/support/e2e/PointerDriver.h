#pragma once
// The X11 pointer driven with xdotool as the user drives the mouse, one step at a time: each
// move, press and release is sent only once the program has received the one before (it sees
// every mouse event the program gets, before the program's own filters), so a busy machine
// changes the pace of a drag, never the places the program sees. A step the program does not
// receive within a generous deadline fails the run.
#include <QPoint>

#include <string>
#include <vector>

namespace e2e {

class PointerDriver {
public:
  // Points in the program's screen coordinates (xdotool is given the screen's own pixels).
  void MoveTo(QPoint at);
  // `steps` moves in even steps from `from` to `to` (`from` itself not included). With
  // `onlyLastSeen` the moves on the way may pass over other programs' windows (the button is up,
  // nothing grabs the pointer): only the last, over the program's own, must be received, and so
  // the ones before it were.
  void MoveAlong(QPoint from, QPoint to, int steps, bool onlyLastSeen = false);
  void Press();
  void Release();

  // Runs the steps in order while the program handles its events (a drag runs a loop of its
  // own until the button comes up); empty when every step was received, else what was not.
  std::string Run(int deadlinePerStepMs = 15000);

private:
  struct Step {
    enum Kind { Move, Press, Release } kind;
    QPoint at;
    bool mustBeSeen = true;
  };
  std::vector<Step> steps_;
};

}  // namespace e2e
