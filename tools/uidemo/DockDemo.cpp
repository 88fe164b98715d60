/*
 * Builds a form whose docks are filled with tool windows from a table, and lets buttons act on the
 * window picked in a combo box. One index ties the parts together: entry i of the table, of
 * Windows and of Chooser is the same window. Docks are created first because the table refers to
 * them by index. Button clicks go through Chosen to the dock calls, and Reset puts every window
 * back to its table entry. The record lives on the heap and is deleted when the form is destroyed.
 */
#include "DockDemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "Application.h"
#include "Controls.h"
#include "DkDock.h"
#include "DkDockableWindow.h"
#include "EdgeAlign.h"

namespace {

// A demo tool window: a bar of small buttons that turns with the dock, or a panel of fixed
// size showing its caption.
class TDemoToolWindow : public TDkCustomDockableWindow {
public:
  TDemoToolWindow(TComponent* owner, const std::string& caption, bool bar, int length)
      : TDkCustomDockableWindow(owner), bar_(bar), length_(length) {
    SetCaption(caption);
    if (bar_) {
      // One button for each 24 pixels of length: the File bar's 96 gives four, the View bar's 72
      // gives three.
      for (int i = 0; i < length_ / 24; ++i) {
        auto* b = new QPushButton(QString::number(i + 1), Client());
        // A click on a button leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        buttons_.push_back(b);
      }
    } else {
      label_ = new QLabel(QString::fromStdString(caption), Client());
      label_->setAlignment(Qt::AlignCenter);
      label_->setStyleSheet("background: #fffbe6; border: 1px solid #b0a070;");
    }
  }

protected:
  // Measures for the dock the window is in now, whereas ArrangeForOrientation measures for the
  // dock it is handed.
  void ContentSize(TPoint& size) override { size = SizeFor(OrientationOf(CurrentDock(), Floating())); }
  void ArrangeForOrientation(bool canMove, TBarOrientation, bool floating, TDkDock* dock, TPoint& size) override {
    const TBarOrientation o = OrientationOf(dock, floating);
    size = SizeFor(o);
    // The size is already filled in here, so a caller that may not move anything still gets its
    // answer while the children stay put.
    if (!canMove) return;
    if (label_) label_->setGeometry(0, 0, size.X, size.Y);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      // A step of 24 is a 22 pixel button and a gap of 2. The fourth button of a 96 pixel bar
      // starts at 72 and ends at 94.
      const int at = static_cast<int>(i) * 24;
      if (o == boVertical)
        buttons_[i]->setGeometry(0, at, 22, 22);
      else
        buttons_[i]->setGeometry(at, 0, 22, 22);
    }
  }

  void Resize() override {
    TDkCustomDockableWindow::Resize();
    // The label follows the real client area, read after the base class has handled the resize.
    const TRect client = ClientRectInWindow();
    if (label_) label_->setGeometry(0, 0, client.Width(), client.Height());
  }
  // A panel keeps the size it is given (a floating panel resized by its border).
  void BoundsChanging(int width, int height) override {
    // A bar's length is fixed by its buttons, so only panels take over a new size.
    if (bar_ || !parentWidget()) return;
    TPoint frame;
    DockedFrameSize(frame);
    // The frame is taken off because both fields hold the size of the content: a width of 140 with
    // a frame of 10 stores 130. Nothing below 24 is kept. SizeFor returns these values from then
    // on, so the next arrangement does not fall back to the starting size.
    length_ = std::max(24, width - frame.X);
    depth_ = std::max(24, height - frame.Y);
  }

private:
  TPoint SizeFor(TBarOrientation o) const {
    // A panel has the same size in both orientations; a bar swaps its length with its thickness of
    // 22.
    if (!bar_) return {length_, depth_};
    return o == boVertical ? TPoint{22, length_} : TPoint{length_, 22};
  }

  bool bar_;
  int length_;
  int depth_ = 70;
  QLabel* label_ = nullptr;
  std::vector<QPushButton*> buttons_;
};

