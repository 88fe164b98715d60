#include "EditableCombo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

void MakeComboEditable(QComboBox& combo) {
  combo.setEditable(true);
  QLineEdit* field = combo.lineEdit();
  if (!field) return;
  // The field passes its focus to the choice; the Tab order ignores a widget whose focus goes to
  // the other, so the link is undone while the field takes its place after the choice.
  QWidget* proxy = field->focusProxy();
  field->setFocusProxy(nullptr);
  QWidget::setTabOrder(&combo, field);
  field->setFocusProxy(proxy);
}
