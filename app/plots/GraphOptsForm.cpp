/*
 * Runs a modal dialog that edits a working copy of a plot's looks and puts it into the plot on OK.
 * ShowGraphOptions loads the copy, FormShow fills the controls from it, and the signals connected
 * in WireControls carry each user change back into options_. While code fills controls, filling_
 * is set so that their signals do not write to the copy. Separately, an application-wide event
 * filter turns the caption's help button into a help mode, kept in the screen cursor, in which
 * resting on a control shows its hint.
 */
#include "GraphOptsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolTip>
#include <QButtonGroup>
#include <QVBoxLayout>
#include <QCursor>

#include "Application.h"
#include "Dialogs.h"
#include "Format.h"
#include "PlotComponent.h"
#include "QtGraphics.h"
#include "ResString.h"
#include "Screen.h"
#include "LxTranslator.h"
#include "TranslationHook.h"

namespace {

constexpr TResStringRec kOptionsCaption{71351, "%s Options"};

void SetSwatch(QFrame* swatch, TColor color) {
  QPalette palette = swatch->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  swatch->setPalette(palette);
}

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The controls are built before they are wired and before the translator is run on the form. They
// get their values only when OnShow runs FormShow, so the options can be loaded between
// construction and showing.
Tfrm_GraphOpts::Tfrm_GraphOpts(TComponent* owner, QWidget* parent) : TForm(owner, parent) {
  SetName("frm_GraphOpts");
  SetCaption("Graph Options");
  SetBorderStyle(bsDialog);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowContextHelpButtonHint);
  // The hint times stay in force after the form is gone.
  if (Application) {
    Application->HintPause = 1000;
    Application->HintHidePause = 10000;
  }
  BuildControls();
  WireControls();
  hintTimer_ = new QTimer(this);
  hintTimer_->setSingleShot(true);
  QObject::connect(hintTimer_, &QTimer::timeout, this, [this] {
    Guarded([this] {
      // The conditions are tested when the pause ends, not on entry: the pointer must still be on
      // the control and help mode must be on. HintAllowed comes last because a yes from it ends
      // help mode; asked earlier, it could use the mode up without a hint being shown.
      if (!hintWidget_ || !hintWidget_->underMouse() || !HintAllowed()) return;
      QToolTip::showText(QCursor::pos(), hintWidget_->toolTip(), hintWidget_, {},
                         Application ? Application->HintHidePause : 10000);
    });
  });
  // The application-wide filter sees the caption's help button and the hints of the controls.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  OnShow = [this] { FormShow(); };
  // The form's translator for dictionary "Dictionary1" (captions, hints and list items of every control);
  // it opens only when a dictionary exists, so as shipped no text changes.
  AddFormTranslator(*this, "Dictionary1", {{"", "Hint"}, {"", "Caption"}, {"", "Items"}});
  TranslateForm(*this, "Dictionary1");
}

// Help mode is left here too, for a form destroyed without having been closed; the cursor is
// shared by the whole application and would otherwise stay a help cursor.
Tfrm_GraphOpts::~Tfrm_GraphOpts() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  LeaveHelpMode();
}

