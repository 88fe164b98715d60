/*
 * Links report controls into a tree and keeps both ends of a link in step: a control's parent
 * pointer and its entry in the parent's child list change together. Ownership is separate, so
 * destroying a control unlinks its children without freeing them.
 */
#include "RbControl.h"

#include <algorithm>

const TClassInfo& TRbControl::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TRbControl>("TRbControl", &TComponent::StaticClassInfo())
          .Integer("Left", &TRbControl::Left, &TRbControl::SetLeft).Default(0)
          .Integer("Top", &TRbControl::Top, &TRbControl::SetTop).Default(0)
          .Integer("Width", &TRbControl::Width, &TRbControl::SetWidth).Default(0)
          .Integer("Height", &TRbControl::Height, &TRbControl::SetHeight).Default(0)
          .Boolean("Enabled", &TRbControl::Enabled, &TRbControl::SetEnabled).Default(1)
          .Boolean("Visible", &TRbControl::Visible, &TRbControl::SetVisible).Default(1)
          .Integer("Color", &TRbControl::Color, &TRbControl::SetColor).Default(clWhite)
          .Build();
  return info;
}

TRbControl::TRbControl(TComponent* owner) : TComponent(owner) {}

TRbControl::~TRbControl() {
  Destroying();
  // Children are freed by their owner; they only lose their parent here.
  for (TRbControl* child : children_) child->parent_ = nullptr;
  children_.clear();
  // A parent clears this pointer in its own destructor, so a non-null value means the sibling list
  // still exists.
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
  }
}

void TRbControl::SetParent(TRbControl* parent) {
  if (parent == parent_ || parent == this) return;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

// The single-edge setters end up here too, so an override sees every change of position or size.
void TRbControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

void TRbControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TRbControl* child : children_) proc(child);
  if (root == this) TComponent::GetChildren(proc, root);
}

// A component that is not a TRbControl casts to null, which detaches this control from its parent.
void TRbControl::SetParentComponent(TComponent* parent) { SetParent(dynamic_cast<TRbControl*>(parent)); }

void TRbControl::SetChildOrder(TComponent* child, int order) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end() || order < 0) return;
  TRbControl* moved = *it;
  children_.erase(it);
  // The limit is taken after the erase: moving A in A, B, C to order 5 gives index 2, so the list
  // becomes B, C, A.
  children_.insert(children_.begin() + std::min<std::ptrdiff_t>(order, static_cast<std::ptrdiff_t>(children_.size())),
                   moved);
}

void TRbControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
}
