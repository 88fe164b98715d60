// An editor tab's controls flowing into the room they have: the column layout on its own
// (rows of known sizes), then the editor's pages at their opening size, in a taller window, in
// a narrow one, a small one and a low, wide one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlotComponent.h"
#include "PlotEditorControlPage.h"
#include "PlotEditorForm.h"
#include "PlotEditorPages.h"
#include "PlotObjectKinds.h"
#include "UiTestEnvironment.h"
#include "xEditorColumnLayout.h"

namespace {

using K = TxPlotEditorKind;

std::string RectText(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// The visible widgets laid out directly in `parent` (and, inside each group box, its members):
// each lies within its parent's `bounds`, none overlaps another. One text per fault.
void CollectLayoutFaults(const QWidget& parent, const QRect& bounds, const std::string& where,
                         std::vector<std::string>& faults) {
  std::vector<QWidget*> shown;
  for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisible()) shown.push_back(child);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const QWidget* a = shown[i];
    const std::string name = where + "/" + a->objectName().toStdString() + " (" + a->metaObject()->className() + ")";
    if (!bounds.contains(a->geometry())) faults.push_back(name + " at " + RectText(a->geometry()) + " outside " + RectText(bounds));
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      if (a->geometry().intersects(shown[j]->geometry()))
        faults.push_back(name + " overlaps " + shown[j]->objectName().toStdString());
    if (auto* box = qobject_cast<const QGroupBox*>(a)) CollectLayoutFaults(*box, box->rect(), name, faults);
  }
}

// ---- the layout on its own ----

