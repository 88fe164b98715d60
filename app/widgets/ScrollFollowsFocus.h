#pragma once
// The scroll areas follow the keyboard: a control that takes the focus by Tab or Shift+Tab, by
// its mnemonic, from the program, or given back by the window's activation or a closed popup
// (what the keys then work on shows) is scrolled into view in every scroll area it lies in (the
// window's pages, a pane's body, the test method's settings), the innermost first: whole where
// it fits, else as much of it as the view holds from its top-left corner, and in any case the
// spot the keyboard works on (a field's cursor, a table's current cell, a tab bar's current
// tab). Its captions show with it where the view holds them too: the labels whose buddy it is,
// a caption set for it (the titles over a grid), and the title of the group box whose first row
// it stands in; for a control longer than the view, they show with its start.
//
// While the control keeps the focus, each key it gets but a modifier alone brings that spot into
// view again in every area, as far as it fits, once the control handled the key: the arrows,
// Page Up and Page Down, Home and End move a table's current cell, typing and the cursor keys a
// field's cursor, Left and Right a tab bar's current tab.
//
// A click scrolls nothing: it lands on what shows, and a page that moved to show the whole of a
// control clicked at its visible edge would move what the pointer is over before the button is
// released (a table's rows under a drag).
#include <QObject>

class QWidget;

class TScrollFollowsFocus : public QObject {
public:
  // Follows the focus in the application's windows while it lives (owned by `owner`).
  explicit TScrollFollowsFocus(QObject& owner);
  ~TScrollFollowsFocus() override;

  // `caption` names `control` without being a label whose buddy it is (a row of titles over a
  // grid): it shows with the control. One caption a control; it may go before the control.
  static void SetCaption(QWidget& control, QWidget& caption);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
