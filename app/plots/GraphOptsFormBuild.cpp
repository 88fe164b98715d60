// The controls of the "Graph Options" dialog and their places: general and text settings on
// the left, axes and data lines on the right, Accept and Cancel below.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "CaptionBuddies.h"
#include "GraphOptsForm.h"

namespace {

// An entry's place in this list becomes its index in cbx_Shape, from 0 for Circle to 10 for
// Horizontal Line. Inserting or reordering names shifts the index of the entries after them, so
// code that reads the combo box by index has to change with the list.
const char* const kShapes[] = {"Circle",        "Square",         "Diamond",        "Cross",
                               "Plus",          "Triangle Up",    "Triangle Down",  "Triangle Left",
                               "Triangle Right", "Vertical Line", "Horizontal Line"};

// Names and tags a control inside the expression that creates it and hands back the same pointer
// with its own type, so the result can go straight into a member such as a QCheckBox pointer.
template <class W>
W* NamedControl(W* widget, const char* name, int tag = 0) {
  widget->setObjectName(name);
  // A tag of 0 means none: the dynamic property is not created, and reading "Tag" from such a
  // control gives an invalid QVariant, which converts to 0.
  if (tag) widget->setProperty("Tag", tag);
  return widget;
}

// Makes a small framed box that shows a colour and takes no input of its own; the "..." button
// placed beside it is what the user presses.
QFrame* MakeSwatch(QWidget* parent, const char* name) {
  auto* swatch = NamedControl(new QFrame(parent), name);
  swatch->setFrameShape(QFrame::Box);
  swatch->setFixedSize(40, 20);
  // A plain child widget lets its parent's background show through. With auto-fill the frame
  // paints its own palette's background colour, so changing the palette is enough to change the
  // colour shown.
  swatch->setAutoFillBackground(true);
  return swatch;
}

// Only the width is fixed, to fit the three dots; the height is left to the widget style.
QPushButton* MakeDialogButton(QWidget* parent, const char* name) {
  auto* button = NamedControl(new QPushButton(QStringLiteral("..."), parent), name);
  button->setFixedWidth(28);
  return button;
}

}  // namespace

