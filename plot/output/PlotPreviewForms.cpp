/*
 * Shows a plot as a printed page in a modal form, lets the user change margins, orientation, paper
 * and document name, and starts the print job. ShowPrintPreview copies the plot's settings into
 * the form; settings accepted in the dialog go to the form and back to the plot, and the preview
 * is repainted. Each paint builds the page in a bitmap between the plot's before-print and
 * after-print handlers, with DrawPreviewPage doing the geometry. The paper choice lives in the
 * form and reaches the plot only as a paper code for the length of a job.
 */
#include "PlotPreviewForms.h"

#include <QIcon>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "Application.h"
#include "Bitmap.h"
#include "Canvas.h"
#include "Dialogs.h"
#include "PaperSize.h"
#include "PlotComponent.h"
#include "PlotOutputState.h"
#include "xEditorButtons.h"
#include "xEditorChoices.h"
#include "xEditorEdit.h"

namespace {

// Under the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int PreviewNearestEven(double value) { return static_cast<int>(std::nearbyint(value)); }

QLabel* AddLabel(QWidget* parent, const char* text, int x, int y) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->move(x, y);
  return label;
}

}  // namespace

TxPlotPreviewSettingsForm::TxPlotPreviewSettingsForm(TComponent* owner, QWidget* parent) : TForm(owner, parent) {
  SetCaption("Settings");
  SetClientSize(380, 300);

  PrintOrientationRadioGroup = new TxComponentEditorRadioGroup(this, this);
  PrintOrientationRadioGroup->setObjectName("PrintOrientationRadioGroup");
  PrintOrientationRadioGroup->SetCaption("Orientation");
  // The item order is the stored value: 0 is portrait and 1 is landscape.
  PrintOrientationRadioGroup->SetItems(std::vector<std::string>{"Portrait", "Landscape"});
  PrintOrientationRadioGroup->SetBounds(10, 10, 140, 70);

  auto* margins = new TxComponentEditorGroupBox(this, this);
  margins->setTitle("Margin");
  margins->setGeometry(160, 10, 210, 120);
  // The second argument is the widget the edit sits in, so the margin edits are placed relative to
  // the group box and not to the form.
  auto makeEdit = [&](const char* name, QWidget* in, int x, int y, int w) {
    auto* edit = new TxComponentEditorEdit(this, in);
    edit->setObjectName(name);
    edit->setGeometry(x, y, w, 22);
    return edit;
  };
  // Placed as a cross: top, left, right, bottom.
  PrintMarginTopEdit = makeEdit("PrintMarginTopEdit", margins, 75, 22, 60);
  PrintMarginLeftEdit = makeEdit("PrintMarginLeftEdit", margins, 10, 55, 60);
  PrintMarginRightEdit = makeEdit("PrintMarginRightEdit", margins, 140, 55, 60);
  PrintMarginBottomEdit = makeEdit("PrintMarginBottomEdit", margins, 75, 88, 60);

  AddLabel(this, "Document Name", 10, 145);
  PrintDocumentNameEdit = makeEdit("PrintDocumentNameEdit", this, 10, 165, 360);

  AddLabel(this, "Paper Size", 10, 200);
  PrintPaperSizeComboBox = new TxComponentEditorComboBox(this, this);
  PrintPaperSizeComboBox->setObjectName("PrintPaperSizeComboBox");
  // The order must match the cases in PaperCodeOf, because only the index is kept.
  for (const char* paper : {"Letter", "Legal", "A3", "A4", "A5"}) PrintPaperSizeComboBox->AddItem(paper);
  PrintPaperSizeComboBox->setGeometry(10, 220, 150, 24);

  OKButton = new TxComponentEditorButton(this, this);
  OKButton->SetCaption("OK");
  OKButton->setGeometry(200, 262, 80, 28);
  // Ends ShowModal with mrOk; the caller reads the edits only then, so nothing is stored from
  // here.
  OKButton->OnClick = [this](TxComponentEditorButton*) { SetModalResult(mrOk); };
  CancelButton = new TxComponentEditorButton(this, this);
  CancelButton->SetCaption("Cancel");
  CancelButton->setGeometry(290, 262, 80, 28);
  CancelButton->OnClick = [this](TxComponentEditorButton*) { SetModalResult(mrCancel); };
}

