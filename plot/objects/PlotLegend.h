#pragma once
// TxPlotLegend: the list of the plot's channels beside the data view. One item per channel
// whose VisibleInLegend is set, in channel order: a sample of the trace line, the marker, the
// title (highlighted while the channel holds the focus) and optionally the axis titles, the
// last values and the running Y maximum, minimum and mean (or a data cursor's texts). Items
// that do not fit wrap into item columns and rows; two scroll buttons page through the rest.
// A click on a title hits the channel itself.
#include <string>
#include <vector>

#include "PersistentFont.h"
#include "PlotButton.h"
#include "PlotObject.h"

class TxPlotChannelCustom;

enum TxPlotLegendChannelNameColorStyle : std::uint8_t {
  xplcncsFont,
  xplcncsChannelColor,
  xplcncsXAxisFontColor,
  xplcncsYAxisFontColor
};

// One measured and placed entry; rebuilt at every layout. Row and Column count from 1, 0 for
// an item that is not placed.
struct TxPlotLegendItem {
  TxPlotChannelCustom* Channel = nullptr;
  int Height = 0;
  int Left = 0, Top = 0;
  int Row = 0, Column = 0;
};

// A scroll button: the button face with a raised edge (sunken while pressed).
class TxPlotLegendButton : public TxPlotButton {
public:
  using TxPlotButton::TxPlotButton;
  void Draw(TCanvas& canvas, TColor backgroundColor) override;
};