// Fills each group box in turn, creating its controls first and then placing them in a grid, and
// afterwards adds the hints, joins the boxes into two columns and sets the names for screen
// readers. The control members are null until this has run, so nothing may touch them earlier. No
// tab order is set here, so Tab follows the order of creation: moving a creation line moves the
// control in that order, whatever its grid cell. No values are filled in and no signals connected
// here.
void Tfrm_GraphOpts::BuildControls() {
  // ---- General ----
  auto* general = NamedControl(new QGroupBox(QStringLiteral("General"), this), "grp_General");
  clr_Background = MakeSwatch(general, "clr_Background");
  dlg_Background = MakeDialogButton(general, "dlg_Background");
  ckbx_Gridlines = NamedControl(new QCheckBox(QStringLiteral("Gridlines"), general), "ckbx_Gridlines");
  clr_Gridlines = MakeSwatch(general, "clr_Gridlines");
  dlg_Gridlines = MakeDialogButton(general, "dlg_Gridlines");
  rbtn_Portrait = NamedControl(new QRadioButton(QStringLiteral("Portrait"), general), "rbtn_Portrait", 1);
  rbtn_Landscape = NamedControl(new QRadioButton(QStringLiteral("Landscape"), general), "rbtn_Landscape", 2);
  auto* generalGrid = new QGridLayout(general);
  generalGrid->addWidget(new QLabel(QStringLiteral("Background"), general), 0, 0);
  generalGrid->addWidget(clr_Background, 0, 1);
  generalGrid->addWidget(dlg_Background, 0, 2);
  generalGrid->addWidget(ckbx_Gridlines, 1, 0);
  generalGrid->addWidget(clr_Gridlines, 1, 1);
  generalGrid->addWidget(dlg_Gridlines, 1, 2);
  generalGrid->addWidget(new QLabel(QStringLiteral("Print Orientation :"), general), 2, 0);
  generalGrid->addWidget(rbtn_Portrait, 2, 1, 1, 2);
  generalGrid->addWidget(rbtn_Landscape, 3, 1, 1, 2);
  // Column 3 holds nothing and takes all the spare width, which keeps the captions, swatches and
  // buttons packed at the left.
  generalGrid->setColumnStretch(3, 1);
  // The group is exclusive by default, so checking one orientation clears the other. It has the
  // box as its parent and is deleted with it.
  auto* orientation = new QButtonGroup(general);
  orientation->addButton(rbtn_Portrait);
  orientation->addButton(rbtn_Landscape);

  // ---- Axes ----
  auto* axes = NamedControl(new QGroupBox(QStringLiteral("Axes"), this), "grp_Axes");
  lbx_Axes = NamedControl(new QListWidget(axes), "lbx_Axes");
  lbx_Axes->setFixedHeight(70);
  edt_Min = NamedControl(new QLineEdit(axes), "edt_Min", 1);
  edt_Max = NamedControl(new QLineEdit(axes), "edt_Max", 2);
  rbtn_Linear = NamedControl(new QRadioButton(QStringLiteral("Linear"), axes), "rbtn_Linear", 1);
  rbtn_Log10 = NamedControl(new QRadioButton(QStringLiteral("Log10"), axes), "rbtn_Log10", 2);
  // Made after the fields above it: Tab reaches it in the order the box shows its controls.
  btn_AxisFont = NamedControl(new QPushButton(QStringLiteral("Font..."), axes), "btn_AxisFont");
  ckbx_Autoscale = NamedControl(new QCheckBox(QStringLiteral("Allow Graph Autoscaling"), axes), "ckbx_Autoscale");
  auto* axesGrid = new QGridLayout(axes);
  // The list spans rows 0 to 3, beside the limits, the scale choice and the font button; the
  // autoscale box goes below it in row 4, across all three columns.
  axesGrid->addWidget(lbx_Axes, 0, 0, 4, 1);
  axesGrid->addWidget(new QLabel(QStringLiteral("Minimum :"), axes), 0, 1);
  axesGrid->addWidget(edt_Min, 0, 2);
  axesGrid->addWidget(new QLabel(QStringLiteral("Maximum :"), axes), 1, 1);
  axesGrid->addWidget(edt_Max, 1, 2);
  axesGrid->addWidget(rbtn_Linear, 2, 1);
  axesGrid->addWidget(rbtn_Log10, 2, 2);
  axesGrid->addWidget(btn_AxisFont, 3, 1, 1, 2);
  axesGrid->addWidget(ckbx_Autoscale, 4, 0, 1, 3);
  auto* scale = new QButtonGroup(axes);
  scale->addButton(rbtn_Linear);
  scale->addButton(rbtn_Log10);

  // ---- Text ----
  auto* text = NamedControl(new QGroupBox(QStringLiteral("Text"), this), "grp_Text");
  // In this box the tag numbers the row, not the control: ckbx_Title, edt_Title and btn_Font1 all
  // carry 1. Other boxes use the same numbers again, as ckbx_Line does with 1, so a tag has
  // meaning only among controls that share a handler.
  ckbx_Title = NamedControl(new QCheckBox(QStringLiteral("Title"), text), "ckbx_Title", 1);
  edt_Title = NamedControl(new QLineEdit(text), "edt_Title", 1);
  edt_Title->setMinimumWidth(200);
  btn_Font1 = NamedControl(new QPushButton(QStringLiteral("Font..."), text), "btn_Font1", 1);
  ckbx_Subtitle = NamedControl(new QCheckBox(QStringLiteral("Subtitle"), text), "ckbx_Subtitle", 2);
  edt_Subtitle = NamedControl(new QLineEdit(text), "edt_Subtitle", 2);
  edt_Subtitle->setMinimumWidth(200);
  btn_Font2 = NamedControl(new QPushButton(QStringLiteral("Font..."), text), "btn_Font2", 2);
  ckbx_Legend = NamedControl(new QCheckBox(QStringLiteral("Legend"), text), "ckbx_Legend", 3);
  btn_Font3 = NamedControl(new QPushButton(QStringLiteral("Font..."), text), "btn_Font3", 3);
  ckbx_Labels = NamedControl(new QCheckBox(QStringLiteral("Labels"), text), "ckbx_Labels", 4);
  btn_Font4 = NamedControl(new QPushButton(QStringLiteral("Font..."), text), "btn_Font4", 4);
  auto* textGrid = new QGridLayout(text);
  textGrid->addWidget(ckbx_Title, 0, 0);
  textGrid->addWidget(edt_Title, 0, 1);
  textGrid->addWidget(btn_Font1, 0, 2);
  textGrid->addWidget(ckbx_Subtitle, 1, 0);
  textGrid->addWidget(edt_Subtitle, 1, 1);
  textGrid->addWidget(btn_Font2, 1, 2);
  textGrid->addWidget(ckbx_Legend, 2, 0);
  // Legend and Labels have no text field, so column 1 stays empty in their rows and their font
  // buttons line up with the two above.
  textGrid->addWidget(btn_Font3, 2, 2);
  textGrid->addWidget(ckbx_Labels, 3, 0);
  textGrid->addWidget(btn_Font4, 3, 2);
  textGrid->setColumnStretch(1, 1);

  // ---- Data Lines ----
  auto* lines = NamedControl(new QGroupBox(QStringLiteral("Data Lines"), this), "grp_DataLines");
  lbx_DataLines = NamedControl(new QListWidget(lines), "lbx_DataLines");
  ckbx_Line = NamedControl(new QCheckBox(QStringLiteral("Visible"), lines), "ckbx_Line", 1);
  clr_DataLine = MakeSwatch(lines, "clr_DataLine");
  dlg_DataLine = MakeDialogButton(lines, "dlg_DataLine");
  spedt_Width = NamedControl(new QSpinBox(lines), "spedt_Width");
  // The spin box clamps whatever it is given: setting 300 leaves 255, and 0 is accepted. The
  // marker size below is clamped in the same way to 0 to 100.
  spedt_Width->setRange(0, 255);
  ckbx_Marker = NamedControl(new QCheckBox(QStringLiteral("Visible"), lines), "ckbx_Marker", 2);
  spedt_Size = NamedControl(new QSpinBox(lines), "spedt_Size");
  spedt_Size->setRange(0, 100);
  cbx_Shape = NamedControl(new QComboBox(lines), "cbx_Shape");
  for (const char* shape : kShapes) cbx_Shape->addItem(QString::fromLatin1(shape));
  ckbx_Hollow = NamedControl(new QCheckBox(QStringLiteral("Hollow Style"), lines), "ckbx_Hollow", 3);
  auto* linesGrid = new QGridLayout(lines);
  linesGrid->addWidget(lbx_DataLines, 0, 0, 6, 1);
  linesGrid->addWidget(new QLabel(QStringLiteral("Line :"), lines), 0, 1);
  linesGrid->addWidget(ckbx_Line, 0, 2);
  // This row has no parent until addLayout hands it to the grid, which then owns it. Its trailing
  // stretch keeps the swatch and its button together at the left of the cell.
  auto* lineColor = new QHBoxLayout;
  lineColor->addWidget(clr_DataLine);
  lineColor->addWidget(dlg_DataLine);
  lineColor->addStretch();
  linesGrid->addLayout(lineColor, 1, 2);
  linesGrid->addWidget(new QLabel(QStringLiteral("Width"), lines), 2, 1);
  linesGrid->addWidget(spedt_Width, 2, 2);
  linesGrid->addWidget(new QLabel(QStringLiteral("Marker :"), lines), 3, 1);
  linesGrid->addWidget(ckbx_Marker, 3, 2);
  linesGrid->addWidget(new QLabel(QStringLiteral("Size"), lines), 4, 1);
  linesGrid->addWidget(spedt_Size, 4, 2);
  linesGrid->addWidget(cbx_Shape, 5, 1, 1, 2);
  linesGrid->addWidget(ckbx_Hollow, 6, 1, 1, 2);
  linesGrid->setColumnStretch(0, 1);

  btn_Accept = NamedControl(new QPushButton(QStringLiteral("Accept"), this), "btn_Accept");
  // In a Qt dialog the default button answers Enter when the focused control does not take the key
  // itself.
  btn_Accept->setDefault(true);
  btn_Cancel = NamedControl(new QPushButton(QStringLiteral("Cancel"), this), "btn_Cancel");

  // Hints, shown in the help mode only.
  dlg_Background->setToolTip(QStringLiteral("Choose the background colour of the plot"));
  ckbx_Gridlines->setToolTip(QStringLiteral("Show the grid lines"));
  dlg_Gridlines->setToolTip(QStringLiteral("Choose the colour of the grid lines"));
  rbtn_Portrait->setToolTip(QStringLiteral("Print the plot on an upright page"));
  rbtn_Landscape->setToolTip(QStringLiteral("Print the plot on a sideways page"));
  lbx_Axes->setToolTip(QStringLiteral("The axis whose range, scale and font are edited"));
  edt_Min->setToolTip(QStringLiteral("Smallest value shown on the axis"));
  edt_Max->setToolTip(QStringLiteral("Largest value shown on the axis"));
  btn_AxisFont->setToolTip(QStringLiteral("Font and colour of the axis title, labels and scale"));
  ckbx_Autoscale->setToolTip(QStringLiteral("Scale the axes to the data whenever data are loaded"));
  lbx_DataLines->setToolTip(QStringLiteral("The data line whose looks are edited"));
  dlg_DataLine->setToolTip(QStringLiteral("Choose the colour of the data line"));
  cbx_Shape->setToolTip(QStringLiteral("Shape of the markers"));
  ckbx_Hollow->setToolTip(QStringLiteral("Draw the markers as outlines"));

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(general);
  left->addWidget(text);
  // The stretch holds the left boxes at the top. The right column has none, so its spare height
  // goes to the boxes there.
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(axes);
  right->addWidget(lines);
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btn_Accept);
  buttons->addWidget(btn_Cancel);
  // Given the form as parent, this becomes the form's own layout; the columns and the button row,
  // built without a parent, pass into its ownership when added.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addLayout(buttons);
  // Each field is heard by its caption, not by the title of its box; the two lists and the
  // marker's shape, which stand without a caption, by what they choose.
  PairCaptionsWithFields(this);
  // Set after the pairing call, so these names stand whatever that call gave the three controls.
  lbx_Axes->setAccessibleName(QStringLiteral("Axis"));
  lbx_DataLines->setAccessibleName(QStringLiteral("Data line"));
  cbx_Shape->setAccessibleName(QStringLiteral("Marker shape"));
  // The colour buttons ("...") and the buttons and boxes whose caption several share ("Font...",
  // "Visible") are heard by what they set.
  const std::pair<QWidget*, const char*> setters[] = {
      {dlg_Background, "Background Colour"}, {dlg_Gridlines, "Gridlines Colour"}, {dlg_DataLine, "Data Line Colour"},
      {btn_AxisFont, "Axis Font"},           {btn_Font1, "Title Font"},           {btn_Font2, "Subtitle Font"},
      {btn_Font3, "Legend Font"},            {btn_Font4, "Labels Font"},          {ckbx_Line, "Data Line Visible"},
      {ckbx_Marker, "Marker Visible"}};
  // The visible caption does not change: btn_Font3 still shows "Font..." but is announced as
  // "Legend Font".
  for (const auto& [control, name] : setters) control->setAccessibleName(QString::fromLatin1(name));
  // Must come after the layouts are complete, since the size hint is computed from them. The
  // larger value wins in each direction: a hint of 640 by 500 opens at 720 by 500, and one of 800
  // by 500 stays as it is. This is a starting size, not a minimum.
  resize(sizeHint().expandedTo(QSize(720, 0)));
}
