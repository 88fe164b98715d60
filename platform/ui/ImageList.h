#pragma once
// A list of equally sized images (toolbar buttons, the plot's toolbar glyphs) held as QImages
// with an alpha channel: pixels cut out by a mask are fully transparent.
//
// Greyed drawing (Draw with enabled false): every visible pixel is drawn in the grey
// GreyedColor gives, 128 + L / 2 on each channel, with L = (77 R + 150 G + 29 B) >> 8 the
// pixel's luminance; black becomes mid grey (128), white stays white, the shape stays
// recognisable and lighter than the enabled image.
//
// In streams the images are the defined binary property "Bitmap", in our own byte form:
//   "SXIL" version:u8(=1) width:u32 height:u32 count:u32, then for each image its rows top
//   to bottom, each pixel a u32 0xAARRGGBB (not premultiplied), all little-endian.
#include <functional>
#include <vector>

#include <QImage>

#include "Color.h"
#include "Component.h"

class TCanvas;
class TStream;
class TCustomImageList;

// Tells a client (an item, a toolbar) that an image list it draws from changed.
class TChangeLink {
public:
  TChangeLink() = default;
  // Unregisters itself from its list.
  ~TChangeLink();
  TChangeLink(const TChangeLink&) = delete;
  TChangeLink& operator=(const TChangeLink&) = delete;

  TCustomImageList* Sender() const { return sender_; }
  std::function<void()> OnChange;
  void Change();

private:
  friend class TCustomImageList;
  TCustomImageList* sender_ = nullptr;
};

// The colour a pixel is greyed to (see above).
QRgb GreyedColor(QRgb pixel);

class TCustomImageList : public TComponent {
public:
  explicit TCustomImageList(TComponent* owner = nullptr);
  ~TCustomImageList() override;

  // Publishes Width and Height (default 16 each); creatable as "TCustomImageList".
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // A new size (1 to 4096) clears the list. EInvalidOperation "Invalid image size" otherwise.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);

  int Count() const { return static_cast<int>(images_.size()); }
  // Cuts `image` into Width-wide pieces of Height rows from its top-left and appends them;
  // `mask` (optional, the same size) marks transparent pixels white. Returns the index of the
  // first image added; EInvalidOperation "Invalid image size" when the image is narrower
  // than Width or lower than Height.
  int Add(const QImage& image, const QImage& mask = QImage());
  // As Add, with every pixel of `maskColor` transparent.
  int AddMasked(const QImage& image, TColor maskColor);
  void Clear();
  // Image `index` (ARGB32, transparent pixels with alpha 0); EListError when out of range.
  const QImage& Image(int index) const;

  // Draws image `index` with its top-left at (x, y): opaque pixels replace the canvas's,
  // transparent ones leave it, partly transparent ones are blended. Disabled: greyed.
  // An index out of range draws nothing.
  void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;

  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);
  std::function<void()> OnChange;

  // The images in the stream byte form above; ReadData raises EReadError "Failed to read
  // ImageList data from stream" on data it cannot take and then leaves the list unchanged.
  void WriteData(TStream& stream) const;
  void ReadData(TStream& stream);
  void DefineProperties(TFiler& filer) override;

protected:
  // Tells every registered link and OnChange.
  virtual void Change();

private:
  int width_ = 16;
  int height_ = 16;
  std::vector<QImage> images_;
  std::vector<TChangeLink*> links_;
};
