// The toolbar's construction (the nineteen entries), its published properties and the
// button images' sizes.
#include "PlotToolBar.h"

#include <cmath>

#include "PlotComponent.h"

namespace {
// Buttons report changes through the toolbar's own OnChange; the other three notifications get
// this do-nothing callable, so a button raises no insert, remove or rename events of the toolbar.
TxPlotNotify NoToolBarNotify() {
  return [](TPersistent*) {};
}
}  // namespace

TxPlotToolBarButton::TxPlotToolBarButton(TxPlotToolBar* toolBar, TxPlotNotify onChange)
    : TxPlotButton(toolBar->Owner(), std::move(onChange), NoToolBarNotify(), NoToolBarNotify(), NoToolBarNotify()), toolBar_(toolBar) {}

TxPlotToolBar::TxPlotToolBar(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert,
                             TxPlotNotify onRemove, TxPlotNotify onRename)
    : TxPlotLayoutObject(owner, std::move(onChange), std::move(onInsert), std::move(onRemove), std::move(onRename)) {
  SetObjectKind(xokToolBar);
  images_.SetSize(24, 24);
  SetHorizontal(true);
  // One null slot per action, 14 in all, sized from the last enumerator. It must run before the
  // first AddButton, which writes its slot unchecked; an action added after xptbbtPreview needs
  // the size changed here.
  byType_.assign(xptbbtPreview + 1, nullptr);
  // The order of these calls is the display order and the order of the menu commands. The number
  // is the group: 0 is no group, Scroll and Zoom share 2, Select and Zoom Box share -1, and Cursor
  // is alone in -2.
  resume_ = AddButton("Resume All (Tracking)", "AUTO", 0, xptbbtResume);
  pause_ = AddButton("Pause All (Tracking)", "PAUSE", 0, xptbbtPause);
  AddSeparator();
  scroll_ = AddButton("Scroll (Axes)", "SCROLL", 2, xptbbtScrollAxesMode);
  zoom_ = AddButton("Zoom (Axes)", "ZOOM", 2, xptbbtZoomAxesMode);
  AddSeparator();
  zoomOut_ = AddButton("Zoom Out All Axes", "ZOOMOUT", 0, xptbbtZoomOut);
  zoomIn_ = AddButton("Zoom In All Axes", "ZOOMIN", 0, xptbbtZoomIn);
  AddSeparator();
  select_ = AddButton("Select", "SELECT", -1, xptbbtSelect);
  zoomBox_ = AddButton("Zoom Box", "SCROLLBOX", -1, xptbbtZoomBox);
  cursor_ = AddButton("Cursor", "CURSOR", -2, xptbbtCursor);
  AddSeparator();
  edit_ = AddButton("Properties", "PROPERTIES", 0, xptbbtEdit);
  AddSeparator();
  copy_ = AddButton("Copy to Clipboard", "COPY", 0, xptbbtCopy);
  save_ = AddButton("Save to File", "SAVE", 0, xptbbtSave);
  print_ = AddButton("Print", "PRINTER", 0, xptbbtPrint);
  preview_ = AddButton("Preview", "PREVIEW", 0, xptbbtPreview);

  scroll_->SetDown(true);
  // Hooked to the down change, not to the click, so a button put down or up by code or by a group
  // release has the same effect on the plot.
  cursor_->OnDownChange = [this](TxPlotButton*) { CursorDownChanged(); };
  select_->OnDownChange = [this](TxPlotButton*) { SelectDownChanged(); };
  // Select and Preview start hidden, in step with their Default(0) in StaticClassInfo; change both
  // places together.
  select_->SetVisible(false);
  preview_->SetVisible(false);
}

TxPlotToolBar::~TxPlotToolBar() = default;

TxPlotToolBarButton* TxPlotToolBar::AddButton(const std::string& hint, const std::string& imageName,
                                              int groupIndex, TxPlotToolBarButtonType type) {
  // The raw pointer stays valid while buttons_ grows, since the vector moves only the owning
  // pointers and not the buttons.
  auto button = std::make_unique<TxPlotToolBarButton>(this, OnChange);
  TxPlotToolBarButton* b = button.get();
  b->OnButtonInvalidate = [this](TxPlotButton*) {
    if (OnInvalidate) OnInvalidate(this);
  };
  b->OnClick = [this, type](TxPlotButton*) { Clicked(type); };
  b->OnGroupClick = [this](TxPlotButton* clicked) { GroupClicked(clicked); };
  b->Hint = hint;
  b->GroupIndex = groupIndex;
  // All buttons share the toolbar's one image list, so SetSmallButtons empties that list and never
  // replaces it.
  b->Images = &images_;
  b->ImageName = imageName;
  b->Flat = flatButtons_;
  buttons_.push_back(std::move(button));
  byType_[static_cast<std::size_t>(type)] = b;
  return b;
}

