/*
 * Gives a translator one uniform view of Qt widgets and actions: named properties with getters and
 * setters, whatever the concrete class. A table of pairs, each a predicate and an adapter, is
 * built on first use, and LxAdapterFor returns the first adapter whose predicate accepts the
 * object. The getters and setters cast without checking, so an adapter may be used only on an
 * object it was returned for. List setters write by position over what is already there and add or
 * remove no entries. LxChildObjects supplies the next level of objects, so a caller can walk a
 * form from its window down, adapter by adapter.
 */
#include "LxWidgetAdapters.h"

#include <cxxabi.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Wraps a Qt getter and setter pair as a property. The static_cast is unchecked: the entry's
// predicate must already have established that the object is a W.
template <class W>
TLxStringProperty StringProperty(const char* name, QString (W::*get)() const, void (W::*set)(const QString&)) {
  return {name, [get](QObject* o) { return S((static_cast<W*>(o)->*get)()); },
          [set](QObject* o, const std::string& v) { (static_cast<W*>(o)->*set)(Q(v)); }};
}

// A label's caption is the text it shows: for a label of rich text (a link) the words without
// the markup, put back into the markup when set, so a translation never shows tags.
bool ShowsRichText(const QLabel& label) {
  return label.textFormat() == Qt::RichText ||
         (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// Plain labels return their text as it is; rich ones are parsed as HTML and only the visible words
// come back, so a bold Open reads as Open.
std::string LabelCaption(QObject* o) {
  auto* label = static_cast<QLabel*>(o);
  if (!ShowsRichText(*label)) return S(label->text());
  return S(QTextDocumentFragment::fromHtml(label->text()).toPlainText());
}

// Replaces the visible words inside the markup and leaves the tags around them. With a link
// showing Help, the word Help is located in the markup and only those four characters are
// exchanged.
void SetLabelCaption(QObject* o, const std::string& value) {
  auto* label = static_cast<QLabel*>(o);
  if (!ShowsRichText(*label)) {
    label->setText(Q(value));
    return;
  }
  const QString markup = label->text();
  // Escaped again because the markup holds special characters as entities; the bare words with an
  // ampersand or angle bracket would not be found in it.
  const QString shown = QTextDocumentFragment::fromHtml(markup).toPlainText().toHtmlEscaped();
  // An empty search text would be found at position 0 and the value inserted before the markup,
  // hence the explicit -1.
  const int at = shown.isEmpty() ? -1 : markup.indexOf(shown);
  QString text = Q(value).toHtmlEscaped();
  if (at >= 0) text = QString(markup).replace(at, shown.size(), text);
  if (text != markup) label->setText(text);
}

// The titles of a list view's columns (its header).
std::vector<std::string> ColumnTitles(QObject* o) {
  auto* view = static_cast<QTreeWidget*>(o);
  std::vector<std::string> titles;
  if (QTreeWidgetItem* header = view->headerItem())
    for (int c = 0; c < view->columnCount(); ++c) titles.push_back(S(header->text(c)));
  return titles;
}

// Titles beyond the column count are ignored and columns beyond the list keep theirs; a title that
// is already right is not written again.
void SetColumnTitles(QObject* o, const std::vector<std::string>& titles) {
  auto* view = static_cast<QTreeWidget*>(o);
  QTreeWidgetItem* header = view->headerItem();
  if (!header) return;
  for (int c = 0; c < view->columnCount() && c < static_cast<int>(titles.size()); ++c)
    if (S(header->text(c)) != titles[static_cast<std::size_t>(c)]) header->setText(c, Q(titles[static_cast<std::size_t>(c)]));
}

TLxStringProperty Hint() { return StringProperty<QWidget>("Hint", &QWidget::toolTip, &QWidget::setToolTip); }

std::vector<std::string> ComboItems(QObject* o) {
  auto* c = static_cast<QComboBox*>(o);
  std::vector<std::string> items;
  for (int i = 0; i < c->count(); ++i) items.push_back(S(c->itemText(i)));
  return items;
}

// Renames entries by position. Signals of the combo box are blocked meanwhile, so its listeners do
// not take the renaming for a choice by the user.
void SetComboItems(QObject* o, const std::vector<std::string>& items) {
  auto* c = static_cast<QComboBox*>(o);
  const QSignalBlocker block(c);
  const int index = c->currentIndex();
  for (int i = 0; i < c->count() && i < static_cast<int>(items.size()); ++i)
    c->setItemText(i, Q(items[static_cast<std::size_t>(i)]));
  // An index of -1 means nothing was selected, so there is nothing to put back.
  if (index != -1) c->setCurrentIndex(index);
}

std::vector<std::string> ListItems(QObject* o) {
  auto* l = static_cast<QListWidget*>(o);
  std::vector<std::string> items;
  for (int i = 0; i < l->count(); ++i) items.push_back(S(l->item(i)->text()));
  return items;
}

// Item texts are set in place, so selections, check marks and the current row stay.
void SetListItems(QObject* o, const std::vector<std::string>& items) {
  auto* l = static_cast<QListWidget*>(o);
  const QSignalBlocker block(l);
  const bool sorted = l->isSortingEnabled();
  // With sorting on, each setText could move its row and the next index would hit another item.
  // Rows A, B given Z, C would become B, Z after the first write, and C would then overwrite Z.
  l->setSortingEnabled(false);
  for (int i = 0; i < l->count() && i < static_cast<int>(items.size()); ++i)
    l->item(i)->setText(Q(items[static_cast<std::size_t>(i)]));
  if (sorted) l->setSortingEnabled(true);
}

// A grid's header titles (columns, then rows), then its cells row by row.
std::vector<QTableWidgetItem*> GridItems(QTableWidget* t) {
  std::vector<QTableWidgetItem*> items;
  for (int c = 0; c < t->columnCount(); ++c) items.push_back(t->horizontalHeaderItem(c));
  for (int r = 0; r < t->rowCount(); ++r) items.push_back(t->verticalHeaderItem(r));
  for (int r = 0; r < t->rowCount(); ++r)
    for (int c = 0; c < t->columnCount(); ++c) items.push_back(t->item(r, c));
  return items;
}

// A place without an item reads as an empty text and still takes up its position.
std::vector<std::string> GridCells(QObject* o) {
  std::vector<std::string> cells;
  for (auto* item : GridItems(static_cast<QTableWidget*>(o))) cells.push_back(item ? S(item->text()) : std::string());
  return cells;
}

// Writes only to items that exist, so empty places stay without one. The pointers are collected
// before the first write, so each text reaches its own item even if a write makes the grid move
// rows.
void SetGridCells(QObject* o, const std::vector<std::string>& cells) {
  auto* t = static_cast<QTableWidget*>(o);
  const QSignalBlocker block(t);
  const auto items = GridItems(t);
  for (std::size_t i = 0; i < items.size() && i < cells.size(); ++i)
    if (items[i] && S(items[i]->text()) != cells[i]) items[i]->setText(Q(cells[i]));
}

// A final line break ends the last line and does not start another: "a\nb\n" gives a and b, while
// "a\n\nb" gives a, an empty line and b. An empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find('\n', start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Counterpart of SplitLines, which cannot tell whether the text ended in a break; the caller has
// to say so.
std::string JoinLines(const std::vector<std::string>& lines, bool trailingBreak) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  if (trailingBreak) text += '\n';
  return text;
}

template <class W>
std::string MemoText(QObject* o) {
  return S(static_cast<W*>(o)->toPlainText());
}
// setPlainText resets the cursor and the undo history, so an unchanged text is left alone.
template <class W>
void SetMemoText(QObject* o, const std::string& text) {
  auto* w = static_cast<W*>(o);
  if (S(w->toPlainText()) != text) w->setPlainText(Q(text));
}

template <class W>
TLxListProperty MemoLines() {
  return {"Lines", [](QObject* o) { return SplitLines(MemoText<W>(o)); },
          [](QObject* o, const std::vector<std::string>& lines) {
            // The old text is read before writing only to learn whether it ended in a line break,
            // so that reading the lines and setting them back unchanged alters nothing.
            const std::string old = MemoText<W>(o);
            SetMemoText<W>(o, JoinLines(lines, !old.empty() && old.back() == '\n'));
          }};
}

template <class W>
TLxStringProperty MemoWholeText() {
  return {"Text", &MemoText<W>, &SetMemoText<W>};
}

// QTabWidget keeps its pages in an inner QStackedWidget, so the tab control is the page's
// grandparent. The indexOf test makes sure the widget really is one of its pages; otherwise the
// result is null.
QTabWidget* TabWidgetOfPage(const QWidget* w) {
  auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  return tabs && tabs->indexOf(const_cast<QWidget*>(w)) >= 0 ? tabs : nullptr;
}

// One row of the table: the adapter applies to the objects Matches accepts, provided no earlier
// row accepted them.
struct Entry {
  std::function<bool(QObject*)> Matches;
  TLxWidgetAdapter Adapter;
};

template <class W>
std::function<bool(QObject*)> Is() {
  return [](QObject* o) { return qobject_cast<W*>(o) != nullptr; };
}

// The order of the rows matters, as the first match wins: derived classes must stand before their
// bases, and QWidget, which accepts every widget, comes last. A new control type added after it
// would never be reached. The table is built once and not changed afterwards, so pointers into it
// stay valid.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> e;
    TLxWidgetAdapter a;

    a = {"TMenuItem",
         {StringProperty<QAction>("Caption", &QAction::text, &QAction::setText),
          StringProperty<QAction>("Hint", &QAction::statusTip, &QAction::setStatusTip)}};
    a.MenuItem = true;
    e.push_back({Is<QAction>(), a});
    a = {"TMenuItem", {StringProperty<QMenu>("Caption", &QMenu::title, &QMenu::setTitle), Hint()}};
    a.MenuItem = true;
    e.push_back({Is<QMenu>(), a});
    e.push_back({Is<QMenuBar>(), {"TMainMenu", {Hint()}}});

    // The buttons differ only in class name. The row for QAbstractButton must follow the three
    // specific ones, or check boxes and radio buttons would be reported as TButton.
    auto button = [](const char* name) {
      return TLxWidgetAdapter{
          name,
          {StringProperty<QAbstractButton>("Caption", &QAbstractButton::text, &QAbstractButton::setText), Hint()}};
    };
    e.push_back({Is<QCheckBox>(), button("TCheckBox")});
    e.push_back({Is<QRadioButton>(), button("TRadioButton")});
    e.push_back({Is<QToolButton>(), button("TSpeedButton")});
    e.push_back({Is<QAbstractButton>(), button("TButton")});
    e.push_back(
        {Is<QLabel>(), {"TLabel", {{"Caption", &LabelCaption, &SetLabelCaption}, Hint()}}});
    e.push_back(
        {Is<QGroupBox>(),
         {"TGroupBox", {StringProperty<QGroupBox>("Caption", &QGroupBox::title, &QGroupBox::setTitle), Hint()}}});

    // Assigning a whole new value also resets the flags, so MenuItem from the rows above does not
    // carry over; each flag is set after its assignment.
    a = {"TComboBox", {Hint()}, {{"Items", &ComboItems, &SetComboItems}}};
    a.ComboBox = true;
    e.push_back({Is<QComboBox>(), a});
    e.push_back({Is<QListWidget>(), {"TListBox", {Hint()}, {{"Items", &ListItems, &SetListItems}}}});
    e.push_back({Is<QTableWidget>(), {"TStringGrid", {Hint()}, {{"Cells", &GridCells, &SetGridCells}}}});
    // The column titles are the captions of its columns.
    e.push_back({Is<QTreeWidget>(), {"TTreeView", {Hint()}, {{"Caption", &ColumnTitles, &SetColumnTitles}}}});

    // Lines and Text reach the same content, once split into lines and once whole.
    a = {"TMemo", {Hint()}, {MemoLines<QPlainTextEdit>()}};
    a.Memo = true;
    a.Text = MemoWholeText<QPlainTextEdit>();
    e.push_back({Is<QPlainTextEdit>(), a});
    a = {"TRichEdit", {Hint()}, {MemoLines<QTextEdit>()}};
    a.Memo = true;
    a.Text = MemoWholeText<QTextEdit>();
    e.push_back({Is<QTextEdit>(), a});
    // Only the hint is offered; the content of the edit field is not among its properties.
    e.push_back({Is<QLineEdit>(), {"TEdit", {Hint()}}});
    e.push_back({Is<QTabWidget>(), {"TPageControl", {Hint()}}});

    // A page of a tab control: its caption is the tab's text.
    e.push_back({[](QObject* o) {
                   auto* w = qobject_cast<QWidget*>(o);
                   return w && !w->isWindow() && TabWidgetOfPage(w);
                 },
                 {"TTabSheet",
                  {{"Caption",
                    [](QObject* o) {
                      auto* w = static_cast<QWidget*>(o);
                      auto* tabs = TabWidgetOfPage(w);
                      return S(tabs->tabText(tabs->indexOf(w)));
                    },
                    [](QObject* o, const std::string& v) {
                      auto* w = static_cast<QWidget*>(o);
                      auto* tabs = TabWidgetOfPage(w);
                      tabs->setTabText(tabs->indexOf(w), Q(v));
                    }},
                   Hint()}}});
    // A window: its title is its caption; the class is the window's own.
    e.push_back({[](QObject* o) {
                   auto* w = qobject_cast<QWidget*>(o);
                   return w && w->isWindow();
                 },
                 {"", {StringProperty<QWidget>("Caption", &QWidget::windowTitle, &QWidget::setWindowTitle), Hint()}}});
    // Whatever widget got this far, a plain frame or a spin box for instance, counts as a panel
    // with only a hint.
    e.push_back({Is<QWidget>(), {"TPanel", {Hint()}}});
    return e;
  }();
  return entries;
}

