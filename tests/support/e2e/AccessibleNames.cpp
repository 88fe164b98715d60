#include "AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <optional>

namespace e2e {

namespace {

// A caption as it reads: "&&" shows one '&', a single '&' marks the mnemonic and shows nothing.
QString WithoutMnemonics(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 >= text.size()) break;
      ++i;
    }
    shown += text[i];
  }
  return shown;
}

QString Spoken(const QWidget& control, QAccessible::Text which) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&control));
  return face ? face->text(which) : QString();
}

// What the control shows as its value; nothing where it has none.
std::optional<QString> ShownValue(const QWidget& control) {
  if (auto* combo = qobject_cast<const QComboBox*>(&control)) return combo->currentText();
  if (auto* spin = qobject_cast<const QAbstractSpinBox*>(&control)) return spin->text();
  if (auto* field = qobject_cast<const QLineEdit*>(&control); field && field->echoMode() == QLineEdit::Normal)
    return field->text();
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(&control)) return memo->toPlainText();
  if (auto* memo = qobject_cast<const QTextEdit*>(&control)) return memo->toPlainText();
  return std::nullopt;
}

std::string Quoted(const QString& text) { return "\"" + text.toStdString() + "\""; }

}  // namespace

QString ShownCaption(const QWidget& control) {
  if (auto* group = qobject_cast<const QGroupBox*>(&control)) return WithoutMnemonics(group->title());
  if (auto* button = qobject_cast<const QAbstractButton*>(&control); button && !button->text().isEmpty())
    return WithoutMnemonics(button->text());
  for (const QLabel* label : control.window()->findChildren<QLabel*>())
    if (label->buddy() == &control) return WithoutMnemonics(label->text());
  return {};
}

std::vector<std::string> SpokenFaults(const QWidget& control) {
  std::vector<std::string> faults;
  const QString name = Spoken(control, QAccessible::Name);
  const QString caption = ShownCaption(control);
  if (name.trimmed().isEmpty()) {
    faults.push_back("has no name" + (caption.isEmpty() ? std::string() : ", its caption reads " + Quoted(caption)));
    return faults;
  }
  if (!caption.isEmpty() && name != caption)
    faults.push_back("is named " + Quoted(name) + ", its caption reads " + Quoted(caption));
  if (caption.isEmpty())
    for (const QWidget* up = control.parentWidget(); up && !up->isWindow(); up = up->parentWidget())
      if (auto* group = qobject_cast<const QGroupBox*>(up); group && name == WithoutMnemonics(group->title()))
        faults.push_back("is named " + Quoted(name) + " after the group it stands in");
  if (auto* combo = qobject_cast<const QComboBox*>(&control); combo && !combo->currentText().isEmpty() &&
                                                               name == combo->currentText())
    faults.push_back("is named " + Quoted(name) + " by the item it shows");
  if (const std::optional<QString> shown = ShownValue(control);
      shown && Spoken(control, QAccessible::Value) != *shown)
    faults.push_back("has the value " + Quoted(Spoken(control, QAccessible::Value)) + " while it shows " +
                     Quoted(*shown));
  return faults;
}

}  // namespace e2e
