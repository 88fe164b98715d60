#pragma once
#include <functional>
// The "Test Method" and "Sample Information" tool windows as the set-up logic reaches them:
// ITestSetupView and IAccessoryView over the widgets built from the control inventory. Values
// set through it fire no handler.
#include <QPointer>

#include <array>
#include <string>

#include "AccessorySelection.h"
#include "DatasetTableModel.h"
#include "TestSetupView.h"

class HeaderGridLink;
class MainFormWidgets;
class QLabel;
class QWidget;
class TDataSet;

class TTestSetupWidgetView : public ITestSetupView, public IAccessoryView {
public:
  explicit TTestSetupWidgetView(const MainFormWidgets& widgets);
  // Frees the step grid's model, which must not outlive its dataset.
  ~TTestSetupWidgetView() override;

  void SetCaption(SetupControl control, const std::string& caption) override;
  bool Enabled(SetupControl control) const override;
  void SetEnabled(SetupControl control, bool enabled) override;
  bool Checked(SetupControl control) const override;
  void SetChecked(SetupControl control, bool checked) override;
  std::string Text(SetupControl control) const override;
  void SetText(SetupControl control, const std::string& text) override;
  int Value(SetupControl control) const override;
  void SetValue(SetupControl control, int value) override;
  std::vector<std::string> Items(SetupControl control) const override;
  void SetItems(SetupControl control, const std::vector<std::string>& items) override;
  int ItemIndex(SetupControl control) const override;
  void SetItemIndex(SetupControl control, int index) override;
  void SetAutoSize(SetupControl control, bool autoSize) override;
  ControlLayout Layout(SetupControl control) const override;
  void SetHeight(SetupControl control, int height) override;
  void SetWidth(SetupControl control, int width) override;
  void SetVisible(SetupControl control, bool visible) override;
  void SetTabVisible(SetupControl control, bool visible) override;
  void SetRunStatusText(int panel, const std::string& text) override;
  // The data management wizard, which the main window assembles.
  void ShowDataManagement() override {
    if (OnShowDataManagement) OnShowDataManagement();
  }
  std::function<void()> OnShowDataManagement;

  int TroughItemIndex() const override;
  void SetLidItems(const std::vector<std::string>& items) override;
  void SetLidItemIndex(int index) override;
  int LidItemIndex() const override;
  bool MaxStressEnabled() const override;
  std::string MaxStressText() const override;
  void SetMaxStressRange(double minimum, double maximum) override;
  void SetMaxStressText(const std::string& text) override;

  // Shows the step table "Test Stresses" in LoadsGrid: its columns StepNumber, LocusNo,
  // DispCStpt and DispSStpt, the other fields hidden.
  void BindStepGrid(TDataSet& testStresses);

  // The inventory name of a control (the grid columns: "LoadsGrid").
  static std::string NameOf(SetupControl control);
  // The step grid's column of a column control, -1 for any other control.
  static int ColumnOf(SetupControl control);
  const std::string& RunStatusText(int panel) const { return runStatus_.at(static_cast<std::size_t>(panel)); }

private:
  QWidget* Find(SetupControl control) const;

  const MainFormWidgets& widgets_;
  // The model column of a step grid column control, -1 before the grid is bound.
  int ModelColumn(SetupControl control) const;
  void ApplyStepGridColumns();
  // The width of a step grid column: its designed width, or that of its title (if any) when wider.
  int StepColumnWidth(int column, const QLabel* title) const;
  // 0..3 for the titles over the step grid's columns, -1 for other controls.
  static int StepTitleColumn(SetupControl control);

  std::array<std::string, 6> runStatus_{};
  QPointer<DatasetTableModel> stepModel_;
  QPointer<HeaderGridLink> stepTitles_;  // owned by the titles' row
  std::array<std::string, 4> stepCaptions_{"#", "#", "", ""};
  std::array<bool, 4> stepColumnShown_{true, true, true, true};
};