// Controls whose child widgets are their own parts (editors, viewports, scroll bars, popups).
bool IsLeaf(QObject* o) {
  return qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractButton*>(o) || qobject_cast<QLabel*>(o) ||
         qobject_cast<QAbstractItemView*>(o) || qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o) ||
         qobject_cast<QLineEdit*>(o) || qobject_cast<QAbstractSpinBox*>(o);
}

// Searches nested layouts too, so a widget in a row inside a column is found. Spacers have neither
// widget nor layout and are passed over.
bool InLayout(const QLayout* layout, const QWidget* widget) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) return true;
    if (item->layout() && InLayout(item->layout(), widget)) return true;
  }
  return false;
}

}  // namespace

// The adapter belongs to the static table: callers must not delete it and may keep the pointer.
const TLxWidgetAdapter* LxAdapterFor(QObject* object) {
  if (!object) return nullptr;
  for (const Entry& entry : Entries())
    if (entry.Matches(object)) return &entry.Adapter;
  return nullptr;
}

// The demangler allocates its result with malloc, hence std::free as the deleter. If demangling
// fails, the raw type name is used. Everything up to the last "::" is cut: forms::TAboutBox
// becomes TAboutBox.
std::string LxDemangledClassName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string text = status == 0 && name ? name.get() : type.name();
  const auto colon = text.rfind("::");
  return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Windows have an adapter with an empty class name and so fall through to their C++ class. The