class TxPlotLegend : public TxPlotLayoutObject {
public:
  TxPlotLegend(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
               TxPlotNotify onRename);
  ~TxPlotLegend() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // ---- published properties ----
  double MarginLeft() const { return marginLeft_; }
  void SetMarginLeft(double value) { SetDoubleAndNotify(value, marginLeft_, Change(), this); }
  double MarginTop() const { return marginTop_; }
  void SetMarginTop(double value) { SetDoubleAndNotify(value, marginTop_, Change(), this); }
  double MarginRight() const { return marginRight_; }
  void SetMarginRight(double value) { SetDoubleAndNotify(value, marginRight_, Change(), this); }
  double MarginBottom() const { return marginBottom_; }
  void SetMarginBottom(double value) { SetDoubleAndNotify(value, marginBottom_, Change(), this); }
  TColor BackGroundColor() const { return backGroundColor_; }
  void SetBackGroundColor(TColor value) { SetIntegerAndNotify(value, backGroundColor_, Change(), this); }
  bool BackGroundTransparent() const { return backGroundTransparent_; }
  void SetBackGroundTransparent(bool value) { SetBooleanAndNotify(value, backGroundTransparent_, Change(), this); }
  TColor SelectedItemBackGroundColor() const { return selectedItemBackGroundColor_; }
  void SetSelectedItemBackGroundColor(TColor value) {
    SetIntegerAndNotify(value, selectedItemBackGroundColor_, Change(), this);
  }
  TPersistentFont* SelectedItemFont() const { return &selectedItemFont_; }
  void SetSelectedItemFont(TPersistentFont* font) { if (font) selectedItemFont_.Assign(*font); }
  TPersistentFont* Font() const { return &font_; }
  void SetFont(TPersistentFont* font) { if (font) font_.Assign(*font); }
  TPersistentFont* ColumnTitlesFont() const { return &columnTitlesFont_; }
  void SetColumnTitlesFont(TPersistentFont* font) { if (font) columnTitlesFont_.Assign(*font); }
#define XPLOT_LEGEND_FLAG(Name, field) \
  bool Name() const { return field; }  \
  void Set##Name(bool value) { SetBooleanAndNotify(value, field, Change(), this); }
  XPLOT_LEGEND_FLAG(ShowColumnLine, showColumnLine_)
  XPLOT_LEGEND_FLAG(ShowColumnMarker, showColumnMarker_)
  XPLOT_LEGEND_FLAG(ShowColumnXAxisTitle, showColumnXAxisTitle_)
  XPLOT_LEGEND_FLAG(ShowColumnYAxisTitle, showColumnYAxisTitle_)
  XPLOT_LEGEND_FLAG(ShowColumnXValue, showColumnXValue_)
  XPLOT_LEGEND_FLAG(ShowColumnYValue, showColumnYValue_)
  XPLOT_LEGEND_FLAG(ShowColumnYMax, showColumnYMax_)
  XPLOT_LEGEND_FLAG(ShowColumnYMin, showColumnYMin_)
  XPLOT_LEGEND_FLAG(ShowColumnYMean, showColumnYMean_)
  XPLOT_LEGEND_FLAG(ColumnTitlesVisible, columnTitlesVisible_)
  XPLOT_LEGEND_FLAG(WrapColAutoCountEnabled, wrapColAutoCountEnabled_)
  XPLOT_LEGEND_FLAG(WrapColSpacingAuto, wrapColSpacingAuto_)
  XPLOT_LEGEND_FLAG(WrapRowAutoCountEnabled, wrapRowAutoCountEnabled_)
  XPLOT_LEGEND_FLAG(WrapRowSpacingAuto, wrapRowSpacingAuto_)
#undef XPLOT_LEGEND_FLAG
#define XPLOT_LEGEND_TEXT(Name, field) \
  const std::string& Name() const { return field; } \
  void Set##Name(const std::string& value) { SetStringAndNotify(value, field, Change(), this); }
  XPLOT_LEGEND_TEXT(CaptionColumnTitle, captionTitle_)
  XPLOT_LEGEND_TEXT(CaptionColumnXAxisTitle, captionXAxisTitle_)
  XPLOT_LEGEND_TEXT(CaptionColumnYAxisTitle, captionYAxisTitle_)
  XPLOT_LEGEND_TEXT(CaptionColumnXValue, captionXValue_)
  XPLOT_LEGEND_TEXT(CaptionColumnYValue, captionYValue_)
  XPLOT_LEGEND_TEXT(CaptionColumnYMax, captionYMax_)
  XPLOT_LEGEND_TEXT(CaptionColumnYMin, captionYMin_)
  XPLOT_LEGEND_TEXT(CaptionColumnYMean, captionYMean_)
#undef XPLOT_LEGEND_TEXT
  double ColumnSpacing() const { return columnSpacing_; }
  void SetColumnSpacing(double value) { SetDoubleAndNotify(value, columnSpacing_, Change(), this); }
  // RowSpacing and WrapRowSpacingMin are one setting.
  double RowSpacing() const { return wrapRowSpacingMin_; }
  void SetRowSpacing(double value) { SetDoubleAndNotify(value, wrapRowSpacingMin_, Change(), this); }
  double WrapRowSpacingMin() const { return wrapRowSpacingMin_; }
  void SetWrapRowSpacingMin(double value) { SetRowSpacing(value); }
  double WrapColSpacingMin() const { return wrapColSpacingMin_; }
  void SetWrapColSpacingMin(double value) { SetDoubleAndNotify(value, wrapColSpacingMin_, Change(), this); }
  // 0 or less is taken as 1.
  int WrapColDesiredCount() const { return wrapColDesiredCount_; }
  void SetWrapColDesiredCount(int value) {
    SetIntegerAndNotify(value < 1 ? 1 : value, wrapColDesiredCount_, Change(), this);
  }
  int WrapRowDesiredCount() const { return wrapRowDesiredCount_; }
  void SetWrapRowDesiredCount(int value) {
    SetIntegerAndNotify(value < 1 ? 1 : value, wrapRowDesiredCount_, Change(), this);
  }
  int WrapColAutoCountMax() const { return wrapColAutoCountMax_; }
  void SetWrapColAutoCountMax(int value) { SetIntegerAndNotify(value, wrapColAutoCountMax_, Change(), this); }
  int WrapRowAutoCountMax() const { return wrapRowAutoCountMax_; }
  void SetWrapRowAutoCountMax(int value) { SetIntegerAndNotify(value, wrapRowAutoCountMax_, Change(), this); }
  double ChannelNameMaxWidth() const { return channelNameMaxWidth_; }
  void SetChannelNameMaxWidth(double value) { SetDoubleAndNotify(value, channelNameMaxWidth_, Change(), this); }
  TxPlotLegendChannelNameColorStyle ChannelNameColorStyle() const { return channelNameColorStyle_; }
  void SetChannelNameColorStyle(TxPlotLegendChannelNameColorStyle value);
  int LineColumnWidth() const { return lineColumnWidth_; }
  void SetLineColumnWidth(int value) { SetIntegerAndNotify(value, lineColumnWidth_, Change(), this); }
  int LineColumnHeight() const { return lineColumnHeight_; }
  void SetLineColumnHeight(int value) { SetIntegerAndNotify(value, lineColumnHeight_, Change(), this); }

  // Shows the data cursors' values of every channel; the plot's paint sets it before each
  // paint (no notification).
  bool CursorValuesMode() const { return cursorValuesMode_; }
  void SetCursorValuesMode(bool value) { cursorValuesMode_ = value; }

  // ---- operations ----
  void ScrollUp();
  void ScrollDown();
  // Measures and places the items in the legend's rectangle.
  void Layout(TCanvas& canvas);
  // One sample of a trace line: LineColumnHeight + 1 rows of LineColumnWidth pixels from x.
  void LineSample(TCanvas& canvas, int x, int y, int lineStyle, TColor color) const;
  // The texts an item shows for its channel.
  std::string TitleTextOf(const TxPlotChannelCustom& channel) const;
  std::string XAxisTitleOf(const TxPlotChannelCustom& channel) const;
  std::string YAxisTitleOf(const TxPlotChannelCustom& channel) const;
  std::string XValueTextOf(const TxPlotChannelCustom& channel) const;
  std::string YValueTextOf(const TxPlotChannelCustom& channel) const;
  // Running Y maximum (0), minimum (1) or mean (2).
  std::string YStatisticTextOf(const TxPlotChannelCustom& channel, int which) const;

