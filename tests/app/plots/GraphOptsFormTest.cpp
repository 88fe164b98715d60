// The "Graph Options" dialog: its editing rules (axis-limit corrections, colour refusals, the
// line/marker rule), the controls over the working copy, the help mode, and a rendering.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application.h"
#include "FormatSettings.h"
#include "plots/GraphOptsForm.h"
#include "PlotFixtures.h"
#include "PlotLegend.h"
#include "QtGraphics.h"
#include "Screen.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"

namespace {

using apptest::BuildFixturePlot;
using apptest::FixtureColor;

TEST(GraphOptionsRules, AxisLimitsAreCorrectedInPlace) {
  ScopedFormatSettings formats;
  struct Case {
    const char* what;
    std::uint8_t scale;
    double min, max;
    bool editMin;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"log minimum 0", 1, 5, 100, true, "0", "1.0000"},
      {"log minimum below 0", 1, 5, 100, true, "-3", "1.0000"},
      {"minimum above maximum", 0, 0, 40, true, "50", "39.0000"},
      {"minimum equal to maximum", 0, 0, 40, true, "40", "39.0000"},
      {"maximum equal to minimum", 0, 5, 40, false, "5", "6.0000"},
      {"maximum below minimum", 0, 5, 40, false, "-7.5", "6.0000"},
      {"text as linear minimum", 0, 3, 10, true, "abc", "0.0000"},
      {"text as maximum", 0, 3, 10, false, "", "4.0000"},
      {"a plain minimum", 0, 0, 10, true, "2.34567", "2.3457"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TGraphOptions options;
    options.Axes = {AxisRec{"X", {}, c.min, c.max, c.scale}};
    const double v = c.editMin ? options.SetAxisMinText(0, c.typed) : options.SetAxisMaxText(0, c.typed);
    EXPECT_EQ(TGraphOptions::LimitText(v), c.shown);
    EXPECT_EQ(c.editMin ? options.Axes[0].Min : options.Axes[0].Max, v);
  }

  TGraphOptions options;
  options.Axes = {AxisRec{"Y", {}, -5, 20, 0}};
  options.SetAxisScale(0, 1);  // Log10 applies the rules at once
  EXPECT_EQ(options.Axes[0].Min, 1);
  EXPECT_EQ(options.Axes[0].Max, 20);
  options.SetAxisScale(0, 0);
  EXPECT_EQ(options.Axes[0].ScaleType, 0);
}

TEST(GraphOptionsRules, ColoursTheLinesOrBackgroundUseAreRefused) {
  TGraphOptions options;
  options.PlotBackColor = 0xC08000;
  options.LineRecs.resize(3);
  options.LineRecs[0].Color = 0x0000FF;
  options.LineRecs[1].Color = 0x00FF00;
  options.LineRecs[2].Color = 0xFF0000;
  std::string message;
  EXPECT_FALSE(options.SetBackgroundColor(0x00FF00, message));
  EXPECT_EQ(message, kBackgroundColorRefused);
  EXPECT_EQ(options.PlotBackColor, 0xC08000);
  EXPECT_TRUE(options.SetBackgroundColor(0xFFFFFF, message));
  EXPECT_EQ(options.PlotBackColor, 0xFFFFFF);

  struct Case {
    TColor color;
    bool taken;
  };
  for (const Case& c : {Case{0xFFFFFF, false}, Case{0xFF0000, false}, Case{0x0000FF, true}, Case{0x123456, true}}) {
    SCOPED_TRACE(c.color);
    message.clear();
    EXPECT_EQ(options.SetLineColor(0, c.color, message), c.taken);
    EXPECT_EQ(message, c.taken ? "" : kLineColorRefused);
    EXPECT_EQ(options.LineRecs[0].Color, c.taken ? c.color : 0x0000FF);
    options.LineRecs[0].Color = 0x0000FF;
  }
}

TEST(GraphOptionsRules, ALineAlwaysShowsItsLineOrItsMarkers) {
  TGraphOptions options;
  options.LineRecs.resize(1);
  options.SetMarkersVisible(0, false);
  options.SetLineVisible(0, false);
  EXPECT_TRUE(options.LineRecs[0].LineVisible);
  options.SetMarkersVisible(0, true);
  options.SetLineVisible(0, false);
  EXPECT_FALSE(options.LineRecs[0].LineVisible);
  options.SetMarkersVisible(0, false);  // taking the markers away brings the line back
  EXPECT_TRUE(options.LineRecs[0].LineVisible);
}

class GraphOptsForm : public testing::Test {
protected:
  GraphOptsForm() {
    BuildFixturePlot(plot, 5, {.channels = 3, .yAxes = 2});
    plot.XAxis(0)->SetMin(0);
    plot.XAxis(0)->SetSpan(40);
    form.Options().LoadFromPlot(plot, {}, true);
    form.FormShow();
  }
  ~GraphOptsForm() override { Screen->SetCursor(crDefault); }

