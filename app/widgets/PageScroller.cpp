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
  // The scroll area sets the pages to fill their own background, which makes them opaque to
  // Qt's repaint manager: when they and the widgets on them are marked for a repaint together
  // (their paints switched back on after a change), Qt draws the opaque pages with everything
  // on them on their own, then the marks of the widgets on them again from the window down,
  // and the whole page is painted twice. The frame's view fills the same background below them
  // (the pages take all of its area), so the pages need not fill it themselves.
  pages.setAutoFillBackground(false);
  return frame;
}
