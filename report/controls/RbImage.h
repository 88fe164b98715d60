#pragma once
// A stored picture on a band. It prints stretched over its box, or at its natural size (the
// picture's pixels counted at screen resolution) clipped to the box, from the top left or
// centred. The picture travels in the component stream as the binary value "Picture.Data":
// the graphic's class name (one length byte and the name) followed by the graphic's own saved
// bytes. The helpers below are shared with the database pictures.
#include <functional>
#include <memory>
#include <string>

#include "Picture.h"
#include "RbPrintable.h"

class TStream;

// The natural device size of a w x h pixel picture: its pixels at screen resolution, in the
// printer's device pixels.
TSize RbNaturalDeviceSize(int width, int height, const TRbPrinter& printer);
// Writes and reads a picture as the class-name tag and the graphic's bytes. Reading an unknown
// class or damaged bytes raises and leaves the picture as it was; an empty tag empties it.
void RbWritePicture(TStream& stream, const TPicture& picture);
void RbReadPicture(TStream& stream, TPicture& picture);
// Hands the control to the export filter with its device position while the report exports.
void RbHandOverGraphic(TRbPrintable& control, int offsetX, int offsetY);

// The stream face of a control's picture: the nested object "Picture" whose only value is
// the binary "Data".
class TRbPictureData : public TPersistent {
public:
  explicit TRbPictureData(TPicture& picture) : picture_(picture) {}
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  void DefineProperties(TFiler& filer) override;
  // Called after the picture was read.
  std::function<void()> OnRead;

private:
  TPicture& picture_;
};

class TRbImage : public TRbPrintable {
public:
  explicit TRbImage(TComponent* owner = nullptr);

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  // Copies the graphic into the control's own picture (none empties it).
  void SetGraphic(const TGraphic* graphic);
  // Call after changing the picture in place: resizes with AutoSize and repaints.
  void PictureChanged();

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool Center() const { return center_; }
  void SetCenter(bool value);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool value);
  bool Visible = false;

  void PrintAt(int offsetX, int offsetY) override;
  void PaintDesign(TCanvas& canvas) override;
  TRbPictureData* PictureObject() const { return const_cast<TRbPictureData*>(&pictureData_); }

private:
  TPicture picture_;
  TRbPictureData pictureData_{picture_};
  bool autoSize_ = false;
  bool center_ = false;
  bool stretch_ = false;
};