// A separator has no image name, no click handler and no slot in byType_, so it can be reached
// only by position or by separator number.
TxPlotToolBarButton* TxPlotToolBar::AddSeparator() {
  auto button = std::make_unique<TxPlotToolBarButton>(this, OnChange);
  button->Separator = true;
  separators_.push_back(button.get());
  buttons_.push_back(std::move(button));
  return separators_.back();
}

TxPlotToolBarButton* TxPlotToolBar::Button(TxPlotToolBarButtonType type) const {
  // A value outside the enumeration throws std::out_of_range.
  return byType_.at(static_cast<std::size_t>(type));
}

const TClassInfo& TxPlotToolBar::StaticClassInfo() {
  using T = TxPlotToolBar;
  static const TClassInfo info =
      TClassBuilder<T>("TxPlotToolBar", &TxPlotLayoutObject::StaticClassInfo())
          .Boolean("ShowResumeButton", &T::ShowResumeButton, &T::SetShowResumeButton).Default(1)
          .Boolean("ShowPauseButton", &T::ShowPauseButton, &T::SetShowPauseButton).Default(1)
          .Boolean("ShowAxesModeButtons", &T::ShowAxesModeButtons, &T::SetShowAxesModeButtons).Default(1)
          .Boolean("ShowZoomInOutButtons", &T::ShowZoomInOutButtons, &T::SetShowZoomInOutButtons).Default(1)
          .Boolean("ShowSelectButton", &T::ShowSelectButton, &T::SetShowSelectButton).Default(0)
          .Boolean("ShowZoomBoxButton", &T::ShowZoomBoxButton, &T::SetShowZoomBoxButton).Default(1)
          .Boolean("ShowCursorButton", &T::ShowCursorButton, &T::SetShowCursorButton).Default(1)
          .Boolean("ShowEditButton", &T::ShowEditButton, &T::SetShowEditButton).Default(1)
          .Boolean("ShowCopyButton", &T::ShowCopyButton, &T::SetShowCopyButton).Default(1)
          .Boolean("ShowSaveButton", &T::ShowSaveButton, &T::SetShowSaveButton).Default(1)
          .Boolean("ShowPrintButton", &T::ShowPrintButton, &T::SetShowPrintButton).Default(1)
          .Boolean("ShowPreviewButton", &T::ShowPreviewButton, &T::SetShowPreviewButton).Default(0)
          .Float("ZoomInOutFactor", &T::ZoomInOutFactor, &T::SetZoomInOutFactor)
          .Boolean("FlatBorder", &T::FlatBorder, &T::SetFlatBorder).Default(0)
          .Boolean("FlatButtons", &T::FlatButtons, &T::SetFlatButtons).Default(0)
          .Boolean("SmallButtons", &T::SmallButtons, &T::SetSmallButtons).Default(0)
          .Build();
  return info;
}

void TxPlotToolBar::SetZoomInOutFactor(double value) {
  // An infinite factor would zoom the axes to nothing or to infinity: taken as 1 as well.
  if (!(value >= 1) || std::isinf(value)) value = 1;
  // Compared after the correction: with 2 stored, 0.5 is stored as 1 and notifies; a second 0.5 is
  // again 1 and changes nothing.
  if (value == zoomInOutFactor_) return;
  zoomInOutFactor_ = value;
  DoChange();
}

void TxPlotToolBar::SetFlatButtons(bool value) {
  if (value == flatButtons_) return;
  flatButtons_ = value;
  // Flat is a plain field that notifies nobody, so it is copied to each entry first and one change
  // is raised at the end.
  for (auto& button : buttons_) button->Flat = value;
  DoChange();
}

void TxPlotToolBar::SetSmallButtons(bool value) {
  if (value == smallButtons_) return;
  smallButtons_ = value;
  for (auto& button : buttons_) {
    // Separators have no image; a prefix would give them a name to load.
    if (button->ImageName.empty()) continue;
    const bool small = button->ImageName.rfind("SMALL", 0) == 0;
    // "AUTO" becomes "SMALLAUTO", and substr(5) below turns it back. The prefix test keeps a name
    // from being prefixed twice or cut when it has no prefix.
    if (value && !small) button->ImageName = "SMALL" + button->ImageName;
    if (!value && small) button->ImageName = button->ImageName.substr(5);
  }
  images_.Clear();
  images_.SetSize(value ? 16 : 24, value ? 16 : 24);
  // The old indices point into the emptied list; -1 marks each image as not loaded. This has to be
  // done before the change is announced.
  for (auto& button : buttons_) button->ImageIndex = -1;
  DoChange();
}
