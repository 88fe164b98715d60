#pragma once
// Mouse work on the real window fed as scripted events (offscreen, no window system's pointer),
// and the pages brought to the front on the way to a control: shared by the window's tests.
#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

namespace apptest {

// A mouse event at `global` (screen) sent to `to`.
inline void SendMouse(QWidget* to, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
  const QPoint local = to->mapFromGlobal(global);
  QMouseEvent e(type, QPointF(local), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                buttons, Qt::NoModifier);
  QApplication::sendEvent(to, &e);
}

// Presses `from` on `pressed` (a pane's drag handle or a floating frame's caption), moves the
// pointer to `to` in a few steps with the button held, over `window`, and releases it there (the
// drag loop the press starts is fed from the event loop); false where the drag never started.
inline bool DragByScript(QWidget& window, QWidget* pressed, QPoint from, QPoint to) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    for (int step = 1; step <= 8; ++step)
      SendMouse(&window, QEvent::MouseMove, from + (to - from) * step / 8, Qt::LeftButton);
    SendMouse(&window, QEvent::MouseButtonRelease, to, Qt::NoButton);
  });
  SendMouse(pressed, QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  return ran;
}

// Makes every page on the way to `widget` the current one of its tab widget.
inline void ShowPagesOf(QWidget* widget) {
  for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()))
      if (const int index = tabs->indexOf(child); index >= 0) {
        tabs->setTabVisible(index, true);
        tabs->setCurrentWidget(child);
      }
}

}  // namespace apptest
