// The run-time editor form driven without a modal wait where possible: created and shown
// through the master manager, lists kept up by the plot's notifications, pages loaded and
// committed through recording page hooks, control groups, the Layout page's popup, the
// remembered pages and the modal and stay-on-top lifecycles.
#include <gtest/gtest.h>

#include <QAccessible>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "PlotComponent.h"
#include "PlotEditorForm.h"
#include "xEditorEdit.h"
#include "PlotLayoutViewer.h"
#include "PlotObjectKinds.h"
#include "RecordingCanvas.h"
#include "UiTestEnvironment.h"
#include "xCheckBox.h"
#include "xRadioGroup.h"

namespace {

using K = TxPlotEditorKind;

void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

int TabNamed(const QTabWidget& tabs, const char* caption) {
  for (int i = 0; i < tabs.count(); ++i)
    if (tabs.tabText(i) == caption) return i;
  return -1;
}

class PlotEditor : public testing::Test {
protected:
  void SetUp() override {
    plot.EditorFormStyle = 1;  // stay on top: shown without a modal wait
    plot.OnAfterOpenEditor = [this](TxPlotComponent*) { ++opened; };
    plot.OnAfterCloseEditor = [this](TxPlotComponent*) { ++closed; };
  }
  void TearDown() override {
    if (TxPlotEditorForm* form = Form()) form->close();
    RunDeferredDeletes();
  }
  TxPlotEditorForm* Form() { return plot.MasterManager().EditorForm(); }
  TxPlotEditorForm& Open() {
    plot.MasterManager().ShowEditor();
    return *Form();
  }
  // Every load and commit of every page, as "Kind:object name" / "commit Kind:...".
  void Record(TxPlotEditorForm& form, bool commitResult = true) {
    for (int k = 0; k < kPlotEditorKindCount; ++k) {
      TxPlotEditorShell& shell = form.Shell(static_cast<K>(k));
      const std::string prefix = shell.Prefix;
      shell.Properties.Load = [this, prefix](TxPlotObject* o) { log.push_back(prefix + ":" + o->Name()); };
      shell.Properties.Commit = [this, prefix, commitResult](TxPlotObject* o) {
        log.push_back("commit " + prefix + ":" + o->Name());
        return commitResult;
      };
    }
  }
  static std::vector<std::string> Names(const TxPlotEditorShell& shell) {
    std::vector<std::string> names;
    for (int i = 0; i < shell.List->Count(); ++i) names.push_back(static_cast<TxPlotObject*>(shell.List->Objects(i))->Name());
    return names;
  }

  TxXYPlot plot;
  int opened = 0, closed = 0;
  std::vector<std::string> log;
};

TEST_F(PlotEditor, NoFormExistsUntilTheFirstOpeningWhichCreatesItWithItsTwelvePages) {
  EXPECT_EQ(Form(), nullptr);
  TxPlotEditorForm& form = Open();
  EXPECT_EQ(form.Caption(), "Plot");
  EXPECT_EQ(form.Owner(), &plot);
  std::vector<std::string> captions;
  for (int i = 0; i < form.PageControl()->count(); ++i) captions.push_back(form.PageControl()->tabText(i).toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"Control", "Layout", "Channels", "Cursors", "Limits", "Labels", "X-Axes",
                                                "Y-Axes", "Legend", "Tables", "ToolBar", "Data View"}));
  std::vector<std::string> tabs;
  for (int i = 0; i < form.ControlPageControl()->count(); ++i)
    tabs.push_back(form.ControlPageControl()->tabText(i).toStdString());
  EXPECT_EQ(tabs, (std::vector<std::string>{"General", "Title", "Background", "Print", "Hints", "File I/O",
                                            "Annotation Defaults"}));
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(form.isVisible());
  // Each list holds its kind's objects in manager order, entry 0 selected.
  EXPECT_EQ(Names(form.Shell(K::Channel)), std::vector<std::string>{plot.Channel(0)->Name()});
  EXPECT_EQ(form.SelectedObject(K::XAxis), plot.XAxis(0));
  EXPECT_EQ(form.SelectedObject(K::Limit), nullptr);
  // The legend, toolbar and data view lists sit hidden.
  for (K kind : {K::Legend, K::ToolBar, K::DataView}) EXPECT_TRUE(form.Shell(kind).ListGroup->isHidden());
  for (K kind : {K::Channel, K::XAxis, K::Table}) EXPECT_FALSE(form.Shell(kind).ListGroup->isHidden());
}

