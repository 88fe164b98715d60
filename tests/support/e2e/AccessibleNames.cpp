/*
 * Compares what Qt's accessibility interface says of a widget (name, value, tick) with what the
 * widget itself shows, and sends widgets key events to see that both still agree after a change.
 * SpokenFaults makes the comparison: Spoken fetches the heard side, ShownCaption and ShownValue
 * work out the shown side. KeyedChangeFaults takes a change such as those listed by KeyedChanges,
 * applies it, undoes it, and runs SpokenFaults after each of the two steps. Captions lose their
 * mnemonic marks before they are compared, because names are expected without them. Faults are
 * phrases without the control's name, which the caller has to add.
 */
#include "AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <algorithm>
#include <optional>

#include "settings/UnitSelection.h"

namespace e2e {

namespace {

// A caption as it reads: "&&" shows one '&', a single '&' marks the mnemonic and shows nothing.
QString WithoutMnemonics(const QString& text) {
  // "Save && &Exit" becomes "Save & Exit": each '&' is skipped and the character after it is
  // copied, even when that is another '&'. A lone '&' at the end is dropped.
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 >= text.size()) break;
      ++i;
    }
    shown += text[i];
  }
  return shown;
}

QString Spoken(const QWidget& control, QAccessible::Text which) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&control));
  // Without an interface the text is empty, which SpokenFaults reports as a missing name.
  return face ? face->text(which) : QString();
}

// What the control shows as its value; nothing where it has none. A tab row shows the tab in
// front (none while that tab is hidden).
std::optional<QString> ShownValue(const QWidget& control) {
  if (auto* combo = qobject_cast<const QComboBox*>(&control)) return combo->currentText();
  if (auto* row = qobject_cast<const QTabBar*>(&control)) {
    const int front = row->currentIndex();
    // An empty string here is still a value to compare, unlike the nullopt at the end, which makes
    // SpokenFaults skip the value check.
    return front < 0 || !row->isTabVisible(front) ? QString() : WithoutMnemonics(row->tabText(front));
  }
  if (auto* spin = qobject_cast<const QAbstractSpinBox*>(&control)) return spin->text();
  // A field with another echo mode falls through to nullopt, so a password is neither compared nor
  // quoted in a fault.
  if (auto* field = qobject_cast<const QLineEdit*>(&control); field && field->echoMode() == QLineEdit::Normal)
    return field->text();
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(&control)) return memo->toPlainText();
  if (auto* memo = qobject_cast<const QTextEdit*>(&control)) return memo->toPlainText();
  return std::nullopt;
}

// A key pressed and released at `control`.
void Key(QWidget& control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  // sendEvent delivers straight to the widget and returns once it is handled, so the events can
  // live on the stack. The processEvents call at the end lets queued work that the key set off run
  // before the caller reads the widget.
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&control, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(&control, &release);
  QApplication::processEvents();
}