  ScopedFormatSettings formats;
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  TxXYPlot plot;
  Tfrm_GraphOpts form;
};

TEST_F(GraphOptsForm, ControlsShowTheWorkingCopyAndStoreWhatIsDone) {
  EXPECT_EQ(form.lbx_Axes->count(), 3);
  EXPECT_EQ(form.lbx_Axes->currentRow(), 0);
  EXPECT_EQ(form.edt_Min->text(), "0.0000");
  EXPECT_EQ(form.edt_Max->text(), "40.0000");
  EXPECT_TRUE(form.rbtn_Landscape->isChecked());
  EXPECT_EQ(form.lbx_DataLines->count(), 3);
  EXPECT_EQ(form.lbx_DataLines->item(2)->text(), "Channel 3");  // as its legend names it
  EXPECT_EQ(form.cbx_Shape->count(), 11);  // the character marker is not offered
  EXPECT_TRUE(form.ckbx_Labels->isEnabled());

  form.edt_Min->setText("50");
  form.edt_LimitExit(1);
  EXPECT_EQ(form.edt_Min->text(), "39.0000");
  form.lbx_DataLines->setCurrentRow(1);
  EXPECT_FALSE(form.ckbx_Marker->isChecked());
  form.ckbx_Line->click();  // unchecking the line while the markers are off checks it again
  EXPECT_TRUE(form.ckbx_Line->isChecked());
  EXPECT_TRUE(form.Options().LineRecs[1].LineVisible);
  form.spedt_Width->setValue(7);
  EXPECT_EQ(form.Options().LineRecs[1].LineWidth, 7);

  dialogs.AnswerColor(FixtureColor(2));  // another line's colour
  form.dlg_DataLine->click();
  EXPECT_EQ(dialogs.Messages(), (std::vector<std::string>{kLineColorRefused}));
  EXPECT_EQ(form.Options().LineRecs[1].Color, FixtureColor(1));

  TFont chosen;
  chosen.Name = "Courier New";
  chosen.Color = 0x0000FF;
  dialogs.AnswerFont(chosen);
  form.btn_AxisFont->click();  // the selected axis, X-Axis 1
  EXPECT_EQ(form.Options().Axes[0].Font.Font, chosen);

  bool autoScale = true;
  form.ckbx_Autoscale->click();
  form.Options().ApplyToPlot(plot, {}, autoScale);
  EXPECT_FALSE(autoScale);
  EXPECT_EQ(plot.XAxis(0)->Min(), 39);
  EXPECT_EQ(plot.Channel(1)->TraceLineWidth(), 7);
  // The axis takes one colour for its title, labels and scale line.
  EXPECT_EQ(plot.XAxis(0)->TitleFont()->Name(), "Courier New");
  EXPECT_EQ(plot.XAxis(0)->LabelsFont()->Color(), 0x0000FF);
  EXPECT_EQ(plot.XAxis(0)->ScaleLinesColor(), 0x0000FF);
}

// The lines are listed by the names the plot's legend shows: a channel's title, else its name.
TEST_F(GraphOptsForm, TheLinesAreListedByTheirLegendNames) {
  plot.Channel(0)->SetTitleText("Limestone B-7");
  plot.Channel(1)->SetTitleText("  ");
  plot.Channel(2)->SetTitleText("Yield locus 2");
  form.Options().LoadFromPlot(plot, {}, true);
  form.FormShow();
  ASSERT_EQ(form.lbx_DataLines->count(), 3);
  EXPECT_EQ(form.lbx_DataLines->item(0)->text(), "Limestone B-7");
  EXPECT_EQ(form.lbx_DataLines->item(1)->text(), "Line 1");
  EXPECT_EQ(form.lbx_DataLines->item(2)->text(), "Yield locus 2");
}

// A screen reader hears each field by the caption beside it, not by the title of its box, in the
// program as it runs (its application object made first).
TEST_F(GraphOptsForm, EachFieldIsHeardByItsCaption) {
  std::unique_ptr<TApplication> app;
  if (!Application) app = std::make_unique<TApplication>();
  Tfrm_GraphOpts heard;
  heard.Options().LoadFromPlot(plot, {}, true);
  heard.FormShow();
  const std::pair<QWidget*, const char*> fields[] = {
      {heard.edt_Min, "Minimum :"}, {heard.edt_Max, "Maximum :"}, {heard.edt_Title, "Title"},
      {heard.edt_Subtitle, "Subtitle"}, {heard.spedt_Width, "Width"}, {heard.spedt_Size, "Size"},
      // Without a caption of their own: by what they choose, never by their box's title.
      {heard.lbx_Axes, "Axis"}, {heard.lbx_DataLines, "Data line"}, {heard.cbx_Shape, "Marker shape"},
  };
  for (const auto& [field, caption] : fields)
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name).toStdString(), caption)
        << field->objectName().toStdString();
}

