// The print dialog: a scripted answer choosing printer and copies, cancel, the process-wide
// printer when the dialog has no device of its own, selection by name, and Qt's own dialog
// cancelled.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "AccessibleComboBox.h"
#include "Dialogs.h"
#include "QtDialogService.h"
#include "RecordingPrintDevice.h"
#include "ScriptedDialogService.h"
#include "UiTestEnvironment.h"

namespace {

std::unique_ptr<TRecordingPrintDevice> TwoPrinters() {
  auto device = std::make_unique<TRecordingPrintDevice>();
  device->PrinterNames = {"Office", "Lab Laser"};
  device->Mode.Orientation = DMORIENT_LANDSCAPE;
  return device;
}

TEST(PrintDialog, ScriptedAnswerSelectsThePrinterAndSetsTheCopies) {
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  auto device = TwoPrinters();
  TPrintDialog dialog;
  dialog.Printer = device.get();
  dialog.Copies = 2;
  dialogs.AnswerPrint(TScriptedDialogService::PrintAnswer{" lab laser ", 3});
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(device->Index, 1);
  EXPECT_EQ(dialog.Copies, 3);
  EXPECT_EQ(device->Mode.Copies, 3);
  EXPECT_EQ(device->Mode.Fields, DM_COPIES);
  EXPECT_EQ(device->Log, (std::vector<std::string>{"SetPrinterIndex(1)", "SetDeviceMode"}));

  const auto& q = dialogs.LastQuestion();
  EXPECT_EQ(q.kind, TScriptedDialogService::Kind::Print);
  EXPECT_TRUE(q.answered);
  EXPECT_EQ(q.printDialog.Printers, device->PrinterNames);
  EXPECT_EQ(q.printDialog.PrinterName, "Office");
  EXPECT_EQ(q.printDialog.Copies, 2);
}

TEST(PrintDialog, ChoosingTheCurrentOrAnUnknownPrinterKeepsItsSettings) {
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  auto device = TwoPrinters();
  TPrintDialog dialog;
  dialog.Printer = device.get();
  dialogs.AnswerPrint(TScriptedDialogService::PrintAnswer{"Office", 0});
  dialogs.AnswerPrint(TScriptedDialogService::PrintAnswer{"Plotter", 4});
  dialogs.AnswerPrint(TScriptedDialogService::PrintAnswer{"", 1});
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Copies, 1);  // at least one copy
  EXPECT_EQ(device->Mode.Orientation, DMORIENT_LANDSCAPE);
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(device->Mode.Copies, 4);
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(device->Index, 0);
  EXPECT_EQ(device->Mode.Orientation, DMORIENT_LANDSCAPE);
  for (const std::string& line : device->Log) EXPECT_EQ(line, "SetDeviceMode");
}

TEST(PrintDialog, CancelChangesNothing) {
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  auto device = TwoPrinters();
  TPrintDialog dialog;
  dialog.Printer = device.get();
  dialog.Copies = 2;
  dialogs.AnswerPrint(std::nullopt);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(dialogs.LastQuestion().answered);
  // Nothing queued: cancelled as well, and marked unanswered.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_FALSE(dialogs.LastQuestion().answered);
  EXPECT_EQ(dialog.Copies, 2);
  EXPECT_TRUE(device->Log.empty());
  EXPECT_EQ(device->Index, 0);
}

TEST(PrintDialog, WithoutADeviceItSetsUpTheProcessPrinter) {
  TScriptedDialogService dialogs;
  ScopedDialogService scoped(dialogs);
  TPrintDialog dialog;
  TPrintDevice* system = ProcessPrinter();
  EXPECT_EQ(dialog.Device(), system);
  // The system's printer lists no printers here (the tests' print service is nowhere): only
  // the copies are taken.
  ASSERT_TRUE(system->Printers().empty());
  dialogs.AnswerPrint(TScriptedDialogService::PrintAnswer{"Lab Laser", 2});
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Copies, 2);
  EXPECT_TRUE(dialogs.LastQuestion().printDialog.Printers.empty());
  EXPECT_EQ(system->PrinterIndex(), -1);

  // A device of its own takes the process printer's place.
  auto device = TwoPrinters();
  dialog.Printer = device.get();
  EXPECT_EQ(dialog.Device(), device.get());
  dialogs.AnswerPrint(TScriptedDialogService::PrintAnswer{"Lab Laser", 1});
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(device->Index, 1);
  EXPECT_EQ(dialogs.LastQuestion().printDialog.Printers, device->PrinterNames);
  EXPECT_EQ(system->PrinterIndex(), -1);
}

TEST(PrintDialog, SelectPrinterByNameIgnoresCaseAndBlanks) {
  auto device = TwoPrinters();
  EXPECT_FALSE(SelectPrinterByName(*device, "   "));
  EXPECT_FALSE(SelectPrinterByName(*device, "Lab"));
  EXPECT_TRUE(device->Log.empty());
  EXPECT_TRUE(SelectPrinterByName(*device, "OFFICE"));  // already selected: settings kept
  EXPECT_TRUE(device->Log.empty());
  EXPECT_TRUE(SelectPrinterByName(*device, "\tLab Laser "));
  EXPECT_EQ(device->Index, 1);
  EXPECT_EQ(device->Log, (std::vector<std::string>{"SetPrinterIndex(1)"}));
}