// Every field is heard by the caption beside it: the four margins of one box each by its own.
TEST_F(PlotEditor, EachFieldIsHeardByItsOwnCaption) {
  TxPlotEditorForm& form = Open();
  const std::pair<const char*, const char*> fields[] = {
      {"OuterMarginLeft", "Left"},   {"OuterMarginTop", "Top"},          {"OuterMarginRight", "Right"},
      {"OuterMarginBottom", "Bottom"}, {"LogFileName", "File Name"},     {"HintsPause", "Pause"},
  };
  for (const auto& [name, caption] : fields) {
    QWidget* field = nullptr;
    for (QWidget* w : form.findChildren<QWidget*>())
      if (!field && w->objectName().contains(QLatin1String(name))) field = w;
    ASSERT_NE(field, nullptr) << name;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name).toStdString(), caption) << name;
  }
}

// The form has no OK or Close of its own: Escape on any of its controls (a field, a list, the
// pages' tab row) closes it, as the title bar's close does.
TEST_F(PlotEditor, EscapeOnAControlClosesTheForm) {
  TxPlotEditorForm& form = Open();
  std::vector<QWidget*> focusable;
  for (QWidget* control : form.findChildren<QWidget*>())
    if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) focusable.push_back(control);
  ASSERT_FALSE(focusable.empty());
  QWidget* control = focusable.back();
  control->setFocus();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(control, &escape);
  RunDeferredDeletes();
  EXPECT_EQ(closed, 1) << control->metaObject()->className();
  EXPECT_TRUE(Form() == nullptr || !Form()->isVisible());
}

// Escape typed into the form goes to the control that has the focus there, as the window system
// hands it over (its shortcut override first, then the key, passed up from the control): from
// every control on every page, a check box and an unchanged field as well, it closes the form.
// A field with a change not yet committed takes the first Escape to put its text back.
TEST_F(PlotEditor, EscapeThroughTheWindowClosesTheFormFromEveryControl) {
  // The controls that take the focus on page `page` (and sheet `sheet` of the Control page),
  // on the form opened anew; none when there is no such sheet.
  const auto shownControls = [this](int page, int sheet) {
    TxPlotEditorForm& form = Open();
    form.PageControl()->setCurrentIndex(page);
    if (form.PageControl()->currentWidget()->isAncestorOf(form.ControlPageControl())) {
      if (sheet >= form.ControlPageControl()->count()) return std::vector<QWidget*>{};
      form.ControlPageControl()->setCurrentIndex(sheet);
    } else if (sheet > 0) {
      return std::vector<QWidget*>{};
    }
    QCoreApplication::processEvents();
    std::vector<QWidget*> focusable;
    for (QWidget* control : form.findChildren<QWidget*>())
      if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus))
        focusable.push_back(control);
    return focusable;
  };
  // Each kind of control once on each page and sheet (the form is opened anew for each).
  const auto kindOf = [](const QWidget* control) {
    const std::string mangled = typeid(*control).name();
    const std::size_t start = mangled.find_first_not_of("0123456789");
    return start == std::string::npos ? mangled : mangled.substr(start);
  };
  std::vector<std::string> kept;
  std::set<std::string> kinds;
  int tried = 0;
  const int pages = Open().PageControl()->count();
  for (int page = 0; page < pages; ++page)
    for (int sheet = 0;; ++sheet) {
      const std::vector<QWidget*> first = shownControls(page, sheet);
      if (first.empty()) break;
      std::vector<std::size_t> picked;
      std::set<std::string> kindsHere;
      for (std::size_t i = 0; i < first.size(); ++i)
        if (kindsHere.insert(kindOf(first[i])).second) picked.push_back(i);
      for (std::size_t i : picked) {
        const std::vector<QWidget*> controls = shownControls(page, sheet);
        ASSERT_EQ(controls.size(), first.size());
        QWidget* control = controls[i];
        control->setFocus();
        ASSERT_TRUE(Form()->focusWidget() == control || control->focusProxy() == Form()->focusWidget())
            << kindOf(control) << " gives the focus to "
            << (Form()->focusWidget() ? kindOf(Form()->focusWidget()) : std::string("nothing"));
        const std::string name = Form()->PageControl()->tabText(page).toStdString() + ": " + kindOf(control) + " \"" +
                                 QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).toStdString() + "\"";
        kinds.insert(kindOf(control));
        const int before = closed;
        QTest::keyClick(Form()->windowHandle(), Qt::Key_Escape);
        RunDeferredDeletes();
        ++tried;
        if (closed == before) {
          kept.push_back(name);
          Form()->close();
          RunDeferredDeletes();
        }
      }
    }
  EXPECT_TRUE(kinds.count("TxComponentEditorCheckBox") && kinds.count("TxComponentEditorEdit")) << tried;
  EXPECT_EQ(kept, std::vector<std::string>{});
}

