#pragma once
// The scroll areas follow the keyboard: a control that takes the focus by Tab or Shift+Tab, by
// its mnemonic, from the program, or given back by the window's activation or a closed popup
// (what the keys then work on shows) is scrolled into view in every scroll area it lies in (the
// window's pages, a pane's body, the test method's settings), the innermost first: whole where
// it fits, else as much of it as the view holds from its top-left corner, and in any case the
// spot the keyboard works on (a field's cursor, a table's current cell, a tab bar's current
// tab, which a focused tab bar keeps in view as Left and Right change it).
//
// A click scrolls nothing: it lands on what shows, and a page that moved to show the whole of a
// control clicked at its visible edge would move what the pointer is over before the button is
// released (a table's rows under a drag).
#include <QMetaObject>
#include <QObject>

class QWidget;

class TScrollFollowsFocus : public QObject {
public:
  // Follows the focus in the application's windows while it lives (owned by `owner`).
  explicit TScrollFollowsFocus(QObject& owner);
  ~TScrollFollowsFocus() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The focused tab bar's change of its current tab.
  QMetaObject::Connection currentTab_;
};