TxPlotPreviewForm::TxPlotPreviewForm(TComponent* owner, QWidget* parent) : TForm(owner, parent) {
  SetCaption("Kelvra Plot Preview");
  resize(836, 563);
  setMinimumSize(500, 300);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  // The bar's height of 41 is repeated in the Preview geometry and in resizeEvent, and the three
  // have to agree.
  Panel2->setGeometry(0, 0, width(), 41);
  PrintButton = new TxComponentEditorButton(this, Panel2);
  PrintButton->setObjectName("PrintButton");
  PrintButton->setToolTip("Print");
  PrintButton->setIcon(QIcon::fromTheme("document-print", style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
  PrintButton->setGeometry(6, 6, 28, 28);
  PrintButton->OnClick = [this](TxComponentEditorButton*) { Guarded([this] { PrintButtonClick(); }); };
  SettingsButton = new TxComponentEditorButton(this, Panel2);
  SettingsButton->setObjectName("SettingsButton");
  SettingsButton->SetCaption("Settings");
  SettingsButton->setGeometry(42, 6, 80, 28);
  SettingsButton->OnClick = [this](TxComponentEditorButton*) { Guarded([this] { SettingsButtonClick(); }); };
  CloseButton = new TxComponentEditorButton(this, Panel2);
  CloseButton->setObjectName("CloseButton");
  CloseButton->SetCaption("Close");
  CloseButton->setGeometry(130, 6, 80, 28);
  CloseButton->OnClick = [this](TxComponentEditorButton*) { CloseButtonClick(); };

  Preview = new TxPaintBox(this, this);
  Preview->setObjectName("Preview");
  Preview->setGeometry(0, 41, width(), height() - 41);
  Preview->OnPaint = [this](TxPaintBox*, TCanvas& canvas) { PreviewPaint(canvas); };
}

void TxPlotPreviewForm::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  Panel2->setGeometry(0, 0, width(), 41);
  // Keeps the height from going negative when the form is lower than the button bar.
  Preview->setGeometry(0, 41, width(), std::max(height() - 41, 0));
}

// Turns the combo box index into the code used both for the sheet's size and for the print job.
// Index 0 and values out of range, such as -1, fall to Letter.
int TxPlotPreviewForm::PaperCodeOf(int paperSizeIndex) {
  switch (paperSizeIndex) {
    case 1: return 5;    // Legal
    case 2: return 8;    // A3
    case 3: return 9;    // A4
    case 4: return 11;   // A5
    default: return 1;   // Letter
  }
}

void TxPlotPreviewForm::PreviewPaint(TCanvas& canvas) {
  if (!Plot) return;
  // The page is composed off screen and copied in one step, so a drawing that fails halfway leaves
  // no partial page on the visible canvas.
  TBitmap bitmap(Preview->width(), Preview->height());
  TCanvas& sheet = bitmap.Canvas();
  sheet.Pen.Color = clBlack;
  sheet.Pen.Style = psSolid;
  sheet.Pen.Width = 1;
  sheet.Brush.Style = bsSolid;
  sheet.Brush.Color = clBtnFace;
  sheet.FillRect(TRect{0, 0, Preview->width(), Preview->height()});
  // Only toolbar 0 is hidden, and given back its own state.
  const bool hasToolBar = Plot->ToolBarCount() > 0;
  const bool toolBarVisible = hasToolBar && Plot->ToolBar(0)->Visible();
  if (hasToolBar) Plot->ToolBar(0)->SetVisible(false);
  struct Restore {
    TxPlotComponent& plot;
    bool hasToolBar, visible;
    ~Restore() {
      // The count is tested again because the print handlers run in between and may have removed
      // the toolbar.
      if (hasToolBar && plot.ToolBarCount() > 0) plot.ToolBar(0)->SetVisible(visible);
    }
  } restore{*Plot, hasToolBar, toolBarVisible};
  // The program's handlers find their plot through the Sender, as when printing.
  if (Plot->OnBeforePrint) Plot->OnBeforePrint(Plot);
  // OnAfterPrint follows OnBeforePrint also when drawing the page fails.
  struct AfterOnFailure {
    TxPlotComponent& plot;
    // Stays true while the page is being drawn, so unwinding runs the handler from the destructor.
    // Exceptions are swallowed there, as a second one during unwinding would end the program. If
    // OnBeforePrint itself throws, this object does not exist yet and OnAfterPrint is not called.
    bool pending = true;
    ~AfterOnFailure() {
      if (!pending || !plot.OnAfterPrint) return;
      try {
        plot.OnAfterPrint(&plot);
      } catch (...) {
      }
    }
  } after{*Plot};
  DrawPreviewPage(sheet);
  canvas.Draw(0, 0, bitmap);
  // Cleared before the handler is called, so a handler that throws is not run a second time by the
  // destructor.
  after.pending = false;
  if (Plot->OnAfterPrint) Plot->OnAfterPrint(Plot);
}

void TxPlotPreviewForm::DrawPreviewPage(TCanvas& canvas) {
  if (!Plot) return;
  double w = 0, h = 0;
  PaperSize(PaperCodeOf(PaperSizeIndex), w, h);
  if (Orientation == poLandscape) std::swap(w, h);
  const int boxWidth = Preview->width(), boxHeight = Preview->height();
  // Leaves 20 pixels in each direction for the gap around the sheet and its shadow.
  const int aw = boxWidth - 20, ah = boxHeight - 20;
  int pw = 0, ph = 0;
  // The tighter direction sets the scale. In a box of 836 by 522 an 8.5 by 11 sheet has 502 / 11,
  // about 45.6, against 816 / 8.5 = 96, so the height is 502 and the width 388.
  if (static_cast<double>(ah) / h > static_cast<double>(aw) / w) {
    pw = aw;
    ph = PreviewNearestEven(aw / w * h);
  } else {
    ph = ah;
    pw = PreviewNearestEven(ah / h * w);
  }
  // Pixels per paper unit, rounded to a whole number: 388 / 8.5 gives 46. Left and right margins
  // of 0.5 each then take 46 pixels and leave 342 printable.
  const int g = PreviewNearestEven(pw / w);
  const int printableWidth = pw - PreviewNearestEven((Plot->PrintMarginLeft + Plot->PrintMarginRight) * g);
  const int printableHeight = ph - PreviewNearestEven((Plot->PrintMarginTop + Plot->PrintMarginBottom) * g);

  const int cx = boxWidth / 2, cy = boxHeight / 2;
  // The sheet sits 5 pixels up and left of centre to make room for the shadow. For the 388 by 502
  // sheet the corners are (219, 5) and (607, 507).
  const TRect page{cx - pw / 2 - 5, cy - ph / 2 - 5, cx + pw / 2 - 5, cy + ph / 2 - 5};
  canvas.Pen.Color = clBlack;
  canvas.Pen.Style = psSolid;
  canvas.Brush.Style = bsSolid;
  canvas.Brush.Color = clBlack;
  // The shadow, 7 pixels down and right, is drawn first so that the white sheet covers all but its
  // edge.
  canvas.Rectangle(page.Left + 7, page.Top + 7, page.Right + 7, page.Bottom + 7);
  canvas.Brush.Color = clWhite;
  canvas.Rectangle(page);

  // This records the plot anew, so the toolbar hidden by PreviewPaint must still be hidden here.
  TPicture* picture = Plot->PlotPicture();
  TGraphic* graphic = picture ? picture->Graphic() : nullptr;
  // A plot of no size (or a page with no room) has nothing to show.
  if (!graphic || picture->Width() <= 0 || picture->Height() <= 0 || printableWidth <= 0 || printableHeight <= 0)
    return;
  const double rw = static_cast<double>(printableWidth) / picture->Width();
  const double rh = static_cast<double>(printableHeight) / picture->Height();
  // The picture is drawn at the fitted size: our metafile plays its records scaled from its
  // own frame into the rectangle, so the frame itself stays as recorded.
  int drawWidth = printableWidth, drawHeight = printableHeight;
  // The smaller ratio wins, which keeps the proportions and fits the whole picture. An 800 by 400
  // picture in a 342 by 456 area has ratios 0.4275 and 1.14, so it is drawn 342 by 171.
  if (rw >= rh) drawWidth = PreviewNearestEven(picture->Width() * rh);
  else drawHeight = PreviewNearestEven(picture->Height() * rw);
  // The picture starts at the top left margin corner; space left over stays at the right or the
  // bottom.
  const int x = page.Left + PreviewNearestEven(g * Plot->PrintMarginLeft);
  const int y = page.Top + PreviewNearestEven(g * Plot->PrintMarginTop);
  graphic->Draw(canvas, TRect{x, y, x + drawWidth, y + drawHeight});
}

void TxPlotPreviewForm::PrintButtonClick() {
  if (!Plot) return;
  TxPlotOutputState& state = Plot->OutputState();
  // The job prints on the paper shown here.
  state.PaperCode = PaperCodeOf(PaperSizeIndex);
  struct Forget {
    TxPlotOutputState& state;
    // Runs also when PrintPlot throws, so a later print outside the preview does not inherit this
    // paper.
    ~Forget() { state.PaperCode.reset(); }
  } forget{state};
  Plot->PrintPlot();
  Preview->update();
}

void TxPlotPreviewForm::CloseButtonClick() { SetModalResult(mrOk); }

void TxPlotPreviewForm::SettingsButtonClick() {
  TxPlotPreviewSettingsForm settings;
  settings.PrintMarginLeftEdit->SetFloatSilently(PrintMarginLeft);
  settings.PrintMarginTopEdit->SetFloatSilently(PrintMarginTop);
  settings.PrintMarginRightEdit->SetFloatSilently(PrintMarginRight);
  settings.PrintMarginBottomEdit->SetFloatSilently(PrintMarginBottom);
  settings.PrintOrientationRadioGroup->SetItemIndexSilently(Orientation);
  settings.PrintDocumentNameEdit->SetStringSilently(DocumentName);
  settings.PrintPaperSizeComboBox->SetItemIndexSilently(PaperSizeIndex);
  if (Plot) Plot->MasterManager().TranslateForm(settings);
  // Any other result leaves both the form and the plot as they were.
  if (settings.ShowModal() != mrOk) return;
  PrintMarginLeft = settings.PrintMarginLeftEdit->AsFloat();
  PrintMarginTop = settings.PrintMarginTopEdit->AsFloat();
  PrintMarginRight = settings.PrintMarginRightEdit->AsFloat();
  PrintMarginBottom = settings.PrintMarginBottomEdit->AsFloat();
  // No selection counts as landscape here, as does any index other than 0.
  Orientation = settings.PrintOrientationRadioGroup->ItemIndex() == 0 ? 0 : 1;
  DocumentName = settings.PrintDocumentNameEdit->AsString();
  // An index of -1, nothing selected, becomes 0, which is Letter.
  PaperSizeIndex = std::max(settings.PrintPaperSizeComboBox->ItemIndex(), 0);
  if (Plot) {
    // DrawPreviewPage reads the margins from the plot but orientation and paper from the form, so
    // without this copy the repaint would show the old margins.
    Plot->PrintMarginLeft = PrintMarginLeft;
    Plot->PrintMarginTop = PrintMarginTop;
    Plot->PrintMarginRight = PrintMarginRight;
    Plot->PrintMarginBottom = PrintMarginBottom;
    Plot->PrintOrientation = Orientation;
    Plot->PrintDocumentName = DocumentName;
  }
  SetCaption(DocumentName + " (Preview)");
  Preview->update();
}

void TxPlotComponent::ShowPrintPreview() {
  TxPlotPreviewForm form;
  // A plain pointer is enough, since ShowModal returns before the form goes out of scope. The
  // paper index is not taken from the plot, so a paper choice lasts as long as this form. Nothing
  // is copied back afterwards, because accepted settings have already been written to the plot.
  form.Plot = this;
  form.PrintMarginLeft = PrintMarginLeft;
  form.PrintMarginRight = PrintMarginRight;
  form.PrintMarginTop = PrintMarginTop;
  form.PrintMarginBottom = PrintMarginBottom;
  form.Orientation = PrintOrientation;
  form.DocumentName = PrintDocumentName;
  form.SetCaption(PrintDocumentName + " (Preview)");
  form.CenterOnScreen();
  MasterManager().TranslateForm(form);
  form.ShowModal();
}
