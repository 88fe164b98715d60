#include "PageScroller.h"

#include <QFrame>
#include <QScrollArea>
#include <QSize>
#include <QTabWidget>
#include <QWidget>

namespace {

// A page asks for its least size, or more where its controls ask for more.
class TWindowPage : public QWidget {
public:
  explicit TWindowPage(QSize least) : least_(least) {}
  QSize minimumSizeHint() const override { return QWidget::minimumSizeHint().expandedTo(least_); }

private:
  QSize least_;
};

}  // namespace

QSize LeastPageSize() { return {1000, 620}; }

QWidget* NewWindowPage() { return new TWindowPage(LeastPageSize()); }

QWidget* ScrollPagesBelowLeastSize(QTabWidget& pages) {
  auto* frame = new QScrollArea(pages.parentWidget());
  frame->setObjectName(QStringLiteral("pages_scroller"));
  frame->setFrameShape(QFrame::NoFrame);
  // The frame only scrolls: the keyboard goes to the controls on the pages, not to it.
  frame->setFocusPolicy(Qt::NoFocus);
  // The pages take the frame's whole view, never less than their least size (their minimum).
  frame->setWidgetResizable(true);
  frame->setWidget(&pages);
  return frame;
}