TDkDock* MakeDock(TForm* form, QWidget* sheet, TDkDockPosition position, const std::string& name) {
  auto* dock = new TDkDock(form, sheet);
  dock->SetName(name);
  dock->SetPosition(position);
  // The top dock has a line on its bottom edge and the bottom dock on its top edge, towards the
  // middle of the sheet; the others have none.
  dock->SetBoundLines(position == dpTop ? unsigned{blBottom} : position == dpBottom ? unsigned{blTop} : 0u);
  return dock;
}

struct Placement {
  const char* name;
  const char* caption;
  bool bar;
  int length;
  // dock is an index into TDockDemo::Docks: 0 top, 1 bottom, 2 left, 3 right, 4 the dock on the
  // second sheet.
  int dock, row, pos;
};

// BuildDockDemo creates the windows in this order and Reset reads the table by the same index, so
// entries can be added or moved here alone.
constexpr Placement kPlacements[] = {
    {"FileBar", "File", true, 96, 0, 0, 0},         {"EditBar", "Edit", true, 120, 0, 0, 110},
    {"ViewBar", "View", true, 72, 0, 1, 0},         {"Samples", "Samples", false, 130, 2, 0, 0},
    {"Results", "Results", false, 130, 2, 0, 90},   {"Log", "Log", false, 240, 1, 0, 0},
    {"Properties", "Properties", false, 110, 3, 0, 0}, {"Tests", "Tests", false, 150, 4, 0, 0},
};

}  // namespace

// Null when there is no chooser, when nothing is selected (index -1) or when the index lies beyond
// the windows; the callers test for it.
TDkCustomDockableWindow* TDockDemo::Chosen() const {
  const int i = Chooser ? Chooser->currentIndex() : -1;
  return i >= 0 && i < static_cast<int>(Windows.size()) ? Windows[static_cast<std::size_t>(i)] : nullptr;
}

void TDockDemo::NextDock() {
  TDkCustomDockableWindow* w = Chosen();
  if (!w) return;
  auto it = std::find(Docks.begin(), Docks.end(), w->CurrentDock());
  // The last dock leads back to the first, and so does a current dock that is not in the list.
  TDkDock* next = it == Docks.end() || it + 1 == Docks.end() ? Docks.front() : *(it + 1);
  // Row and position are replaced before the dock changes, so the old ones are not carried into
  // the new dock.
  w->SetDockRow(0);
  w->SetDockPos(-1);
  w->SetCurrentDock(next);
  // A dock's parent is its tab sheet, so this brings up the page the window went to, for example
  // when it moves from the right dock to the one on the second sheet.
  if (!next->isVisible()) Tabs->setCurrentWidget(next->parentWidget());
}

void TDockDemo::NextRow() {
  // Counts from the row the window really lies in, not the one last asked for. With a highest row
  // of 2, row 1 leads to 2 and row 2 back to 0.
  if (TDkCustomDockableWindow* w = Chosen(); w && w->Docked())
    w->SetDockRow(w->LaidOutRow() + 1 > w->CurrentDock()->HighestRow(true) ? 0 : w->LaidOutRow() + 1);
}

void TDockDemo::MoveAlong(int pixels) {
  if (TDkCustomDockableWindow* w = Chosen(); w && w->Docked()) {
    // Pins the window to the row it lies in, so that only its position along the dock changes. The
    // position stops at 0: 10 moved by -20 gives 0.
    w->SetDockRow(w->LaidOutRow());
    w->SetDockPos(std::max(0, w->LaidOutPos() + pixels));
  }
}

void TDockDemo::FloatOrDock() {
  if (TDkCustomDockableWindow* w = Chosen()) w->DoubleClickDock();
}

void TDockDemo::Reset() {
  for (std::size_t i = 0; i < Windows.size(); ++i) {
    const Placement& p = kPlacements[i];
    TDkCustomDockableWindow* w = Windows[i];
    // A window may have been closed, so it is shown before it is placed.
    w->show();
    w->SetCurrentDock(Docks[static_cast<std::size_t>(p.dock)]);
    w->SetDockRow(p.row);
    w->SetDockPos(p.pos);
  }
}

