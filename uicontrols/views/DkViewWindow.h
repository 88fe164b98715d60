#pragma once
// A plain window that shows one view: it paints the view's items on the view's background in
// its paint event. Toolbars and popup windows bring their own
// frames; this is the bare host the render tool and the tests draw with.
#include <QWidget>

class TDkView;

class TDkViewWindow : public QWidget {
public:
  explicit TDkViewWindow(QWidget* parent = nullptr);

  // Not owned; the view's window must be this one.
  void SetView(TDkView* view) { view_ = view; }
  TDkView* View() const { return view_; }
  // Lays the view out and takes its size.
  void FitToView();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  TDkView* view_ = nullptr;
};
