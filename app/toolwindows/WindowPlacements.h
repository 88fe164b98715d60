#pragma once
// Where the 32 tool windows and the main window are: one ToolWindowPlacement per window, read
// at creation and written at close (core's ReadWindowPlacement / WriteWindowPlacement), the
// default layout and "Default Positions" (DockDefBtnClick).
//
// A docked tool window stores the number (Tag 1..28) of its dock with its row and position; a
// floating one, and the main window, store dock 0 with their left and top edge, so a pane closed
// floating comes back floating there. The store holds only the windows the user placed; the
// others stand where the program puts them (every tool window at its default place).
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Registry.h"
#include "WindowPlacement.h"

class IToolWindowView;
class MainFormWidgets;
class QPoint;
class QWidget;
class TDkDock;

inline constexpr const char* kMainWindowName = "SXMainForm";
inline constexpr int kDockCount = 28;

struct ToolWindowLayoutRow {
  int DockRow, DockPos, Width, Height;
};
// One row per tool window in the order of their Tags 1..32.
extern const std::array<ToolWindowLayoutRow, 32> DefaultToolWindowLayout;

class WindowPlacements {
public:
  // `mainWindow` is the window named "SXMainForm"; the tool windows' visibility goes through
  // `view` so that the pane boxes and tabs follow.
  WindowPlacements(MainFormWidgets& widgets, QWidget& mainWindow, IToolWindowView& view);

  // The window's placement now (Found and the reserved bytes 0).
  ToolWindowPlacement GetToolWindowPlacement(const std::string& window) const;
  // Log lines for placement values out of range.
  std::function<void(const std::string&)> Log;

  // False when the placement was not found; otherwise places the window. A value out of range
  // (a dock other than 0..28 for a tool window, a size or place beyond any screen) takes its
  // default with a log line.
  bool ApplyToolWindowPlacement(const std::string& window, const ToolWindowPlacement& placement);
  // With a dock: docks the window there with its visibility, row and position. Without one a
  // tool window floats with its frame at (a, b) and its visibility, and the main window moves to
  // (a, b) with its visibility left alone. Then sizes it.
  void PlaceToolWindow(const std::string& window, TDkDock* dock, bool visible, int a, int b, int width,
                       int height);
  // "Default Positions": every tool window on its default dock as designed; a window with a
  // pane box shows when the box is enabled, and the box is checked.
  void DockDefBtnClick();

  // Every tool window in Tag order, then the main window, from one reading of the store. The
  // store holds the places the user chose: when it lacks any window, every tool window first
  // takes its default place (the main window keeps its designed one), then each window the store
  // holds takes its own.
  void ReadAll(TRegistry& registry, const TRegistryLog& log = {});
  // The placements the user changed, in one replacement of the store (none when none changed).
  // What the window shows as the program left it (NoteProgramPlacements) is not the user's: a
  // window still as it was left is not written (its stored value stays, and one never stored
  // stays unstored); of a window the user changed, each value still as it was left is written
  // as stored, or where nothing is stored, as the program places the window.
  // Raises ERegistryException when the registry cannot be written; the user's values are then
  // tried again by the next call.
  void WriteAll(TRegistry& registry);
  // The placements as they are now are the program's (a command such as an Open changed them on
  // its own: a pane withdrawn, panes made shorter by a line shown above them).
  // `mainWindowWas`: where the program left the main window, when the user has moved it since.
  void NoteProgramPlacements(const QPoint* mainWindowWas = nullptr);

  // The dock numbered 1..28; nullptr for any other number.
  TDkDock* Dock(int number) const;

private:
  // A window as the program places it where the store holds nothing: a tool window at its
  // default place and designed size, shown as the start showed it; the main window as the start
  // left it.
  ToolWindowPlacement ProgramPlacement(const std::string& window) const;
  ToolWindowPlacement Checked(const std::string& window, ToolWindowPlacement placement) const;
  QWidget* Window(const std::string& name) const;

  MainFormWidgets& widgets_;
  QWidget& mainWindow_;
  IToolWindowView& view_;
  // By window: its placement as the program left it, each value changed by the user since
  // replaced by the user's.
  std::map<std::string, ToolWindowPlacement> left_;
  // As the start left them (the first noted): taken for the placements the store lacks.
  std::map<std::string, ToolWindowPlacement> started_;
};
