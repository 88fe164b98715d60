#include "QtDialogService.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QDialogButtonBox>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QFileInfo>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <cmath>

#include "PrintDialogNames.h"
#include "QtGraphics.h"

namespace {
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// The folder of the last file chosen in a file dialog of this program.
QString& LastFileFolder() {
  static QString folder;
  return folder;
}

// A dialog given no folder (or ".") opens where the last file dialog was closed with a choice,
// at first in the user's documents folder, not in the folder the program was started from.
QString StartFolder(const std::string& initialDir) {
  if (!initialDir.empty() && initialDir != ".") return Q(initialDir);
  if (!LastFileFolder().isEmpty()) return LastFileFolder();
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// A file dialog that names a saved file after the type chosen in it: the default suffix follows
// the chosen filter and, with ofTypeExtension, a typed name with another extension gets the
// chosen one (ApplySaveFilterExt), before the dialog asks whether to replace an existing file,
// so that it asks about the file that will be written.
class TypedFileDialog : public QFileDialog {
public:
  TypedFileDialog(QWidget* parent, const QString& title, const QString& folder, const std::string& filter,
                  const std::string& defaultExt, bool typeExtension)
      : QFileDialog(parent, title, folder), filter_(filter), defaultExt_(defaultExt), typeExtension_(typeExtension) {
    connect(this, &QFileDialog::filterSelected, this, [this](const QString&) { FollowChosenType(); });
  }

  // The chosen filter pair, counted from 1 (0: none).
  int ChosenFilterIndex() const { return static_cast<int>(nameFilters().indexOf(selectedNameFilter())) + 1; }

  void FollowChosenType() {
    const std::vector<TFilterEntry> entries = ParseDialogFilter(filter_);
    const int index = ChosenFilterIndex();
    std::string ext = index >= 1 && index <= static_cast<int>(entries.size())
                          ? FilterExtension(entries[static_cast<std::size_t>(index - 1)])
                          : std::string();
    if (ext.empty()) ext = defaultExt_;
    setDefaultSuffix(QString::fromStdString(ext));
  }

  void accept() override {
    if (acceptMode() == AcceptSave) {
      FollowChosenType();
      const QStringList files = selectedFiles();
      if (files.size() == 1 && !files.front().isEmpty() && !QFileInfo(files.front()).isDir()) {
        const std::string typed = files.front().toStdString();
        const std::string named = ApplySaveFilterExt(typed, filter_, ChosenFilterIndex(), defaultExt_, typeExtension_);
        if (named != typed) selectFile(QString::fromStdString(named));
      }
    }
    QFileDialog::accept();
  }

private:
  std::string filter_;
  std::string defaultExt_;
  bool typeExtension_ = false;
};

// The window a dialog opens over. A window closed a moment ago may still count as active until
// its deletion (one deleted on close): a dialog over it would go with it, so none is used then.
QWidget* ActiveParent() {
  QWidget* active = QApplication::activeWindow();
  return active && active->isVisible() ? active : nullptr;
}

const char* ButtonText(TMsgDlgBtn b) {
  switch (b) {
    case mbYes: return "&Yes";
    case mbNo: return "&No";
    case mbOK: return "OK";
    case mbCancel: return "Cancel";
    case mbAbort: return "&Abort";
    case mbRetry: return "&Retry";
    case mbIgnore: return "&Ignore";
    case mbAll: return "&All";
    case mbNoToAll: return "N&o to All";
    case mbYesToAll: return "Yes to &All";
    case mbHelp: return "&Help";
  }
  return "";
}

QMessageBox::ButtonRole RoleOf(TMsgDlgBtn b) {
  switch (b) {
    case mbYes:
    case mbOK:
    case mbYesToAll:
    case mbAll:
    case mbRetry: return QMessageBox::AcceptRole;
    case mbNo:
    case mbNoToAll:
    case mbIgnore: return QMessageBox::DestructiveRole;
    case mbHelp: return QMessageBox::HelpRole;
    default: return QMessageBox::RejectRole;
  }
}
// The title, text and icon of a message box: a title by its type, the caption for mtCustom.
void SetUpMessageBox(QMessageBox& box, const std::string& caption, const std::string& message, TMsgDlgType type) {
  static const char* const kTitles[] = {"Warning", "Error", "Information", "Confirm", ""};
  if (type != mtCustom)
    box.setWindowTitle(QString::fromUtf8(kTitles[type]));
  else
    box.setWindowTitle(caption.empty() ? QApplication::applicationName() : Q(caption));
  box.setText(Q(message));
  static const QMessageBox::Icon kIcons[] = {QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Information,
                                             QMessageBox::Question, QMessageBox::NoIcon};
  box.setIcon(kIcons[type]);
  // A short text would make the box narrower than its title, which the title bar then cuts:
  // the box is made wide enough for the title (in a bold title font a little wider than the
  // program's) beside the title bar's icon and buttons. Set after the icon, which lays the box
  // out afresh.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const QFontMetrics metrics(box.font());
    const int width = metrics.horizontalAdvance(box.windowTitle()) * 5 / 4 + 8 * metrics.height();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
}
}  // namespace

std::string QtNameFilters(const std::string& filter) {
  std::string out;
  for (const TFilterEntry& e : ParseDialogFilter(filter)) {
    if (!out.empty()) out += ";;";
    std::string patterns;
    for (const std::string& p : e.Patterns) patterns += (patterns.empty() ? "" : " ") + p;
    // A caption that already names its patterns, such as "Report file(*.RBP)", is shown as
    // it stands: Qt reads the patterns from the last parentheses, and repeating them would
    // read "Report file(*.RBP) (*.RBP)".
    const std::string tail = "(" + patterns + ")";
    const bool named = e.Caption.size() >= tail.size() &&
                       e.Caption.compare(e.Caption.size() - tail.size(), tail.size(), tail) == 0;
    out += named ? e.Caption : e.Caption + " " + tail;
  }
  return out;
}

int TQtDialogService::MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                                 TMsgDlgButtons buttons, int) {
  QMessageBox box(ActiveParent());
  SetUpMessageBox(box, caption, message, type);
  std::vector<std::pair<QAbstractButton*, int>> map;
  QAbstractButton* cancelButton = nullptr;
  for (int b = mbYes; b <= mbHelp; ++b) {
    const auto btn = static_cast<TMsgDlgBtn>(b);
    if (!buttons.Contains(btn)) continue;
    QPushButton* pb = box.addButton(QString::fromUtf8(ButtonText(btn)), RoleOf(btn));
    map.emplace_back(pb, ModalResultOf(btn));
    if (btn == mbCancel || (btn == mbNo && !buttons.Contains(mbCancel))) cancelButton = pb;
    if (map.size() == 1) box.setDefaultButton(pb);
  }
  if (map.empty()) map.emplace_back(box.addButton(QMessageBox::Ok), mrOk);
  if (cancelButton) box.setEscapeButton(cancelButton);
  box.exec();
  for (auto& [button, result] : map)
    if (box.clickedButton() == button) return result;
  return cancelButton ? mrCancel : mrNone;
}

