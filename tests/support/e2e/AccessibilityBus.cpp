/*
 * Starts a separate Python process that reads this program's objects from the accessibility bus,
 * parses the JSON it prints into a map keyed by object id, and compares entries of that map with
 * the live widgets. BusFaults is the way in for a list of controls: it checks that a bus is in
 * use, reads it once and hands the same snapshot to HeardFaults for each control. HeardFaults
 * finds a control's entry through BusId, so the reader must print the same decimal ids that Qt
 * gives its interfaces. The snapshot is not refreshed, so a widget changed after the read is
 * compared with what was heard before the change.
 */
#include "AccessibilityBus.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTabBar>
#include <QTimer>

#include <cstdlib>

#include "AccessibleNames.h"

namespace e2e {

namespace {

std::string HeardQuoted(const QString& text) { return "\"" + text.toStdString() + "\""; }

// The Python that has the bus's client library: the system's own (a Python of a user's, earlier
// in the path, often lacks it), else the one in the path.
QString BusPython() {
  // A variable that is set but empty counts as unset. The chosen value is used as it stands,
  // without testing that such a file exists.
  if (const char* chosen = std::getenv("SARNIX_BUS_PYTHON"); chosen && *chosen) return QString::fromLocal8Bit(chosen);
  return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                               : QStringLiteral("python3");
}

}  // namespace

QString BusId(const QWidget& control) {
  // Qt's query takes a non-const object, hence the cast. A widget without an interface yields an
  // empty id, which HeardFaults looks up like any other.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&control));
  return face ? QString::number(QAccessible::uniqueId(face)) : QString();
}

bool AccessibilityBusInUse() {
  const char* bus = std::getenv("SARNIX_ACCESSIBILITY_BUS");
  // Both conditions are needed: a run on another Qt platform, such as "offscreen", skips the bus
  // even with the variable set.
  return bus && *bus && QApplication::platformName() == QLatin1String("xcb");
}

std::optional<HeardWindow> ReadAccessibilityBus(std::string& error) {
  QProcess reader;
  reader.setProgram(BusPython());
  reader.setArguments({QStringLiteral(SARNIX_BUS_READER), QString::number(QApplication::applicationPid()),
                       QStringLiteral("--wait"), QStringLiteral("30")});
  QEventLoop loop;
  QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&reader, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  reader.start();
  QTimer::singleShot(180000, &loop, &QEventLoop::quit);
  // The reader's questions are answered by this thread's event loop: it runs while it reads.
  QElapsedTimer clock;
  // The process state is tested before each exec because a start that fails at once has already
  // sent its signal, and a quit sent to a loop that is not yet running is lost. The loop is
  // entered again when an error signal ends it while the process still runs.
  clock.start();
  while (reader.state() != QProcess::NotRunning && clock.elapsed() < 180000) loop.exec();
  if (reader.state() != QProcess::NotRunning) {
    reader.kill();
    reader.waitForFinished(5000);
    error = "the accessibility bus reader did not finish in three minutes";
    return std::nullopt;
  }
  if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
    error = "the accessibility bus could not be read (" + reader.errorString().toStdString() + ", exit " +
            std::to_string(reader.exitCode()) + "): " + QString::fromLocal8Bit(reader.readAllStandardError()).trimmed().toStdString();
    return std::nullopt;
  }
  // Output that is not valid JSON gives a null document, thus no objects, and ends in the
  // empty-map error below.
  const QJsonDocument document = QJsonDocument::fromJson(reader.readAllStandardOutput());
  HeardWindow heard;
  for (const QJsonValue& value : document.object().value(QStringLiteral("objects")).toArray()) {
    const QJsonObject entry = value.toObject();
    HeardObject object;
    object.role = entry.value(QStringLiteral("role")).toString();
    object.name = entry.value(QStringLiteral("name")).toString();
    object.focusable = entry.value(QStringLiteral("focusable")).toBool();
    // A key the reader leaves out keeps its optional unset, which differs from an empty value:
    // HeardFaults faults a non-editable combo box for missing text but accepts an empty one that
    // matches.
    if (entry.contains(QStringLiteral("text"))) object.text = entry.value(QStringLiteral("text")).toString();
    if (entry.contains(QStringLiteral("selected"))) {
      QStringList items;
      for (const QJsonValue& item : entry.value(QStringLiteral("selected")).toArray()) items << item.toString();
      object.selected = items;
    }
    if (entry.contains(QStringLiteral("tabs"))) {
      QStringList tabs;
      for (const QJsonValue& tab : entry.value(QStringLiteral("tabs")).toArray()) tabs << tab.toString();
      object.tabs = tabs;
    }
    if (entry.contains(QStringLiteral("checked"))) object.checked = entry.value(QStringLiteral("checked")).toBool();
    if (entry.contains(QStringLiteral("columns"))) {
      std::vector<HeardColumn> columns;
      for (const QJsonValue& item : entry.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject column = item.toObject();
        HeardColumn heardColumn;
        // A null or absent header stays unset, while an empty string is kept as a header with an
        // empty name.
        if (column.value(QStringLiteral("header")).isString()) heardColumn.header = column.value(QStringLiteral("header")).toString();
        heardColumn.description = column.value(QStringLiteral("description")).toString();
        columns.push_back(heardColumn);
      }
      object.columns = columns;
    }
    // Should two entries carry the same id, the later one replaces the earlier.
    heard[entry.value(QStringLiteral("id")).toString()] = object;
  }
  // An empty map is treated as a failed read, so the caller gets one error instead of every
  // control reported missing.
  if (heard.empty()) {
    error = "the accessibility bus told nothing of the program";
    return std::nullopt;
  }
  return heard;
}

