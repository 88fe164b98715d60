#pragma once
// Scripted input for the menu loop tests: steps run one after another from the event loop
// (each in its own turn, so the loop handles what the previous step did), and helpers that
// move the pointer, press, release and type as the window system would, through the
// application's event filters.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DkMenuLoop.h"
#include "DkPopupWindow.h"
#include "DkView.h"

namespace menutest {

// A small visible widget that receives the scripted keys (the focus widget of a form).
inline QWidget& InputWidget() {
  static QWidget* w = [] {
    auto* widget = new QWidget;
    widget->setGeometry(780, 780, 10, 10);
    widget->show();
    return widget;
  }();
  return *w;
}

inline QWidget* Receiver(QPoint global) {
  QWidget* w = QApplication::widgetAt(global);
  return w ? w : &InputWidget();
}

inline void MoveTo(QPoint global) {
  QCursor::setPos(global);
  QWidget* w = Receiver(global);
  QMouseEvent e(QEvent::MouseMove, QPointF(w->mapFromGlobal(global)), QPointF(global), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

inline void Button(QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::LeftButton) {
  QCursor::setPos(global);
  QWidget* w = Receiver(global);
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}
inline void Press(QPoint global) { Button(QEvent::MouseButtonPress, global); }
inline void Release(QPoint global) { Button(QEvent::MouseButtonRelease, global); }

inline void Key(int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(&InputWidget(), &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(&InputWidget(), &release);
}
inline void Type(char c) { Key(QChar(c).toUpper().unicode(), QString(QChar(c))); }

// The popup windows showing now, outermost first.
inline std::vector<TDkPopupWindow*> Popups() {
  std::vector<TDkPopupWindow*> list;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = dynamic_cast<TDkPopupWindow*>(w); p && p->isVisible()) list.push_back(p);
  std::sort(list.begin(), list.end(), [](TDkPopupWindow* a, TDkPopupWindow* b) {
    int da = 0, db = 0;
    for (TDkView* v = a->View()->ParentView(); v; v = v->ParentView()) ++da;
    for (TDkView* v = b->View()->ParentView(); v; v = v->ParentView()) ++db;
    return da < db;
  });
  return list;
}

// The screen point at the middle of `item`'s viewer in `view`.
inline QPoint CenterOf(TDkView* view, TDkCustomItem* item) {
  view->ValidatePositions();
  const TRect& b = view->Find(item)->Bounds;
  return view->Window()->mapToGlobal(QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
}

// Steps run one per event-loop turn once the menu loop runs. Starting a script retires the
// steps of any earlier one. When the steps are done and the loop still runs a while later, the
// test fails and Alt ends the loop, so a failing test cannot hang.
class Script {
public:
  Script& Then(std::function<void()> step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  void Start() {
    auto steps = std::make_shared<std::deque<std::function<void()>>>(steps_.begin(), steps_.end());
    Next(steps, ++Generation());
  }

private:
  static int& Generation() {
    static int generation = 0;
    return generation;
  }
  static void Next(std::shared_ptr<std::deque<std::function<void()>>> steps, int generation) {
    if (steps->empty()) {
      QTimer::singleShot(500, [generation] {
        if (generation != Generation() || !DkMenuLoopRunning()) return;
        ADD_FAILURE() << "the menu loop was still running after the script";
        Key(Qt::Key_Alt);
      });
      return;
    }
    QTimer::singleShot(0, [steps, generation] {
      if (generation != Generation()) return;
      auto step = std::move(steps->front());
      steps->pop_front();
      step();
      Next(steps, generation);
    });
  }
  std::vector<std::function<void()>> steps_;
};

}  // namespace menutest
