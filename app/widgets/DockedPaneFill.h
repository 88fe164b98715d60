#pragma once
// Sizes the pane docked alone on a page of the Analysis or Comparison page control to that
// page's room: the graph or result table then takes the space the user gives the window
// instead of keeping the size it was designed with and leaving the rest of the page empty.
#include <QObject>
#include <QSize>

class MainFormWidgets;

// Whether the pane takes the page's height as well as its width. The Tests page keeps the row of
// its time estimate below its panes: there the pane left alone takes the width only.
enum class TPaneFill { WidthAndHeight, WidthOnly };

class TDockedPaneFill : public QObject {
public:
  // Watches the pages of `pageControl` ("pgctrl_analysis") that hold a dock, or the one tab
  // sheet `pageControl` names ("tbsht_Tests").
  TDockedPaneFill(MainFormWidgets& widgets, const char* pageControl, QObject* parent,
                  TPaneFill fill = TPaneFill::WidthAndHeight);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Fit(QWidget& page);
  static constexpr QSize kSmallestPage{200, 150};
  MainFormWidgets& widgets_;
  TPaneFill fill_;
};
