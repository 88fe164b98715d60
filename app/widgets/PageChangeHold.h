#pragma once
// A change of a widget tree made in several steps that the user sees as one (the data set
// shown cleared, a question, the tree filled again): while held, the tree is neither painted
// nor laid out. Its paints are held by Qt's updates switch; the layout requests posted to it or
// to any widget within it are kept back here, so an event loop that runs meanwhile (a modal
// question's) lays out none of the in-between state. The tree's layouts are switched off as
// well, since a widget shown lays out its ancestors at once, past any request. At the end they
// are switched on, each widget whose layout was asked for is laid out, and the layouts those ask
// for in turn up to the window, before the tree is painted once.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class QEvent;
class QLayout;

class TPageChangeHold : public QObject {
public:
  explicit TPageChangeHold(QWidget& tree);
  ~TPageChangeHold() override;
  TPageChangeHold(const TPageChangeHold&) = delete;
  TPageChangeHold& operator=(const TPageChangeHold&) = delete;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWidget> tree_;
  std::vector<QPointer<QWidget>> kept_;
  std::vector<QPointer<QLayout>> waiting_;
  // At the end: the layout requests are delivered, and counted a pass at a time.
  bool releasing_ = false;
  int delivered_ = 0;
};
