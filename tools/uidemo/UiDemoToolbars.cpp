/*
 * Builds a form with a menu bar, a docked tool window with its own toolbar and context menu, and
 * an edit, then either runs it or saves a picture of it. Commands made by AddToolbarItem all
 * report to the one status label, which is therefore created before any of them. The form is
 * registered with the key pipeline at the end of the build, and the picture run sends its keys to
 * the edit to show shortcuts working from there. The record of pointers is deleted with the form.
 */
#include "UiDemoToolbars.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cstring>
#include <iostream>
#include <string>

#include "Application.h"
#include "Controls.h"
#include "DkDock.h"
#include "DkPopupMenu.h"
#include "DkToolWindow.h"
#include "DkToolbar.h"
#include "EdgeAlign.h"
#include "KeyPipeline.h"

namespace {

class TSubmenuItem : public TDkItem {
public:
  explicit TSubmenuItem(TComponent* owner) : TDkItem(owner) {
    SetItemStyle(static_cast<TDkItemStyle>(ItemStyle() | dksSubmenu));
  }
};

TDkItem* AddToolbarItem(TDkCustomItem* parent, TComponent* owner, const std::string& caption, TShortCut shortCut,
                 QLabel* status) {
  auto* item = new TDkItem(owner);
  item->SetCaption(caption);
  item->SetShortCut(shortCut);
  std::string text = caption;
  // Only the copy loses its ampersands: "&Color Printing" keeps its access key in the menu and is
  // reported as "Ran: Color Printing (on)" while it is checked.
  std::erase(text, '&');
  item->OnClick = [status, text, item](TComponent*) {
    std::string line = "Ran: " + text;
    // AutoCheck and Checked are read when the command runs, so callers can turn AutoCheck on after
    // the item has been made.
    if (item->AutoCheck()) line += item->Checked() ? " (on)" : " (off)";
    status->setText(QString::fromStdString(line));
  };
  parent->Add(item);
  return item;
}

// Opens a popup menu where the right button is pressed on a widget.
class TContextMenuOpener : public QObject {
public:
  // The widget becomes the parent, so the opener is deleted with it and callers need not keep the
  // pointer.
  TContextMenuOpener(TDkPopupMenu* menu, QWidget* widget) : QObject(widget), menu_(menu) {
    widget->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::RightButton) return false;
    const QPoint g = press->globalPosition().toPoint();
    menu_->Popup(g.x(), g.y());
    // True ends the handling of the press here; events that return false go on to the widget as
    // usual.
    return true;
  }

private:
  TDkPopupMenu* menu_;
};

// The form stands for a main window: an Escape nothing else used (after closing a menu, say)
// leaves it open instead of closing it as a dialog.
class TKeepOpenOnEscape : public QObject {
public:
  explicit TKeepOpenOnEscape(QWidget* form) : QObject(form) { form->installEventFilter(this); }

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Only Escape presses that arrive at the form itself are swallowed; one used up by the focused
    // child does not get this far.
    return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
  }
};

}  // namespace

