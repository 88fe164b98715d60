#pragma once

#include <QProxyStyle>

class QPainter;
class QStyleOptionComplex;
class QWidget;

// The application's style for a toolbar's buttons, with a dotted frame in the highlight colour
// round the one that has the keyboard focus: the flat buttons show no mark of the focus of their
// own, and the frame shows which one Space runs (the buttons keep their size). One instance
// serves every button; a style sheet on each bar would have every widget inside it polished
// and measured through the style sheet engine.
class TToolButtonFocusStyle : public QProxyStyle {
public:
  // Gives `button` this style.
  static void Apply(QWidget& button);

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;

private:
  TToolButtonFocusStyle();
};
