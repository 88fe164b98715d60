/*
 * Publishes a font's properties and reports changes to its owner. Each setter compares with the
 * held value first, so OnChange runs only after a real change, with the new value already in
 * place.
 */
#include "PersistentFont.h"

const TClassInfo& TPersistentFont::StaticClassInfo() {
  using F = TPersistentFont;
  static const TClassInfo info =
      TClassBuilder<F>("TFont", &TPersistent::StaticClassInfo())
          .Integer("Charset", &F::Charset, &F::SetCharset)
          .Default(1)
          .Integer("Color", &F::Color, &F::SetColor)
          .Integer("Height", &F::Height, &F::SetHeight)
          .String("Name", &F::Name, &F::SetName)
          .Integer("Size", &F::Size, &F::SetSize)
          .Stored(false)
          .Set("Style", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, &F::Style, &F::SetStyle)
          .Default(0)
          .Build();
  return info;
}

// An empty OnChange is skipped, since calling an empty std::function throws.
void TPersistentFont::Changed() {
  if (OnChange) OnChange();
}

// Replaces the whole font in one step, so several differing members give one notification.
void TPersistentFont::Assign(const TFont& font) {
  if (font == font_) return;
  font_ = font;
  Changed();
}

void TPersistentFont::SetCharset(int value) {
  if (value == font_.Charset) return;
  font_.Charset = value;
  Changed();
}

void TPersistentFont::SetColor(TColor value) {
  if (value == font_.Color) return;
  font_.Color = value;
  Changed();
}

void TPersistentFont::SetHeight(int value) {
  if (value == font_.Height()) return;
  font_.SetHeight(value);
  Changed();
}

void TPersistentFont::SetName(const std::string& value) {
  if (value == font_.Name) return;
  font_.Name = value;
  Changed();
}

void TPersistentFont::SetSize(int points) {
  // Size has no field compared here: the height before and after decides, so a size giving the
  // same height stays silent.
  const int before = font_.Height();
  font_.SetSize(points);
  if (font_.Height() != before) Changed();
}

void TPersistentFont::SetStyle(TFontStyles value) {
  if (value == font_.Style) return;
  font_.Style = value;
  Changed();
}