TToolbarsDemo* BuildToolbarsDemo() {
  auto* demo = new TToolbarsDemo;
  auto* form = new TForm;
  demo->Form = form;
  form->SetCaption("uidemo toolbars");
  form->resize(560, 300);
  // After the form is deleted, the pointer this function returns is no longer valid.
  QObject::connect(form, &QObject::destroyed, [demo] { delete demo; });
  new TKeepOpenOnEscape(form);

  // Its parent is the form for now, as the body it ends up in is made last.
  demo->Status = new QLabel("Type in the edit; Ctrl+O, Ctrl+S, F9, Alt+R work anywhere in the window; right-click the sample fields", form);
  demo->Status->setObjectName("Status");

  // The menu bar: placed at the top, wrapping, taking the form's keys.
  auto* menuBar = new TDkToolbar(form);
  menuBar->SetName("main_tlbr");
  menuBar->SetParent(form);
  SetAlign(menuBar, alTop);
  menuBar->SetAutoResize(false);
  menuBar->SetMenuBar(true);
  demo->MenuBar = menuBar;
  auto* file = new TSubmenuItem(form);
  file->SetCaption("&File");
  menuBar->Items()->Add(file);
  // A shortcut is a key code with modifier bits added: this one is Ctrl+O.
  AddToolbarItem(file, form, "&Open...", scCtrl | 'O', demo->Status);
  AddToolbarItem(file, form, "&Save", scCtrl | 'S', demo->Status);
  auto* view = new TSubmenuItem(form);
  view->SetCaption("&View");
  menuBar->Items()->Add(view);
  demo->ColorPrinting = AddToolbarItem(view, form, "&Color Printing", scCtrl | 'P', demo->Status);
  demo->ColorPrinting->SetAutoCheck(true);
  // VK_F1 + 8 is F9, so Run has F9 and Stop below has Shift+F9.
  AddToolbarItem(menuBar->Items(), form, "&Run", VK_F1 + 8, demo->Status);
  AddToolbarItem(menuBar->Items(), form, "&Stop", (VK_F1 + 8) | scShift, demo->Status);
  auto* help = new TSubmenuItem(form);
  help->SetCaption("&Help");
  menuBar->Items()->Add(help);
  AddToolbarItem(help, form, "&About", 0, demo->Status);

  // A tool window in a left dock with a placed toolbar: template items, a control item and
  // a chevron for what does not fit.
  auto* dock = new TDkDock(form, form);
  dock->SetName("LeftDock");
  dock->SetPosition(dpLeft);
  auto* window = new TDkToolWindow(form);
  window->SetName("sample_tlwn");
  window->SetCaption("Sample Information");
  window->SetCurrentDock(dock);
  window->SetClientAreaSize(kSampleWindowWidth, 120);
  demo->SampleWindow = window;
  auto* bar = new TDkToolbar(form);
  bar->SetName("sample_tlbr");
  // The toolbar goes into the window's client area, so it moves with the window.
  bar->SetParent(window->Client());
  SetAlign(bar, alTop);
  bar->SetAutoResize(false);
  demo->SampleBar = bar;
  AddToolbarItem(bar->Items(), form, "New", 0, demo->Status);
  AddToolbarItem(bar->Items(), form, "Delete", 0, demo->Status);
  auto* separator = new TDkSeparatorItem(form);
  bar->Items()->Add(separator);
  auto* combo = new QComboBox(bar->Client());
  combo->setObjectName("SampleCombo");
  combo->addItems({"Sample 1", "Sample 2"});
  combo->resize(90, 20);
  // The current count as index appends the combo box: New, Delete and the separator make 3, so it
  // comes fourth, before Save.
  bar->AddControlItem(bar->Items()->Count(), combo);
  AddToolbarItem(bar->Items(), form, "Save", 0, demo->Status);
  // The window's own fields fill the rest of it, below the toolbar.
  auto* info = new QLabel("<table cellspacing=2><tr><td>Product:</td><td>Wheat flour</td></tr>"
                           "<tr><td>Batch:</td><td>B-0417</td></tr><tr><td>Sample:</td><td>1</td></tr></table>", window->Client());
  info->setObjectName("SampleFields");
  info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  info->setContentsMargins(6, 6, 6, 6);
  SetAlign(info, alClient);
  // Its context menu: switches that tick themselves, one with a shortcut of its own.
  auto* context = new TDkPopupMenu(form);
  context->SetName("sample_ppmn");
  demo->ShowUnits = AddToolbarItem(context->Items(), form, "Show &Units", scCtrl | 'U', demo->Status);
  demo->ShowUnits->SetAutoCheck(true);
  AddToolbarItem(context->Items(), form, "&Lock Sample", 0, demo->Status)->SetAutoCheck(true);
  // The menu opens only over the sample fields, because the opener watches just that label.
  new TContextMenuOpener(context, info);

  // The rest of the form: an edit to type into and the line showing the last command.
  auto* body = new QWidget(form);
  body->setObjectName("Body");
  SetAlign(body, alClient);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(10, 10, 10, 10);
  demo->Edit = new QLineEdit(body);
  demo->Edit->setObjectName("Edit");
  layout->addWidget(demo->Edit);
  // Moves the label from the form into the body; the stretch of 1 below gives it the height the
  // edit leaves over.
  demo->Status->setParent(body);
  demo->Status->setWordWrap(true);
  demo->Status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(demo->Status, 1);
  // Makes this form the one the key pipeline treats as the main form.
  TKeyPipeline::Instance().SetMainForm(form);
  return demo;
}

int RunToolbarsDemo(int argc, char** argv) {
  const char* shot = nullptr;
  // argv[1] is the demo's name, so two arguments in argc mean a normal run and four a picture; any
  // other count or option prints the usage and returns 2.
  if (argc == 4 && std::strcmp(argv[2], "--shot") == 0)
    shot = argv[3];
  else if (argc != 2) {
    std::cerr << "usage: uidemo toolbars [--shot FILE.png]\n";
    return 2;
  }
  TApplication app(argc, argv);
  app.Title = "uidemo";
  TToolbarsDemo* demo = BuildToolbarsDemo();
  TForm* form = demo->Form;
  form->Show();
  if (!shot) {
    // Closing the window deletes the form and with it the record. The picture run below never
    // closes the form and deletes it itself.
    form->setAttribute(Qt::WA_DeleteOnClose);
    return app.Run();
  }
  form->activateWindow();
  demo->Edit->setFocus();
  // Lets the pending show and focus events take effect before the keys are sent.
  QApplication::processEvents();
  // Ctrl+P from the edit toggles the AutoCheck item; Alt shows the underlines.
  QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, "\x10");
  // The event carries the character a keyboard gives for Ctrl+P: 0x50 for P with the upper bits
  // removed is 0x10.
  QApplication::sendEvent(demo->Edit, &ctrlP);
  QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(demo->Edit, &alt);
  // Lets the repaints caused by the two keys happen before the picture is taken.
  QApplication::processEvents();
  const bool saved = form->grab().toImage().save(shot);
  // Deletes the record as well, so demo must not be used from here on; the result of the save was
  // stored beforehand.
  delete form;
  if (!saved) std::cerr << "cannot write " << shot << "\n";
  return saved ? 0 : 1;
}