int TQtDialogService::Ask(const TQuestion& question) {
  const int count = static_cast<int>(question.Buttons.size());
  const int cancel = question.CancelButton >= 0 && question.CancelButton < count ? question.CancelButton : 0;
  if (count == 0) return cancel;
  QMessageBox box(ActiveParent());
  SetUpMessageBox(box, question.Caption, question.Message, question.Type);
  // One role for all: the buttons stand in the caller's order, whatever the desktop's layout
  // does with roles; Enter and Escape are set explicitly.
  std::vector<QPushButton*> buttons;
  for (const std::string& caption : question.Buttons) buttons.push_back(box.addButton(Q(caption), QMessageBox::ActionRole));
  const int byDefault = question.DefaultButton >= 0 && question.DefaultButton < count ? question.DefaultButton : cancel;
  box.setDefaultButton(buttons[static_cast<std::size_t>(byDefault)]);
  // Escape and the window's close button both give the escape button.
  box.setEscapeButton(buttons[static_cast<std::size_t>(cancel)]);
  box.exec();
  for (int i = 0; i < count; ++i)
    if (box.clickedButton() == buttons[static_cast<std::size_t>(i)]) return i;
  return cancel;
}

bool TQtDialogService::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  bool ok = false;
  const QString text = QInputDialog::getText(ActiveParent(), Q(caption), Q(prompt), QLineEdit::Normal, Q(value), &ok);
  if (ok) value = text.toStdString();
  return ok;
}

