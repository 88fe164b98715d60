#pragma once
// The run page's controls by name (IRunPageView) over the built widgets and the main toolbar's
// items, for the run page's logic in instrument/ (the test lock, the busy animation, the raw-data
// axis choices).
#include <string>

#include "RunPage.h"

class MainFormWidgets;
class TTestSetupWidgetView;

class TRunPageControls final : public IRunPageView {
public:
  TRunPageControls(const MainFormWidgets& widgets, TTestSetupWidgetView& setup) : widgets_(widgets), setup_(setup) {}

  void SetEnabled(const std::string& control, bool enabled) override;
  void SetVisible(const std::string& control, bool visible) override;
  bool Checked(const std::string& checkBox) const override;
  int ItemIndex(const std::string& combo) const override;
  std::string ComboText(const std::string& combo) const override;
  std::string RawGridColumnTitle(int column) const override;
  void SetText(const std::string& control, const std::string& text) override;
  void SetRunningPanel(int index, const std::string& text) override;
  void SetAnimation(const std::string& animation, bool visible, bool active) override;
  void SetHourglass(bool on) override;

  // The busy animation's state as last set.
  bool AnimationActive() const { return animationActive_; }

private:
  const MainFormWidgets& widgets_;
  TTestSetupWidgetView& setup_;
  bool animationActive_ = false;
};
