#pragma once
// The label prints a fixed caption; the memo prints a list of lines.
#include "RbCustomLabel.h"

class TRbLabel : public TRbCustomLabel {
public:
  explicit TRbLabel(TComponent* owner = nullptr);
  ~TRbLabel() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  // A TRbLabelEditor.
  std::unique_ptr<TRbPrintableEditor> CreateEditor() override;
};

class TRbMemo : public TRbCustomLabel {
public:
  explicit TRbMemo(TComponent* owner = nullptr);
  ~TRbMemo() override;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Copies the strings and repaints.
  void SetLines(const std::vector<std::string>& lines);

  bool UsesCaptionText() const override { return false; }
  bool GrowsWithContent() const override { return true; }
  // The wrapped lines' height in design pixels.
  void GetExpandedHeight(double& height) override;
  // Prints with an empty caption (OnPrint receives an empty text); afterwards the caption is
  // the component name.
  void PrintAt(int offsetX, int offsetY) override;
  void PaintDesign(TCanvas& canvas) override;
  void DefineProperties(TFiler& filer) override;
};