// A field whose text was changed and not yet committed: the first Escape puts the committed
// text back and leaves the form open; the next closes it.
TEST_F(PlotEditor, EscapeOnAChangedFieldPutsItsTextBackBeforeItClosesTheForm) {
  TxPlotEditorForm& form = Open();
  TxComponentEditorEdit* left = nullptr;
  for (auto* edit : form.findChildren<TxComponentEditorEdit*>())
    if (!left && edit->objectName().contains(QLatin1String("OuterMarginLeft"))) left = edit;
  ASSERT_NE(left, nullptr);
  ASSERT_TRUE(left->isVisible());
  const QString committed = left->text();
  left->setFocus();
  left->setText(committed + QStringLiteral("7"));
  QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
  RunDeferredDeletes();
  ASSERT_EQ(closed, 0);
  EXPECT_EQ(left->text(), committed);
  QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
  RunDeferredDeletes();
  EXPECT_EQ(closed, 1);
}

TEST_F(PlotEditor, ChannelButtonsShowOnlyWhenThePlotLetsUsersAddAndRemoveChannels) {
  for (bool allowed : {false, true}) {
    TxXYPlot other;
    other.UserCanAddRemoveChannels = allowed;
    other.MasterManager().CreateEditor();
    TxPlotEditorShell& shell = other.MasterManager().EditorForm()->Shell(K::Channel);
    EXPECT_EQ(!shell.AddButton->isHidden(), allowed);
    EXPECT_EQ(!shell.RemoveButton->isHidden(), allowed);
  }
}

TEST_F(PlotEditor, APlotWithoutATableHasTheTablesPageDisabledUntilAddCreatesOne) {
  TxPlotEditorForm& form = Open();
  TxPlotEditorShell& tables = form.Shell(K::Table);
  ASSERT_EQ(plot.TableCount(), 0);
  EXPECT_FALSE(tables.List->isEnabled());
  EXPECT_FALSE(tables.RemoveButton->isEnabled());
  EXPECT_TRUE(tables.AddButton->isEnabled());
  Record(form);
  form.AddClick(K::Table);
  ASSERT_EQ(plot.TableCount(), 1);
  EXPECT_EQ(form.SelectedObject(K::Table), plot.Table(0));
  EXPECT_TRUE(tables.List->isEnabled());
  EXPECT_TRUE(tables.RemoveButton->isEnabled());
  EXPECT_EQ(log.back(), "Table:" + plot.Table(0)->Name());
}

