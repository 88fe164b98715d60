#pragma once
// The object tree of a report: the report, its bands and their printable controls are plain
// components with a parent, an ordered list of child controls and pixel bounds (design pixels
// at 96 per inch). Nothing here is a window; the design view of a control is painted onto a
// canvas in the control's own coordinates (PaintDesign).
#include <vector>

#include "Color.h"
#include "Component.h"

class TCanvas;

class TRbControl : public TComponent {
public:
  explicit TRbControl(TComponent* owner = nullptr);
  ~TRbControl() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TRbControl* Parent() const { return parent_; }
  // Leaves the old parent's child list and joins the end of the new one's.
  virtual void SetParent(TRbControl* parent);
  int ControlCount() const { return static_cast<int>(children_.size()); }
  TRbControl* Controls(int index) const { return children_[static_cast<std::size_t>(index)]; }
  const std::vector<TRbControl*>& Children() const { return children_; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  virtual void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }

  // Marks the control for repainting (the design view counts the requests).
  void Invalidate() { ++InvalidateCount; }
  int InvalidateCount = 0;

  // The design view in client coordinates (0, 0)..(Width, Height).
  virtual void PaintDesign(TCanvas&) {}

  // Component streams: the children are the child controls; the root also hands over the
  // components it owns that have no parent.
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return parent_; }
  void SetParentComponent(TComponent* parent) override;
  void SetChildOrder(TComponent* child, int order) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TRbControl* parent_ = nullptr;
  std::vector<TRbControl*> children_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true, enabled_ = true;
  TColor color_ = clWhite;
};
