#include "PageScroller.h"

#include <QFrame>
#include <QScrollArea>
#include <QSize>
#include <QTabWidget>
#include <QWidget>

namespace {

class TWindowPage : public QWidget {
public:
  QSize minimumSizeHint() const override { return QWidget::minimumSizeHint().expandedTo(LeastPageSize()); }
};

}  // namespace

QSize LeastPageSize() { return {1000, 620}; }

QWidget* NewWindowPage() { return new TWindowPage; }

QWidget* ScrollPagesBelowLeastSize(QTabWidget& pages) {
  auto* frame = new QScrollArea(pages.parentWidget());
  frame->setObjectName(QStringLiteral("pages_scroller"));
  frame->setFrameShape(QFrame::NoFrame);
  // The pages take the frame's whole view, never less than their least size (their minimum).
  frame->setWidgetResizable(true);
  frame->setWidget(&pages);
  return frame;
}