TEST_F(PlotEditor, ControlGroupsMatchTheNamePrefixWithoutRegardToCaseAndSkipPageControlsAndAddButtons) {
  TxPlotEditorForm& form = Open();
  // The pages' own controls: "XAxisSpanEdit", "XAxisVisibleCheckBox", "YAxisSpanEdit".
  auto* edit = form.ObjectPage(K::XAxis)->Binding().Control<TxComponentEditorEdit>("Span");
  auto* check = form.ObjectPage(K::XAxis)->Binding().Control<TxComponentEditorCheckBox>("Visible");
  auto* other = form.ObjectPage(K::YAxis)->Binding().Control<TxComponentEditorEdit>("Span");
  ASSERT_TRUE(edit && check && other);
  ASSERT_TRUE(check->Checked());
  const std::string otherText = other->text().toStdString();
  ASSERT_NE(otherText, "");

  form.DisableControlGroup("XAXIS");
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_EQ(edit->text().toStdString(), "");  // disabling clears
  EXPECT_FALSE(check->isEnabled());
  EXPECT_FALSE(check->Checked());
  EXPECT_FALSE(form.Shell(K::XAxis).List->isEnabled());
  EXPECT_FALSE(form.Shell(K::XAxis).RemoveButton->isEnabled());
  EXPECT_TRUE(form.Shell(K::XAxis).AddButton->isEnabled());  // "XAxesAddButton"
  EXPECT_TRUE(form.Shell(K::XAxis).Pages->isEnabled());      // page controls are skipped
  EXPECT_TRUE(other->isEnabled());
  EXPECT_EQ(other->text().toStdString(), otherText);
  form.EnableControlGroup("XAxis");
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_TRUE(form.Shell(K::XAxis).RemoveButton->isEnabled());
}

TEST_F(PlotEditor, CommitsReloadByTheKindsRule) {
  TxPlotEditorForm& form = Open();
  plot.AddLimit();
  plot.AddTable();
  Record(form);
  struct Case {
    K kind;
    std::vector<std::string> expected;
  };
  const std::string x = plot.XAxis(0)->Name(), limit = plot.Limit(0)->Name(), table = plot.Table(0)->Name();
  const std::vector<std::string> all{"ToolBar:" + plot.ToolBar(0)->Name(), "Legend:" + plot.Legend(0)->Name(),
                                     "XAxis:" + x, "YAxis:" + plot.YAxis(0)->Name(),
                                     "Channel:" + plot.Channel(0)->Name(), "DataView:" + plot.DataView(0)->Name(),
                                     "DataCursor:" + plot.DataCursor(0)->Name(), "Limit:" + limit,
                                     "Label:" + plot.Label(0)->Name(), "Table:" + table};
  std::vector<std::string> xAxis{"commit XAxis:" + x};
  xAxis.insert(xAxis.end(), all.begin(), all.end());
  for (const Case& c : {Case{K::XAxis, xAxis}, Case{K::Limit, {"commit Limit:" + limit, "Limit:" + limit}},
                        Case{K::Table, {"commit Table:" + table}}}) {
    log.clear();
    form.ObjectChange(c.kind);
    EXPECT_EQ(log, c.expected);
  }
  // A refused page reloads nothing.
  Record(form, false);
  log.clear();
  form.XAxisChange();
  EXPECT_EQ(log, std::vector<std::string>{"commit XAxis:" + x});
}

TEST_F(PlotEditor, RemovingTheLastXAxisEmptiesTheListAndDisablesThePage) {
  TxPlotEditorForm& form = Open();
  Record(form);
  form.RemoveClick(K::XAxis);
  EXPECT_EQ(plot.XAxisCount(), 0);
  EXPECT_EQ(form.Shell(K::XAxis).List->Count(), 0);
  EXPECT_EQ(form.SelectedObject(K::XAxis), nullptr);
  EXPECT_FALSE(form.Shell(K::XAxis).List->isEnabled());
  EXPECT_FALSE(form.Shell(K::XAxis).RemoveButton->isEnabled());
  // The Channels page was reloaded (its channel lost the axis).
  EXPECT_NE(std::find(log.begin(), log.end(), "Channel:" + plot.Channel(0)->Name()), log.end());
  form.RemoveClick(K::XAxis);  // nothing selected: nothing happens
}