// The buttons and boxes that share a caption ("...", "Font...", "Visible") are heard by what they
// set: every Tab stop is named, and no two of the window's buttons and boxes are heard alike.
TEST_F(GraphOptsForm, EachButtonIsHeardByWhatItSets) {
  const std::pair<QWidget*, const char*> setters[] = {
      {form.dlg_Background, "Background Colour"}, {form.dlg_Gridlines, "Gridlines Colour"},
      {form.dlg_DataLine, "Data Line Colour"},    {form.btn_AxisFont, "Axis Font"},
      {form.btn_Font1, "Title Font"},             {form.btn_Font2, "Subtitle Font"},
      {form.btn_Font3, "Legend Font"},            {form.btn_Font4, "Labels Font"},
      {form.ckbx_Line, "Data Line Visible"},      {form.ckbx_Marker, "Marker Visible"}};
  for (const auto& [control, name] : setters)
    EXPECT_EQ(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).toStdString(), name)
        << control->objectName().toStdString();
  std::map<QString, QString> heard;
  for (QWidget* control : form.findChildren<QWidget*>()) {
    // A spin box's field is the spin box's own part, heard through it.
    if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(&form) ||
        qobject_cast<QSpinBox*>(control->parentWidget()))
      continue;
    const QString name = QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    EXPECT_FALSE(name.trimmed().isEmpty()) << control->objectName().toStdString() << " is unnamed";
    if (!qobject_cast<QAbstractButton*>(control)) continue;
    const auto [first, fresh] = heard.emplace(name, control->objectName());
    EXPECT_TRUE(fresh) << control->objectName().toStdString() << " and " << first->second.toStdString()
                       << " are both heard as \"" << name.toStdString() << "\"";
  }
}

// Tab walks the Axes box as it reads, top to bottom: the list, the limits, the scale, then the
// axis font and the autoscaling box below them.
TEST_F(GraphOptsForm, TabWalksTheAxesBoxInTheOrderItShows) {
  const std::vector<QWidget*> shown{form.lbx_Axes, form.edt_Min, form.edt_Max, form.rbtn_Linear, form.rbtn_Log10,
                                    form.btn_AxisFont, form.ckbx_Autoscale};
  std::vector<QWidget*> visited;
  QWidget* next = form.lbx_Axes;
  for (int guard = 0; guard < 500 && visited.size() < shown.size(); ++guard, next = next->nextInFocusChain())
    if (std::find(shown.begin(), shown.end(), next) != shown.end() &&
        std::find(visited.begin(), visited.end(), next) == visited.end())
      visited.push_back(next);
  std::vector<std::string> names, expected;
  for (QWidget* w : visited) names.push_back(w->objectName().toStdString());
  for (QWidget* w : shown) expected.push_back(w->objectName().toStdString());
  EXPECT_EQ(names, expected);
}