bool TQtDialogService::ExecuteFileDialog(TOpenDialog& d) {
  TypedFileDialog dlg(ActiveParent(), Q(d.Title), StartFolder(d.InitialDir), d.Filter, d.DefaultExt,
                      (d.Options & ofTypeExtension) != 0);
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  const bool save = d.IsSaveDialog();
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save)
    dlg.setFileMode(QFileDialog::AnyFile);
  else
    dlg.setFileMode((d.Options & ofAllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !(d.Options & ofOverwritePrompt));
  if (!d.DefaultExt.empty()) dlg.setDefaultSuffix(Q(d.DefaultExt));
  const QStringList filters = Q(QtNameFilters(d.Filter)).split(";;", Qt::SkipEmptyParts);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    const int index = d.FilterIndex >= 1 && d.FilterIndex <= filters.size() ? d.FilterIndex - 1 : 0;
    dlg.selectNameFilter(filters[index]);
    if (save) dlg.FollowChosenType();
  }
  if (!d.FileName.empty() && d.FileName.find('*') == std::string::npos) dlg.selectFile(Q(d.FileName));
  if (dlg.exec() != QDialog::Accepted) return false;
  d.Files.clear();
  const int chosen = filters.indexOf(dlg.selectedNameFilter());
  if (chosen >= 0) d.FilterIndex = chosen + 1;
  for (const QString& f : dlg.selectedFiles())
    d.Files.push_back(save ? ApplySaveFilterExt(f.toStdString(), d.Filter, d.FilterIndex, d.DefaultExt,
                                                (d.Options & ofTypeExtension) != 0)
                           : ApplyDefaultExt(f.toStdString(), d.DefaultExt));
  d.FileName = d.Files.empty() ? std::string() : d.Files.front();
  if (!d.FileName.empty()) LastFileFolder() = QFileInfo(Q(d.FileName)).absolutePath();
  return !d.Files.empty();
}

bool TQtDialogService::ExecuteColorDialog(TColorDialog& d) {
  const QColor c = QColorDialog::getColor(ToQColor(d.Color), ActiveParent());
  if (!c.isValid()) return false;
  d.Color = FromQColor(c);
  return true;
}

bool TQtDialogService::ExecuteFontDialog(TFontDialog& d) {
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, ToQFont(d.Font, d.Font.PixelsPerInch), ActiveParent());
  if (!ok) return false;
  const TColor color = d.Font.Color;
  d.Font = FromQFont(f, d.Font.PixelsPerInch);
  d.Font.Color = color;
  return true;
}

