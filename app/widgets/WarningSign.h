#pragma once

#include <QLabel>
#include <QPixmap>

#include <memory>

// A warning's sign beside what it warns of (a unit changed, a sample's data set): the style's
// warning sign, hidden as designed. The label asks for the sign when it is first shown, not when
// made: a desktop's style looks the sign up in the icon theme, a search that costs about as much
// as a tenth of the program's start, while every sign is hidden at the start. The labels made
// with one `sign` share what the first one asked for.
class TWarningSign : public QLabel {
public:
  TWarningSign(std::shared_ptr<QPixmap> sign, QWidget* parent);

  void setVisible(bool visible) override;

private:
  std::shared_ptr<QPixmap> sign_;
};