// object must not be null, since typeid would throw on it.
std::string LxClassNameOf(const QObject* object) {
  const TLxWidgetAdapter* adapter = LxAdapterFor(const_cast<QObject*>(object));
  if (adapter && !adapter->ClassName.empty()) return adapter->ClassName;
  return LxDemangledClassName(typeid(*object));
}

std::vector<QObject*> LxChildObjects(QObject* object) {
  std::vector<QObject*> children;
  // Pages are taken by index, which bypasses the tab bar and the inner stack among the control's
  // real children.
  if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
    for (int i = 0; i < tabs->count(); ++i) children.push_back(tabs->widget(i));
    return children;
  }
  // Only the content widget counts; the viewport and scroll bars are the area's own.
  if (auto* scroll = qobject_cast<QScrollArea*>(object)) {
    if (scroll->widget()) children.push_back(scroll->widget());
    return children;
  }
  if (auto* stack = qobject_cast<QStackedWidget*>(object)) {
    for (int i = 0; i < stack->count(); ++i) children.push_back(stack->widget(i));
    return children;
  }
  // An action that opens a submenu is represented by that menu, whose title is the same text, so
  // the caption appears once and the walk can go on into the submenu.
  if (auto* menu = qobject_cast<QMenu*>(object)) {
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      children.push_back(action->menu() ? static_cast<QObject*>(action->menu()) : action);
    }
    return children;
  }
  if (auto* bar = qobject_cast<QMenuBar*>(object)) {
    for (QAction* action : bar->actions())
      if (!action->isSeparator()) children.push_back(action->menu() ? static_cast<QObject*>(action->menu()) : action);
    return children;
  }
  if (IsLeaf(object) || !object->isWidgetType()) return children;
  // Widgets whose names begin with "qt_" are helpers Qt creates for itself. Other windows are left
  // out because they are forms of their own.
  for (QObject* child : object->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // a menu is a popup window of its own, yet part of the form
    if (!w || (w->isWindow() && !qobject_cast<QMenu*>(w)) || w->objectName().startsWith("qt_")) continue;
    children.push_back(w);
  }
  return children;
}

// Only the parent's layout is consulted; a widget without a parent, or one placed by hand, gives
// false.
bool LxLaidOut(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  return parent && parent->layout() && InLayout(parent->layout(), widget);
}
