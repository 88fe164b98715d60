#pragma once
// A background picture for docks: a dock with a provider paints its client area through it
// (and, with BackgroundOnToolbars, its docked windows too), all in the coordinates of the
// dock's parent, so adjacent docks and the bars on them continue one picture. Abstract: a
// program that wants a picture derives its own provider.
#include <vector>

#include "Color.h"
#include "Component.h"
#include "Geometry.h"

class TCanvas;

// The colours a provider's picture needs (this platform has no palette handles).
using TDkBackgroundPalette = std::vector<TColor>;

class TDkBasicBackground : public TComponent {
public:
  // Called with the listener's object when the provider's picture changes.
  using TChangeCallback = void (*)(TComponent* object);

  explicit TDkBasicBackground(TComponent* owner = nullptr) : TComponent(owner) {}

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Paints the picture over `rect`; the canvas's origin is the dock parent's client origin.
  virtual void PaintBackground(TCanvas& canvas, const TRect& rect) = 0;
  virtual TDkBackgroundPalette GetBackgroundPalette() = 0;
  virtual void AddChangeListener(TChangeCallback callback, TComponent* object) = 0;
  virtual void SystemColorsChanged() = 0;
  virtual void RemoveChangeListener(TChangeCallback callback, TComponent* object) = 0;
  virtual bool HasBackground() = 0;
};
