/*
 * Links editor controls to the form that owns them, both for reporting user changes and for moving
 * the focus with Tab.
 */
#include "xEditorForm.h"

#include <QApplication>
#include <QPalette>

#include "QtGraphics.h"

TxCustomEditorForm::TxCustomEditorForm(TComponent* owner, QWidget* parent) : TForm(owner, parent) {
  // The button face, as the owner-drawn controls paint their background.
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(clBtnFace));
  setPalette(p);
}

void NotifyEditorForm(const TComponent& control, bool silent) {
  if (silent) return;
  // Goes by the component owner, not the Qt parent, so a control nested in a group box still
  // reaches its form.
  if (auto* form = dynamic_cast<TxCustomEditorForm*>(control.Owner())) form->ChangeHook();
}

namespace {

// QWidget::focusNextPrevChild is protected; the form's public way in is the focus chain.
QWidget* NextInChain(QWidget* from, bool next) {
  QWidget* w = from;
  // The focus chain is a ring: coming back to the start means no other control qualifies, and the
  // focus stays put. The count bounds the walk.
  for (int guard = 0; guard < 10000; ++guard) {
    w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == from) return nullptr;
    if (w->window() == from->window() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
        w->isVisibleTo(from->window()) && !w->focusProxy())
      return w;
  }
  return nullptr;
}

}  // namespace

bool EditorFocusNextPrevious(QWidget& control, const TComponent& component, bool next) {
  if (!dynamic_cast<TForm*>(component.Owner())) return true;
  QWidget* from = QApplication::focusWidget();
  // Falls back to the control itself when the focus is nowhere or in another window.
  if (!from || from->window() != control.window()) from = &control;
  if (QWidget* target = NextInChain(from, next)) target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}
