#pragma once
// TBitmap as a TGraphic (the "BMP" picture format): holds a bitmap and reads and writes BMP
// streams.
#include "Bitmap.h"
#include "Graphic.h"

class TBitmapGraphic : public TGraphic {
public:
  TBitmapGraphic() = default;

  TBitmap& Bitmap() { return bitmap_; }
  const TBitmap& Bitmap() const { return bitmap_; }

  int Width() const override { return bitmap_.Width(); }
  int Height() const override { return bitmap_.Height(); }
  void SetWidth(int width) override { bitmap_.SetWidth(width); }
  void SetHeight(int height) override { bitmap_.SetHeight(height); }
  bool Empty() const override { return bitmap_.Empty(); }
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  // EInvalidGraphic for data that is not a readable bitmap.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  void Assign(const TGraphic* source) override;
  bool AssignTo(TGraphic& dest) const override;
  void Clear() override { bitmap_.SetImage(QImage()); }
  std::string ClassName() const override { return "TBitmap"; }

private:
  TBitmap bitmap_;
};
