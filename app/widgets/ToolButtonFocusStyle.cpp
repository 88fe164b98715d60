/*
 * Lets the base style paint the control whole, then draws the focus frame over it.
 */
#include "ToolButtonFocusStyle.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QPointer>
#include <QRect>
#include <QStyleOption>

// The base is made anew from the style's name: a proxy takes ownership of a style object passed to
// it, and the application already owns its own.
TToolButtonFocusStyle::TToolButtonFocusStyle() : QProxyStyle(QApplication::style()->name()) {
  // Made and owned by the application: it outlives every button that uses it.
  setParent(qApp);
}

void TToolButtonFocusStyle::Apply(QWidget& button) {
  // Becomes null once the application deletes the style, so a later call makes a new one.
  static QPointer<TToolButtonFocusStyle> shared;
  if (!shared) shared = new TToolButtonFocusStyle;
  button.setStyle(shared);
}

void TToolButtonFocusStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                               QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (control != CC_ToolButton || !option || !painter || !(option->state & State_HasFocus)) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(option->palette.color(QPalette::Highlight), 1, Qt::DotLine));
  painter->setBrush(Qt::NoBrush);
  // Half a pixel inwards keeps the one-pixel line inside: a width of 20 runs from 0.5 to 19.5.
  painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  painter->restore();
}
