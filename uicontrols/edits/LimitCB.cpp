/*
 * Lays a non-editable combo box over a given rectangle and reports when the user leaves it. ShowAt
 * stores the height limit that showPopup later applies to the list, and focusOutEvent decides
 * which focus losses count as leaving.
 */
#include "LimitCB.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>

#include "Application.h"

TLimitCB::TLimitCB(TComponent* owner, QWidget* parent) : TComboBox(owner, parent) {
  setEditable(false);  // only the entries of the list can be chosen
  SetDropDownCount(8);
}

const TClassInfo& TLimitCB::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TLimitCB>("TLimitCB", &TComponent::StaticClassInfo())
      .Integer("DropDownCount", &TLimitCB::DropDownCount, &TLimitCB::SetDropDownCount).Default(8)
      .Boolean("Enabled", &TLimitCB::Enabled, &TLimitCB::SetEnabled).Default(1)
      .Boolean("Visible", &TLimitCB::Visible, &TLimitCB::SetVisible).Default(1)
      .Method("OnChange").Method("OnDropDown").Method("OnEnter").Method("OnExit").Method("OnKeyDown")
      .Method("OnKeyPress").Method("OnKeyUp").Method("OnClick").Method("OnDblClick")
      .Factory([](TComponent* owner) { return new TLimitCB(owner); })
      .Build();
  return info;
}

void TLimitCB::ShowAt(int left, int top, int width, int height) {
  // With a cell height of 20 and a count of 4 the list may take 80.
  droppedHeight_ = height * DropDownCount();
  setGeometry(left, top, width, height);
  SetEnabled(true);
  SetVisible(true);
  setFocus(Qt::OtherFocusReason);
}

void TLimitCB::showPopup() {
  TComboBox::showPopup();
  // The list drops as far as ShowAt asked.
  if (droppedHeight_ > 0 && view() && view()->window()) {
    QWidget* popup = view()->window();
    // Applied after the base call has sized the popup; the minimum only shrinks it, so a short
    // list stays short.
    popup->resize(popup->width(), std::min(popup->height(), droppedHeight_));
  }
}

void TLimitCB::focusOutEvent(QFocusEvent* event) {
  TComboBox::focusOutEvent(event);
  // Opening the box's own list or switching windows is not an exit.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
  QWidget* next = QApplication::focusWidget();
  if (!next || next->window() != window() || isAncestorOf(next)) return;
  Guarded([this] { DoExit(); });
}
