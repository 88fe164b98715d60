// The object pages inside the real editor form: what the user types reaches the plot, the
// form's reload shows it on the other pages, and a refused number writes nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <string>

#include "Clock.h"
#include "PlotComponent.h"
#include "PlotEditorForm.h"
#include "PlotInput.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"
#include "xEditorChoices.h"
#include "xEditorEdit.h"

namespace {

using namespace plottest;

class PlotEditorPagesInForm : public testing::Test {
protected:
  void SetUp() override {
    plot.EditorFormStyle = 1;  // stay on top: shown without a modal wait
    plot.MasterManager().ShowEditor();
    form = plot.MasterManager().EditorForm();
    ASSERT_NE(form, nullptr);
  }
  void TearDown() override {
    if (TxPlotEditorForm* f = plot.MasterManager().EditorForm()) f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  template <class T>
  T* Find(const std::string& name) {
    auto* c = dynamic_cast<T*>(form->FindComponent(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Type(const std::string& edit, const std::string& text) {
    auto* e = Find<TxComponentEditorEdit>(edit);
    e->setText(QString::fromStdString(text));
    Key(*e, Qt::Key_Return, Qt::NoModifier, "\r");
  }

  VirtualClock clock;
  ScopedDefaultClock useClock{clock};
  TScriptedDialogService dialogs;
  ScopedDialogService useDialogs{dialogs};
  TxXYPlot plot;
  TxPlotEditorForm* form = nullptr;
};

TEST_F(PlotEditorPagesInForm, TypedValuesReachThePlotAndTheOtherPagesFollow) {
  Type("XAxisSpanEdit", "50");
  EXPECT_EQ(plot.XAxis(0)->Span(), 50);

  // A renamed X axis: the channel page's X axis combo shows the new name.
  Type("XAxisNameEdit", "Time");
  EXPECT_EQ(plot.XAxis(0)->Name(), "Time");
  EXPECT_EQ(Find<TxComponentEditorComboBox>("ChannelXAxisNameComboBox")->Text(), "Time");

  // A table added in the form takes its typed start percent.
  form->AddClick(TxPlotEditorKind::Table);
  ASSERT_EQ(plot.TableCount(), 1);
  Type("TableStartPercentEdit", "30");
  EXPECT_EQ(plot.Table(0)->StartPercent(), 30);
}

TEST_F(PlotEditorPagesInForm, LettersInAMarkerSizeGiveTheMessageAndKeepTheSize) {
  const int size = plot.Channel(0)->MarkersSize();
  Type("ChannelMarkersSizeEdit", "abc");
  EXPECT_EQ(dialogs.Messages(), std::vector<std::string>{"Size: 'abc' is not a number."});
  EXPECT_EQ(plot.Channel(0)->MarkersSize(), size);
  EXPECT_EQ(Find<TxComponentEditorEdit>("ChannelMarkersSizeEdit")->AsString(), std::to_string(size));
}

}  // namespace