TEST_F(GraphOptsForm, WithoutFurtherLabelsTheLabelsBoxIsDisabledAndWrittenOff) {
  TxXYPlot bare;
  BuildFixturePlot(bare, 6, {.fileNamesLabel = false});
  Tfrm_GraphOpts other;
  other.Options().LoadFromPlot(bare, {}, true);
  other.FormShow();
  EXPECT_FALSE(other.ckbx_Labels->isEnabled());
  EXPECT_FALSE(other.btn_Font4->isEnabled());
  EXPECT_FALSE(other.ckbx_Labels->isChecked());
  EXPECT_FALSE(other.Options().OtherLabelsVisible);
}

TEST_F(GraphOptsForm, HintsShowOnlyOnceTheCaptionHelpButtonWasPressed) {
  std::unique_ptr<TApplication> app;
  if (!Application) app = std::make_unique<TApplication>();
  Application->HintPause = 500;
  {
    Tfrm_GraphOpts other;
  }
  // The hint times stay after the form is gone.
  EXPECT_EQ(Application->HintPause, 1000);
  EXPECT_EQ(Application->HintHidePause, 10000);
  EXPECT_FALSE(form.HintAllowed());
  form.show();
  form.activateWindow();
  QApplication::setActiveWindow(&form);
  QEvent enter(QEvent::EnterWhatsThisMode);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &enter);
  EXPECT_EQ(Screen->Cursor(), crHelp);
  EXPECT_TRUE(form.HintAllowed());  // the next hint shows, and the cursor is the default again
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_FALSE(form.HintAllowed());
  form.CaptionHelpPressed();
  form.hide();
  form.SetModalResult(mrCancel);
  form.close();
  EXPECT_EQ(Screen->Cursor(), crDefault);  // the help cursor does not outlive the dialog
}

TEST_F(GraphOptsForm, CancelChangesNothingAndAcceptApplies) {
  const TColor background = plot.BackGroundColor();
  bool autoScale = true;
  for (const char* button : {"btn_Cancel", "btn_Accept"}) {
    SCOPED_TRACE(button);
    QTimer::singleShot(0, [button] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Fixture Graph 5 Options");
      auto* edit = dialog->findChild<QLineEdit*>("edt_Title");
      edit->setText("Changed");
      emit edit->editingFinished();
      dialog->findChild<QPushButton*>(button)->click();
    });
    const bool accepted = ShowGraphOptions(plot, {}, autoScale);
    EXPECT_EQ(accepted, std::string(button) == "btn_Accept");
    EXPECT_EQ(plot.LabelByName("Title")->Caption(), accepted ? "Changed" : "Fixture title");
    EXPECT_EQ(plot.BackGroundColor(), background);
  }
}

// A window closed a moment before (one deleted once closed, as a report preview) may still be
// the active one while its deletion waits: the dialog does not open over it, or its deletion
// during the dialog would take the dialog along.
TEST_F(GraphOptsForm, AWindowDeletedOnCloseDoesNotTakeTheDialogAlong) {
  QPointer<QMainWindow> closing = new QMainWindow;
  closing->setAttribute(Qt::WA_DeleteOnClose);
  closing->show();
  QApplication::setActiveWindow(closing);
  // Closed from within an event loop, as the preview is by its own: the deletion waits for the
  // next loop at that level, the dialog's.
  QEventLoop loop;
  QTimer::singleShot(0, [&] {
    closing->close();
    loop.quit();
  });
  loop.exec();
  ASSERT_FALSE(closing.isNull());
  QTimer::singleShot(0, [] {
    if (QWidget* dialog = QApplication::activeModalWidget())
      dialog->findChild<QPushButton*>("btn_Cancel")->click();
  });
  bool autoScale = true;
  EXPECT_FALSE(ShowGraphOptions(plot, {}, autoScale));
  EXPECT_TRUE(closing.isNull());
}

TEST_F(GraphOptsForm, RendersItsPages) {
  form.adjustSize();
  QImage image(form.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  form.render(&image);
  if (const char* dir = std::getenv("SARNIX_PICTURES")) image.save(QString(dir) + "/graph-options.png");
  // The background swatch shows the plot's background colour.
  const QPoint swatch = form.clr_Background->mapTo(&form, form.clr_Background->rect().center());
  EXPECT_EQ(FromQColor(image.pixelColor(swatch)), plot.BackGroundColor());
}

}  // namespace
