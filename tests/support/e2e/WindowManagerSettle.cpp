#include "WindowManagerSettle.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace e2e {

bool PlacedOnTheServer(QWidget& window) {
  if (!window.isVisible()) return true;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return true;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, screen->root, 0, 0), nullptr),
      &std::free);
  if (!place) return false;
  const qreal ratio = window.devicePixelRatioF();
  const QPoint at = window.mapToGlobal(QPoint(0, 0));
  const auto same = [](int a, qreal b) { return std::abs(a - qRound(b)) <= 1; };
  return same(place->dst_x, at.x() * ratio) && same(place->dst_y, at.y() * ratio);
}

}  // namespace e2e
