#pragma once
// Pictures held in a dataset's memo (blob) field: TRbDBImage draws the current record's picture
// stretched or at natural size; TRbGrDBImage fits it to the box by one of four modes. Every
// print loads a fresh copy of the picture; the bytes may be any registered picture format.
// The dataset must outlive the control's run; the field is found at preparation and dropped
// when printing ends.
#include <memory>
#include <string>

#include "Picture.h"
#include "RbPrintable.h"

class TDataSet;
class TField;

enum TFitMode : std::uint8_t { fmProportional, fmKeepWidth, fmKeepHeight, fmInsideProp };

// The picture held in the field's bytes, or none for an empty or unreadable field or a field
// that does not hold bytes.
std::unique_ptr<TGraphic> RbPictureFromField(const TField* field);

class TRbDBImage : public TRbPrintable {
public:
  explicit TRbDBImage(TComponent* owner = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TDataSet* DataSet = nullptr;
  std::string DataField;
  bool Center = true;
  bool Stretch = false;

  TField* BoundField() const { return boundField_; }

  void PrepareToPrint() override;
  void EndPrinting() override;
  void PrintAt(int offsetX, int offsetY) override;
  void PaintDesign(TCanvas& canvas) override;
  void GetExpandedHeight(double& height) override;
  void GetFieldString(std::string& text) override { text.clear(); }

protected:
  // Draws the loaded picture (none for an empty field) into the device box.
  virtual void DrawPicture(TCanvas& canvas, const TGraphic* graphic, const TRect& box);
  void FillEmpty(TCanvas& canvas, const TRect& box) const;
  void DrawNatural(TCanvas& canvas, const TGraphic& graphic, const TRect& clip, const TRect& from);

private:
  TField* boundField_ = nullptr;
};

class TRbGrDBImage : public TRbDBImage {
public:
  explicit TRbGrDBImage(TComponent* owner = nullptr);
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  bool ClipImage = false;
  TFitMode FitMode = fmProportional;

  void PrintAt(int offsetX, int offsetY) override;
  // The rectangle a w x h picture takes when fitted to the device box (without Stretch).
  TRect FittedRect(int width, int height, const TRect& box) const;

protected:
  void DrawPicture(TCanvas& canvas, const TGraphic* graphic, const TRect& box) override;
};