TEST(PrintDialog, QtDialogCancelledLeavesTheDevice) {
  TQtDialogService qt;
  auto device = TwoPrinters();
  TPrintDialog dialog;
  dialog.Printer = device.get();
  dialog.Copies = 3;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shown = true;
      box->reject();
    }
  });
  EXPECT_FALSE(qt.ExecutePrintDialog(dialog));
  EXPECT_TRUE(shown);
  EXPECT_EQ(dialog.Copies, 3);
  EXPECT_TRUE(device->Log.empty());
}

}  // namespace

namespace {

TEST(PrintDialog, QtDialogAcceptedHandsBackCopiesPaperAndOrientation) {
  TQtDialogService qt;
  auto device = TwoPrinters();
  device->Mode.PaperSize = 5;  // Legal
  device->Mode.PaperWidth = 2159;
  device->Mode.PaperLength = 3556;
  TPrintDialog dialog;
  dialog.Printer = device.get();
  dialog.Copies = 3;
  QTimer::singleShot(0, [] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->accept();
  });
  ASSERT_TRUE(qt.ExecutePrintDialog(dialog));
  EXPECT_EQ(dialog.Copies, 3);
  EXPECT_EQ(device->Mode.Copies, 3);
  EXPECT_EQ(device->Mode.Orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(device->Mode.PaperSize, 5);
  EXPECT_EQ(device->Mode.PaperWidth, 2159);
  EXPECT_EQ(device->Mode.PaperLength, 3556);
  EXPECT_EQ(device->Index, 0);  // no system printer of these names: the current one stays
}

}  // namespace

namespace {

// The print dialog that only sets the printer up for a later print says so: its title and the
// button that takes the choice; the dialog that prints says "Print".
TEST(PrintDialog, QtDialogForASetupIsTitledSoAndItsButtonSaysOK) {
  for (const bool setupOnly : {true, false}) {
    SCOPED_TRACE(setupOnly ? "setup" : "print");
    TQtDialogService qt;
    auto device = TwoPrinters();
    TPrintDialog dialog;
    dialog.Printer = device.get();
    dialog.SetupOnly = setupOnly;
    QString title, button;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!box) return;
      title = box->windowTitle();
      if (auto* buttons = box->findChild<QDialogButtonBox*>())
        if (QPushButton* take = buttons->button(QDialogButtonBox::Ok)) button = take->text();
      box->accept();
    });
    ASSERT_TRUE(qt.ExecutePrintDialog(dialog));
    EXPECT_EQ(title.toStdString(), setupOnly ? "Print Setup" : "Print");
    EXPECT_EQ(button.toStdString(), setupOnly ? "OK" : "&Print");
  }
}

}  // namespace

namespace {

QString HeardName(QWidget* control) {
  QAccessibleInterface* face = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
  return face ? face->text(QAccessible::Name) : QStringLiteral("(missing)");
}

// What a screen reader hears in the print dialog: the page-set chooser by its caption, not by
// the title of the box it stands in; the options button by what it shows, after each click; in
// the printer's properties the unit of the page's size by what it is.
TEST(PrintDialog, QtDialogControlsAreHeardByWhatTheyShow) {
  InstallAccessibleComboBoxes();
  TQtDialogService qt;
  auto device = TwoPrinters();
  TPrintDialog dialog;
  dialog.Printer = device.get();
  dialog.PageNumbers = true;
  QString pageSet, unit;
  std::vector<std::string> options, range;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box) return;
    pageSet = HeardName(box->findChild<QComboBox*>(QStringLiteral("pageSetCombo")));
    for (const char* field : {"from", "to", "pagesLineEdit"})
      range.push_back(HeardName(box->findChild<QWidget*>(QLatin1String(field))).toStdString());
    QPushButton* more = nullptr;
    for (QPushButton* button : box->findChildren<QPushButton*>())
      if (button->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Options"))) more = button;
    if (more) {
      options.push_back(HeardName(more).toStdString());
      for (int click = 0; click < 2; ++click) {
        more->click();
        options.push_back(HeardName(more).toStdString() + " / " + more->text().remove(QLatin1Char('&')).toStdString());
      }
    }
    // The properties are a window of their own, shown modal over the dialog.
    QTimer::singleShot(0, [&, box] {
      QWidget* properties = QApplication::activeModalWidget();
      if (properties && properties != box) {
        unit = HeardName(properties->findChild<QComboBox*>(QStringLiteral("unitCombo")));
        properties->close();
      }
      box->reject();
    });
    if (auto* button = box->findChild<QPushButton*>(QStringLiteral("properties"))) button->click();
  });
  EXPECT_FALSE(qt.ExecutePrintDialog(dialog));
  EXPECT_EQ(pageSet.toStdString(), "Page Set:");
  EXPECT_EQ(range, (std::vector<std::string>{"Pages from", "Pages to", "Pages"}));
  EXPECT_EQ(options, (std::vector<std::string>{"Options >>", "Options << / Options <<", "Options >> / Options >>"}));
  EXPECT_EQ(unit.toStdString(), "Unit");
}

}  // namespace
