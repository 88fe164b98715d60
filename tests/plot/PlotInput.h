/*
 * Builds mouse and key events on the stack and hands them to a widget with sendEvent, which
 * returns only after the event is handled, so a test can check the result on its next line. Press,
 * Move and Release go through Mouse and together make a left-button drag, while Click and Key each
 * send a down and up pair.
 */
#pragma once
// Mouse and key input for the plot control tests, delivered as Qt events.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace plottest {

inline void Mouse(QWidget& w, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons buttons) {
  const QPointF at(x, y);
  QMouseEvent e(type, at, w.mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}
inline void Press(QWidget& w, int x, int y) {
  Mouse(w, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
}
// No button changes during a move, so the left one appears only in the held state.
inline void Move(QWidget& w, int x, int y) { Mouse(w, QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton); }
inline void Release(QWidget& w, int x, int y) {
  Mouse(w, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
}
inline void Click(QWidget& w, int x, int y) {
  Press(w, x, y);
  Release(w, x, y);
}
inline void KeyPress(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent e(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(&w, &e);
}
inline void KeyRelease(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent e(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(&w, &e);
}
inline void Key(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  KeyPress(w, key, mods, text);
  KeyRelease(w, key, mods, text);
}

}  // namespace plottest
