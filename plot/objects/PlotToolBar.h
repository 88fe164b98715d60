#pragma once
// The in-plot toolbar: a layout object drawn inside the plot with up to fourteen image
// buttons acting on the whole plot (tracking, the axes' mouse mode, zoom, select, zoom box,
// data cursors, the run-time editor, copy, save, print, preview). Every action is framed by
// the plot's OnBeforeToolBarButtonClick (which may cancel) and OnToolBarButtonClick.
// PlotToolBar.cpp builds the buttons and holds the properties, PlotToolBarActions.cpp the
// actions and down-change handlers, PlotToolBarDraw.cpp the drawing and the button input.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ImageList.h"
#include "PlotButton.h"
#include "PlotObject.h"

class TxPlotToolBar;

enum TxPlotToolBarButtonType {
  xptbbtResume, xptbbtPause, xptbbtScrollAxesMode, xptbbtZoomAxesMode, xptbbtSelect, xptbbtZoomBox, xptbbtZoomOut,
  xptbbtZoomIn, xptbbtCursor, xptbbtEdit, xptbbtCopy, xptbbtSave, xptbbtPrint, xptbbtPreview
};

// One button or separator of a toolbar. Its image is loaded from the program's resources at
// its first paint (image index -1 until then).
class TxPlotToolBarButton : public TxPlotButton {
public:
  TxPlotToolBarButton(TxPlotToolBar* toolBar, TxPlotNotify onChange);

  std::string Hint;
  bool Separator = false;
  TCustomImageList* Images = nullptr;
  int ImageIndex = -1;
  std::string ImageName;  // resource name, "SMALL" + the name with small buttons
  bool Flat = false;
  bool Hot = false;       // the mouse is over the button
  TxPlotToolBar* ToolBar() const { return toolBar_; }

  // Pressed (mouse down or Down): sunken or light grey; flat buttons show a thin frame when
  // pressed or hot; the image greyed while disabled.
  void Draw(TCanvas& canvas, TColor backgroundColor) override;
  void MouseMove(TxHintData& hint, std::uint8_t shift, int x, int y, int screenX, int screenY,
                 bool doubleClick) override;
  // The translated hint below the button, then the plot's OnToolBarCustomizeHint.
  void DoHover(const TxPlotMouseData& data, TxHintData& hint) override;
  void MouseLeave() override;

private:
  void LoadImage();
  TxPlotToolBar* toolBar_;
};

class TxPlotToolBar : public TxPlotLayoutObject {
public:
  TxPlotToolBar(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
                TxPlotNotify onRename);
  ~TxPlotToolBar() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- published properties ----
  bool ShowResumeButton() const { return resume_->Visible(); }
  void SetShowResumeButton(bool value) { resume_->SetVisible(value); }
  bool ShowPauseButton() const { return pause_->Visible(); }
  void SetShowPauseButton(bool value) { pause_->SetVisible(value); }
  bool ShowAxesModeButtons() const { return scroll_->Visible(); }
  void SetShowAxesModeButtons(bool value) {
    scroll_->SetVisible(value);
    zoom_->SetVisible(value);
  }
  bool ShowZoomInOutButtons() const { return zoomIn_->Visible(); }
  void SetShowZoomInOutButtons(bool value) {
    zoomIn_->SetVisible(value);
    zoomOut_->SetVisible(value);
  }
  bool ShowSelectButton() const { return select_->Visible(); }
  void SetShowSelectButton(bool value) { select_->SetVisible(value); }
  bool ShowZoomBoxButton() const { return zoomBox_->Visible(); }
  void SetShowZoomBoxButton(bool value) { zoomBox_->SetVisible(value); }
  bool ShowCursorButton() const { return cursor_->Visible(); }
  void SetShowCursorButton(bool value) { cursor_->SetVisible(value); }
  bool ShowEditButton() const { return edit_->Visible(); }
  void SetShowEditButton(bool value) { edit_->SetVisible(value); }
  bool ShowCopyButton() const { return copy_->Visible(); }
  void SetShowCopyButton(bool value) { copy_->SetVisible(value); }
  bool ShowSaveButton() const { return save_->Visible(); }
  void SetShowSaveButton(bool value) { save_->SetVisible(value); }
  bool ShowPrintButton() const { return print_->Visible(); }
  void SetShowPrintButton(bool value) { print_->SetVisible(value); }
  bool ShowPreviewButton() const { return preview_->Visible(); }
  void SetShowPreviewButton(bool value) { preview_->SetVisible(value); }
  double ZoomInOutFactor() const { return zoomInOutFactor_; }
  // A value that is not at least 1 (NaN included) or is infinite is taken as 1.
  void SetZoomInOutFactor(double value);
  bool FlatBorder() const { return flatBorder_; }
  void SetFlatBorder(bool value) { SetBooleanAndNotify(value, flatBorder_, Change(), this); }
  bool FlatButtons() const { return flatButtons_; }
  void SetFlatButtons(bool value);
  bool SmallButtons() const { return smallButtons_; }
  // Switches every button to its small or large image, empties the image list (16 or 24
  // pixels square) so that the images load again at the next paint.
  void SetSmallButtons(bool value);

