/*
 * Shows a window with a menu bar, a body with a context menu and a status line, or drives it by
 * keys and saves a picture. TMenusDemo holds the item trees, the view over the bar's items and the
 * window showing that view; a command writes its result to the status label and remembers it, so
 * the line can be restored after a hint. For a picture, keys are queued before the menu loop
 * starts, because the call that runs the loop returns only when the menus are closed. Composite
 * then joins the separate popup windows into one image.
 */
#include "UiDemoMenus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "AppHint.h"
#include "Application.h"
#include "DkCommon.h"
#include "DkItemViewer.h"
#include "DkItems.h"
#include "DkPopupMenu.h"
#include "DkPopupWindow.h"
#include "DkView.h"
#include "DkViewWindow.h"
#include "ShortCut.h"

namespace {

// An item that opens a submenu of its children.
class TDemoSubmenuItem : public TDkItem {
public:
  explicit TDemoSubmenuItem(TComponent* owner) : TDkItem(owner) {
    // Adds the submenu flag to the styles the item already has.
    SetItemStyle(static_cast<TDkItemStyle>(ItemStyle() | dksSubmenu));
  }
};

// The menu bar: a press on one of its items runs the menu loop from that item.
class TDemoMenuBar : public TDkViewWindow {
public:
  using TDkViewWindow::TDkViewWindow;

protected:
  void mousePressEvent(QMouseEvent* e) override {
    TDkView* view = View();
    // Other buttons, and presses beside the items, do nothing.
    if (!view || e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    TDkItemViewer* viewer = view->ViewerFromPoint({p.x(), p.y()});
    if (!viewer) return;
    // The item is selected first, since the loop starts from the selection.
    view->Select(viewer);
    view->EnterToolbarLoop(1);
  }
};

// The window's body: a right-click opens the context menu.
class TDemoBody : public QLabel {
public:
  TDemoBody(TDkPopupMenu* menu, QWidget* parent) : QLabel(parent), menu_(menu) {
    setText("Right-click here for the context menu");
    setAlignment(Qt::AlignCenter);
    setMinimumSize(420, 200);
  }

protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::RightButton) return;
    // The menu is placed in screen coordinates, so the global position is used, not the one within
    // the label.
    const QPoint g = e->globalPosition().toPoint();
    menu_->Popup(g.x(), g.y());
  }

private:
  TDkPopupMenu* menu_;
};

