#pragma once
// The plot's popup menu on screen: a window menu made from the items an object put into the
// plot's TxPopupMenu, shown at a screen position. Each item keeps its caption, check mark,
// enabled and visible state; an item with items opens them as a submenu; choosing an item
// runs its OnClick. The window belongs to the plot widget and goes with it.
#include <QPointer>

class QMenu;
class QWidget;
class TxPopupMenu;
struct TxMenuItem;

class TxPlotPopupMenuWindow {
public:
  explicit TxPlotPopupMenuWindow(QWidget* owner);
  ~TxPlotPopupMenuWindow();
  TxPlotPopupMenuWindow(const TxPlotPopupMenuWindow&) = delete;
  TxPlotPopupMenuWindow& operator=(const TxPlotPopupMenuWindow&) = delete;

  // Builds the window from the menu's items and shows it at (screenX, screenY) without
  // waiting for the choice. A menu without a visible item shows nothing.
  void Show(TxPopupMenu& menu, int screenX, int screenY);
  // The window last built (nullptr before the first one).
  QMenu* Window() const;

private:
  QWidget* owner_;
  QPointer<QMenu> window_;
};
