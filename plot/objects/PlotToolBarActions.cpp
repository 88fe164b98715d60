// The toolbar's actions, each inside the before/after event frame, the group release of a
// clicked button and the down-change handlers of Cursor and Select.
#include "Dialogs.h"
#include "Exceptions.h"
#include "PlotAxis.h"
#include "PlotComponent.h"
#include "PlotGeometry.h"
#include "PlotToolBar.h"

using plotgeom::Contains;

// A group click travels from GroupClicked through groupClicked_ to the first frame that opens.
// Actions may call other actions, and each of those opens its own frame with its own events.
void TxPlotToolBar::Frame(TxPlotToolBarButtonType type, const std::function<void()>& work, bool afterEvent) {
  // The group release belongs to this click only; a nested action must not take it.
  TxPlotButton* group = groupClicked_;
  // Cleared before the before-event, so an action started by that handler finds no pending release
  // either.
  groupClicked_ = nullptr;
  bool cancel = false;
  if (Owner()) Owner()->DoBeforeToolBarButtonClick(this, type, cancel);
  // Nothing has been touched yet: no button goes up, the work does not run and no after-event
  // follows. Without an owner nobody can cancel, and the work runs.
  if (cancel) return;
  // The group is released before the work. Clicking Zoom Box while Select is down puts Select up
  // here, which ends select mode through SelectDownChanged, and then the work toggles Zoom Box.
  if (group)
    for (auto& button : buttons_)
      if (button.get() != group && button->GroupIndex == group->GroupIndex) button->SetDown(false);
  work();
  // Reached only when the work returns; an exception from it skips the after-event.
  if (afterEvent && Owner()) Owner()->DoToolBarButtonClick(this, type);
}

void TxPlotToolBar::GroupClicked(TxPlotButton* button) {
  // Released by the action frame once the before-event let the action run: a cancelled
  // click leaves the group as it was (Scroll or Zoom stays down).
  if (button->GroupIndex != 0) groupClicked_ = button;
}

void TxPlotToolBar::AddButtonItem(TxPopupMenu& menu, TxPlotToolBarButton* button) {
  TxMenuItem& item = menu.Add(TranslateText(button->Hint));
  item.Enabled = button->Enabled();
  item.Checkable = button->GroupIndex != 0;
  item.Checked = button->Down();
  item.OnClick = [button] {
    // This bypasses OnGroupClick, so the frame has no group to release. The mode actions therefore
    // put their partner button up themselves.
    if (button->OnClick) button->OnClick(button);
  };
}

void TxPlotToolBar::AddLeftOutItems(TxPopupMenu& menu) {
  for (TxPlotToolBarButton* button : leftOut_) AddButtonItem(menu, button);
}

void TxPlotToolBar::AddCommandItems(TxPopupMenu& menu) {
  // Resume and Pause as the tracking has them now, not as at the last paint.
  UpdateButtonStates();
  // A separator is only remembered here and added when a visible button follows, so hidden groups
  // leave no doubled or trailing lines. In an empty menu with Resume and Pause hidden, Scroll
  // comes first with no line above it.
  bool apart = menu.Count() > 0;
  for (const auto& button : buttons_) {
    if (button->Separator) {
      apart = true;
    } else if (button->Visible()) {
      if (apart && menu.Count() > 0) menu.Add("-");
      apart = false;
      AddButtonItem(menu, button.get());
    }
  }
}

void TxPlotToolBar::BuildPopupMenu(TxPopupMenu& menu) {
  TxPlotLayoutObject::BuildPopupMenu(menu);
  AddLeftOutItems(menu);
  AddEditMenuItem(menu);
}

