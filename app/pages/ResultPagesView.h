#pragma once
// What the layout of the result pages needs of the main window, by control name, and the
// rules and handlers of the window's other parts that the layout runs.
#include <string>

class AnalysisPlot;

class IResultPagesView {
public:
  virtual ~IResultPagesView() = default;

  // ShowControls of one control: a panel takes its maximum or its minimum size, a header
  // section its maximum or minimum width, a toolbar or a tab sheet's tab its visibility, any
  // other control its visibility.
  virtual void ShowControl(const std::string& name, bool show) = 0;
  // Whether the control stands shown (a collapsed panel or section counts as not shown).
  virtual bool Shown(const std::string& name) const = 0;
  // Plain visibility (Visible :=), for the option panels the advanced options switch.
  virtual void SetVisible(const std::string& name, bool visible) = 0;
  virtual bool Visible(const std::string& name) const = 0;
  virtual void SetEnabled(const std::string& name, bool enabled) = 0;
  virtual bool Enabled(const std::string& name) const = 0;

  // Grid columns: shown or collapsed, their titles and widths (-1: the grid's default width).
  virtual void ShowColumn(const std::string& grid, int column, bool show) = 0;
  virtual bool ColumnShown(const std::string& grid, int column) const = 0;
  virtual void SetColumnTitle(const std::string& grid, int column, const std::string& title) = 0;
  virtual std::string ColumnTitle(const std::string& grid, int column) const = 0;
  virtual void SetColumnWidth(const std::string& grid, int column, int width) = 0;
  virtual int ColumnWidth(const std::string& grid, int column) const = 0;

  // Captions of labels, header sections and check boxes; texts of labels.
  virtual void SetCaption(const std::string& name, const std::string& caption) = 0;
  virtual std::string Caption(const std::string& name) const = 0;

  // Check boxes and radio buttons; setting one fires nothing.
  virtual bool Checked(const std::string& name) const = 0;
  virtual void SetChecked(const std::string& name, bool checked) = 0;
  // Combos: the selected item (-1 none); selecting fires nothing.
  virtual int ItemIndex(const std::string& name) const = 0;
  virtual void SetItemIndex(const std::string& name, int index) = 0;

  // A plot by name (nullptr when the window has none of that name) and what the analysis'
  // plot interface does not cover: its limits and its second Y axis.
  virtual AnalysisPlot* Plot(const std::string& name) = 0;
  virtual void SetLimitVisible(const std::string& plot, int limit, bool visible) = 0;
  virtual bool LimitVisible(const std::string& plot, int limit) const = 0;
  virtual void SetYAxisVisible(const std::string& plot, int axis, bool visible) = 0;
  virtual bool YAxisVisible(const std::string& plot, int axis) const = 0;
};

// The tool-window rules the layout calls: offering (enable True) or withdrawing a pane box's
// pane. The window implements it with its catalogue of tool windows and pane boxes.
class IPaneRules {
public:
  virtual ~IPaneRules() = default;
  virtual void EnablePaneBoxes(bool enable, const std::string& box) = 0;
};

// Handlers of the window's other parts that the layout runs after setting their controls.
class IResultPageHandlers {
public:
  virtual ~IResultPageHandlers() = default;
  // The hopper design pages for mass or core flow (rbtn_Mass / rbtn_Core).
  virtual void rbtn_ZuriClick() = 0;
  // The wall friction file controls of the hopper design page (ckbx_HopFile).
  virtual void ckbx_HopperFileClick() = 0;
  // The test method combo of the Tests page (standard or custom tests).
  virtual void cbx_TestMethodChange() = 0;
};
