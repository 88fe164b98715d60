/*
 * Gives Qt's accessibility layer its interface for radio buttons, through a factory installed once
 * per process. Name and checked state are read from the live button at each request, so nothing
 * cached has to be kept in step. A press asked for by a screen reader runs as a click on the
 * button, and whatever is not handled here goes to QAccessibleWidget.
 */
#include "AccessibleRadioButton.h"

#include <QAccessibleWidget>
#include <QRadioButton>

namespace {

class TAccessibleRadioButton : public QAccessibleWidget {
public:
  explicit TAccessibleRadioButton(QRadioButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && Button()->accessibleName().isEmpty()) {
      // The caption as it reads: "&&" is one '&', a single '&' marks the mnemonic.
      QString caption = Button()->text();
      // Pairs are parked as a placeholder before the single '&' are removed: "Zero && &Tare" ends
      // as "Zero & Tare". Removing first would lose the literal one too.
      caption.replace(QLatin1String("&&"), QStringLiteral("\x01"));
      caption.remove(QLatin1Char('&'));
      caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
      return caption;
    }
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = Button()->isChecked();
    return s;
  }

  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

  void doAction(const QString& action) override {
    if (action == pressAction()) {
      // click() emits the button's signals as a mouse click does; setting the checked state alone
      // would not emit clicked.
      if (Button()->isEnabled()) Button()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

private:
  QRadioButton* Button() const { return static_cast<QRadioButton*>(object()); }
};

QAccessibleInterface* RadioButtonInterface(const QString& className, QObject* object) {
  // Qt asks with the object's own class name, then with those of its base classes, so a subclass
  // of QRadioButton can arrive here too.
  if (className != QLatin1String("QRadioButton")) return nullptr;
  auto* button = qobject_cast<QRadioButton*>(object);
  return button ? new TAccessibleRadioButton(button) : nullptr;
}

}  // namespace

void InstallAccessibleRadioButtons() {
  // Factories installed later are asked first: this one comes before Qt's own.
  static const bool installed = [] {
    QAccessible::installFactory(RadioButtonInterface);
    return true;
  }();
  (void)installed;
}