void TxPlotToolBar::MouseUp(TxPlotMouseButton button, std::uint8_t shift, int x, int y, int screenX, int screenY,
                            bool doubleClick, TxPopupMenu& menu) {
  // Decided before the inherited handling runs, so nothing that it changes in the bar's layout can
  // alter the answer.
  const bool onChevron = button == xmbLeft && !leftOut_.empty() && Contains(chevron_, x, y);
  TxPlotLayoutObject::MouseUp(button, shift, x, y, screenX, screenY, doubleClick, menu);
  if (!onChevron) return;
  // Drops whatever the menu held, so the chevron's menu lists only the buttons left out by the
  // last paint.
  menu.Clear();
  AddLeftOutItems(menu);
  menu.Popup(screenX, screenY);
}

void TxPlotToolBar::Clicked(TxPlotToolBarButtonType type) {
  try {
    Execute(type);
  } catch (const Exception& e) {
    // A click has no caller to hand the failure to: the user is told.
    DialogService().MessageDlg("", e.Message(), mtError, {mbOK}, 0);
  }
  // A frame has normally taken the group already; this makes sure no release is left over for a
  // later click.
  groupClicked_ = nullptr;
}

// Calls the action directly, so failures reach the caller; only Clicked turns them into a message.
void TxPlotToolBar::Execute(TxPlotToolBarButtonType type) {
  switch (type) {
    case xptbbtResume: ExecuteResume(); break;
    case xptbbtPause: ExecutePause(); break;
    case xptbbtScrollAxesMode: ExecuteScrollMode(); break;
    case xptbbtZoomAxesMode: ExecuteZoomMode(); break;
    case xptbbtSelect: ExecuteSelect(); break;
    case xptbbtZoomBox: ExecuteZoomBox(); break;
    case xptbbtZoomOut: ExecuteZoomOut(); break;
    case xptbbtZoomIn: ExecuteZoomIn(); break;
    case xptbbtCursor: ExecuteCursor(); break;
    case xptbbtEdit: ExecuteEdit(); break;
    case xptbbtCopy: ExecuteCopy(); break;
    case xptbbtSave: ExecuteSave(); break;
    case xptbbtPrint: ExecutePrint(); break;
    case xptbbtPreview: ExecutePreview(); break;
  }
}

void TxPlotToolBar::ExecuteResume() {
  Frame(xptbbtResume, [this] {
    // ExecuteCursor and ExecuteSelect toggle, so they are called only while their button is down.
    // Both modes switch tracking off when they start, hence they end before tracking is enabled
    // again.
    if (cursor_->Down()) ExecuteCursor();
    if (select_->Down()) ExecuteSelect();
    if (!Owner()) return;
    Owner()->ObjectManager()->ClearFocus();
    Owner()->EnableAllTracking();
  });
}

void TxPlotToolBar::ExecutePause() {
  Frame(xptbbtPause, [this] {
    if (Owner()) Owner()->DisableAllTracking();
  });
}

namespace {
void SetAllMouseModes(TxPlotComponent* plot, int mode) {
  if (!plot) return;
  for (int i = 0; i < plot->XAxisCount(); ++i) plot->XAxis(i)->SetMouseMode(mode);
  for (int i = 0; i < plot->YAxisCount(); ++i) plot->YAxis(i)->SetMouseMode(mode);
}

// Linear axes by the factor, logarithmic ones by one decade (`decade` -1 in, +1 out).
void ZoomAllAxes(TxPlotComponent* plot, double linearFactor, double decade) {
  if (!plot) return;
  const auto zoom = [&](TxPlotAxis* axis) {
    // With a factor of 2, zooming out passes 2 to a linear axis and 1 to a logarithmic one;
    // zooming in passes 0.5 and -1.
    axis->ZoomAxis(axis->ScaleType() == TxPlotScaleType::xpstLog10 ? decade : linearFactor);
  };
  for (int i = 0; i < plot->XAxisCount(); ++i) zoom(plot->XAxis(i));
  for (int i = 0; i < plot->YAxisCount(); ++i) zoom(plot->YAxis(i));
}
}  // namespace

