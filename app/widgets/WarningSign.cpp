#include "WarningSign.h"

#include <QIcon>
#include <QStyle>

#include <utility>

TWarningSign::TWarningSign(std::shared_ptr<QPixmap> sign, QWidget* parent) : QLabel(parent), sign_(std::move(sign)) {
  hide();
}

void TWarningSign::setVisible(bool visible) {
  // Given before the show, so that the layouts that make room for the label find the sign's size.
  if (visible && pixmap().isNull() && sign_) {
    if (sign_->isNull()) *sign_ = style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16);
    setPixmap(*sign_);
  }
  QLabel::setVisible(visible);
}
