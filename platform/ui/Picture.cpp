/*
 * Keeps a process-wide list of picture formats and uses it to turn a file's extension into a
 * graphic object. Registered extensions are stored in upper case and looked up that way. The
 * static methods and LoadFromFile reach the list under one mutex, which is not recursive, so no
 * registry method may be called while it is held.
 */
#include "Picture.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "BitmapGraphic.h"
#include "Metafile.h"
#include "UiExceptions.h"

namespace {

std::string Upper(std::string s) {
  // The cast matters: std::toupper is undefined for negative char values other than EOF, which
  // bytes above 127 can be.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}

// Callers must hold RegistryMutex while they use the returned reference. The built-in formats are
// in place from the first call.
std::vector<TPicture::Format>& Registry() {
  static std::vector<TPicture::Format> formats{
      {"BMP", "Bitmaps", [] { return std::unique_ptr<TGraphic>(new TBitmapGraphic); }},
      {"EMF", "Enhanced Metafiles", [] { return std::unique_ptr<TGraphic>(new TMetafile); }},
  };
  return formats;
}

// The extension of the file's last path element, without the dot ("" when there is none).
std::string ExtensionOf(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a directory: "/a.d/pic" has its dot at 2 and its slash
  // at 4, so the result is empty.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return fileName.substr(dot + 1);
}

}  // namespace

void TPicture::LoadFromFile(const std::string& fileName) {
  const std::string extension = ExtensionOf(fileName);
  // The factory is copied out under the lock and run after it is released, so it may itself use
  // the registry.
  Factory create;
  {
    std::lock_guard lock(RegistryMutex());
    for (const Format& f : Registry())
      if (f.Extension == Upper(extension)) create = f.Create;
  }
  if (!create) throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
  // Loading goes into a new object; if it throws, graphic_ still holds the previous picture.
  std::unique_ptr<TGraphic> graphic = create();
  graphic->LoadFromFile(fileName);
  graphic_ = std::move(graphic);
}

void TPicture::SaveToFile(const std::string& fileName) const {
  if (graphic_) graphic_->SaveToFile(fileName);
}

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description, Factory create) {
  std::lock_guard lock(RegistryMutex());
  auto& formats = Registry();
  const std::string ext = Upper(extension);
  // Replacing in place keeps an extension unique and its position in the file-dialog filter.
  for (Format& f : formats)
    if (f.Extension == ext) {
      f.Description = description;
      f.Create = std::move(create);
      return;
    }
  formats.push_back({ext, description, std::move(create)});
}

void TPicture::UnregisterFileFormat(const std::string& extension) {
  std::lock_guard lock(RegistryMutex());
  auto& formats = Registry();
  const std::string ext = Upper(extension);
  formats.erase(std::remove_if(formats.begin(), formats.end(), [&](const Format& f) { return f.Extension == ext; }),
                formats.end());
}

std::optional<TPicture::Format> TPicture::FindFormat(const std::string& extension) {
  std::lock_guard lock(RegistryMutex());
  // Returns a copy, which stays usable after the format is replaced or unregistered.
  for (const Format& f : Registry())
    if (f.Extension == Upper(extension)) return f;
  return std::nullopt;
}

std::vector<TPicture::Format> TPicture::Formats() {
  std::lock_guard lock(RegistryMutex());
  return Registry();
}

std::string TPicture::GraphicFilter() {
  // Works on a copy, because Formats takes the lock itself.
  const std::vector<Format> formats = Formats();
  std::string all;
  std::string each;
  for (const Format& f : formats) {
    const std::string mask = "*." + Lower(f.Extension);
    all += (all.empty() ? "" : ";") + mask;
    each += "|" + f.Description + " (" + mask + ")|" + mask;
  }
  return "All (" + all + ")|" + all + each;
}
