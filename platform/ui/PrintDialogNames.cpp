#include "PrintDialogNames.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>

#include <utility>

namespace {

// The captions that stand beside a chooser without naming it (no buddy): label, chooser.
constexpr std::pair<const char*, const char*> kCaptioned[] = {
    {"pageSetLabel", "pageSetCombo"},          {"jobHoldLabel", "jobHoldComboBox"},
    {"startBannerLabel", "startBannerPageCombo"}, {"endBannerLabel", "endBannerPageCombo"}};

void PairCaptions(QWidget& window) {
  for (const auto& [label, chooser] : kCaptioned) {
    auto* caption = window.findChild<QLabel*>(QLatin1String(label));
    auto* combo = window.findChild<QComboBox*>(QLatin1String(chooser));
    if (caption && combo && !caption->buddy()) caption->setBuddy(combo);
  }
  // The page range's fields stand after the radio buttons that caption them ("Pages from" [ ]
  // "to" [ ], "Pages" [ ]): without a name of their own a reader heard the box's title, "Print
  // range", for all three.
  const auto captionOf = [](const QAbstractButton* button) { return button ? button->text().remove(QLatin1Char('&')) : QString(); };
  const QString from = captionOf(window.findChild<QAbstractButton*>(QStringLiteral("printRange")));
  const std::pair<const char*, QString> kRangeFields[] = {
      {"from", from}, {"pagesLineEdit", captionOf(window.findChild<QAbstractButton*>(QStringLiteral("pagesRadioButton")))}};
  for (const auto& [name, caption] : kRangeFields)
    if (auto* field = window.findChild<QWidget*>(QLatin1String(name)); field && !caption.isEmpty() && field->accessibleName().isEmpty())
      field->setAccessibleName(caption);
  // The last page's field: the "to" just before it after the first word of "Pages from" ("Pages
  // to"). Its label has no name of its own: the one to its left in the same row.
  auto* to = window.findChild<QWidget*>(QStringLiteral("to"));
  QLabel* toLabel = nullptr;
  for (QObject* sibling : to ? to->parentWidget()->children() : QObjectList()) {
    auto* label = qobject_cast<QLabel*>(sibling);
    if (!label || label->buddy() || label->text().isEmpty()) continue;
    const QRect at = label->geometry();
    if (at.right() <= to->geometry().left() && at.bottom() >= to->geometry().top() && at.top() <= to->geometry().bottom() &&
        (!toLabel || at.right() > toLabel->geometry().right()))
      toLabel = label;
  }
  if (to && toLabel && to->accessibleName().isEmpty()) {
    const QString words = from.section(QLatin1Char(' '), 0, -2);
    const QString toText = toLabel->text().remove(QLatin1Char('&'));
    to->setAccessibleName(words.isEmpty() ? toText : words + QLatin1Char(' ') + toText);
  }
  // The unit of the page's width and height stands without a caption.
  if (auto* unit = window.findChild<QComboBox*>(QStringLiteral("unitCombo")); unit && unit->accessibleName().isEmpty())
    unit->setAccessibleName(QStringLiteral("Unit"));
}

// The button's name follows its text ("Options >>" / "Options <<"), told as a change of name.
void NameAsShown(QAbstractButton& button) {
  QString shown = button.text();
  shown.remove(QLatin1Char('&'));
  if (button.accessibleName() != shown) button.setAccessibleName(shown);
}

// Names the printer's properties when they show (they are made at the first Properties click).
class PropertiesNamer : public QObject {
public:
  explicit PropertiesNamer(QPrintDialog& dialog) : QObject(&dialog) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ChildAdded)
      if (auto* child = static_cast<QChildEvent*>(event)->child(); child && child->isWidgetType())
        child->installEventFilter(this);
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->isWindow()) PairCaptions(*widget);
    }
    return false;
  }
};

}  // namespace

void NamePrintDialogControls(QPrintDialog& dialog) {
  PairCaptions(dialog);
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (!button->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Options"))) continue;
    NameAsShown(*button);
    QObject::connect(button, &QAbstractButton::clicked, button, [button] { NameAsShown(*button); });
  }
  // The properties window is a child window of the dialog's widgets: watched as it is made.
  auto* namer = new PropertiesNamer(dialog);
  dialog.installEventFilter(namer);
  for (QWidget* widget : dialog.findChildren<QWidget*>()) widget->installEventFilter(namer);
}