std::vector<std::string> HeardFaults(const QWidget& control, const HeardWindow& heard) {
  const auto found = heard.find(BusId(control));
  // Nothing else can be compared without an entry, so this fault stands alone; the later ones add
  // up. Each fault starts with a verb because BusFaults puts the control's label before it.
  if (found == heard.end()) return {"is not on the accessibility bus"};
  const HeardObject& object = found->second;
  std::vector<std::string> faults;
  const QString caption = ShownCaption(control);
  // A control with no caption of its own only has to have some name that is not blank.
  if (object.name.trimmed().isEmpty())
    faults.push_back("is unnamed on the accessibility bus" +
                     (caption.isEmpty() ? std::string() : ", its caption reads " + HeardQuoted(caption)));
  else if (!caption.isEmpty() && !NameReadsCaption(object.name, caption))
    faults.push_back("is named " + HeardQuoted(object.name) + " on the accessibility bus, its caption reads " + HeardQuoted(caption));
  // Editable combo boxes are left out of both the text and the selection checks.
  if (auto* combo = qobject_cast<const QComboBox*>(&control); combo && !combo->isEditable()) {
    const QString shown = combo->currentText();
    if (!object.text)
      faults.push_back("offers no text on the accessibility bus (it shows " + HeardQuoted(shown) + ")");
    else if (*object.text != shown)
      faults.push_back("has the text " + HeardQuoted(*object.text) + " on the accessibility bus while it shows " + HeardQuoted(shown));
    // Empty text has two cases: with no current item (index -1) nothing may be selected, while a
    // current item whose text is empty must be told as one selected empty string.
    const QStringList expected = shown.isEmpty() && combo->currentIndex() < 0 ? QStringList() : QStringList{shown};
    if (!object.selected || *object.selected != expected)
      faults.push_back("has " + (object.selected && !object.selected->isEmpty()
                                     ? HeardQuoted(object.selected->join(QStringLiteral(", "))) + " selected"
                                     : std::string("no item selected")) +
                       " on the accessibility bus while it shows " + HeardQuoted(shown));
  }
  if (auto* row = qobject_cast<const QTabBar*>(&control)) {
    for (const std::string& fault : TabRowNameFaults(*row, object.name)) faults.push_back(fault + " on the accessibility bus");
    // The tabs that show, by their captions as they read, and the one in front.
    QStringList shown, front;
    // Hidden tabs are skipped before the current one is noted. With "One", a hidden "Two" and
    // "Three" in front, shown is One, Three and front is Three; were "Two" current, front would
    // stay empty and the bus should tell no selected tab.
    for (int i = 0; i < row->count(); ++i) {
      if (!row->isTabVisible(i)) continue;
      const QString caption = CaptionAsRead(row->tabText(i));
      shown << caption;
      if (i == row->currentIndex()) front << caption;
    }
    // Unlike a combo box, a tab row is not faulted when the reader gives no tabs or no selection;
    // they are compared only where told.
    if (object.tabs && *object.tabs != shown)
      faults.push_back("tells the tabs " + HeardQuoted(object.tabs->join(QStringLiteral(", "))) +
                       " on the accessibility bus while it shows " + HeardQuoted(shown.join(QStringLiteral(", "))));
    if (object.selected && *object.selected != front)
      faults.push_back("has " + HeardQuoted(object.selected->join(QStringLiteral(", "))) +
                       " selected on the accessibility bus while " + HeardQuoted(front.join(QString())) + " is in front");
  }
  // Fields with another echo mode, such as passwords, are skipped, since what they display is not
  // their text().
  if (auto* field = qobject_cast<const QLineEdit*>(&control); field && field->echoMode() == QLineEdit::Normal &&
                                                               object.text && *object.text != field->text())
    faults.push_back("has the text " + HeardQuoted(*object.text) + " on the accessibility bus while it shows " +
                     HeardQuoted(field->text()));
  return faults;
}

std::vector<std::string> BusFaults(const std::vector<std::pair<const QWidget*, std::string>>& controls) {
  // With no controls to check, the reader process is not started at all.
  if (!AccessibilityBusInUse() || controls.empty()) return {};
  std::string error;
  const std::optional<HeardWindow> heard = ReadAccessibilityBus(error);
  // A failed read is itself a fault, told once and without a label, so it cannot pass for
  // agreement.
  if (!heard) return {error};
  std::vector<std::string> faults;
  for (const auto& [control, label] : controls)
    for (const std::string& fault : HeardFaults(*control, *heard)) faults.push_back(label + " " + fault);
  return faults;
}

}  // namespace e2e
