#pragma once
// "Graph Options": the dialog that edits a plot's looks (general, axes, text, data lines)
// over a TGraphOptions working copy. The controls only show the working copy and forward
// what the user does to its editing rules.
//
// Hints show only in a help mode: the caption's help button turns the screen cursor into the
// help cursor, the next hint about to show is allowed and the cursor returns to the default;
// without the help cursor every hint is suppressed. Creating the form sets the application's
// hint times to 1000 ms before a hint shows and 10000 ms that it stays.
#include <string>
#include <vector>

#include "Controls.h"
#include "GraphOptions.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class TxXYPlot;

class Tfrm_GraphOpts : public TForm {
public:
  explicit Tfrm_GraphOpts(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~Tfrm_GraphOpts() override;

  TGraphOptions& Options() { return options_; }

  // OnShow: every control takes the working copy; the first axis and line are selected.
  void FormShow();
  void lbx_AxesClick();
  void lbx_DataLinesClick();
  // Leaving edt_Min (tag 1) or edt_Max (tag 2).
  void edt_LimitExit(int tag);
  void rbtn_ScaleClick(int tag);
  void dlg_BackgroundClick();
  void dlg_DataLineClick();
  void dlg_GridlinesClick();
  // btn_Font1..btn_Font4 (tag 1..4).
  void btn_FontClick(int tag);
  void btn_AxisFontClick();
  // ckbx_Line (1), ckbx_Marker (2), ckbx_Hollow (3).
  void ckbx_LineMarkerClick(int tag);

  // The caption's help button; whether a hint about to show may show.
  void CaptionHelpPressed();
  bool HintAllowed();

  QFrame* clr_Background = nullptr;
  QPushButton* dlg_Background = nullptr;
  QCheckBox* ckbx_Gridlines = nullptr;
  QFrame* clr_Gridlines = nullptr;
  QPushButton* dlg_Gridlines = nullptr;
  QRadioButton* rbtn_Portrait = nullptr;
  QRadioButton* rbtn_Landscape = nullptr;

  QListWidget* lbx_Axes = nullptr;
  QPushButton* btn_AxisFont = nullptr;
  QLineEdit* edt_Min = nullptr;
  QLineEdit* edt_Max = nullptr;
  QRadioButton* rbtn_Linear = nullptr;
  QRadioButton* rbtn_Log10 = nullptr;
  QCheckBox* ckbx_Autoscale = nullptr;

  QCheckBox* ckbx_Title = nullptr;
  QLineEdit* edt_Title = nullptr;
  QPushButton* btn_Font1 = nullptr;
  QCheckBox* ckbx_Subtitle = nullptr;
  QLineEdit* edt_Subtitle = nullptr;
  QPushButton* btn_Font2 = nullptr;
  QCheckBox* ckbx_Legend = nullptr;
  QPushButton* btn_Font3 = nullptr;
  QCheckBox* ckbx_Labels = nullptr;
  QPushButton* btn_Font4 = nullptr;

  QListWidget* lbx_DataLines = nullptr;
  QCheckBox* ckbx_Line = nullptr;
  QFrame* clr_DataLine = nullptr;
  QPushButton* dlg_DataLine = nullptr;
  QSpinBox* spedt_Width = nullptr;
  QCheckBox* ckbx_Marker = nullptr;
  QSpinBox* spedt_Size = nullptr;
  QComboBox* cbx_Shape = nullptr;
  QCheckBox* ckbx_Hollow = nullptr;

  QPushButton* btn_Accept = nullptr;
  QPushButton* btn_Cancel = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

private:
  void BuildControls();
  void WireControls();
  void ShowLineControls();
  void LeaveHelpMode();
  int SelectedAxis() const;
  int SelectedLine() const;
  TGraphFont* FontOfTag(int tag);

  TGraphOptions options_;
  // Set while controls are filled from the working copy, so no handler stores back.
  bool filling_ = false;
  QTimer* hintTimer_ = nullptr;
  QWidget* hintWidget_ = nullptr;
};

// Shows the dialog for `plot`'s listed lines; on Accept applies it (returning the auto-scale
// flag in `autoScale`) and returns true, on Cancel changes nothing and returns false.
bool ShowGraphOptions(TxXYPlot& plot, const std::vector<int>& lines, bool& autoScale);
