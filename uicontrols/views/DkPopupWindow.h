#pragma once
// A popup (sub)menu window: a frameless tool window that stays on top, bypasses the window
// manager and shows without taking the focus (not a Qt popup, which grabs the input and
// closes by itself; the menu loop decides when popups close). It draws the 3-pixel frame and
// holds a client window at (3, 3) that shows its view, with the scroll arrows over it.
#include <QWidget>
#include <memory>

#include "DkView.h"
#include "DkViewWindow.h"

class TDkPopupWindow;

// The view of a popup window: its window grows with the layout (view size + frame).
class TDkPopupView : public TDkView {
public:
  TDkPopupView(TDkPopupWindow* popup, TDkView* parentView, TDkCustomItem* item, QWidget* client, bool customizing);
  void PositionsChanged(int width, int height) override;
  TFont GetFont() const override;

private:
  TDkPopupWindow* popup_;
};

class TDkPopupWindow : public QWidget {
public:
  TDkPopupWindow(TDkView* parentView, TDkCustomItem* item, bool customizing);
  ~TDkPopupWindow() override;

  TDkPopupView* View() const { return view_.get(); }
  QWidget* Client() const { return client_; }
  const TFont& Font() const { return font_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  class TClientWindow;
  TDkViewWindow* client_ = nullptr;  // a TClientWindow
  std::unique_ptr<TDkPopupView> view_;
  TFont font_;
};
