#pragma once
// A font as a nested persistent object: a control publishes it as "Font" and its properties
// are written as "Font.Color", "Font.Name" and so on. It holds a TFont value (the canvas
// font) and tells its owner of each change through OnChange.
#include <functional>
#include <string>

#include "Graphics.h"
#include "Persistent.h"

class TPersistentFont : public TPersistent {
public:
  // Publishes Charset (default 1), Color, Height, Name, Size (not stored: Height carries
  // it) and Style (fsBold, fsItalic, fsUnderline, fsStrikeOut).
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  const TFont& Value() const { return font_; }
  void Assign(const TFont& font);
  void Assign(const TPersistentFont& other) { Assign(other.font_); }

  int Charset() const { return font_.Charset; }
  void SetCharset(int value);
  TColor Color() const { return font_.Color; }
  void SetColor(TColor value);
  int Height() const { return font_.Height(); }
  void SetHeight(int value);
  const std::string& Name() const { return font_.Name; }
  void SetName(const std::string& value);
  int Size() const { return font_.Size(); }
  void SetSize(int points);
  TFontStyles Style() const { return font_.Style; }
  void SetStyle(TFontStyles value);

  std::function<void()> OnChange;

private:
  void Changed();

  TFont font_;
};
