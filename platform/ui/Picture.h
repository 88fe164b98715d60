#pragma once
// Holds one picture of any registered class and loads files by their extension. The format
// registry is process-wide: "BMP" (TBitmapGraphic) and "EMF" (TMetafile) are built in; other
// libraries add theirs (the PNG codec registers "PNG").
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Graphic.h"

class TPicture {
public:
  using Factory = std::function<std::unique_ptr<TGraphic>()>;
  struct Format {
    std::string Extension;  // upper case, without the dot
    std::string Description;
    Factory Create;
  };

  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TGraphic* Graphic() const { return graphic_.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  // Creates the class registered for the file's extension (any case) and loads the file
  // into it; the held picture is replaced only when loading succeeds. An unknown extension
  // raises EInvalidGraphic "Unknown picture file extension (.xyz)".
  void LoadFromFile(const std::string& fileName);
  // Saves the held picture in its own format; nothing held writes nothing.
  void SaveToFile(const std::string& fileName) const;

  // Adds or replaces the format for `extension`.
  static void RegisterFileFormat(const std::string& extension, const std::string& description, Factory create);
  static void UnregisterFileFormat(const std::string& extension);
  static std::optional<Format> FindFormat(const std::string& extension);
  static std::vector<Format> Formats();
  // File-dialog filter: "All (*.bmp;*.emf)|*.bmp;*.emf|Bitmaps (*.bmp)|*.bmp|...".
  static std::string GraphicFilter();

private:
  std::unique_ptr<TGraphic> graphic_;
};
