#pragma once
// The print preview window of a plot and its settings dialog, built in code from the plot
// library's editor controls. The preview draws the page (paper by the chosen size and
// orientation, a shadow, the plot inside the margins) into its paint box; Print prints on the
// paper chosen here; Settings edits margins, orientation, document name and paper size.
#include <string>

#include "Controls.h"

class QWidget;
class TCanvas;
class TxComponentEditorButton;
class TxComponentEditorComboBox;
class TxComponentEditorEdit;
class TxComponentEditorRadioGroup;
class TxPaintBox;
class TxPlotComponent;

class TxPlotPreviewSettingsForm : public TForm {
public:
  explicit TxPlotPreviewSettingsForm(TComponent* owner = nullptr, QWidget* parent = nullptr);

  TxComponentEditorRadioGroup* PrintOrientationRadioGroup;
  TxComponentEditorEdit* PrintMarginTopEdit;
  TxComponentEditorEdit* PrintMarginLeftEdit;
  TxComponentEditorEdit* PrintMarginRightEdit;
  TxComponentEditorEdit* PrintMarginBottomEdit;
  TxComponentEditorEdit* PrintDocumentNameEdit;
  TxComponentEditorComboBox* PrintPaperSizeComboBox;
  TxComponentEditorButton* OKButton;
  TxComponentEditorButton* CancelButton;
};

class TxPlotPreviewForm : public TForm {
public:
  explicit TxPlotPreviewForm(TComponent* owner = nullptr, QWidget* parent = nullptr);

  QWidget* Panel2;
  TxComponentEditorButton* PrintButton;
  TxComponentEditorButton* SettingsButton;
  TxComponentEditorButton* CloseButton;
  TxPaintBox* Preview;

  TxPlotComponent* Plot = nullptr;
  double PrintMarginLeft = 1, PrintMarginTop = 1, PrintMarginRight = 1, PrintMarginBottom = 1;
  int Orientation = 1;  // the plot's PrintOrientation: 0 portrait, 1 landscape
  std::string DocumentName;
  int PaperSizeIndex = 0;  // 0 Letter, 1 Legal, 2 A3, 3 A4, 4 A5

  // The paper code of a paper size index (any other index: Letter).
  static int PaperCodeOf(int paperSizeIndex);

  // Paint handler of Preview: the page on a button-face ground, toolbar 0 hidden meanwhile,
  // between the plot's OnBeforePrint and OnAfterPrint (the plot as Sender).
  void PreviewPaint(TCanvas& canvas);
  // The page, its shadow and the plot for a paint box of Preview's size.
  void DrawPreviewPage(TCanvas& canvas);
  void PrintButtonClick();
  void CloseButtonClick();
  void SettingsButtonClick();

protected:
  // The panel keeps the top 41 pixels, the paint box the rest.
  void resizeEvent(QResizeEvent* event) override;
};
