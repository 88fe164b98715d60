#pragma once
// The docks demo: a form with two tab sheets, the first holding four docks (top, bottom, left,
// right) and the second one, with tool windows in them and buttons that move the chosen
// window between docks, rows and positions, float it and dock it again. The demo tool and
// its test build it here.
#include <string>
#include <vector>

class QComboBox;
class QTabWidget;
class TForm;
class TDkDock;
class TDkCustomDockableWindow;

struct TDockDemo {
  TForm* Form = nullptr;  // owns everything below
  QTabWidget* Tabs = nullptr;
  std::vector<TDkDock*> Docks;                   // top, bottom, left, right of sheet 1; left of sheet 2
  std::vector<TDkCustomDockableWindow*> Windows;  // in creation order
  QComboBox* Chooser = nullptr;

  TDkCustomDockableWindow* Chosen() const;
  // What the buttons do to the chosen window.
  void NextDock();
  void NextRow();
  void MoveAlong(int pixels);
  void FloatOrDock();
  void Reset();
};

// Builds the form (not shown). The record belongs to the form and goes with it.
TDockDemo* BuildDockDemo();
