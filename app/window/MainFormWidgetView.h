#pragma once
// IMainFormView over the built widgets: the log DebugMemo, the window's caption, controls by
// their names, the eight control lists resolved to the widgets built so far (a member whose
// page is not built yet stays empty in its place, so positions keep their meaning) and the
// accessory grids. What the window's other parts do at first show and close comes in through
// the two hooks.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MainFormView.h"

class MainFormWidgets;
class QObject;

class TMainFormWidgetView : public IMainFormView {
public:
  explicit TMainFormWidgetView(const MainFormWidgets& widgets) : widgets_(widgets) {}

  void AppendLog(const std::string& line) override;
  void KeepLogHeader() override;
  void SetCaption(const std::string& caption) override;
  void SetControlEnabled(const std::string& name, bool enabled) override;
  void BuildControlList(const ControlListNames& names) override;
  void ReleaseControlLists() override {
    lists_.clear();
    found_.clear();
  }
  void FillAccessoryGrids() override;
  void PrepareTestsPage() override {
    if (OnPrepareTestsPage) OnPrepareTestsPage();
  }
  void DisconnectInstrument() override {
    if (OnDisconnectInstrument) OnDisconnectInstrument();
  }

  std::function<void()> OnPrepareTestsPage;
  std::function<void()> OnDisconnectInstrument;

  // A control list by name: one entry per member, nullptr for a member the window has not.
  // Its members are looked up when asked for: a page not built yet is built then.
  const std::vector<QObject*>& ControlList(const std::string& list) const;

private:
  const MainFormWidgets& widgets_;
  std::map<std::string, std::vector<std::string>> lists_;
  mutable std::map<std::string, std::vector<QObject*>> found_;
};
