/*
 * Walks layouts recursively and offers neighbouring items to PairCaption, and in grids also to
 * NameAfterSwitch; these two decide whether the pair really is a caption and its field. Buddies
 * and accessible names already set are kept, so a pairing made by hand before the walk wins.
 */
#include "CaptionBuddies.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace {

bool FieldTakesFocus(const QWidget* w) {
  // Only the Tab bit counts: StrongFocus passes, ClickFocus alone does not. Labels are refused
  // whatever their policy, so two labels in a row never pair.
  return w && !qobject_cast<const QLabel*>(w) && (w->focusPolicy() & Qt::TabFocus);
}

void PairCaption(QLabel* label, QWidget* field) {
  if (!label || label->buddy() || !FieldTakesFocus(field)) return;
  label->setBuddy(field);
  if (qobject_cast<QAbstractItemView*>(field) && field->accessibleName().isEmpty())
    field->setAccessibleName(CaptionAsItReads(label->text()));
}

// A check box that switches the field beside it on (a date "From:") captions it too; it cannot
// be a buddy, so the field is given its text.
void NameAfterSwitch(QWidget* left, QWidget* field) {
  auto* box = qobject_cast<QAbstractButton*>(left);
  if (!box || !box->isCheckable() || box->text().isEmpty() || !FieldTakesFocus(field)) return;
  // A button is not renamed, or in a row of check boxes each would take its neighbour's text.
  if (qobject_cast<QAbstractButton*>(field) || !field->accessibleName().isEmpty()) return;
  field->setAccessibleName(CaptionAsItReads(box->text()));
}

void PairCaptionsIn(QLayout* layout) {
  if (!layout) return;
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    for (int row = 0; row < grid->rowCount(); ++row)
      for (int column = 0; column + 1 < grid->columnCount(); ++column) {
        QLayoutItem* here = grid->itemAtPosition(row, column);
        QLayoutItem* next = grid->itemAtPosition(row, column + 1);
        // An item spanning several columns is returned for each cell it covers, so the same
        // pointer twice is no neighbour.
        if (!here || !next || here == next) continue;
        PairCaption(qobject_cast<QLabel*>(here->widget()), next->widget());
        NameAfterSwitch(here->widget(), next->widget());
      }
  } else if (qobject_cast<QBoxLayout*>(layout)) {
    for (int i = 0; i + 1 < layout->count(); ++i)
      PairCaption(qobject_cast<QLabel*>(layout->itemAt(i)->widget()), layout->itemAt(i + 1)->widget());
  }
  for (int i = 0; i < layout->count(); ++i) PairCaptionsIn(layout->itemAt(i)->layout());
}

}  // namespace

void PairCaptionWithField(QLabel* label, QWidget* field) { PairCaption(label, field); }

void PairCaptionsWithFields(QWidget* root) {
  if (!root) return;
  PairCaptionsIn(root->layout());
  // The recursion enters nested layouts only, as layout() is null for a widget's item; layouts set
  // on descendant widgets are reached here.
  for (QWidget* child : root->findChildren<QWidget*>()) PairCaptionsIn(child->layout());
}

QString CaptionAsItReads(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      // The character after '&' is copied unchecked, so "Save && &Close" reads "Save & Close"; a
      // lone '&' at the end is dropped.
      if (i + 1 >= text.size()) break;
      ++i;
    }
    shown += text[i];
  }
  return shown;
}
