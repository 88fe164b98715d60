#pragma once
// A picture that can be drawn into a rectangle of a canvas, loaded from and saved to a stream
// or a file, and copied into another picture. Bitmaps, PNG images and metafiles derive from it;
// TPicture holds one of them and picks the class by file extension.
#include <string>

#include "Geometry.h"

class TCanvas;
class TStream;

class TGraphic {
public:
  TGraphic() = default;
  virtual ~TGraphic() = default;
  TGraphic(const TGraphic&) = delete;
  TGraphic& operator=(const TGraphic&) = delete;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  virtual bool Empty() const = 0;
  // Some pixels let the destination show through.
  virtual bool Transparent() const { return false; }

  // Draws the whole picture scaled into `rect` (nothing for an empty picture).
  virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;

  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) const = 0;
  // Reads the whole file (EFOpenError when it cannot be opened) and loads it from memory.
  void LoadFromFile(const std::string& fileName);
  // Encodes into memory first, so a failure writes nothing; the file is then written under a
  // temporary name and renamed over the old one (EFCreateError).
  void SaveToFile(const std::string& fileName) const;

  // Replaces this picture's content by a copy of `source`: the source's AssignTo is asked
  // first; when neither side knows the other, EConvertError is raised. No source empties it.
  virtual void Assign(const TGraphic* source);
  // Copies this picture into `dest` when this class knows how; returns false otherwise.
  virtual bool AssignTo(TGraphic& dest) const;
  // Empties the picture.
  virtual void Clear() = 0;

  // Class name for messages ("TBitmapGraphic", "TPNGObject", ...).
  virtual std::string ClassName() const = 0;
};