TEST_F(PlotEditor, ListsFollowObjectsAddedAndDeletedByAnyMeans) {
  TxPlotEditorForm& form = Open();
  plot.AddXAxis();
  plot.AddXAxis();
  TxPlotEditorShell& shell = form.Shell(K::XAxis);
  ASSERT_EQ(shell.List->Count(), 3);
  EXPECT_EQ(form.SelectedObject(K::XAxis), plot.XAxis(2));
  // Deleting the selected last entry selects the new last one; deleting another keeps the row.
  plot.DeleteXAxis(2);
  EXPECT_EQ(form.SelectedObject(K::XAxis), plot.XAxis(1));
  shell.List->SetItemIndex(0);
  const TxPlotObject* second = plot.XAxis(1);
  plot.DeleteXAxis(0);
  EXPECT_EQ(form.SelectedObject(K::XAxis), second);
  EXPECT_EQ(Names(shell), std::vector<std::string>{second->Name()});
}

TEST_F(PlotEditor, TheTitleLabelCannotBeRemovedAnotherLabelCan) {
  TxPlotEditorForm& form = Open();
  TxPlotEditorShell& labels = form.Shell(K::Label);
  EXPECT_EQ(form.SelectedObject(K::Label), plot.Label(0));
  EXPECT_FALSE(labels.RemoveButton->isEnabled());
  form.RemoveClick(K::Label);
  EXPECT_EQ(plot.LabelCount(), 1);
  form.AddClick(K::Label);
  EXPECT_TRUE(labels.RemoveButton->isEnabled());
  form.RemoveClick(K::Label);
  EXPECT_EQ(plot.LabelCount(), 1);
  EXPECT_FALSE(labels.RemoveButton->isEnabled());  // back on the title
}