  // ---- results of the last layout ----
  int RequiredWidth() const { return requiredWidth_; }
  int RequiredHeight() const { return requiredHeight_; }
  int ItemCount() const { return static_cast<int>(items_.size()); }
  const TxPlotLegendItem& Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  int FirstShownItem() const { return firstShown_; }
  int LastShownItem() const { return lastShown_; }
  int ItemColumnCount() const { return itemColumns_; }
  int ItemRowCount() const { return itemRows_; }
  int ItemWidth() const { return itemWidth_; }
  int ItemHeight() const { return itemHeight_; }
  const std::vector<int>& ColumnPositions() const { return columnPositions_; }
  TxPlotLegendButton& UpButton() { return up_; }
  TxPlotLegendButton& DownButton() { return down_; }

  // ---- overrides ----
  void ObjectFocused(TxPlotObject* object) override;
  void Draw(TCanvas& canvas, TColor backgroundColor) override;
  void DoMouseUp(const TxPlotMouseData& data) override;
  // A visible scroll button under the point, else the channel whose title is there, else the
  // legend.
  TxPlotObject* ObjectAt(int x, int y) override;
  void BuildPopupMenu(TxPopupMenu& menu) override;
  int RequiredThickness(TCanvas& canvas) override;

private:
  // Widths and offsets of the ten cells of an item.
  struct Cells {
    int Line = 0, Marker = 0, Name = 0, XTitle = 0, YTitle = 0, XValue = 0, YValue = 0, YMax = 0, YMin = 0,
        YMean = 0;
  };
  void DrawColumnTitles(TCanvas& canvas);
  void DrawItem(TCanvas& canvas, TxPlotLegendItem& item, TColor backgroundColor);
  void DrawScrollButton(TCanvas& canvas, TxPlotLegendButton& button, bool up);

  TxPlotLegendButton up_, down_;
  int requiredWidth_ = 0, requiredHeight_ = 0;
  TRect inner_;
  std::vector<TxPlotLegendItem> items_;
  std::vector<int> columnPositions_;
  int itemWidth_ = 0, itemColumns_ = 0, itemRows_ = 0, itemRowLimit_ = 0;
  int columnSpacingPixels_ = 0, rowSpacingPixels_ = 0, itemColumnSpacing_ = 0;
  Cells offsets_, widths_;
  int firstShown_ = 0, lastShown_ = -1;
  int textHeight_ = 0, itemHeight_ = 0, titlesHeight_ = 0, titlesGap_ = 0;
  TRect titlesRect_, itemsRect_;
  bool xValueShown_ = false, yValueShown_ = false;

  double marginLeft_ = 1, marginRight_ = 1, marginBottom_ = 1, marginTop_ = 1;
  bool backGroundTransparent_ = true;
  TColor backGroundColor_ = 0x808080;
  double columnSpacing_ = 0.5;
  mutable TPersistentFont font_;
  TColor selectedItemBackGroundColor_ = 0x00FFFF;
  mutable TPersistentFont selectedItemFont_;
  bool showColumnLine_ = true, showColumnMarker_ = false, showColumnXAxisTitle_ = false,
       showColumnYAxisTitle_ = false, showColumnXValue_ = false, showColumnYValue_ = false;
  bool columnTitlesVisible_ = false;
  mutable TPersistentFont columnTitlesFont_;
  double channelNameMaxWidth_ = 0;
  TxPlotLegendChannelNameColorStyle channelNameColorStyle_ = xplcncsFont;
  bool showColumnYMax_ = false, showColumnYMin_ = false, showColumnYMean_ = false;
  bool cursorValuesMode_ = false;
  std::string captionYMax_ = "Y-Max", captionYValue_ = "Y", captionTitle_ = "Title", captionYMean_ = "Y-Mean",
              captionXAxisTitle_ = "X-Axis", captionYAxisTitle_ = "Y-Axis", captionXValue_ = "X",
              captionYMin_ = "Y-Min";
  int wrapColDesiredCount_ = 1, wrapRowDesiredCount_ = 5;
  bool wrapColAutoCountEnabled_ = false, wrapRowAutoCountEnabled_ = true;
  int wrapRowAutoCountMax_ = 100, wrapColAutoCountMax_ = 100;
  double wrapColSpacingMin_ = 2, wrapRowSpacingMin_ = 0.25;
  bool wrapRowSpacingAuto_ = false, wrapColSpacingAuto_ = true;
  int lineColumnWidth_ = 13, lineColumnHeight_ = 3;
};
