#pragma once
// Extension modules that may take over the treatment of particular controls from a
// translator. The engine adds none, so the process's list stays empty and every query
// answers false.
#include <memory>
#include <vector>

#include "Component.h"

struct TLxBidirectionalState;

class TLxModule : public TComponent {
public:
  using TComponent::TComponent;
  // Each answers true when the module has done the work itself.
  virtual bool CustomTranslate(TComponent* translator, TComponent* control);
  virtual bool MirrorControl(TComponent* translator, TComponent* control, TLxBidirectionalState& state);
  virtual bool UnmirrorControl(TComponent* translator, TComponent* control, TLxBidirectionalState& state);
  virtual bool SetReadingOrder(TComponent* translator, TComponent* control);
};

class TLxModules {
public:
  int Count() const { return static_cast<int>(modules_.size()); }
  TLxModule* Items(int index) const { return modules_.at(static_cast<std::size_t>(index)).get(); }
  void Add(std::unique_ptr<TLxModule> module) { modules_.push_back(std::move(module)); }

  // Ask the modules in order; true as soon as one answers true.
  bool CustomTranslate(TComponent* translator, TComponent* control) const;
  bool MirrorControl(TComponent* translator, TComponent* control, TLxBidirectionalState& state) const;
  bool UnmirrorControl(TComponent* translator, TComponent* control, TLxBidirectionalState& state) const;
  bool SetReadingOrder(TComponent* translator, TComponent* control) const;

private:
  std::vector<std::unique_ptr<TLxModule>> modules_;
};

// The process's module list.
TLxModules& LxModules();
