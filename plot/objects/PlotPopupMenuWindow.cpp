/*
 * Turns the items of a TxPopupMenu into a Qt menu and pops it up without waiting for a choice.
 * Show drops the previous window, AddItem fills the new one and calls itself for submenus, and
 * each action runs its own copy of OnClick through Guarded.
 */
#include "PlotPopupMenuWindow.h"

#include <QAction>
#include <QMenu>
#include <functional>

#include "Application.h"
#include "PlotPopupMenu.h"

namespace {

void AddItem(QMenu& window, TxMenuItem& item) {
  if (!item.Visible) return;
  if (item.Caption == "-") {
    window.addSeparator();
    return;
  }
  const QString caption = QString::fromStdString(item.Caption);
  if (item.Count() > 0) {
    QMenu* sub = window.addMenu(caption);
    sub->setEnabled(item.Enabled);
    for (int i = 0; i < item.Count(); ++i) AddItem(*sub, item.Item(i));
    return;
  }
  QAction* action = window.addAction(caption);
  action->setEnabled(item.Enabled);
  action->setCheckable(item.Checkable || item.Checked);
  action->setChecked(item.Checked);
  // The item is freed when the next menu is built; the window keeps its own copy of what
  // choosing it does.
  std::function<void()> click = item.OnClick;
  QObject::connect(action, &QAction::triggered, action, [click] {
    if (click) Guarded(click);
  });
}

}  // namespace

TxPlotPopupMenuWindow::TxPlotPopupMenuWindow(QWidget* owner) : owner_(owner) {}

// The owner widget may have deleted the menu already as its child; the QPointer is then null and
// the delete does nothing.
TxPlotPopupMenuWindow::~TxPlotPopupMenuWindow() { delete window_.data(); }

QMenu* TxPlotPopupMenuWindow::Window() const { return window_.data(); }

void TxPlotPopupMenuWindow::Show(TxPopupMenu& menu, int screenX, int screenY) {
  // deleteLater waits for the event loop, so a Show called from the old menu's own action does not
  // destroy it during its signal.
  if (window_) {
    window_->hide();
    window_->deleteLater();
  }
  auto* window = new QMenu(owner_);
  window_ = window;
  for (int i = 0; i < menu.Count(); ++i) AddItem(*window, menu.Item(i));
  if (window->isEmpty()) return;
  window->popup(QPoint(screenX, screenY));
}