namespace {

// The QPrinter the dialog starts from: the device's printer, paper and orientation.
void SetUpPrinter(QPrinter& printer, const TPrintDevice& device) {
  const QString name = Q(device.DeviceName());
  if (QPrinterInfo::availablePrinterNames().contains(name)) printer.setPrinterName(name);
  TPrintDeviceMode mode;
  if (!device.GetDeviceMode(mode)) return;
  QPageSize size(QPageSize::id(mode.PaperSize));
  if (!size.isValid() && mode.PaperWidth > 0 && mode.PaperLength > 0)
    size = QPageSize(QSizeF(mode.PaperWidth / 10.0, mode.PaperLength / 10.0), QPageSize::Millimeter);
  if (size.isValid()) printer.setPageSize(size);
  printer.setPageOrientation(mode.Orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// The print service's options the dialog set on the printer (page set, pages per sheet and their
// order, banners, priority, hold), as name and value; an empty value is left out. Qt keeps them
// in its print engine under a key of its own, as a list of names and values.
std::vector<std::pair<std::string, std::string>> ServiceOptionsOf(QPrinter& printer) {
  constexpr auto kServiceOptions = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);
  std::vector<std::pair<std::string, std::string>> options;
  if (QPrintEngine* engine = printer.printEngine()) {
    const QStringList list = engine->property(kServiceOptions).toStringList();
    for (qsizetype i = 0; i + 1 < list.size(); i += 2)
      if (!list[i].isEmpty() && !list[i + 1].isEmpty())
        options.emplace_back(list[i].toStdString(), list[i + 1].toStdString());
  }
  // "Reverse" is the printer's page order.
  if (printer.pageOrder() == QPrinter::LastPageFirst) options.emplace_back("outputorder", "reverse");
  return options;
}

TPrintDialogChoice ChoiceOf(const QPrinter& printer) {
  TPrintDialogChoice choice;
  choice.PrinterName = printer.printerName().toStdString();
  choice.Copies = printer.copyCount();
  const QPageLayout layout = printer.pageLayout();
  choice.Orientation = layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
  const QPageSize size = layout.pageSize();
  if (size.isValid()) {
    if (size.windowsId() > 0) choice.PaperCode = size.windowsId();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    choice.PaperWidth = static_cast<int>(std::lround(mm.width() * 10));
    choice.PaperLength = static_cast<int>(std::lround(mm.height() * 10));
  }
  return choice;
}

}  // namespace

bool TQtDialogService::ExecutePrintDialog(TPrintDialog& d) {
  QPrinter printer(QPrinter::HighResolution);
  if (const TPrintDevice* device = d.Device()) SetUpPrinter(printer, *device);
  printer.setCopyCount(std::max(d.Copies, 1));
  QPrintDialog dialog(&printer, ActiveParent());
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, d.PageNumbers);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, d.Selection);
  if (d.MaxPage > 0) dialog.setMinMax(d.MinPage, d.MaxPage);
  if (d.PageNumbers && d.FromPage > 0) dialog.setFromTo(d.FromPage, d.ToPage);
  if (!d.Title.empty()) dialog.setWindowTitle(QString::fromStdString(d.Title));
  NamePrintDialogControls(dialog);
  if (d.SetupOnly) {
    if (d.Title.empty()) dialog.setWindowTitle(QStringLiteral("Print Setup"));
    // No mnemonic: Alt+O is the dialog's "Options"; Enter takes the setup.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
      if (QPushButton* take = buttons->button(QDialogButtonBox::Ok)) take->setText(QStringLiteral("OK"));
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  TPrintDialogChoice choice = ChoiceOf(printer);
  switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection: choice.Range = prSelection; break;
    case QAbstractPrintDialog::PageRange: choice.Range = prPageNums; break;
    default: choice.Range = prAllPages; break;
  }
  choice.FromPage = dialog.fromPage();
  choice.ToPage = dialog.toPage();
  // Duplex, colour and collation come back as members of the settings record.
  choice.Returned.Fields = DM_DUPLEX | DM_COLOR | DM_COLLATE;
  switch (printer.duplex()) {
    case QPrinter::DuplexLongSide: choice.Returned.Duplex = DMDUP_VERTICAL; break;
    case QPrinter::DuplexShortSide: choice.Returned.Duplex = DMDUP_HORIZONTAL; break;
    default: choice.Returned.Duplex = DMDUP_SIMPLEX; break;
  }
  choice.Returned.Color = printer.colorMode() == QPrinter::Color ? 2 : 1;
  choice.Returned.Collate = printer.collateCopies() ? 1 : 0;
  choice.JobOptions = ServiceOptionsOf(printer);
  d.ApplyChoice(choice);
  return true;
}
