#pragma once
// Image lists for toolbar and menu items: besides their own images they may name companion
// lists for the checked, disabled and hot (selected) look, and may take all their images from
// one strip bitmap. Item viewers draw through DrawState, which picks the list for the state.
#include <memory>

#include "Bitmap.h"
#include "ImageList.h"

class TDkCustomImageList : public TCustomImageList {
public:
  explicit TDkCustomImageList(TComponent* owner = nullptr);
  ~TDkCustomImageList() override;

  // Companion lists; not owned. Setting the list itself counts as none. A change of a
  // companion list (or of which list is set) is a change of this list.
  TCustomImageList* CheckedImages() const { return checkedImages_; }
  void SetCheckedImages(TCustomImageList* value) { SetCompanion(checkedImages_, *checkedLink_, value); }
  TCustomImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(TCustomImageList* value) { SetCompanion(disabledImages_, *disabledLink_, value); }
  TCustomImageList* HotImages() const { return hotImages_; }
  void SetHotImages(TCustomImageList* value) { SetCompanion(hotImages_, *hotLink_, value); }

  // The strip the images are cut from (empty: the images are the list's own). Setting a
  // non-empty strip, or another mask colour while there is one, rebuilds the images.
  const TBitmap& ImagesBitmap() const { return imagesBitmap_; }
  void SetImagesBitmap(const TBitmap& value);
  TColor ImagesBitmapMaskColor() const { return maskColor_; }
  void SetImagesBitmapMaskColor(TColor value);

  // Draws image `index` in the look of the state: disabled images (drawn as enabled) for a
  // disabled item, else checked images for a checked one, else hot images for a selected
  // one, else this list with `enabled` (greyed when false).
  virtual void DrawState(TCanvas& canvas, int x, int y, int index, bool enabled, bool selected,
                         bool checked) const;
  // The list DrawState draws from, and whether it draws enabled.
  const TCustomImageList& StateList(bool enabled, bool selected, bool checked, bool& drawEnabled) const;

  // With a strip the image data is not written: the strip is ("ImagesBitmap", PNG bytes)
  // and the images are rebuilt from it when read. Without one the images stream as a
  // plain image list.
  void DefineProperties(TFiler& filer) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void SetCompanion(TCustomImageList*& slot, TChangeLink& link, TCustomImageList* value);
  void RebuildFromStrip();
  void ReadStrip(TStream& stream);
  void WriteStrip(TStream& stream) const;

  TCustomImageList* checkedImages_ = nullptr;
  std::unique_ptr<TChangeLink> checkedLink_;
  TCustomImageList* disabledImages_ = nullptr;
  std::unique_ptr<TChangeLink> disabledLink_;
  TCustomImageList* hotImages_ = nullptr;
  std::unique_ptr<TChangeLink> hotLink_;
  TBitmap imagesBitmap_;
  TColor maskColor_ = clFuchsia;
};

// The published form: companion lists and the strip are stream properties.
class TDkImageList : public TDkCustomImageList {
public:
  using TDkCustomImageList::TDkCustomImageList;
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};
