#include "UiDemoToolbars.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cstring>
#include <iostream>
#include <string>

#include "Application.h"
#include "Controls.h"
#include "DkDock.h"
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

TDkItem* AddItem(TDkCustomItem* parent, TComponent* owner, const std::string& caption, TShortCut shortCut,
                 QLabel* status) {
  auto* item = new TDkItem(owner);
  item->SetCaption(caption);
  item->SetShortCut(shortCut);
  std::string text = caption;
  std::erase(text, '&');
  item->OnClick = [status, text, item](TComponent*) {
    std::string line = "Ran: " + text;
    if (item->AutoCheck()) line += item->Checked() ? " (on)" : " (off)";
    status->setText(QString::fromStdString(line));
  };
  parent->Add(item);
  return item;
}

}  // namespace

TToolbarsDemo* BuildToolbarsDemo() {
  auto* demo = new TToolbarsDemo;
  auto* form = new TForm;
  demo->Form = form;
  form->SetCaption("uidemo toolbars");
  form->resize(560, 300);
  QObject::connect(form, &QObject::destroyed, [demo] { delete demo; });

  demo->Status = new QLabel("Type in the edit; Ctrl+O, Ctrl+S, F9, Alt+R work anywhere in the window", form);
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
  AddItem(file, form, "&Open...", scCtrl | 'O', demo->Status);
  AddItem(file, form, "&Save", scCtrl | 'S', demo->Status);
  auto* view = new TSubmenuItem(form);
  view->SetCaption("&View");
  menuBar->Items()->Add(view);
  demo->ColorPrinting = AddItem(view, form, "&Color Printing", scCtrl | 'P', demo->Status);
  demo->ColorPrinting->SetAutoCheck(true);
  AddItem(menuBar->Items(), form, "&Run", VK_F1 + 8, demo->Status);
  AddItem(menuBar->Items(), form, "&Stop", (VK_F1 + 8) | scShift, demo->Status);
  auto* help = new TSubmenuItem(form);
  help->SetCaption("&Help");
  menuBar->Items()->Add(help);
  AddItem(help, form, "&About", 0, demo->Status);

  // A tool window in a left dock with a placed toolbar: template items, a control item and
  // a chevron for what does not fit.
  auto* dock = new TDkDock(form, form);
  dock->SetName("LeftDock");
  dock->SetPosition(dpLeft);
  auto* window = new TDkToolWindow(form);
  window->SetName("sample_tlwn");
  window->SetCaption("Sample Information");
  window->SetCurrentDock(dock);
  window->SetClientAreaSize(170, 120);
  demo->SampleWindow = window;
  auto* bar = new TDkToolbar(form);
  bar->SetName("sample_tlbr");
  bar->SetParent(window->Client());
  SetAlign(bar, alTop);
  bar->SetAutoResize(false);
  demo->SampleBar = bar;
  AddItem(bar->Items(), form, "New", 0, demo->Status);
  AddItem(bar->Items(), form, "Delete", 0, demo->Status);
  auto* separator = new TDkSeparatorItem(form);
  bar->Items()->Add(separator);
  auto* combo = new QComboBox(bar->Client());
  combo->addItems({"Sample 1", "Sample 2"});
  combo->resize(80, 20);
  bar->AddControlItem(bar->Items()->Count(), combo);
  AddItem(bar->Items(), form, "Save", 0, demo->Status);
  auto* info = new QLabel("Product\nBatch\nSample", window->Client());
  info->move(6, 30);

  demo->Edit = new QLineEdit(form);
  demo->Edit->setObjectName("Edit");
  auto place = [demo, form, window] {
    const int left = window->parentWidget() ? window->parentWidget()->width() + 10 : 10;
    const int top = demo->MenuBar->height() + 10;
    demo->Edit->setGeometry(left + 190, top, form->width() - left - 200, 24);
    demo->Status->setGeometry(left + 190, top + 34, form->width() - left - 200, 40);
    demo->Status->setWordWrap(true);
  };
  place();
  TKeyPipeline::Instance().SetMainForm(form);
  return demo;
}

int RunToolbarsDemo(int argc, char** argv) {
  const char* shot = nullptr;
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
    form->setAttribute(Qt::WA_DeleteOnClose);
    return app.Run();
  }
  form->activateWindow();
  demo->Edit->setFocus();
  QApplication::processEvents();
  // Ctrl+P from the edit toggles the AutoCheck item; Alt shows the underlines.
  QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, "\x10");
  QApplication::sendEvent(demo->Edit, &ctrlP);
  QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(demo->Edit, &alt);
  QApplication::processEvents();
  const bool saved = form->grab().toImage().save(shot);
  delete form;
  if (!saved) std::cerr << "cannot write " << shot << "\n";
  return saved ? 0 : 1;
}
