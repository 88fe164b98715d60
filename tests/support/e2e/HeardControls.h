#pragma once
// What a screen reader hears of a window's controls, as a reader's review of the window goes
// through them: each control that takes the focus by its role and its name, a box's or a radio
// button's tick, and no page of a page stack that does not show. Read over the desktop's
// accessibility bus where the run has one, else through Qt's accessibility in the process.
#include <string>
#include <vector>

#include <QWidget>

namespace e2e {

// One control as a reader hears it.
struct HeardControl {
  std::string control;  // its object name (or class where it has none)
  std::string role;
  std::string name;
  std::string checked;  // "checked" or "not checked" for a box or radio button, else empty
};

// The controls of `window` (those that show and take the focus) as a reader hears them; `faults` gets each one heard with another role than its kind's, unnamed,
// named other than its caption, or with another tick than it shows, and each hidden widget (a
// page behind the one in front) heard as showing. With `only`, those of its controls alone.
std::vector<HeardControl> HearControls(QWidget& window, std::vector<std::string>& faults,
                                       const std::vector<QWidget*>& only = {});

}  // namespace e2e