// Twelve rows of a 40 x 20 caption and a 100 x 20 field, 4 pixels apart, asking for columns
// of four rows: a row is 24 pixels high with its spacing, a column 144 wide.
class ColumnLayoutSheet : public testing::Test {
protected:
  void SetUp() override {
    layout = new TxEditorColumnLayout(&sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (int i = 0; i < 12; ++i) {
      auto* caption = new QWidget(&sheet);
      caption->setFixedSize(40, 20);
      caption->setObjectName(QString("caption%1").arg(i));
      auto* field = new QWidget(&sheet);
      field->setFixedSize(100, 20);
      field->setObjectName(QString("field%1").arg(i));
      layout->AddRow(caption, field, i % 4 == 0);
      captions.push_back(caption);
      fields.push_back(field);
    }
  }
  // Rows in the first column, as the fields stand.
  int FirstColumnRows() const {
    int n = 0;
    for (const QWidget* f : fields) n += f->x() == fields.front()->x() ? 1 : 0;
    return n;
  }

  QWidget sheet;
  TxEditorColumnLayout* layout = nullptr;
  std::vector<QWidget*> captions, fields;
};

TEST_F(ColumnLayoutSheet, RowsFlowIntoAsFewColumnsAsTheHeightAllowsAndSideBySideAsTheWidthAllows) {
  // It asks for its own shape: three columns of four rows.
  EXPECT_EQ(sheet.sizeHint(), QSize(3 * 144 + 2 * 4, 4 * 24 - 4));

  struct Case {
    int width, height;
    int columns, firstColumnRows;
    const char* what;
  };
  const Case cases[] = {
      {440, 92, 3, 4, "the size it asks for"},
      {440, 140, 2, 6, "room for six rows: two columns"},
      {440, 200, 2, 6, "room for eight rows: still two columns, evenly filled"},
      {440, 284, 1, 12, "room for every row: one column"},
      {600, 70, 4, 3, "three rows high and wide enough: four columns side by side"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layout->setGeometry(QRect(0, 0, c.width, c.height));
    EXPECT_EQ(layout->ColumnCount(), c.columns);
    EXPECT_EQ(FirstColumnRows(), c.firstColumnRows);
    std::vector<std::string> faults;
    CollectLayoutFaults(sheet, QRect(0, 0, c.width, c.height), "sheet", faults);
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
    // Each caption stands on its field's row, just left of it; rows read down, then across.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(captions[i]->y(), fields[i]->y()) << i;
      EXPECT_EQ(captions[i]->geometry().right() + 1 + 4, fields[i]->x()) << i;
      if (i > 0) {
        EXPECT_TRUE(fields[i]->x() > fields[i - 1]->x() ||
                    (fields[i]->x() == fields[i - 1]->x() && fields[i]->y() > fields[i - 1]->y()))
            << i;
      }
    }
  }

  // Too low for the rows and too narrow for more than two columns: two columns and the height
  // they need, which is what the layout asks of a scroll area for that width.
  EXPECT_EQ(layout->heightForWidth(300), 6 * 24 - 4);
  EXPECT_EQ(layout->heightForWidth(140), 12 * 24 - 4);  // narrower than a column: one column
  layout->setGeometry(QRect(0, 0, 300, 70));
  EXPECT_EQ(layout->ColumnCount(), 2);
  EXPECT_EQ(fields.back()->geometry().bottom(), 6 * 24 - 4 - 1);

  // A hidden row (a control hidden with its caption) leaves no gap.
  captions[0]->hide();
  fields[0]->hide();
  layout->setGeometry(QRect(0, 0, 440, 284));
  EXPECT_EQ(fields[1]->pos(), QPoint(44, 0));
  EXPECT_EQ(fields.back()->y(), 10 * 24);

  // Right to left, as a form mirrors: the caption stands right of its field.
  sheet.setLayoutDirection(Qt::RightToLeft);
  layout->setGeometry(QRect(0, 0, 440, 284));
  EXPECT_EQ(fields[1]->geometry(), QRect(440 - 44 - 100, 0, 100, 20));
  EXPECT_EQ(captions[1]->geometry(), QRect(400, 0, 40, 20));
}

// ---- the editor's pages ----

struct PageCase {
  const char* what;
  std::function<TxPlotEditorBinding&(TxPlotEditorForm&)> binding;
  std::vector<std::string> tab;
};

std::vector<PageCase> RepresentativePages() {
  const auto object = [](K kind) {
    return [kind](TxPlotEditorForm& form) -> TxPlotEditorBinding& { return form.ObjectPage(kind)->Binding(); };
  };
  const auto control = [](TxPlotEditorForm& form) -> TxPlotEditorBinding& { return form.ControlPage().General(); };
  return {
      {"Control > General (radio group, group box)", control, {"General"}},
      {"Control > File I/O (group boxes of buttons)", control, {"File I/O"}},
      {"Channels > General (the most rows)", object(K::Channel), {"General"}},
      {"Channels > Marker (two group boxes)", object(K::Channel), {"Marker"}},
      {"Cursors > General", object(K::DataCursor), {"General"}},
      {"X-Axes > Scale (wide captions)", object(K::XAxis), {"Scale"}},
      {"X-Axes > Labels > (Default) (a nested page)", object(K::XAxis), {"Labels", "(Default)"}},
      {"Legend > General (the tallest)", object(K::Legend), {"General"}},
      {"Data View > Grid Lines (sub-pages beside the controls)", object(K::DataView), {"Grid Lines"}},
      {"ToolBar > General", object(K::ToolBar), {"General"}},
  };
}

class EditorPagesFlow : public testing::Test {
protected:
  // The editor of `kind` of plot, at the size it opens with on a 1280 x 800 screen.
  void Open(std::unique_ptr<TxPlotComponent> kind) {
    plot = std::move(kind);
    plot->EditorFormStyle = 1;  // stay on top: shown without a modal wait
    plot->AddLimit();
    plot->MasterManager().ShowEditor();
    form = plot->MasterManager().EditorForm();
    ASSERT_NE(form, nullptr);
    opening = form->OpeningSize(QSize(1280, 800) - QSize(16, 48));
    Resize(opening);
  }
  void TearDown() override {
    if (form) form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // Makes a page current through every page control above it; its scroll area.
  static QScrollArea* Show(QWidget* sheet) {
    auto* area = qobject_cast<QScrollArea*>(sheet->parentWidget()->parentWidget());
    std::vector<std::pair<QTabWidget*, QWidget*>> path;
    for (QWidget* w = area; w && w->parentWidget(); w = w->parentWidget())
      if (qobject_cast<QStackedWidget*>(w->parentWidget()))
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())) path.emplace_back(tabs, w);
    for (auto it = path.rbegin(); it != path.rend(); ++it) it->first->setCurrentWidget(it->second);
    Settle();
    return area;
  }
  struct Seen {
    bool scrolls = false, scrollsAcross = false;
    int columns = 0;
  };
  // Shows the page at the form's size and checks what every size must keep: nothing overlaps
  // or leaves the sheet, and each caption stands beside its field. With `whole`, every
  // control also lies within the visible page.
  Seen Look(const PageCase& page, bool whole) {
    SCOPED_TRACE(page.what);
    TxPlotEditorBinding& binding = page.binding(*form);
    QWidget* sheet = binding.TabSheet(page.tab);
    EXPECT_NE(sheet, nullptr);
    if (!sheet) return {};
    QScrollArea* area = Show(sheet);
    EXPECT_TRUE(sheet->isVisible()) << "the page is not shown";
    Seen seen;
    seen.scrollsAcross = area->horizontalScrollBar()->maximum() > 0;
    seen.scrolls = seen.scrollsAcross || area->verticalScrollBar()->maximum() > 0;
    if (auto* columns = dynamic_cast<TxEditorColumnLayout*>(sheet->layout())) seen.columns = columns->ColumnCount();

    std::vector<std::string> faults;
    CollectLayoutFaults(*sheet, sheet->rect(), page.what, faults);
    if (whole) {
      const QRect visible = area->viewport()->rect();
      for (QWidget* child : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r(child->mapTo(area->viewport(), QPoint(0, 0)), child->size());
        if (child->isVisible() && !visible.contains(r))
          faults.push_back(child->objectName().toStdString() + " not wholly shown: " + RectText(r));
      }
    }
    for (const TxBindingRow& row : binding.Rows()) {
      if (row.Tab != page.tab) continue;
      const TxBoundControl* c = binding.Find(row.Property.empty() ? row.Name : row.Property);
      if (!c || !c->Label || !c->Label->isVisible()) continue;
      const QWidget* field = c->HelperWidget ? c->Widget->parentWidget() : c->Widget;
      const QRect label = c->Label->geometry(), box = field->geometry();
      if (c->Label->parentWidget() != field->parentWidget() || label.top() < box.top() - 2 ||
          label.top() > box.bottom() || label.right() >= box.left() || box.left() - label.right() > 200)
        faults.push_back(row.Caption + ": caption " + RectText(label) + " not beside its field " + RectText(box));
    }
    EXPECT_TRUE(faults.empty()) << testing::PrintToString(faults);
    return seen;
  }
  void Resize(const QSize& size) {
    form->resize(size);
    Settle();
  }

