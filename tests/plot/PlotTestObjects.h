#pragma once
// Plot objects for paint and input tests: any kind that logs its Draw calls (with the clip in
// force and the background colour it was given), answers a hit test from a rectangle, and
// notes the input it receives.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Exceptions.h"
#include "PlotComponent.h"

namespace plottest {

struct DrawRecord {
  std::string Name;
  std::optional<TRect> Clip;
  TColor Background = clNone;
  bool Painting = false;  // the plot's painting flag during the Draw
};

template <class Base>
class TestObject : public Base {
public:
  using Base::Base;

  // Every Draw appends here when set.
  std::vector<DrawRecord>* DrawLog = nullptr;
  // Draw raises when set.
  bool FailDraw = false;
  // Hit where this rectangle holds the point (left and top inside); nothing when empty.
  TRect HitRect;
  // DoHover gives this hint text (empty: none) at (x + 10, y + 10).
  std::string HintText;
  // What reached the object.
  std::vector<std::string> Input;

  void Draw(TCanvas& canvas, TColor background) override {
    if (DrawLog) DrawLog->push_back({this->Name(), canvas.ClipRect(), background, this->Owner()->Painting()});
    if (FailDraw) throw Exception("Draw failed");
  }
  bool HitTest(const TxPlotMouseData& data) const override { return HitRect.Contains({data.X, data.Y}); }
  void DoHover(const TxPlotMouseData& data, TxHintData& hint) override {
    hint.Text = HintText;
    hint.Left = data.X + 10;
    hint.Top = data.Y + 10;
  }
  void DoLeftMouseDown(const TxPlotMouseData&) override { Input.push_back("down"); }
  void DoRightMouseDown(const TxPlotMouseData&) override { Input.push_back("right down"); }
  void DoMouseDrag(const TxPlotMouseData& data) override {
    Input.push_back("drag " + std::to_string(data.X));
  }
  void DoMouseUp(const TxPlotMouseData& data) override {
    if (this->MouseIsDown()) Input.push_back(data.DblClickActive ? "up double" : "up");
  }
  bool DoMouseWheel(int delta, std::uint8_t, int, int) override {
    Input.push_back("wheel " + std::to_string(delta));
    return true;
  }
  void KeyDown(int key, std::uint8_t shift, TxPopupMenu& menu) override {
    Input.push_back("key " + std::to_string(key));
    Base::KeyDown(key, shift, menu);
  }
  void MouseLeave() override { Input.push_back("leave"); }
};

// Adds a test object of the kind `Base` to the plot's manager and names it.
template <class T>
T* AddTestObject(TxPlotComponent& plot, TxPlotObjectManagerCustom* manager, const std::string& name) {
  const int index = plot.MasterManager().AddObject<T>(manager);
  auto* object = static_cast<T*>(manager->Items(index));
  object->SetName(name);
  return object;
}

}  // namespace plottest
