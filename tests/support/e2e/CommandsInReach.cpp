#include "CommandsInReach.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "WindowDriver.h"
#include "widgets/MainFormWidgets.h"
#include "window/MainForm.h"

namespace e2e {

namespace {

std::string CommandName(const QWidget& widget) {
  if (!widget.objectName().isEmpty()) return widget.objectName().toStdString();
  // A toolbar's command: its toolbar and caption.
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget); button && widget.parentWidget())
    return widget.parentWidget()->objectName().toStdString() + "'s \"" + button->text().toStdString() + "\"";
  return widget.metaObject()->className();
}

// A command the operator works (not a part of another one: a combo box's field, a table's
// header or corner button, a spin box's field).
bool IsCommand(const QWidget& widget) {
  for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget())
    if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
        qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QTabBar*>(up))
      return false;
  if (widget.objectName() == QLatin1String("qt_toolbar_ext_button")) return false;
  return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
         qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget) ||
         qobject_cast<const QAbstractItemView*>(&widget);
}

// Whether `widget` and everything it lies in, up to the window, is shown with a size.
bool Showing(const QWidget& widget) {
  for (const QWidget* w = &widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) return false;
  return true;
}

// The view of the outermost scroll area `widget` lies in, or its window.
QSize OuterView(const QWidget& widget) {
  QSize view = widget.window()->size();
  for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<const QScrollArea*>(up)) view = area->viewport()->size();
  return view;
}

void CheckOne(WindowDriver& w, QWidget& widget, const std::string& where) {
  const QRect whole = widget.rect();
  // A control larger than the window's view is reached a view at a time: its top-left and its
  // bottom-right part (its own scroll bars, its last columns) each show whole once scrolled
  // to; any other control shows whole.
  // (A part a little smaller than the view: scrolling to a part centres it.)
  const QSize view = (OuterView(widget) - QSize(4, 4)).expandedTo(QSize(1, 1)).boundedTo(whole.size());
  const QRect parts[] = {QRect(whole.topLeft(), view), QRect(whole.bottomRight() - QPoint(view.width() - 1, view.height() - 1), view)};
  for (const QRect& part : parts) {
    SettleIntoView(widget, part);
    const QRect shown = ShownPart(widget);
    if (shown.contains(part)) continue;
    // Where the control is now, after the scrolling tried: the page may have laid it out anew.
    const QRect now = widget.rect();
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    w.Fail(where + ": " + CommandName(widget) + " (" + std::to_string(now.width()) + "x" + std::to_string(now.height()) +
           " at " + RectText(now.translated(at)) + " in the window) cannot be brought into view" +
           (part == whole ? std::string() : ", its part " + RectText(part.translated(at))) + ": " +
           (shown.isEmpty() ? std::string("none of it shows") : "only " + RectText(shown.translated(at)) + " shows"));
    return;
  }
}

// Checks the commands of `page` (the sheet shown) and, with `sheets`, of the sheets of its page
// controls.
void CheckPage(WindowDriver& w, QWidget& page, const std::string& where, bool sheets = true) {
  std::vector<QTabWidget*> inner;
  for (QWidget* child : page.findChildren<QWidget*>()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
      // The page controls on this page, not those inside another one's sheets.
      bool nested = false;
      for (QWidget* up = tabs->parentWidget(); up && up != &page && !nested; up = up->parentWidget())
        nested = qobject_cast<QTabWidget*>(up) != nullptr;
      if (!nested && sheets && Showing(*tabs)) inner.push_back(tabs);
      continue;
    }
    if (child->window() != &w.Window() || !Showing(*child)) continue;
    // Commands on a sheet of an inner page control are checked with that sheet.
    bool onInnerSheet = false;
    for (QWidget* up = child->parentWidget(); up && up != &page && !onInnerSheet; up = up->parentWidget())
      onInnerSheet = qobject_cast<QTabWidget*>(up) != nullptr;
    if (onInnerSheet) continue;
    if (IsCommand(*child)) CheckOne(w, *child, where);
    // The scroll bars of a table, the way to its rows and columns.
    if (auto* view = qobject_cast<QAbstractItemView*>(child))
      for (QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
        if (bar && Showing(*bar)) CheckOne(w, *bar, where + " (" + CommandName(*view) + "'s scroll bar)");
  }
  for (QTabWidget* tabs : inner) {
    const int before = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      // The tab itself is a command.
      CheckOne(w, *tabs->tabBar(), where + " > " + tabs->tabText(i).toStdString() + " (its tab row)");
      if (QWidget* sheet = tabs->widget(i))
        CheckPage(w, *sheet, where + " > " + tabs->tabText(i).toStdString());
    }
    tabs->setCurrentIndex(before);
    QApplication::processEvents();
  }
}

}  // namespace

void CheckSheetCommandsInReach(WindowDriver& w, QWidget& sheet) {
  // The pages on the way, the outermost first, each made the current one of its page control.
  std::vector<std::pair<QTabWidget*, QWidget*>> path;
  for (QWidget* child = &sheet; child && child->parentWidget(); child = child->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(child->parentWidget()->parentWidget()); tabs && tabs->indexOf(child) >= 0)
      path.insert(path.begin(), {tabs, child});
  for (const auto& [tabs, page] : path) tabs->setCurrentWidget(page);
  QApplication::processEvents();
  std::string where;
  for (const auto& [tabs, page] : path) {
    where += (where.empty() ? "" : " > ") + tabs->tabText(tabs->indexOf(page)).toStdString();
    CheckOne(w, *tabs->tabBar(), where + " (its tab row)");
    CheckPage(w, *page, where, page == &sheet);
  }
}

void CheckCommandsInReach(WindowDriver& w) {
  auto* pages = w.Window().Widgets().As<QTabWidget>("pgctrl_main");
  if (!pages) {
    w.Fail("the window's pages (pgctrl_main) are not there");
    return;
  }
  // A window filling a screen of 1024 x 768 or more has room for its pages: they do not scroll.
  QWidget& window = w.Window();
  if (const QScreen* screen = window.screen(); screen && window.isMaximized() &&
                                               QGuiApplication::platformName() == QLatin1String("xcb") &&
                                               screen->size().width() >= 1024 && screen->size().height() >= 768)
    for (QWidget* up = pages->parentWidget(); up && up != &window; up = up->parentWidget())
      if (auto* frame = qobject_cast<QScrollArea*>(up))
        if (frame->horizontalScrollBar()->maximum() > 0 || frame->verticalScrollBar()->maximum() > 0)
          w.Fail("the window's pages scroll (" + std::to_string(pages->width()) + "x" + std::to_string(pages->height()) +
                 " in a view of " + std::to_string(frame->viewport()->width()) + "x" +
                 std::to_string(frame->viewport()->height()) + ") in a window filling a screen of " +
                 std::to_string(screen->size().width()) + "x" + std::to_string(screen->size().height()));
  const int before = pages->currentIndex();
  for (int i = 0; i < pages->count(); ++i) {
    if (!pages->isTabVisible(i) || !pages->isTabEnabled(i)) continue;
    pages->setCurrentIndex(i);
    QApplication::processEvents();
    CheckOne(w, *pages->tabBar(), pages->tabText(i).toStdString() + " (the pages' tab row)");
    if (QWidget* page = pages->widget(i)) CheckPage(w, *page, pages->tabText(i).toStdString());
  }
  pages->setCurrentIndex(before);
  QApplication::processEvents();
}

}  // namespace e2e