  std::unique_ptr<TxPlotComponent> plot;
  TxPlotEditorForm* form = nullptr;
  QSize opening;
};

TEST_F(EditorPagesFlow, ControlsShowAtTheOpeningSizeAndFlowIntoTallerNarrowSmallAndWideWindows) {
  Open(std::make_unique<TxXYPlot>());
  const std::vector<PageCase> pages = RepresentativePages();
  std::vector<Seen> atOpening;
  for (const PageCase& page : pages) {
    atOpening.push_back(Look(page, true));
    EXPECT_FALSE(atOpening.back().scrolls) << page.what;
  }

  // Taller: a column holds more rows, so a page of several columns needs fewer.
  Resize(QSize(opening.width(), 700));
  int fewer = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Seen tall = Look(pages[i], true);
    EXPECT_FALSE(tall.scrolls) << pages[i].what;
    EXPECT_LE(tall.columns, atOpening[i].columns) << pages[i].what;
    if (atOpening[i].columns > 1) {
      EXPECT_LT(tall.columns, atOpening[i].columns) << pages[i].what;
      ++fewer;
    }
  }
  EXPECT_GE(fewer, 5) << "too few pages of several columns to show the flow";

  // Narrow: where the opening height had to scroll, a taller window shows the whole page.
  Resize(QSize(560, opening.height()));
  std::vector<bool> scrolledNarrow;
  for (const PageCase& page : pages) {
    const Seen narrow = Look(page, false);
    EXPECT_FALSE(narrow.scrollsAcross) << page.what << ": a column is narrower than the page";
    scrolledNarrow.push_back(narrow.scrolls);
  }
  EXPECT_TRUE(scrolledNarrow[2]) << "Channels > General fits 560 pixels at the opening height";
  Resize(QSize(560, 700));
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (scrolledNarrow[i]) {
      EXPECT_FALSE(Look(pages[i], true).scrolls) << pages[i].what;
    }

  // Smaller than any page wants: it scrolls, downwards only, and nothing overlaps.
  Resize(QSize(560, 300));
  for (const PageCase& page : pages) {
    const Seen small = Look(page, false);
    EXPECT_FALSE(small.scrollsAcross) << page.what;
  }
  const Seen small = Look(pages[2], false);
  EXPECT_TRUE(small.scrolls);

  // As low, but wide: the columns stand side by side and nothing scrolls.
  Resize(QSize(1200, 300));
  const Seen wide = Look(pages[2], true);
  EXPECT_FALSE(wide.scrolls);
  EXPECT_GT(wide.columns, small.columns);
}

TEST_F(EditorPagesFlow, AStripChartsChannelPagesFitAndFlowToo) {
  // Tabs an XY plot hides: controls with sub-pages beside them, group boxes, a row the XY plot
  // hides in a tab it shows.
  Open(std::make_unique<TxPlot>());
  const auto channels = [](TxPlotEditorForm& f) -> TxPlotEditorBinding& { return f.ObjectPage(K::Channel)->Binding(); };
  const std::vector<PageCase> pages = {
      {"Channels > High/Low (sub-pages beside two rows)", channels, {"High/Low"}},
      {"Channels > High/Low > Open/Close (three group boxes)", channels, {"High/Low", "Open/Close"}},
      {"Channels > Bar", channels, {"Bar"}},
      {"Channels > Trace (interpolation shown)", channels, {"Trace"}},
      {"Channels > General (fast draw shown)", channels, {"General"}},
  };
  for (const PageCase& page : pages) EXPECT_FALSE(Look(page, true).scrolls) << page.what;
  Resize(QSize(opening.width(), 700));
  for (const PageCase& page : pages) EXPECT_FALSE(Look(page, true).scrolls) << page.what;
  Resize(QSize(560, 300));
  for (const PageCase& page : pages) Look(page, false);
}

}  // namespace
