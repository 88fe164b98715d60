#include "PlotObjectKinds.h"

#include "PlotComponent.h"

const TClassInfo& TxPlotChannelCustom::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TxPlotChannelCustom>("TxPlotChannelCustom", &TxPlotObject::StaticClassInfo())
          .String("TitleText", &TxPlotChannelCustom::TitleText, &TxPlotChannelCustom::SetTitleText)
          .Integer("Color", &TxPlotChannelCustom::Color, &TxPlotChannelCustom::SetColor).Default(0x0000FF)
          .String("XAxisName", &TxPlotChannelCustom::XAxisName, &TxPlotChannelCustom::SetXAxisName)
          .String("YAxisName", &TxPlotChannelCustom::YAxisName, &TxPlotChannelCustom::SetYAxisName)
          .Build();
  return info;
}

void TxPlotToolBar::ExecuteSelect() {
  bool cancel = false;
  if (Owner()) Owner()->DoBeforeToolBarButtonClick(this, xptbbtSelect, cancel);
  if (cancel) return;
  SetSelectActive(!selectActive_);
  SetZoomBoxActive(false);
  if (Owner()) Owner()->DoToolBarButtonClick(this, xptbbtSelect);
}

void TxPlotDataView::FillBackground(TCanvas& canvas) {
  if (backgroundTransparent_) return;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = backgroundColor_;
  canvas.FillRect(GetRect());
}

void TxPlotDataCursor::RefreshValues() {
  if (Owner()) Owner()->DoBeforeDataCursorUpdate(this);
}