class TMenusDemo {
public:
  TMenusDemo() : context_(&owner_) {
    // The items come before the view, so FitToView below measures the complete bar.
    BuildBar();
    BuildContextMenu();
    window_.setWindowTitle("uidemo menus");
    auto* layout = new QVBoxLayout(&window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    barWindow_ = new TDemoMenuBar(&window_);
    barView_ = std::make_unique<TDkView>(nullptr, nullptr, &bar_, barWindow_, true, false, false);
    barWindow_->SetView(barView_.get());
    barWindow_->FitToView();
    // Fixes the height just fitted, so the layout can stretch the bar only in width.
    barWindow_->setFixedHeight(barWindow_->height());
    layout->addWidget(barWindow_);
    layout->addWidget(new TDemoBody(&context_, &window_), 1);
    status_ = new QLabel("Choose a command", &window_);
    status_->setFrameShape(QFrame::Panel);
    status_->setFrameShadow(QFrame::Sunken);
    layout->addWidget(status_);
    SetApplicationHintHandler([this](const std::string& hint) {
      // A hint covers the status line for a while; an empty one brings back the last command, or
      // the starting text if none has run.
      status_->setText(QString::fromStdString(hint.empty() ? last_ : hint));
    });
  }
  ~TMenusDemo() {
    // The handler captures this object, so it is removed before the members go. The bar window
    // outlives the view, because window_ is destroyed later, so it has to let go of the view
    // before the view is deleted.
    SetApplicationHintHandler(nullptr);
    barWindow_->SetView(nullptr);
    barView_.reset();
  }

  QWidget& Window() { return window_; }
  TDkView& BarView() { return *barView_; }
  TDkCustomItem* FileMenu() const { return file_; }

private:
  TDkItem* Command(TDkCustomItem* parent, const std::string& caption, const std::string& hint,
                   TShortCut shortCut = 0) {
    auto* item = new TDkItem(&owner_);
    item->SetCaption(caption);
    item->SetHint(hint);
    item->SetShortCut(shortCut);
    // The caption is captured by value, as the handler runs long after this call. The result is
    // also kept in last_, from which the hint handler restores the line.
    item->OnClick = [this, caption](TComponent*) {
      last_ = "Ran: " + StripAccelChars(caption);
      status_->setText(QString::fromStdString(last_));
      std::cout << last_ << std::endl;
    };
    parent->Add(item);
    return item;
  }
  TDemoSubmenuItem* Submenu(TDkCustomItem* parent, const std::string& caption) {
    auto* item = new TDemoSubmenuItem(&owner_);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
  }
  void Separator(TDkCustomItem* parent) { parent->Add(new TDkSeparatorItem(&owner_)); }

  void BuildBar() {
    file_ = Submenu(&bar_, "&File");
    Command(file_, "&New", "|Starts a new test database", ShortCut('N', ssCtrl));
    Command(file_, "&Open...", "|Opens a test database", ShortCut('O', ssCtrl));
    TDkCustomItem* recent = Submenu(file_, "&Recent Files");
    Command(recent, "&1 Sample A.RAW", "|Opens Sample A");
    Command(recent, "&2 Sample B.RAW", "|Opens Sample B");
    TDkCustomItem* older = Submenu(recent, "&Older");
    Command(older, "&3 Limestone.RAW", "|Opens the limestone sample");
    Command(older, "&4 Flour.RAW", "|Opens the flour sample");
    Separator(file_);
    Command(file_, "E&xit", "|Leaves the demo");
    TDkCustomItem* test = Submenu(&bar_, "&Test");
    // VK_F1 + 8 is F9.
    Command(test, "&Start", "|Starts the shear test", ShortCut(VK_F1 + 8, 0));
    Command(test, "S&top", "|Stops the running test")->SetEnabled(false);
    TDkCustomItem* analysis = Submenu(test, "&Analysis");
    Command(analysis, "&Yield Locus", "|Shows the yield loci");
    Command(analysis, "&Flow Function", "|Shows the flow function");
    TDkCustomItem* help = Submenu(&bar_, "&Help");
    Command(help, "&About", "|About the demo");
  }

  void BuildContextMenu() {
    TDkRootItem* items = context_.Items();
    for (const char* caption : {"&Grid", "&Legend", "&Cursor"}) {
      TDkItem* item = Command(items, caption, "|Shows or hides the plot's part");
      item->SetAutoCheck(true);
    }
    Separator(items);
    TDkCustomItem* zoom = Submenu(items, "&Zoom");
    Command(zoom, "Zoom &In", "|Zooms in");
    Command(zoom, "Zoom &Out", "|Zooms out");
  }

  // Members are destroyed in reverse order: window_, with the body that points to context_, goes
  // before context_, and owner_ goes last. Keep this order when adding members.
  TComponent owner_;
  TDkRootItem bar_;
  TDkPopupMenu context_;
  TDkCustomItem* file_ = nullptr;
  QWidget window_;
  TDemoMenuBar* barWindow_ = nullptr;
  std::unique_ptr<TDkView> barView_;
  QLabel* status_ = nullptr;
  std::string last_ = "Choose a command";
};

void SendKey(QWidget* to, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  // sendEvent returns after the key has been handled, so successive calls act strictly one after
  // the other.
  QCoreApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(to, &release);
}

// The window with the popup windows over it, as they lie on the screen.
QImage Composite(QWidget& window) {
  // The area starts as the window with its frame and grows to take in each visible popup, in
  // screen coordinates. Subtracting its top left corner gives the place in the picture: with the
  // area at 40,40, a popup at 60,70 is drawn at 20,30.
  QRect area = window.frameGeometry();
  std::vector<TDkPopupWindow*> popups;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = dynamic_cast<TDkPopupWindow*>(w); p && p->isVisible()) {
      popups.push_back(p);
      area = area.united(p->geometry());
    }
  QImage image(area.size(), QImage::Format_RGB32);
  image.fill(Qt::darkGray);
  QPainter painter(&image);
  // grab() leaves out the window's frame while the area includes it, so the content is drawn at
  // the inner position and the frame's strip stays grey.
  painter.drawPixmap(window.geometry().topLeft() - area.topLeft(), window.grab());
  // Sorts by the length of the chain of parent views, so a menu is drawn before its submenu and
  // the submenu lies on top where they overlap.
  std::sort(popups.begin(), popups.end(), [](TDkPopupWindow* a, TDkPopupWindow* b) {
    int da = 0, db = 0;
    for (TDkView* v = a->View(); v; v = v->ParentView()) ++da;
    for (TDkView* v = b->View(); v; v = v->ParentView()) ++db;
    return da < db;
  });
  for (TDkPopupWindow* p : popups) painter.drawPixmap(p->geometry().topLeft() - area.topLeft(), p->grab());
  return image;
}

}  // namespace

int RunMenusDemo(int argc, char** argv, const char* shotFile) {
  TApplication app(argc, argv);
  app.Title = "uidemo";
  TMenusDemo demo;
  demo.Window().move(40, 40);
  demo.Window().show();
  if (!shotFile) return app.Run();

  // File, then Recent Files, then Older, opened from the keyboard.
  QApplication::processEvents();
  bool saved = false;
  QWidget* keys = &demo.Window();
  // Set up after the processEvents call above, so it fires in the menu loop and not before the
  // menu is open.
  QTimer::singleShot(0, [&] {
    // In both File and Recent Files the submenu is the third entry, so the same keys, Down, Down,
    // Right, serve for each. A change to the entries in BuildBar has to be matched here.
    SendKey(keys, Qt::Key_Down);
    SendKey(keys, Qt::Key_Down);
    SendKey(keys, Qt::Key_Right);
    SendKey(keys, Qt::Key_Down);
    SendKey(keys, Qt::Key_Down);
    SendKey(keys, Qt::Key_Right);
    // Taken in a later turn of the event loop, after the keys have been handled. Alt follows the
    // picture because it closes the menus and so ends the loop.
    QTimer::singleShot(0, [&] {
      saved = Composite(demo.Window()).save(shotFile);
      SendKey(keys, Qt::Key_Alt);
    });
  });
  // The queued functions use saved and keys by reference; both stay alive because the loop below
  // runs inside this function. saved is read only after it returns.
  demo.BarView().Select(demo.BarView().Find(demo.FileMenu()));
  demo.BarView().EnterToolbarLoop(2 | 4);
  if (!saved) std::cerr << "cannot write " << shotFile << "\n";
  return saved ? 0 : 1;
}