TDockDemo* BuildDockDemo() {
  auto* self = new TDockDemo;
  TDockDemo& demo = *self;
  demo.Form = new TForm;
  // The returned pointer is valid only as long as the form exists.
  QObject::connect(demo.Form, &QObject::destroyed, [self] { delete self; });
  demo.Form->SetCaption("Docks");
  demo.Form->resize(720, 460);
  auto* layout = new QVBoxLayout(demo.Form);
  layout->setContentsMargins(0, 0, 0, 0);
  demo.Tabs = new QTabWidget(demo.Form);
  layout->addWidget(demo.Tabs);

  auto* samples = new QWidget;
  demo.Tabs->addTab(samples, "Samples");
  auto* tests = new QWidget;
  demo.Tabs->addTab(tests, "Tests");
  demo.Docks = {MakeDock(demo.Form, samples, dpTop, "TopDock"), MakeDock(demo.Form, samples, dpBottom, "BottomDock"),
                MakeDock(demo.Form, samples, dpLeft, "LeftDock"), MakeDock(demo.Form, samples, dpRight, "RightDock"),
                MakeDock(demo.Form, tests, dpLeft, "TestsDock")};

  // The buttons fill the rest of the first sheet.
  auto* centre = new QWidget(samples);
  centre->setAutoFillBackground(true);
  auto* grid = new QGridLayout(centre);
  demo.Chooser = new QComboBox(centre);
  grid->addWidget(new QLabel("Window:"), 0, 0);
  grid->addWidget(demo.Chooser, 0, 1);
  // The counter gives both cell numbers: 2 is grid row 2, column 0, and 3 is row 2, column 1. Six
  // buttons fill rows 2 to 4, which leaves row 5 for the check box; more buttons would run into
  // it.
  int row = 2;  // the buttons two by two below the chooser
  auto button = [&](const char* text, std::function<void()> action) {
    auto* b = new QPushButton(text, centre);
    // The action is captured by value because the parameter is gone by the time of a click.
    QObject::connect(b, &QPushButton::clicked, b, [action] { Guarded(action); });
    grid->addWidget(b, row / 2 + 1, row % 2);
    ++row;
  };
  button("Next dock", [self] { self->NextDock(); });
  button("Next row", [self] { self->NextRow(); });
  button("Move left 20", [self] { self->MoveAlong(-20); });
  button("Move right 20", [self] { self->MoveAlong(20); });
  button("Float / dock", [self] { self->FloatOrDock(); });
  button("Default positions", [self] { self->Reset(); });
  auto* outline = new QCheckBox("Drag with an outline", centre);
  // Windows is still empty here; the list is read at each toggle, when it has been filled.
  QObject::connect(outline, &QCheckBox::toggled, outline, [self](bool on) {
    for (TDkCustomDockableWindow* w : self->Windows) w->SmoothDrag = !on;
  });
  grid->addWidget(outline, 5, 0, 1, 2);
  grid->setRowStretch(6, 1);
  auto* help = new QLabel("Drag a handle or a caption to move a window; double-click it to float the window or "
                          "dock it back.");
  help->setWordWrap(true);
  grid->addWidget(help, 7, 0, 1, 2);
  SetAlign(centre, alClient);
  auto* testsCentre = new QLabel("Test list", tests);
  testsCentre->setAlignment(Qt::AlignCenter);
  SetAlign(testsCentre, alClient);

  for (const Placement& p : kPlacements) {
    auto* w = new TDemoToolWindow(demo.Form, p.caption, p.bar, p.length);
    w->SetName(p.name);
    w->SetDragHandleStyle(p.bar ? dhDouble : dhSingle);
    w->SetCloseButtonWhenDocked(!p.bar);
    w->SetDefaultDock(demo.Docks[static_cast<std::size_t>(p.dock)]);
    // The window and its chooser entry are added together, which keeps their indexes equal.
    demo.Windows.push_back(w);
    demo.Chooser->addItem(p.caption);
  }
  // Gives the windows their docks, rows and positions for the first time, so it has to follow the
  // loop that fills Windows.
  demo.Reset();
  return self;
}