void Tfrm_GraphOpts::WireControls() {
  // Wraps a handler so that it accepts whatever arguments the signal has, runs inside Guarded and
  // is skipped while filling_ is set. The flag matters for list rows and spin boxes, whose signals
  // also fire when code changes them: without it, a spin box that limits a shown value to its
  // range would write the limited value back into the record.
  auto on = [this](auto* sender, auto signal, auto handler) {
    QObject::connect(sender, signal, this, [this, handler](auto&&...) {
      if (!filling_) Guarded([this, handler] { handler(); });
    });
  };
  on(dlg_Background, &QPushButton::clicked, [this] { dlg_BackgroundClick(); });
  on(dlg_Gridlines, &QPushButton::clicked, [this] { dlg_GridlinesClick(); });
  on(dlg_DataLine, &QPushButton::clicked, [this] { dlg_DataLineClick(); });
  on(ckbx_Gridlines, &QCheckBox::clicked, [this] { options_.GridVisible = ckbx_Gridlines->isChecked(); });
  on(rbtn_Portrait, &QRadioButton::clicked, [this] { options_.PlotOrientation = 0; });
  on(rbtn_Landscape, &QRadioButton::clicked, [this] { options_.PlotOrientation = 1; });
  on(lbx_Axes, &QListWidget::currentRowChanged, [this] { lbx_AxesClick(); });
  on(btn_AxisFont, &QPushButton::clicked, [this] { btn_AxisFontClick(); });
  on(edt_Min, &QLineEdit::editingFinished, [this] { edt_LimitExit(1); });
  on(edt_Max, &QLineEdit::editingFinished, [this] { edt_LimitExit(2); });
  on(rbtn_Linear, &QRadioButton::clicked, [this] { rbtn_ScaleClick(1); });
  on(rbtn_Log10, &QRadioButton::clicked, [this] { rbtn_ScaleClick(2); });
  on(ckbx_Autoscale, &QCheckBox::clicked, [this] { options_.AutoScale = ckbx_Autoscale->isChecked(); });
  on(ckbx_Title, &QCheckBox::clicked, [this] { options_.TitleVisible = ckbx_Title->isChecked(); });
  on(ckbx_Subtitle, &QCheckBox::clicked, [this] { options_.SubtitleVisible = ckbx_Subtitle->isChecked(); });
  on(ckbx_Legend, &QCheckBox::clicked, [this] { options_.LegendVisible = ckbx_Legend->isChecked(); });
  on(ckbx_Labels, &QCheckBox::clicked, [this] { options_.OtherLabelsVisible = ckbx_Labels->isChecked(); });
  on(edt_Title, &QLineEdit::editingFinished, [this] { options_.TitleCaption = edt_Title->text().toStdString(); });
  on(edt_Subtitle, &QLineEdit::editingFinished,
     [this] { options_.SubtitleCaption = edt_Subtitle->text().toStdString(); });
  on(btn_Font1, &QPushButton::clicked, [this] { btn_FontClick(1); });
  on(btn_Font2, &QPushButton::clicked, [this] { btn_FontClick(2); });
  on(btn_Font3, &QPushButton::clicked, [this] { btn_FontClick(3); });
  on(btn_Font4, &QPushButton::clicked, [this] { btn_FontClick(4); });
  on(lbx_DataLines, &QListWidget::currentRowChanged, [this] { lbx_DataLinesClick(); });
  on(ckbx_Line, &QCheckBox::clicked, [this] { ckbx_LineMarkerClick(1); });
  on(ckbx_Marker, &QCheckBox::clicked, [this] { ckbx_LineMarkerClick(2); });
  on(ckbx_Hollow, &QCheckBox::clicked, [this] { ckbx_LineMarkerClick(3); });
  on(spedt_Width, &QSpinBox::valueChanged, [this] {
    if (const int line = SelectedLine(); line >= 0)
      options_.LineRecs[static_cast<std::size_t>(line)].LineWidth = static_cast<std::uint8_t>(spedt_Width->value());
  });
  on(spedt_Size, &QSpinBox::valueChanged, [this] {
    if (const int line = SelectedLine(); line >= 0)
      options_.LineRecs[static_cast<std::size_t>(line)].MarkersSize = static_cast<std::uint8_t>(spedt_Size->value());
  });
  on(cbx_Shape, &QComboBox::activated, [this] {
    if (const int line = SelectedLine(); line >= 0 && cbx_Shape->currentIndex() >= 0)
      options_.LineRecs[static_cast<std::size_t>(line)].MarkersStyle =
          static_cast<std::uint8_t>(cbx_Shape->currentIndex());
  });
  QObject::connect(btn_Accept, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  QObject::connect(btn_Cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// Row n stands for Axes[n], as FormShow adds one row per record. The result is -1 when no row is
// selected or the row has no record, and callers must test for it before indexing.
int Tfrm_GraphOpts::SelectedAxis() const {
  const int row = lbx_Axes->currentRow();
  return row >= 0 && row < static_cast<int>(options_.Axes.size()) ? row : -1;
}

int Tfrm_GraphOpts::SelectedLine() const {
  const int row = lbx_DataLines->currentRow();
  return row >= 0 && row < static_cast<int>(options_.LineRecs.size()) ? row : -1;
}

void Tfrm_GraphOpts::FormShow() {
  // Clearing the lists and selecting row 0 emits currentRowChanged, which has to be held back
  // until all controls are filled.
  filling_ = true;
  SetSwatch(clr_Background, options_.PlotBackColor);
  SetSwatch(clr_Gridlines, options_.GridColor);
  (options_.PlotOrientation == 1 ? rbtn_Landscape : rbtn_Portrait)->setChecked(true);
  ckbx_Gridlines->setChecked(options_.GridVisible);
  ckbx_Title->setChecked(options_.TitleVisible);
  edt_Title->setText(ToQString(options_.TitleCaption));
  ckbx_Subtitle->setChecked(options_.SubtitleVisible);
  edt_Subtitle->setText(ToQString(options_.SubtitleCaption));
  ckbx_Legend->setChecked(options_.LegendVisible);
  ckbx_Labels->setChecked(options_.OtherLabelsVisible);
  ckbx_Labels->setEnabled(options_.HasOtherLabels);
  btn_Font4->setEnabled(options_.HasOtherLabels);
  lbx_Axes->clear();
  for (const AxisRec& axis : options_.Axes) lbx_Axes->addItem(ToQString(axis.Name));
  if (lbx_Axes->count() > 0) lbx_Axes->setCurrentRow(0);
  ckbx_Autoscale->setChecked(options_.AutoScale);
  lbx_DataLines->clear();
  for (const LineRec& line : options_.LineRecs) lbx_DataLines->addItem(ToQString(line.Name));
  if (lbx_DataLines->count() > 0) lbx_DataLines->setCurrentRow(0);
  filling_ = false;
  // The row signals were held back above, so both detail areas are filled by hand. With empty
  // lists these calls disable the controls instead.
  lbx_AxesClick();
  lbx_DataLinesClick();
}

void Tfrm_GraphOpts::lbx_AxesClick() {
  const int axis = SelectedAxis();
  const bool any = axis >= 0;
  for (QWidget* w : std::initializer_list<QWidget*>{edt_Min, edt_Max, rbtn_Linear, rbtn_Log10, btn_AxisFont})
    w->setEnabled(any);
  if (!any) return;
  const AxisRec& rec = options_.Axes[static_cast<std::size_t>(axis)];
  filling_ = true;
  edt_Min->setText(ToQString(TGraphOptions::LimitText(rec.Min)));
  edt_Max->setText(ToQString(TGraphOptions::LimitText(rec.Max)));
  (rec.ScaleType == 1 ? rbtn_Log10 : rbtn_Linear)->setChecked(true);
  filling_ = false;
}

void Tfrm_GraphOpts::lbx_DataLinesClick() { ShowLineControls(); }

void Tfrm_GraphOpts::ShowLineControls() {
  const int line = SelectedLine();
  const bool any = line >= 0;
  for (QWidget* w : std::initializer_list<QWidget*>{ckbx_Line, dlg_DataLine, spedt_Width, ckbx_Marker, spedt_Size,
                                                     cbx_Shape, ckbx_Hollow})
    w->setEnabled(any);
  if (!any) return;
  const LineRec& rec = options_.LineRecs[static_cast<std::size_t>(line)];
  filling_ = true;
  ckbx_Marker->setChecked(rec.MarkersVisible);
  spedt_Size->setValue(rec.MarkersSize);
  // The style number is the item index. A number past the end of the list shows as no choice and
  // stays in the record until the user picks a shape.
  cbx_Shape->setCurrentIndex(rec.MarkersStyle < cbx_Shape->count() ? rec.MarkersStyle : -1);
  ckbx_Hollow->setChecked(rec.MarkersHollow);
  ckbx_Line->setChecked(rec.LineVisible);
  SetSwatch(clr_DataLine, rec.Color);
  spedt_Width->setValue(rec.LineWidth);
  filling_ = false;
}

// Tag 1 is the minimum, any other the maximum. The edit then shows the accepted value, which can
// differ from the typed one: with maximum 10 on a linear axis, a typed minimum of 12 is stored and
// shown as 9.
void Tfrm_GraphOpts::edt_LimitExit(int tag) {
  const int axis = SelectedAxis();
  if (axis < 0) return;
  QLineEdit* edit = tag == 1 ? edt_Min : edt_Max;
  const double v = tag == 1 ? options_.SetAxisMinText(axis, edit->text().toStdString())
                            : options_.SetAxisMaxText(axis, edit->text().toStdString());
  edit->setText(ToQString(TGraphOptions::LimitText(v)));
}

void Tfrm_GraphOpts::rbtn_ScaleClick(int tag) {
  const int axis = SelectedAxis();
  if (axis < 0) return;
  options_.SetAxisScale(axis, tag == 2 ? 1 : 0);
  // Switching to log10 can move both limits, so the edits are filled again from the record: 0 to
  // 100 becomes 1 to 100.
  lbx_AxesClick();
}

void Tfrm_GraphOpts::dlg_BackgroundClick() {
  TColorDialog dialog(this);
  dialog.Color = options_.PlotBackColor;
  if (!dialog.Execute()) return;
  std::string message;
  if (!options_.SetBackgroundColor(dialog.Color, message)) {
    MessageDlg(message, mtError, {mbOK});
    return;
  }
  SetSwatch(clr_Background, options_.PlotBackColor);
}

void Tfrm_GraphOpts::dlg_DataLineClick() {
  const int line = SelectedLine();
  if (line < 0) return;
  TColorDialog dialog(this);
  dialog.Color = options_.LineRecs[static_cast<std::size_t>(line)].Color;
  if (!dialog.Execute()) return;
  std::string message;
  if (!options_.SetLineColor(line, dialog.Color, message)) {
    MessageDlg(message, mtError, {mbOK});
    return;
  }
  SetSwatch(clr_DataLine, dialog.Color);
}

void Tfrm_GraphOpts::dlg_GridlinesClick() {
  TColorDialog dialog(this);
  dialog.Color = options_.GridColor;
  if (!dialog.Execute()) return;
  // Unlike the background and line colours, the grid colour is taken without comparing it to the
  // others.
  options_.GridColor = dialog.Color;
  SetSwatch(clr_Gridlines, options_.GridColor);
}

// Maps a font button's tag to its field in options_. The pointer leads into the form's own copy,
// so a font chosen through it reaches the plot only on OK.
TGraphFont* Tfrm_GraphOpts::FontOfTag(int tag) {
  switch (tag) {
    case 1: return &options_.TitleLabelFont;
    case 2: return &options_.SubtitleLabelFont;
    case 3: return &options_.LegendFont;
    case 4: return &options_.OtherLabelsFont;
    default: return nullptr;
  }
}

void Tfrm_GraphOpts::btn_FontClick(int tag) {
  TGraphFont* font = FontOfTag(tag);
  if (!font) return;
  TFontDialog dialog(this);
  dialog.Font = font->Font;
  if (dialog.Execute()) font->Font = dialog.Font;
}

void Tfrm_GraphOpts::btn_AxisFontClick() {
  const int axis = SelectedAxis();
  if (axis < 0) return;
  TFontDialog dialog(this);
  // The reference points into the Axes vector while the font dialog runs, so the vector must not
  // be resized or reloaded until Execute returns.
  TGraphFont& font = options_.Axes[static_cast<std::size_t>(axis)].Font;
  dialog.Font = font.Font;
  if (dialog.Execute()) font.Font = dialog.Font;
}

void Tfrm_GraphOpts::ckbx_LineMarkerClick(int tag) {
  const int line = SelectedLine();
  if (line < 0) return;
  switch (tag) {
    case 1: options_.SetLineVisible(line, ckbx_Line->isChecked()); break;
    case 2: options_.SetMarkersVisible(line, ckbx_Marker->isChecked()); break;
    case 3: options_.LineRecs[static_cast<std::size_t>(line)].MarkersHollow = ckbx_Hollow->isChecked(); break;
    default: break;
  }
  // The rule may have checked the line again.
  filling_ = true;
  // With the line off and the markers on, clearing the marker box turns the line back on, and the
  // line box has to show it. Clearing the line box while the markers are off is undone the same
  // way.
  ckbx_Line->setChecked(options_.LineRecs[static_cast<std::size_t>(line)].LineVisible);
  filling_ = false;
}

// The methods below read help mode from the screen cursor alone: crHelp means it is on. Code
// elsewhere that sets another cursor in the meantime therefore ends the mode.
void Tfrm_GraphOpts::CaptionHelpPressed() { Screen->SetCursor(crHelp); }

// A yes also ends the mode, so one press of the help button gives one hint.
bool Tfrm_GraphOpts::HintAllowed() {
  if (Screen->Cursor() != crHelp) return false;
  Screen->SetCursor(crDefault);
  return true;
}

// Resets the help cursor alone, so a cursor set for another reason survives and repeated calls
// while closing do no more.
void Tfrm_GraphOpts::LeaveHelpMode() {
  if (Screen->Cursor() == crHelp) Screen->SetCursor(crDefault);
}

// Receives the events of the whole application, so it returns false for what does not concern this
// form; true keeps an event from reaching its target.
bool Tfrm_GraphOpts::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::EnterWhatsThisMode) {
    // The caption's help button: the help cursor instead of the framework's own mode.
    if (watched != QCoreApplication::instance() || !isVisible() || !isActiveWindow()) return false;
    CaptionHelpPressed();
    return true;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget == this || widget->window() != this) return false;
  switch (event->type()) {
    case QEvent::ToolTip:
      // Hints show through the help mode only, after the application's hint pause.
      return true;
    case QEvent::Enter:
      if (!widget->toolTip().isEmpty()) {
        hintWidget_ = widget;
        // Starting a running timer begins the pause anew, so each control gets its full pause. The
        // pause runs with help mode off too; the mode is tested when it ends.
        hintTimer_->start(Application ? Application->HintPause : 1000);
      }
      return false;
    case QEvent::Leave:
      // A leave event from an earlier control is ignored, so it cannot cancel the hint waiting for
      // the current one.
      if (widget == hintWidget_) {
        hintTimer_->stop();
        hintWidget_ = nullptr;
      }
      return false;
    default:
      return false;
  }
}

void Tfrm_GraphOpts::closeEvent(QCloseEvent* event) {
  LeaveHelpMode();
  TForm::closeEvent(event);
}

void Tfrm_GraphOpts::done(int result) {
  // The help cursor does not outlive the dialog.
  LeaveHelpMode();
  TForm::done(result);
}

// Returns true only for OK. With any other result the plot and autoScale keep their values,
// because the edits went into the form's own copy.
bool ShowGraphOptions(TxXYPlot& plot, const std::vector<int>& lines, bool& autoScale) {
  // Over the plot's own window, which outlives the dialog: the window active at the moment may
  // be one closing on its own (a report preview deleted once closed), taking the dialog with it.
  Tfrm_GraphOpts form(nullptr, plot.window());
  form.SetCaption(Format(LoadResString(kOptionsCaption), {plot.PrintDocumentName}));
  form.Options().LoadFromPlot(plot, lines, autoScale);
  if (form.ShowModal() != mrOk) return false;
  form.Options().ApplyToPlot(plot, lines, autoScale);
  return true;
}