// All that `control` holds selected and deleted, then `text` typed key by key.
void TypeOver(QWidget& control, const QString& text) {
  Key(control, Qt::Key_A, Qt::ControlModifier);
  Key(control, Qt::Key_Delete);
  // Qt's key codes for Latin letters are those of the capitals, so 'a' goes out as Key_A; the text
  // passed along keeps the case that is typed.
  for (QChar c : text) Key(control, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// What the control shows of its value: its text, or whether it is ticked.
QString ShownState(const QWidget& control) {
  if (auto* button = qobject_cast<const QAbstractButton*>(&control); button && button->isCheckable())
    return button->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked");
  return ShownValue(control).value_or(QString());
}

}  // namespace

std::string Quoted(const QString& text) { return "\"" + text.toStdString() + "\""; }

QString CaptionAsRead(const QString& text) { return WithoutMnemonics(text); }

std::vector<std::string> TabRowNameFaults(const QTabBar& row, const QString& name) {
  // Hidden tabs are searched too. The first match ends the search, so there is at most one fault.
  for (int i = 0; i < row.count(); ++i)
    if (name == WithoutMnemonics(row.tabText(i)))
      return {"is named " + Quoted(name) + " after its tab" + (row.isTabVisible(i) ? "" : ", which is hidden")};
  return {};
}

bool NameReadsCaption(const QString& name, const QString& caption) {
  if (name == caption) return true;
  // A caption several controls share ("Font...", "Visible") read after what the control sets.
  QString words = caption;
  while (words.endsWith(QLatin1Char('.'))) words.chop(1);
  // For "Font..." the words are "Font", so "Title Font" passes, while "TitleFont" and a bare
  // "Font" do not: the space before the words is required. A caption made only of dots leaves no
  // words and matches only itself.
  return !words.isEmpty() && name.endsWith(QLatin1Char(' ') + words);
}

QString ShownCaption(const QWidget& control) {
  if (qobject_cast<const QTabBar*>(&control)) {
    // The caption of the sheet the row lies on, shown on the tab row further out.
    for (QWidget* up = control.parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
      // QTabWidget keeps its pages in an inner QStackedWidget, so an ancestor is a page when its
      // parent is such a stack and the stack's parent is a tab widget. The walk goes outwards and
      // stops at the nearest match, and a row with no enclosing page gets an empty caption.
      auto* stack = qobject_cast<QStackedWidget*>(up->parentWidget());
      auto* pages = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
      if (const int index = pages ? pages->indexOf(up) : -1; index >= 0) return WithoutMnemonics(pages->tabText(index));
    }
    return {};
  }
  if (auto* group = qobject_cast<const QGroupBox*>(&control)) return WithoutMnemonics(group->title());
  if (auto* button = qobject_cast<const QAbstractButton*>(&control); button && !button->text().isEmpty()) {
    // "..." (or "+") is a sign, not words: such a button is named by what it does.
    const QString words = WithoutMnemonics(button->text());
    // A button with only signs returns empty here, without a search for a label; only a button
    // with no text at all reaches the buddy search below.
    return std::any_of(words.begin(), words.end(), [](QChar c) { return c.isLetterOrNumber(); }) ? words : QString();
  }
  for (const QLabel* label : control.window()->findChildren<QLabel*>())
    if (label->buddy() == &control) return WithoutMnemonics(label->text());
  return {};
}

std::vector<std::string> SpokenFaults(const QWidget& control) {
  std::vector<std::string> faults;
  const QString name = Spoken(control, QAccessible::Name);
  const QString caption = ShownCaption(control);
  if (name.trimmed().isEmpty()) {
    faults.push_back("has no name" + (caption.isEmpty() ? std::string() : ", its caption reads " + Quoted(caption)));
    // The checks below mostly compare the name, so a nameless control gets this one fault; its
    // value and tick are not compared until it has a name.
    return faults;
  }
  if (!caption.isEmpty() && !NameReadsCaption(name, caption))
    faults.push_back("is named " + Quoted(name) + ", its caption reads " + Quoted(caption));
  // Only a control without a caption is held to this, because one whose own caption equals the
  // group's title is rightly named so. Every enclosing group up to the window is tried, not just
  // the nearest.
  if (caption.isEmpty())
    for (const QWidget* up = control.parentWidget(); up && !up->isWindow(); up = up->parentWidget())
      if (auto* group = qobject_cast<const QGroupBox*>(up); group && name == WithoutMnemonics(group->title()))
        faults.push_back("is named " + Quoted(name) + " after the group it stands in");
  if (auto* combo = qobject_cast<const QComboBox*>(&control); combo && !combo->currentText().isEmpty() &&
                                                               name == combo->currentText())
    faults.push_back("is named " + Quoted(name) + " by the item it shows");
  if (auto* row = qobject_cast<const QTabBar*>(&control))
    for (const std::string& fault : TabRowNameFaults(*row, name)) faults.push_back(fault);
  if (const std::optional<QString> shown = ShownValue(control);
      shown && Spoken(control, QAccessible::Value) != *shown)
    faults.push_back("has the value " + Quoted(Spoken(control, QAccessible::Value)) + " while it shows " +
                     Quoted(*shown));
  // ShownValue gives nothing for buttons, so the tick is compared here through the interface's
  // state.
  if (auto* button = qobject_cast<const QAbstractButton*>(&control); button && button->isCheckable()) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&control));
    if (face && face->state().checked != button->isChecked())
      faults.push_back(std::string("is told ") + (face->state().checked ? "ticked" : "unticked") + " while it shows " +
                       ShownState(control).toStdString());
  }
  return faults;
}

