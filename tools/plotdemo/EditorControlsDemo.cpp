/*
 * Builds one form with the editor controls in fixed positions and either runs it for the user or
 * saves a picture of it. The constructor creates the controls, gives them their starting values
 * and connects them to each other and to the buttons. Changes meet in ChangeHook, which counts
 * them, shows the count and enables Apply; clicking Apply disables it again until the next change.
 * The screenshot path uses the same form but does not enter the event loop.
 */
#include "EditorControlsDemo.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "xEditorButtons.h"
#include "xEditorChoices.h"
#include "xEditorEdit.h"
#include "xEditorForm.h"
#include "xEditorListBox.h"
#include "xValueConverter.h"

namespace {

// The demo form: its ChangeHook counts the user's changes and enables Apply.
class TEditorControlsForm : public TxCustomEditorForm {
public:
  TEditorControlsForm();
  void ChangeHook() override;

private:
  QLabel* status_;
  TxComponentEditorButton* apply_;
  int changes_ = 0;
};

// The parent owns the label. There is no layout on this form, so the label has to be fitted to its
// text here.
QLabel* Label(QWidget* parent, const char* text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

TEditorControlsForm::TEditorControlsForm() {
  SetCaption("Editor controls");
  SetClientSize(640, 430);

  // Left column: edits with an up-down and the value converter, check boxes, radio group.
  auto* edits = new TxComponentEditorGroupBox(this, this);
  edits->setTitle("Edits");
  edits->setGeometry(8, 8, 300, 110);
  Label(edits, "Hours (0..23)", 10, 28);
  auto* hours = new TxComponentEditorEdit(this, edits);
  hours->setGeometry(110, 24, 60, 21);
  // ChangeHook uses status_ and apply_, which are assigned near the end of this constructor.
  // Starting values therefore go in through the silent setters, so that no change is reported
  // before both exist.
  hours->SetIntegerSilently(12);
  auto* upDown = new TxUpDown(this, edits);
  upDown->Min = 0;
  upDown->Max = 23;
  upDown->SetAssociate(hours);
  Label(edits, "Date-time value", 10, 58);
  auto* value = new TxComponentEditorEdit(this, edits);
  value->setGeometry(110, 54, 150, 21);
  value->SetFloatSilently(46000.75);
  auto* converter = new TxComponentEditorValueConverterPicker(this, edits);
  converter->move(262, 54);
  converter->SetAssociate(value);
  auto* disabled = new TxComponentEditorEdit(this, edits);
  disabled->setGeometry(110, 82, 150, 21);
  disabled->DisableAndClear();
  Label(edits, "Disabled", 10, 86);

  auto* grid = new TxComponentEditorCheckBox(this, this);
  grid->SetCaption("Show grid lines");
  grid->SetCheckedSilently(true);
  grid->move(12, 128);
  auto* legend = new TxComponentEditorCheckBox(this, this);
  legend->SetCaption("Legend on the left");
  legend->SetAlignment(taLeftJustify);
  legend->move(160, 128);

  auto* style = new TxComponentEditorRadioGroup(this, this);
  style->SetCaption("Trace style");
  style->SetItems(std::vector<std::string>{"Line", "Points", "Steps", "Bars", "Area"});
  style->SetColumns(2);
  style->SetBounds(8, 154, 300, 90);
  style->SetItemIndexSilently(0);

  Label(this, "Marker", 12, 258);
  auto* combo = new TxComponentEditorComboBox(this, this);
  for (const char* s : {"None", "Circle", "Square", "Triangle", "Cross"}) combo->AddItem(s);
  combo->setGeometry(80, 254, 130, 22);
  // Indexes count from 0, so this selects Circle; the items have to be added first.
  combo->SetItemIndexSilently(1);

  Label(this, "Colour", 12, 290);
  auto* colour = new TxComponentEditorColorPicker(this, this);
  colour->move(80, 286);
  auto* font = new TxComponentEditorFontPicker(this, this);
  font->move(140, 284);
  auto* open = new TxComponentEditorOpenPicker(this, this);
  open->Filter = "Properties (*.txt)|*.txt|All files (*.*)|*.*";
  open->move(8, 318);
  auto* save = new TxComponentEditorSavePicker(this, this);
  save->Filter = "Bitmap (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|JPEG File (*.jpg)|*.jpg|PNG (*.png)|*.png";
  save->FileName = "Untitled";
  save->move(90, 318);

  // Right column: a page control with the list box and the paint box.
  auto* pages = new TxComponentEditorPageControl(this, this);
  pages->setGeometry(320, 8, 312, 300);
  // The pages start without a parent and are placed by addTab, after which they serve as the
  // containers of the controls below.
  auto* channels = new QWidget;
  auto* preview = new QWidget;
  pages->addTab(channels, "Channels");
  pages->addTab(preview, "Preview");

  auto* list = new TxComponentEditorListBox(this, channels);
  list->setGeometry(8, 8, 290, 200);
  const TColor colours[] = {clRed, clBlue, clGreen, clFuchsia, clOlive, clTeal};
  const char* names[] = {"Shear stress", "Normal stress", "Torque", "Lid position", "Temperature", "Comment"};
  for (const char* n : names) list->AddItem(n);
  // The colours are captured by value because the array is a local and the callback runs after the
  // constructor has returned. Rows 0 to 4 get a colour box and the sixth, Comment, gets none; the
  // remainder keeps any further row inside the array.
  list->OnGetData = [colours](int index, bool& drawColorBox, TColor& color, std::string&) {
    drawColorBox = index < 5;
    color = colours[index % 6];
  };
  list->SetItemIndex(1);
  auto* remove = new TxComponentEditorButton(this, channels);
  remove->SetCaption("Remove");
  remove->setGeometry(8, 216, 75, 25);
  // ChangeHook is called directly here, so a click counts as a change even when no channel was
  // selected.
  remove->OnClick = [this, list](TxComponentEditorButton*) {
    list->DeleteSelected();
    ChangeHook();
  };
  Label(channels, "Drag a channel to reorder it.", 92, 221);

  auto* paint = new TxPaintBox(this, preview);
  paint->setGeometry(8, 8, 290, 250);
  paint->SetDesigning(true);
  paint->OnPaint = [](TxPaintBox* box, TCanvas& canvas) {
    canvas.Brush = TBrush{clWhite, bsSolid};
    // One pixel is left free on every side, so the fill does not cover the edge of the box.
    canvas.FillRect({1, 1, box->width() - 1, box->height() - 1});
    canvas.Pen = TPen{clNavy, 2, psSolid, pmCopy};
    const int w = box->width(), h = box->height();
    for (int x = 4; x < w - 4; ++x) {
      // Dividing by 20.0 makes one wave about 126 pixels long. With a height of 250 the curve
      // swings 83 pixels around 125, from 42 to 208.
      const int y = h / 2 - static_cast<int>(std::lround(std::sin(x / 20.0) * (h / 3.0)));
      if (x == 4)
        canvas.MoveTo(x, y);
      else
        canvas.LineTo(x, y);
    }
  };
  pages->SetTabIndex(0);

  status_ = new QLabel("No changes yet", this);
  status_->setGeometry(8, 392, 400, 20);
  apply_ = new TxComponentEditorButton(this, this);
  apply_->SetCaption("Apply");
  apply_->setGeometry(476, 388, 75, 25);
  apply_->setEnabled(false);
  // Apply does not reset the counter: after three changes and an Apply, the next change reads
  // "Changes made: 4".
  apply_->OnClick = [this](TxComponentEditorButton* b) {
    b->setEnabled(false);
    status_->setText("Applied");
  };
  auto* close = new TxComponentEditorButton(this, this);
  close->SetCaption("Close");
  close->setGeometry(557, 388, 75, 25);
  close->OnClick = [this](TxComponentEditorButton*) { Close(); };

  combo->setFocus();
}

void TEditorControlsForm::ChangeHook() {
  ++changes_;
  status_->setText(QString("Changes made: %1").arg(changes_));
  apply_->setEnabled(true);
}

}  // namespace

int RunEditorControlsDemo(int argc, char** argv) {
  std::string shot;
  // Starts at 2 because argv[1] is the name of the subcommand. An option without a file name ends
  // in the usage text, before any application object is created.
  for (int i = 2; i < argc; ++i) {
    if ((std::strcmp(argv[i], "--screenshot") == 0 || std::strcmp(argv[i], "--shot") == 0) && i + 1 < argc) {
      shot = argv[++i];
    } else {
      std::cerr << "usage: plotdemo editor-controls [--screenshot OUT.png]\n"
                   "  shows every editor control on one form; with --screenshot renders the form\n"
                   "  offscreen into OUT.png instead\n";
      return 2;
    }
  }
  // Must exist before the form, since Qt allows no widget without an application object.
  QApplication app(argc, argv);
  TEditorControlsForm form;
  if (shot.empty()) {
    form.Show();
    return app.exec();
  }
  form.show();
  // Makes the form active so that the focus set on the combo box shows in the picture; the events
  // are then handled before the form is grabbed, because no event loop runs on this path.
  QApplication::setActiveWindow(&form);
  QApplication::processEvents();
  // The format is named outright, so the file is a PNG whatever its extension. The name arrives in
  // the encoding of the command line, hence the local 8-bit conversion.
  if (!form.grab().toImage().save(QString::fromLocal8Bit(shot.c_str()), "PNG")) {
    std::cerr << "Cannot write " << shot << "\n";
    return 1;
  }
  return 0;
}