  // ---- buttons ----
  // All nineteen entries (fourteen buttons, five separators) in display order.
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TxPlotToolBarButton* Button(int index) const { return buttons_.at(static_cast<std::size_t>(index)).get(); }
  // The button of an action.
  TxPlotToolBarButton* Button(TxPlotToolBarButtonType type) const;
  // Separator 1 to 5.
  TxPlotToolBarButton* Separator(int number) const { return separators_.at(static_cast<std::size_t>(number - 1)); }
  TCustomImageList& Images() { return images_; }
  // 22 with small buttons, else 30.
  int ButtonSize() const { return smallButtons_ ? 22 : 30; }

  // ---- state ----
  bool CursorActive() const { return cursor_->Down(); }
  bool ZoomBoxActive() const { return zoomBox_->Down(); }
  bool SelectActive() const { return select_->Down(); }
  // Put a mode button down or up without an action frame (its down-change handler runs).
  void SetCursorActive(bool value) { cursor_->SetDown(value); }
  void SetZoomBoxActive(bool value) { zoomBox_->SetDown(value); }
  void SetSelectActive(bool value) { select_->SetDown(value); }

  // ---- actions (what each button's click does), each inside the action frame ----
  void ExecuteResume();
  void ExecutePause();
  void ExecuteScrollMode();
  void ExecuteZoomMode();
  void ExecuteZoomOut();
  void ExecuteZoomIn();
  void ExecuteSelect();
  void ExecuteZoomBox();
  void ExecuteCursor();
  // Opens the run-time editor through the master manager; raises no after-event.
  void ExecuteEdit();
  void ExecuteCopy();
  void ExecuteSave();
  void ExecutePrint();
  void ExecutePreview();
  void Execute(TxPlotToolBarButtonType type);

  // ---- object overrides ----
  // Separators follow their groups, Resume and Pause their axes' tracking; the face, the
  // edge (unless FlatBorder) and the visible buttons left to right from Left + 3.
  void Draw(TCanvas& canvas, TColor backgroundColor) override;
  // The first visible button under the point, else the toolbar.
  TxPlotObject* ObjectAt(int x, int y) override;
  // The buttons the bar had no room for (those behind its chevron), then Edit...
  void BuildPopupMenu(TxPopupMenu& menu) override;
  // The commands of the visible buttons as menu items, their groups apart by separators (one
  // before the first when the menu has items already): the keyboard's way to the toolbar.
  void AddCommandItems(TxPopupMenu& menu);
  // A left click on the chevron shows the buttons behind it as a menu.
  void MouseUp(TxPlotMouseButton button, std::uint8_t shift, int x, int y, int screenX, int screenY,
               bool doubleClick, TxPopupMenu& menu) override;
  // The visible buttons the last paint had no room for, left to right.
  const std::vector<TxPlotToolBarButton*>& LeftOut() const { return leftOut_; }
  // Where the last paint drew the chevron (empty when every button had room).
  TRect ChevronRect() const { return chevron_; }
  // 28 with small buttons, else 36.
  int RequiredThickness(TCanvas&) override { return smallButtons_ ? 28 : 36; }

  // Sets the separators' visibility from their groups and Resume's and Pause's enabled
  // state from the axes' tracking (the paint does this first).
  void UpdateButtonStates();

private:
  TxPlotToolBarButton* AddButton(const std::string& hint, const std::string& imageName, int groupIndex,
                                 TxPlotToolBarButtonType type);
  TxPlotToolBarButton* AddSeparator();
  // Before-event (a handler may cancel), the group release of a clicked button, the work,
  // then the after-event unless `afterEvent` is false.
  void Frame(TxPlotToolBarButtonType type, const std::function<void()>& work, bool afterEvent = true);
  // A button released inside itself: the others of its group go up when its action runs.
  void GroupClicked(TxPlotButton* button);
  // A click from the mouse: the action; a failing action is shown to the user.
  void Clicked(TxPlotToolBarButtonType type);
  void CursorDownChanged();
  void SelectDownChanged();

  std::vector<std::unique_ptr<TxPlotToolBarButton>> buttons_;
  std::vector<TxPlotToolBarButton*> separators_;
  std::vector<TxPlotToolBarButton*> leftOut_;
  TRect chevron_{};
  // Adds a menu item for each button behind the chevron.
  void AddLeftOutItems(TxPopupMenu& menu);
  // The button's item: its translated hint, enabled as the button is; a mode button's item
  // checked while the button is down. Choosing it clicks the button.
  void AddButtonItem(TxPopupMenu& menu, TxPlotToolBarButton* button);
  std::vector<TxPlotToolBarButton*> byType_;
  TCustomImageList images_;
  TxPlotToolBarButton *resume_ = nullptr, *pause_ = nullptr, *scroll_ = nullptr, *zoom_ = nullptr,
                      *zoomIn_ = nullptr, *zoomOut_ = nullptr, *select_ = nullptr, *zoomBox_ = nullptr,
                      *cursor_ = nullptr, *edit_ = nullptr, *copy_ = nullptr, *save_ = nullptr, *print_ = nullptr,
                      *preview_ = nullptr;
  TxPlotButton* groupClicked_ = nullptr;
  double zoomInOutFactor_ = 2;
  bool flatButtons_ = false;
  bool smallButtons_ = false;
  bool flatBorder_ = false;
};
