/*
 * Chooses among an image list and its companion lists by item state, and builds the list's own
 * images from a strip bitmap. Each companion slot is paired with a change link that forwards
 * changes of the companion to Change, and a free notification clears the slot when the companion
 * goes away. Setting or reading a strip ends in RebuildFromStrip, which replaces the images.
 */
#include "DkImageList.h"

#include <QBuffer>
#include <QByteArray>

#include "Exceptions.h"
#include "Filer.h"
#include "Streams.h"
#include "TypeInfo.h"

TDkCustomImageList::TDkCustomImageList(TComponent* owner)
    : TCustomImageList(owner),
      checkedLink_(std::make_unique<TChangeLink>()),
      disabledLink_(std::make_unique<TChangeLink>()),
      hotLink_(std::make_unique<TChangeLink>()) {
  for (TChangeLink* link : {checkedLink_.get(), disabledLink_.get(), hotLink_.get()})
    link->OnChange = [this] { Change(); };
}

TDkCustomImageList::~TDkCustomImageList() {
  Destroying();
  // The links unregister themselves from their lists as they go.
  checkedLink_.reset();
  disabledLink_.reset();
  hotLink_.reset();
}

void TDkCustomImageList::SetCompanion(TCustomImageList*& slot, TChangeLink& link, TCustomImageList* value) {
  if (value == this) value = nullptr;
  // Setting the list already in place ends here, so it neither registers the link twice nor
  // reports a change.
  if (value == slot) return;
  if (slot) {
    slot->UnRegisterChanges(&link);
    TCustomImageList* old = slot;
    slot = nullptr;
    // One list may fill several slots but has a single free notification. The slot is cleared
    // first so that this test sees only remaining uses: a list set as both checked and hot keeps
    // its notification when the hot slot is dropped.
    if (old != checkedImages_ && old != disabledImages_ && old != hotImages_) old->RemoveFreeNotification(this);
  }
  slot = value;
  if (value) {
    value->RegisterChanges(&link);
    value->FreeNotification(this);
  }
  if (!IsLoading() && !IsDestroying()) Change();
}

void TDkCustomImageList::Notification(TComponent* component, TOperation operation) {
  TCustomImageList::Notification(component, operation);
  if (operation != opRemove) return;
  // The tests are independent because the list being removed may sit in more than one slot.
  if (component == checkedImages_) SetCheckedImages(nullptr);
  if (component == disabledImages_) SetDisabledImages(nullptr);
  if (component == hotImages_) SetHotImages(nullptr);
}

void TDkCustomImageList::SetImagesBitmap(const TBitmap& value) {
  imagesBitmap_.Assign(value);
  RebuildFromStrip();
}

void TDkCustomImageList::SetImagesBitmapMaskColor(TColor value) {
  if (value == maskColor_) return;
  maskColor_ = value;
  RebuildFromStrip();
}

void TDkCustomImageList::RebuildFromStrip() {
  if (imagesBitmap_.Empty()) return;
  // Clearing first makes the strip replace the images instead of adding to them.
  Clear();
  AddMasked(imagesBitmap_.Image(), maskColor_);
}

const TCustomImageList& TDkCustomImageList::StateList(bool enabled, bool selected, bool checked,
                                                      bool& drawEnabled) const {
  drawEnabled = true;
  if (!enabled && disabledImages_) return *disabledImages_;
  if (checked && checkedImages_) return *checkedImages_;
  if (selected && hotImages_) return *hotImages_;
  // Only this list is greyed for a disabled item. A disabled, checked item with a checked list but
  // no disabled list has already returned the checked list, drawn as enabled.
  drawEnabled = enabled;
  return *this;
}

void TDkCustomImageList::DrawState(TCanvas& canvas, int x, int y, int index, bool enabled, bool selected,
                                   bool checked) const {
  bool drawEnabled = true;
  const TCustomImageList& list = StateList(enabled, selected, checked, drawEnabled);
  list.Draw(canvas, x, y, index, drawEnabled);
}

void TDkCustomImageList::WriteStrip(TStream& stream) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  imagesBitmap_.Image().save(&buffer, "PNG");
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TDkCustomImageList::ReadStrip(TStream& stream) {
  const std::int64_t size = stream.Size() - stream.Position();
  QByteArray bytes(static_cast<qsizetype>(size), '\0');
  if (size > 0) stream.ReadBuffer(bytes.data(), size);
  QImage image;
  // The strip must hold at least one whole image. The check comes before SetImagesBitmap, so
  // unreadable data leaves the present strip and images as they were.
  if (!image.loadFromData(bytes, "PNG") || image.width() < Width() || image.height() < Height())
    throw EReadError("Failed to read ImagesBitmap data from stream");
  TBitmap strip;
  strip.SetImage(image);
  SetImagesBitmap(strip);
}

void TDkCustomImageList::DefineProperties(TFiler& filer) {
  filer.DefineBinaryProperty(
      "ImagesBitmap", [this](TStream& s) { ReadStrip(s); }, [this](TStream& s) { WriteStrip(s); },
      !imagesBitmap_.Empty());
  // The images themselves only when they are not rebuilt from the strip.
  if (!filer.IsWriter() || imagesBitmap_.Empty()) TCustomImageList::DefineProperties(filer);
}

const TClassInfo& TDkImageList::StaticClassInfo() {
  using L = TDkImageList;
  static const TClassInfo info =
      TClassBuilder<L>("TDkImageList", &TCustomImageList::StaticClassInfo())
          .Object("CheckedImages", &L::CheckedImages, &L::SetCheckedImages)
          .Object("DisabledImages", &L::DisabledImages, &L::SetDisabledImages)
          .Object("HotImages", &L::HotImages, &L::SetHotImages)
          .Integer("ImagesBitmapMaskColor", &L::ImagesBitmapMaskColor, &L::SetImagesBitmapMaskColor)
          .Default(clFuchsia)
          .Factory([](TComponent* owner) { return new TDkImageList(owner); })
          .Build();
  return info;
}
