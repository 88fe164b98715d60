#pragma once
// A small plot-library control to look at and to export: a bordered panel with a title, a
// gradient band, a grid with a sine trace and markers, and a bar whose length is Value
// (0..100). It publishes BackGroundColor, BorderStyle, Font, Caption and Value besides the
// base's properties. The plotdemo tool, the plot tests and the plot benchmark share it.
#include <string>

#include "PersistentFont.h"
#include "xWinComponent.h"

class TxDemoControl : public TxCustomComponent {
public:
  explicit TxDemoControl(TComponent* owner = nullptr, QWidget* parent = nullptr);

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TPersistentFont* Font() const { return &font_; }
  void SetFont(TPersistentFont* font);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  int Value() const { return value_; }
  // Change kind 0: a repaint request.
  void SetValue(int value) { SetIntegerProperty(value, value_, 0); }

  void PaintToCanvas(TCanvas& canvas) override;

  // The bar's rectangle for the current size and Value.
  TRect BarRect() const;

private:
  mutable TPersistentFont font_;
  std::string caption_ = "Kelvra demo control";
  int value_ = 60;
};
