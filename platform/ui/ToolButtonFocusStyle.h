#pragma once

#include <QProxyStyle>

class QEvent;
class QObject;
class QPainter;
class QStyleOptionComplex;
class QToolBar;
class QWidget;

// The application's style for a toolbar's buttons, with a dotted frame in the highlight colour
// round the one that has the keyboard focus: the flat buttons show no mark of the focus of their
// own, and the frame shows which one Space runs (the buttons keep their size). Enter runs the
// focused button as Space does. One instance serves every button; a style sheet on each bar
// would have every widget inside it polished and measured through the style sheet engine.
class TToolButtonFocusStyle : public QProxyStyle {
public:
  // Gives `button` this style and its Enter key.
  static void Apply(QWidget& button);
  // Puts the buttons of the bar's commands, as they are now, and its extension button (which
  // opens the commands that found no room; named "More Commands") on the window's Tab round,
  // each with this style.
  static void ApplyToBar(QToolBar& bar);

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TToolButtonFocusStyle();
};
