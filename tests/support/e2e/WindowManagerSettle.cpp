/*
 * Asks the X server, over the xcb connection Qt already holds, where a top-level window and its
 * frame really are, and compares or prints that beside what Qt believes. Each request is followed
 * at once by a blocking wait for its reply and nothing is cached, so a check called again in a
 * polling loop sees the server's present state. The server counts in screen pixels and Qt in its
 * own scaled ones, so the functions that compare or convert go through the window's device pixel
 * ratio. Off X11 or for a hidden window the public functions return early with what Qt alone can
 * tell.
 */
#include "WindowManagerSettle.h"

#include <QGuiApplication>
#include <QRect>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <memory>
#include <string>

namespace e2e {

namespace {

// xcb hands each reply over as malloc'ed memory that the caller must free. A failed request gives
// a null pointer, for which unique_ptr skips the deleter, so every reply is tested before use.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The 1 is only_if_exists: a name no client has interned yet gives XCB_ATOM_NONE instead of
// creating the atom. A failed request gives the same result, so callers cannot tell the two apart.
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
  // The length 64 counts 32-bit units, so at most the first 64 atoms are read.
  const Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, property, XCB_ATOM_ANY, 0, 64), nullptr),
      &std::free);
  // A property that is not set comes back as a reply with format 0, not as a failure, so this test
  // covers it too.
  if (!reply || reply->format != 32) return {};
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // The value length is in bytes: 12 bytes make 3 atoms. The atoms are copied because the reply is
  // freed on return.
  return {atoms, atoms + xcb_get_property_value_length(reply.get()) / 4};
}

// Gives the usual X geometry form, such as 800x600+10-5. A negative number brings its own minus
// sign, so only the others need a plus.
std::string RectText(int x, int y, int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height) + (x < 0 ? "" : "+") + std::to_string(x) + (y < 0 ? "" : "+") +
         std::to_string(y);
}

std::string RectText(const QRect& r) { return RectText(r.x(), r.y(), r.width(), r.height()); }

// The window manager's frame around the top-level window `id`: its ancestor that is a child
// of the root window (`id` itself where it is not framed).
xcb_window_t FrameWindow(xcb_connection_t* connection, xcb_window_t root, xcb_window_t id) {
  xcb_window_t frame = id;
  // Climbs one parent per round trip, since a window manager may nest several windows around the
  // client. The bound of 8 ends the walk in any case; a failed query ends it at the last window
  // reached.
  for (int depth = 0; depth < 8; ++depth) {
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr), &std::free);
    if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE) break;
    frame = tree->parent;
  }
  return frame;
}

}  // namespace

QRect FrameOnTheServer(QWidget& window) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection() || !window.isVisible()) return window.frameGeometry();
  xcb_connection_t* connection = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t frame = FrameWindow(connection, screen->root, static_cast<xcb_window_t>(window.winId()));
  const Reply<xcb_get_geometry_reply_t> outer(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr),
                                              &std::free);
  // The frame's origin is translated to root coordinates, so the position holds even where the
  // walk stopped below a child of the root.
  const Reply<xcb_translate_coordinates_reply_t> place(
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, frame, screen->root, 0, 0), nullptr),
      &std::free);
  // An empty rectangle stands for a window the server could not describe, for example one
  // destroyed in between.
  if (!outer || !place) return {};
  // The program places its window in whole pixels of its own: at a fractional scale the frame,
  // in the screen's pixels, may reach into one more of them (a frame 1081 screen pixels tall on
  // a 1080 one at 150 %). Only the pixels it covers whole count.
  const qreal ratio = window.devicePixelRatioF();
  // The position is rounded to the nearest pixel but the size is cut down: 1081 / 1.5 = 720.67
  // gives 720, where rounding would give 721 and seem to overrun a 720 pixel screen.
  return QRect(qRound(place->dst_x / ratio), qRound(place->dst_y / ratio),
               static_cast<int>((outer->width + 2 * outer->border_width) / ratio),
               static_cast<int>((outer->height + 2 * outer->border_width) / ratio));
}

// Builds the text piece by piece, so a query that fails still leaves what was learnt before it.
// The program's rectangles are in Qt's pixels and are not converted, so at a ratio other than 1
// the two halves differ even when they agree.
std::string WindowPlaces(QWidget& window) {
  std::string text = "the program has " + window.objectName().toStdString() + " at " + RectText(window.geometry()) +
                     ", framed " + RectText(window.frameGeometry());
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection() || !window.isVisible()) return text;
  xcb_connection_t* connection = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const Reply<xcb_translate_coordinates_reply_t> place(
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, screen->root, 0, 0), nullptr),
      &std::free);
  const Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
  if (!place || !size) return text + "; the server does not know it";
  text += "; the server has it at " + RectText(place->dst_x, place->dst_y, size->width, size->height);
  const xcb_window_t frame = FrameWindow(connection, screen->root, id);
  if (frame != id) {
    const Reply<xcb_get_geometry_reply_t> outer(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr),
                                                &std::free);
    // Geometry is relative to the parent, which for a frame directly under the root means screen
    // coordinates.
    if (outer) text += ", in a frame at " + RectText(outer->x, outer->y, outer->width, outer->height);
  } else {
    text += ", not framed";
  }
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
  const Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr), &std::free);
  // Four 32-bit values make 16 bytes, in the order left, right, top, bottom; anything shorter or
  // absent is left out of the text.
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 16) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    text += ", frame extents left " + std::to_string(v[0]) + " right " + std::to_string(v[1]) + " top " + std::to_string(v[2]) +
            " bottom " + std::to_string(v[3]);
  }
  return text;
}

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
  // No answer counts as not placed, so a caller that polls keeps waiting.
  if (!place) return false;
  const qreal ratio = window.devicePixelRatioF();
  const QPoint at = window.mapToGlobal(QPoint(0, 0));
  // One screen pixel of difference is allowed, as scaling rounds: 67 at ratio 1.5 is 100.5,
  // rounded to 101, and the server's 100 still matches.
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
  // A window without this property gives an empty list, which reads as not maximized.
  const std::vector<xcb_atom_t> state = AtomsOf(connection, id, "_NET_WM_STATE");
  const auto has = [&state](xcb_atom_t atom) { return std::find(state.begin(), state.end(), atom) != state.end(); };
  // Both directions must be set; a window stretched only in height or only in width does not count
  // as maximized.
  const bool maximized = has(Atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ")) && has(Atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"));
  if (maximized != window.isMaximized()) return false;
  const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr),
                                                 &std::free);
  if (!geometry) return false;
  const qreal ratio = window.devicePixelRatioF();
  const auto same = [](int a, qreal b) { return std::abs(a - qRound(b)) <= 1; };
  // This compares the client window's size, without the frame, with the same one pixel tolerance:
  // 801 at ratio 1.5 is 1201.5, rounded to 1202, so 1201 to 1203 pass.
  return same(geometry->width, window.width() * ratio) && same(geometry->height, window.height() * ratio);
}

}  // namespace e2e
