#pragma once
// A recorded picture in the enhanced-metafile format (the subset TMetafileCanvas writes):
// drawn by playing its records onto any canvas, scaled into the target rectangle. Its width
// and height (pixels at 96 per inch, 0 to 32767) are settable and go into the header's frame. Loading
// treats the data as outside input: every record is checked before it is kept.
#include <cstdint>
#include <string>
#include <vector>

#include "Graphic.h"

class TMetafile : public TGraphic {
public:
  TMetafile() = default;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  bool Empty() const override { return data_.empty(); }
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  // Reads one metafile: exactly the byte count its header gives, so several can follow each
  // other in one stream. EInvalidGraphic for data that is not a sound metafile; the picture
  // is then left as it was.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  void Assign(const TGraphic* source) override;
  bool AssignTo(TGraphic& dest) const override;
  void Clear() override;
  std::string ClassName() const override { return "TMetafile"; }

  // The whole metafile, header to end-of-file record.
  const std::vector<std::uint8_t>& Data() const { return data_; }
  // Checks and takes a whole metafile (EInvalidGraphic).
  void SetData(std::vector<std::uint8_t> data);
  std::string CreatedBy() const;
  std::string Description() const;
  // The texts of its text records, in order (UTF-8).
  std::vector<std::string> Texts() const;

private:
  friend class TMetafileCanvas;
  void SetRecorded(std::vector<std::uint8_t> data, int width, int height);
  // Writes the width and height into the header's frame.
  void UpdateFrame();
  std::vector<std::string> DescriptionParts() const;

  std::vector<std::uint8_t> data_;
  int width_ = 0;
  int height_ = 0;
};
