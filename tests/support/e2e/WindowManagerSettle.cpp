#include "WindowManagerSettle.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <memory>

namespace e2e {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The atoms of the window property `name` of `id` (none where it is not set).
std::vector<xcb_atom_t> AtomsOf(xcb_connection_t* connection, xcb_window_t id, const char* name) {
  const xcb_atom_t property = Atom(connection, name);
  if (property == static_cast<xcb_atom_t>(XCB_ATOM_NONE)) return {};
  const Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, property, XCB_ATOM_ANY, 0, 64), nullptr),
      &std::free);
  if (!reply || reply->format != 32) return {};
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  return {atoms, atoms + xcb_get_property_value_length(reply.get()) / 4};
}

}  // namespace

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

bool AnsweredByTheWindowManager(QWidget& window) {
  if (!window.isVisible()) return true;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return true;
  xcb_connection_t* connection = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // No window manager runs: nobody answers, the program's own asks are what the server has.
  if (AtomsOf(connection, screen->root, "_NET_SUPPORTING_WM_CHECK").empty()) return true;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const std::vector<xcb_atom_t> state = AtomsOf(connection, id, "_NET_WM_STATE");
  const auto has = [&state](xcb_atom_t atom) { return std::find(state.begin(), state.end(), atom) != state.end(); };
  const bool maximized = has(Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ")) && has(Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"));
  if (maximized != window.isMaximized()) return false;
  const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr),
                                                 &std::free);
  if (!geometry) return false;
  const qreal ratio = window.devicePixelRatioF();
  const auto same = [](int a, qreal b) { return std::abs(a - qRound(b)) <= 1; };
  return same(geometry->width, window.width() * ratio) && same(geometry->height, window.height() * ratio);
}

}  // namespace e2e