TEST_F(PlotEditor, LayoutPopupStatesFollowTheObjectUnderThePress) {
  TxPlotEditorForm& form = Open();
  plot.AddLabel();
  plot.AddTable();
  TxPlotLayoutViewer& viewer = *form.LayoutViewer();
  viewer.SetBounds(0, 0, 410, 310);
  TRecordingCanvas canvas;
  viewer.PaintToCanvas(canvas);
  auto press = [&](const TxPlotLayoutObject* object) {
    const TRect r = viewer.ViewerRect(object);
    form.LayoutMouseDown((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    ASSERT_EQ(form.LayoutObject(), object);
    form.UpdateLayoutPopup();
  };
  struct Case {
    const TxPlotLayoutObject* object;
    bool deletable, visible;
  };
  for (const Case& c : {Case{plot.Label(0), false, true}, Case{plot.Label(1), true, true},
                        Case{plot.XAxis(0), true, true}, Case{plot.Table(0), true, true},
                        Case{plot.Legend(0), false, true}, Case{plot.DataView(0), false, false}}) {
    SCOPED_TRACE(c.object->Name());
    press(c.object);
    EXPECT_EQ(form.LayoutAction("Delete")->isEnabled(), c.deletable);
    EXPECT_EQ(form.LayoutAction("Visible")->isEnabled(), c.visible);
    EXPECT_TRUE(form.LayoutAction("Edit")->isEnabled());
    EXPECT_TRUE(form.LayoutAction("XY-Axes Reverse")->isEnabled());
  }
  // Nothing under the press: only the plot-wide items.
  form.LayoutMouseDown(-50, -50);
  form.UpdateLayoutPopup();
  EXPECT_FALSE(form.LayoutAction("Edit")->isEnabled());
  EXPECT_FALSE(form.LayoutAction("Visible")->isEnabled());

  // Edit on a table opens the Tables page on it; Visible toggles; Delete frees it once.
  press(plot.Table(0));
  form.PageControl()->SetTabIndex(xpepControl);
  form.LayoutEditClick();
  EXPECT_EQ(form.PageControl()->TabIndex(), xpepTables);
  EXPECT_EQ(form.SelectedObject(K::Table), plot.Table(0));
  press(plot.Label(1));
  form.LayoutVisibleClick();
  EXPECT_FALSE(plot.Label(1)->Visible());
  form.LayoutDeleteClick();
  EXPECT_EQ(plot.LabelCount(), 1);
  EXPECT_EQ(form.LayoutObject(), nullptr);
  EXPECT_EQ(form.Shell(K::Label).List->Count(), 1);

  form.LayoutReverseClick();
  EXPECT_TRUE(plot.XYAxesReverse());
  form.UpdateLayoutPopup();
  EXPECT_TRUE(form.LayoutAction("XY-Axes Reverse")->isChecked());
  form.LayoutAddClick(K::YAxis);
  EXPECT_EQ(form.Shell(K::YAxis).List->Count(), 2);
  EXPECT_EQ(form.SelectedObject(K::YAxis), plot.YAxis(1));
}

TEST_F(PlotEditor, EditObjectOpensThePageOfTheObjectWithItSelected) {
  plot.AddLimit();
  plot.AddLimit();
  plot.MasterManager().EditObject(plot.Limit(1));
  ASSERT_NE(Form(), nullptr);
  EXPECT_EQ(Form()->PageControl()->TabIndex(), xpepLimits);
  EXPECT_EQ(Form()->SelectedObject(K::Limit), plot.Limit(1));
  // While it is open, Edit on an axis moves it there.
  plot.MasterManager().EditObject(plot.YAxis(0));
  EXPECT_EQ(Form()->PageControl()->TabIndex(), xpepYAxes);
}

TEST_F(PlotEditor, StayOnTopEditorIsReusedRefreshedAndReleasedOnceLater) {
  TxPlotEditorForm& form = Open();
  Record(form);
  plot.MasterManager().ShowEditor();  // the toolbar's Edit while it is open
  EXPECT_EQ(Form(), &form);
  EXPECT_EQ(opened, 2);
  EXPECT_NE(std::find(log.begin(), log.end(), "XAxis:" + plot.XAxis(0)->Name()), log.end());
  form.close();
  EXPECT_EQ(Form(), nullptr);  // forgotten at once
  EXPECT_EQ(closed, 0);        // freed only after its close handling
  RunDeferredDeletes();
  EXPECT_EQ(closed, 1);
  plot.AddXAxis();  // no editor hears of it any more
  EXPECT_EQ(closed, 1);
}

TEST_F(PlotEditor, AStayOnTopEditorReloadsItsObjectPagesOnEveryActivationChange) {
  TxPlotEditorForm& form = Open();
  Record(form);
  for (QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
    log.clear();
    QEvent event(type);
    QCoreApplication::sendEvent(&form, &event);
    EXPECT_EQ(log.size(), 8u);  // every page with an object (no limit, no table)
  }
  // A modal editor does not.
  form.SetStayOnTopEditor(false);
  log.clear();
  QEvent event(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(&form, &event);
  EXPECT_TRUE(log.empty());
}

TEST_F(PlotEditor, ModalEditorLivesOnlyWhileShownAndRemembersItsPages) {
  plot.EditorFormStyle = 0;
  TxPlotEditorForm* shown = nullptr;
  int startPage = -1, scaleTab = -1;
  QTimer::singleShot(0, [&] {
    shown = Form();
    startPage = shown->PageControl()->TabIndex();
    shown->PageControl()->SetTabIndex(xpepXAxes);
    shown->ControlPageControl()->SetTabIndex(5);
    scaleTab = TabNamed(*shown->Shell(K::XAxis).Pages, "Scale");
    shown->Shell(K::XAxis).Pages->SetTabIndex(scaleTab);
    shown->close();
  });
  plot.MasterManager().ShowEditor();
  EXPECT_NE(shown, nullptr);
  EXPECT_EQ(startPage, xpepControl);  // the first opening shows Control
  EXPECT_EQ(Form(), nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);

  int page = -1, tab = -1, axisTab = -1;
  QTimer::singleShot(0, [&] {
    page = Form()->PageControl()->TabIndex();
    tab = Form()->ControlPageControl()->TabIndex();
    axisTab = Form()->Shell(K::XAxis).Pages->TabIndex();
    Form()->close();
  });
  plot.MasterManager().ShowEditor();
  EXPECT_EQ(page, xpepXAxes);
  EXPECT_EQ(tab, 5);
  ASSERT_GT(scaleTab, 0);
  EXPECT_EQ(axisTab, scaleTab);
  EXPECT_EQ(closed, 2);
}

TEST_F(PlotEditor, TheFormGoesWithThePlotAlsoWhileItsReleaseIsPending) {
  int closes = 0;
  {
    TxXYPlot other;
    other.EditorFormStyle = 1;
    other.OnAfterCloseEditor = [&](TxPlotComponent*) { ++closes; };
    other.MasterManager().ShowEditor();
  }
  {
    TxXYPlot other;
    other.EditorFormStyle = 1;
    other.MasterManager().ShowEditor();
    other.MasterManager().EditorForm()->close();  // release pending when the plot goes
  }
  RunDeferredDeletes();
  EXPECT_EQ(closes, 0);  // no event from a plot being destroyed
}

TEST_F(PlotEditor, TranslationReachesPagesPopupItemsAndTheNameLists) {
  TxPlotTranslationObject& pages = plot.TranslationManager().Add();
  pages.OriginalString = "Channels";
  pages.ReplacementString = "Kanaele";
  TxPlotTranslationObject& none = plot.TranslationManager().Add();
  none.OriginalString = "<None>";
  none.ReplacementString = "<Keine>";
  TxPlotTranslationObject& edit = plot.TranslationManager().Add();
  edit.OriginalString = "Edit";
  edit.ReplacementString = "Bearbeiten";
  TxPlotEditorForm& form = Open();
  EXPECT_EQ(form.PageControl()->tabText(xpepChannels).toStdString(), "Kanaele");
  EXPECT_EQ(form.LayoutAction("Edit")->text().toStdString(), "Bearbeiten");
  EXPECT_EQ(form.NameList(TxPlotEditorForm::xnlXAxesAll),
            (std::vector<std::string>{"<Keine>", plot.XAxis(0)->Name(), "<All>"}));
  EXPECT_EQ(form.NameList(TxPlotEditorForm::xnlChannels),
            (std::vector<std::string>{"<All>", plot.Channel(0)->Name()}));
}

}  // namespace

namespace {

// At the size it opens at on a 1280 x 800 screen the editor shows every page's tab in one row
// and every tab and sub-tab of every page without scrolling, number fields wide enough for
// their whole number; a larger window gives the pages more room.
TEST_F(PlotEditor, AtItsOpeningSizeEveryTabAndColumnShowsAndALargerWindowShowsMore) {
  plot.XAxis(0)->SetSpan(1.000923157);
  TxPlotEditorForm& form = Open();
  const QSize opening = form.OpeningSize(QSize(1280, 800) - QSize(16, 48));
  EXPECT_LE(opening.width(), 1264);
  EXPECT_LE(opening.height(), 752);
  form.resize(opening);
  auto* top = dynamic_cast<QTabWidget*>(form.FindComponent("PageControl"));
  ASSERT_NE(top, nullptr);
  QCoreApplication::processEvents();
  EXPECT_LE(top->tabBar()->sizeHint().width(), top->tabBar()->width()) << "the page tabs need scroll arrows";

  // Every page and sub-page made current in turn: no scroll area scrolls, no tab bar scrolls.
  std::vector<std::string> cut;
  const auto walk = [&](auto&& self, QTabWidget& tabs, const std::string& path) -> void {
    for (int i = 0; i < tabs.count(); ++i) {
      tabs.setCurrentIndex(i);
      QCoreApplication::processEvents();
      const std::string here = path + "/" + tabs.tabText(i).toStdString();
      if (tabs.isVisible() && tabs.tabBar()->sizeHint().width() > tabs.tabBar()->width()) cut.push_back(here + " tabs");
      QWidget* page = tabs.widget(i);
      for (QScrollArea* area : page->findChildren<QScrollArea*>())
        if (area->isVisible() && area->widget() &&
            (area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0))
          cut.push_back(here + " scrolls");
      for (QTabWidget* inner : page->findChildren<QTabWidget*>(Qt::FindDirectChildrenOnly)) self(self, *inner, here);
      for (QScrollArea* area : page->findChildren<QScrollArea*>())
        if (area->widget())
          for (QTabWidget* inner : area->widget()->findChildren<QTabWidget*>(Qt::FindDirectChildrenOnly))
            self(self, *inner, here);
    }
  };
  walk(walk, *top, "");
  EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);

  // The X axis span shows its whole number.
  top->setCurrentIndex(TabNamed(*top, "X-Axes"));
  QCoreApplication::processEvents();
  auto* span = form.ObjectPage(K::XAxis)->Binding().Control<TxComponentEditorEdit>("Span");
  ASSERT_NE(span, nullptr);
  EXPECT_EQ(span->text().toStdString(), "1.000923157");
  EXPECT_GE(span->contentsRect().width(), span->fontMetrics().horizontalAdvance(span->text()) + 4);

  // Larger: the pages take the room.
  QScrollArea* area = nullptr;
  for (QScrollArea* a : top->currentWidget()->findChildren<QScrollArea*>())
    if (a->isVisible()) area = a;
  ASSERT_NE(area, nullptr);
  const QSize before = area->viewport()->size();
  form.resize(opening + QSize(200, 150));
  QCoreApplication::processEvents();
  EXPECT_GT(area->viewport()->width(), before.width());
  EXPECT_GT(area->viewport()->height(), before.height());
}

}  // namespace

namespace {

// Every Tab stop of the editor's first sheet is heard by what it is: named, the check boxes as
// check boxes that tell whether they are ticked, the border style as a group of radio buttons
// that tells the chosen one; the page itself is no Tab stop of its own.
TEST_F(PlotEditor, EveryTabStopIsHeardByWhatItIs) {
  TxPlotEditorForm& form = Open();
  QCoreApplication::processEvents();
  std::vector<std::string> unnamed;
  QAccessibleInterface* autoRate = nullptr;
  QAccessibleInterface* border = nullptr;
  QWidget* autoRateBox = nullptr;
  for (QWidget* control : form.findChildren<QWidget*>()) {
    // A tab widget hands its focus to its tab row.
    if (!control->isVisible() || !(control->focusPolicy() & Qt::TabFocus) || control->focusProxy()) continue;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    if (face->text(QAccessible::Name).trimmed().isEmpty())
      unnamed.push_back(std::string(control->metaObject()->className()) + " " + control->objectName().toStdString());
    if (control->objectName() == QLatin1String("PlotAutoFrameRateCheckBox")) {
      autoRate = face;
      autoRateBox = control;
    }
    if (control->objectName() == QLatin1String("PlotBorderStyleRadioGroup")) border = face;
  }
  EXPECT_EQ(unnamed, std::vector<std::string>{});
  ASSERT_NE(autoRate, nullptr);
  EXPECT_EQ(autoRate->role(), QAccessible::CheckBox);
  EXPECT_EQ(autoRate->text(QAccessible::Name).toStdString(), "Auto Frame Rate");
  EXPECT_TRUE(autoRate->state().checkable);
  auto* box = dynamic_cast<TxCheckBox*>(autoRateBox);
  ASSERT_NE(box, nullptr);
  for (const bool ticked : {!box->Checked(), box->Checked()}) {
    box->SetChecked(ticked);
    EXPECT_EQ(autoRate->state().checked, ticked);
  }
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(border->text(QAccessible::Name).toStdString(), "Border Style");
  auto* group = dynamic_cast<TxRadioGroup*>(border->object());
  ASSERT_NE(group, nullptr);
  group->SetItemIndex(1);
  EXPECT_EQ(border->text(QAccessible::Value).toStdString(), "Raised");
  std::vector<std::string> items, checked;
  for (int i = 0; i < border->childCount(); ++i) {
    QAccessibleInterface* item = border->child(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->role(), QAccessible::RadioButton);
    EXPECT_EQ(item->parent(), border);
    EXPECT_EQ(border->indexOfChild(item), i);
    items.push_back(item->text(QAccessible::Name).toStdString());
    if (item->state().checked) checked.push_back(items.back());
  }
  EXPECT_EQ(items, (std::vector<std::string>{"None", "Raised", "Lowered"}));
  EXPECT_EQ(checked, std::vector<std::string>{"Raised"});
}

}  // namespace