const std::vector<KeyedChange>& KeyedChanges() {
  // Built on the first call and kept, so the returned reference stays valid for the rest of the
  // run.
  static const std::vector<KeyedChange> changes = [] {
    std::vector<KeyedChange> all;
    // One entry for each unit chooser in the shared list, so a chooser added there is covered here
    // too. These are the only entries that carry a question; the ones below leave it empty.
    for (const UnitChooser& chooser : UnitChoosers())
      all.push_back({chooser.Combo, ValueKeys::Arrows, {}, kUnitRestartQuestion});
    all.push_back({"COMportCb", ValueKeys::Arrows});
    all.push_back({"cbx_AnalysisRep", ValueKeys::Arrows});
    all.push_back({"nedt_Weight", ValueKeys::Typed, QStringLiteral("12.5")});
    all.push_back({"NotesMemo", ValueKeys::Typed, QStringLiteral("Caked at the lid")});
    all.push_back({"ckbx_ShowFInd", ValueKeys::Space});
    return all;
  }();
  return changes;
}

std::vector<std::string> KeyedChangeFaults(QWidget& control, const KeyedChange& change,
                                           const std::function<std::vector<std::string>(const QWidget&)>& alsoHeard) {
  std::vector<std::string> faults;
  // Puts the step before each fault. An empty alsoHeard converts to false and is skipped.
  const auto heard = [&faults, &control, &alsoHeard](const std::string& after) {
    for (const std::string& fault : SpokenFaults(control)) faults.push_back(after + ": " + fault);
    if (alsoHeard)
      for (const std::string& fault : alsoHeard(control)) faults.push_back(after + ": " + fault);
  };
  const QString before = ShownState(control);
  auto* chooser = qobject_cast<QComboBox*>(&control);
  // An arrow key can only change a combo box with at least two items, so the check stops here
  // before sending any key.
  if (change.keys == ValueKeys::Arrows && (!chooser || chooser->count() < 2))
    return {"offers no second item to change to"};
  if (change.keys == ValueKeys::Space && !qobject_cast<QAbstractButton*>(&control))
    return {"is no button that Space ticks"};
  // Away and back: the key of each way.
  const bool down = chooser && chooser->currentIndex() + 1 < chooser->count();
  for (const bool back : {false, true}) {
    switch (change.keys) {
      // down is fixed from the starting item, so the second key undoes the first. With three items
      // and index 1 it is true: Down to 2, then Up to 1. From the last item it is false: Up first,
      // then Down.
      case ValueKeys::Arrows: Key(control, down != back ? Qt::Key_Down : Qt::Key_Up); break;
      case ValueKeys::Typed: TypeOver(control, back ? before.trimmed() : change.typed); break;
      case ValueKeys::Space: Key(control, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); break;
    }
    const QString now = ShownState(control);
    const std::string after = (back ? "put back to " : "changed to ") + Quoted(now);
    // The typed text only has to be contained in what is shown, so a field may add to it, such as
    // padding or a suffix.
    if (!back && (now == before || (change.keys == ValueKeys::Typed && !now.contains(change.typed))))
      faults.push_back("keeps " + Quoted(before) + " after the keys of a change");
    if (back && now != before) faults.push_back("does not come back to " + Quoted(before) + ", it shows " + Quoted(now));
    // Runs even when the keys changed nothing, so the heard side is checked against whatever is
    // now shown.
    heard(after);
  }
  return faults;
}

}  // namespace e2e
