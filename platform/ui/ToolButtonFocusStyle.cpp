#include "ToolButtonFocusStyle.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPointer>
#include <QRect>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>

namespace {

// The name of the application's style, or of the style a proxy over it stands over.
QString ApplicationStyleName() {
  QStyle* style = QApplication::style();
  if (auto* proxy = qobject_cast<QProxyStyle*>(style); proxy && proxy->baseStyle()) style = proxy->baseStyle();
  return style->name();
}

}  // namespace

TToolButtonFocusStyle::TToolButtonFocusStyle() : QProxyStyle(ApplicationStyleName()) {
  // Made and owned by the application: it outlives every button that uses it.
  setParent(qApp);
}

void TToolButtonFocusStyle::Apply(QWidget& button) {
  static QPointer<TToolButtonFocusStyle> shared;
  if (!shared) shared = new TToolButtonFocusStyle;
  button.setStyle(shared);
  button.installEventFilter(shared);
}

void TToolButtonFocusStyle::ApplyToBar(QToolBar& bar) {
  const auto take = [](QWidget* button) {
    if (!button) return;
    button->setFocusPolicy(Qt::TabFocus);
    Apply(*button);
  };
  // Controls placed on the bar (a list, a caption) keep their own ways.
  for (QAction* action : bar.actions()) take(qobject_cast<QToolButton*>(bar.widgetForAction(action)));
  // The extension button shows only an arrow: a screen reader says what it opens.
  if (auto* extension = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    extension->setAccessibleName(QStringLiteral("More Commands"));
    take(extension);
  }
}

bool TToolButtonFocusStyle::eventFilter(QObject* watched, QEvent* event) {
  const bool press = event->type() == QEvent::KeyPress;
  if (!press && event->type() != QEvent::KeyRelease) return QProxyStyle::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
  if (!enter || held != Qt::NoModifier) return QProxyStyle::eventFilter(watched, event);
  // Enter is Space to the button: pressed it goes down, released it runs.
  QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
  QApplication::sendEvent(watched, &space);
  return true;
}

void TToolButtonFocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                               QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (control != CC_ToolButton || !option || !painter || !(option->state & State_HasFocus)) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(option->palette.color(QPalette::Highlight), 1, Qt::DotLine));
  painter->setBrush(Qt::NoBrush);
  painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  painter->restore();
}