void TxPlotToolBar::ExecuteScrollMode() {
  Frame(xptbbtScrollAxesMode, [this] {
    // Set rather than toggled: a second click leaves Scroll down, so one of the two axis modes
    // remains chosen.
    scroll_->SetDown(true);
    zoom_->SetDown(false);
    SetAllMouseModes(Owner(), 0);
  });
}

void TxPlotToolBar::ExecuteZoomMode() {
  Frame(xptbbtZoomAxesMode, [this] {
    zoom_->SetDown(true);
    scroll_->SetDown(false);
    SetAllMouseModes(Owner(), 1);
  });
}

void TxPlotToolBar::ExecuteZoomOut() {
  Frame(xptbbtZoomOut, [this] {
    // Tracking is paused first so that it does not move the axes away from the zoomed range. Pause
    // raises its own before- and after-events inside those of the zoom.
    ExecutePause();
    ZoomAllAxes(Owner(), zoomInOutFactor_, 1);
  });
}

void TxPlotToolBar::ExecuteZoomIn() {
  Frame(xptbbtZoomIn, [this] {
    ExecutePause();
    // The setter keeps the factor finite and at least 1, so the quotient is above 0 and at most 1.
    ZoomAllAxes(Owner(), 1 / zoomInOutFactor_, -1);
  });
}

void TxPlotToolBar::ExecuteSelect() {
  Frame(xptbbtSelect, [this] {
    select_->SetDown(!select_->Down());
    zoomBox_->SetDown(false);
  });
}

void TxPlotToolBar::ExecuteZoomBox() {
  Frame(xptbbtZoomBox, [this] {
    // Select goes up first, so the plot has left select mode before the zoom box becomes active.
    select_->SetDown(false);
    zoomBox_->SetDown(!zoomBox_->Down());
  });
}

void TxPlotToolBar::ExecuteCursor() {
  Frame(xptbbtCursor, [this] { cursor_->SetDown(!cursor_->Down()); });
}

void TxPlotToolBar::ExecuteEdit() {
  Frame(
      xptbbtEdit,
      [this] {
        // ShowEditor is an optional hook; while it is unset the click raises the before-event and
        // does nothing more.
        if (Owner() && Owner()->MasterManager().ShowEditor) Owner()->MasterManager().ShowEditor();
      },
      false);
}

void TxPlotToolBar::ExecuteCopy() {
  Frame(xptbbtCopy, [this] {
    if (Owner()) Owner()->CopyPlotToClipboard();
  });
}

void TxPlotToolBar::ExecuteSave() {
  Frame(xptbbtSave, [this] {
    if (Owner()) Owner()->SavePlotImageDialog();
  });
}

void TxPlotToolBar::ExecutePrint() {
  Frame(xptbbtPrint, [this] {
    if (Owner()) Owner()->PrintPlot();
  });
}

void TxPlotToolBar::ExecutePreview() {
  Frame(xptbbtPreview, [this] {
    if (Owner()) Owner()->ShowPrintPreview();
  });
}

void TxPlotToolBar::CursorDownChanged() {
  TxPlotComponent* plot = Owner();
  if (!plot) return;
  const bool down = cursor_->Down();
  for (int i = 0; i < plot->DataCursorCount(); ++i) plot->DataCursor(i)->SetVisible(down);
  // Putting the cursor up only hides the data cursors; tracking stays off until it is resumed.
  if (!down) return;
  plot->DisableAllTracking();
  if (plot->DataCursorCount() > 0) plot->DataCursor(0)->SetFocused(true);
}

void TxPlotToolBar::SelectDownChanged() {
  TxPlotComponent* plot = Owner();
  if (!plot) return;
  if (select_->Down()) {
    // Tracking stops before select mode begins, and leaving select mode does not start it again.
    plot->DisableAllTracking();
    plot->SetSelectMode(true);
  } else {
    plot->SetSelectMode(false);
  }
}
