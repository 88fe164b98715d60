#pragma once
// A plot label: a line of text, or an image of one of the plot's three image lists, placed
// by the layout pass in a row beside the data view. The plot's title is label 0.
#include <string>

#include "PersistentFont.h"
#include "PlotObject.h"
#include "PlotTypes.h"

class TxPlotLabel : public TxPlotLayoutObject {
public:
  TxPlotLabel(TxPlotComponent* owner, TxPlotNotify onChange, TxPlotNotify onInsert, TxPlotNotify onRemove,
              TxPlotNotify onRename);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value) { SetStringAndNotify(value, caption_, LayoutChange(), this); }
  // Margins in widths (left, right) or text heights (top, bottom) of "0" in Font.
  double MarginLeft() const { return marginLeft_; }
  void SetMarginLeft(double value) { SetDoubleAndNotify(value, marginLeft_, LayoutChange(), this); }
  double MarginRight() const { return marginRight_; }
  void SetMarginRight(double value) { SetDoubleAndNotify(value, marginRight_, LayoutChange(), this); }
  double MarginTop() const { return marginTop_; }
  void SetMarginTop(double value) { SetDoubleAndNotify(value, marginTop_, LayoutChange(), this); }
  double MarginBottom() const { return marginBottom_; }
  void SetMarginBottom(double value) { SetDoubleAndNotify(value, marginBottom_, LayoutChange(), this); }
  TPersistentFont* Font() const { return &font_; }
  void SetFont(TPersistentFont* font) {
    if (font) font_.Assign(*font);
  }
  TxAlignmentHorizontal Alignment() const { return alignment_; }
  void SetAlignment(TxAlignmentHorizontal value);
  // 0, 1 or 2 choose one of the plot's image lists; any other value none.
  int ImageListIndex() const { return imageListIndex_; }
  void SetImageListIndex(int value) { SetIntegerAndNotify(value, imageListIndex_, Change(), this); }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value) { SetIntegerAndNotify(value, imageIndex_, Change(), this); }

  // The margins in pixels from Font and the required thickness: the caption's text height
  // and the top and bottom margins (also when an image replaces the caption).
  void CalcMargins(TCanvas& canvas);
  int RequiredThickness(TCanvas& canvas) override;
  // The image when one is chosen and exists, else the caption: level, or turned to read
  // upward on a vertical label; "&" is drawn as it is.
  void Draw(TCanvas& canvas, TColor backgroundColor) override;

  int TopMargin() const { return topMargin_; }
  int BottomMargin() const { return bottomMargin_; }
  int LeftMargin() const { return leftMargin_; }
  int RightMargin() const { return rightMargin_; }

private:
  bool DrawImage(TCanvas& canvas);

  int requiredThickness_ = 0;
  int topMargin_ = 0, bottomMargin_ = 0, leftMargin_ = 0, rightMargin_ = 0;
  std::string caption_;
  double marginLeft_ = 0, marginRight_ = 0, marginBottom_ = 0, marginTop_ = 0;
  mutable TPersistentFont font_;
  TxAlignmentHorizontal alignment_ = xahCenter;
  int imageListIndex_ = -1;
  int imageIndex_ = 0;
};
