#pragma once
// The toolbars demo: a main-window-like form with a menu bar placed at its top, a tool window
// in a left dock holding a placed toolbar with a control item and a chevron, and an edit to
// type into while the menu bar's shortcuts and Alt keys work. The demo tool and its test
// build it here.
class QLabel;
class QLineEdit;
class TForm;
class TDkToolbar;
class TDkToolWindow;
class TDkItem;

struct TToolbarsDemo {
  TForm* Form = nullptr;  // owns everything below
  TDkToolbar* MenuBar = nullptr;
  TDkToolWindow* SampleWindow = nullptr;
  TDkToolbar* SampleBar = nullptr;
  TDkItem* ColorPrinting = nullptr;  // an AutoCheck item of the View menu
  QLineEdit* Edit = nullptr;
  QLabel* Status = nullptr;  // the last command run
};

// Builds the form (not shown) and makes it the key pipeline's main form.
TToolbarsDemo* BuildToolbarsDemo();
// uidemo toolbars [--shot FILE.png]
int RunToolbarsDemo(int argc, char** argv);
