/*
 * Lets the operator pick one export or import operation and runs it when Next is clicked. The
 * window owns the data-set list and hands itself to the operations object, which can reach that
 * list through ShowList. The Operation choice enables one of the two option groups, and secure
 * mode also keeps archive and restore disabled. Next runs the checked operation and leaves the
 * window open, so several can be run in turn until Done closes it.
 */
#include "MoveFilesForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Application.h"
#include "Connection.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "LxTranslator.h"
#include "TranslationHook.h"

namespace {

// Qt makes radio buttons with the same parent exclusive. Each group box passed as `parent` thus
// keeps its own single choice, independent of the other two.
QRadioButton* Radio(QWidget* parent, QLayout* layout, const char* name, const char* caption) {
  auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  layout->addWidget(b);
  return b;
}

}  // namespace

Tmove_files_frm::Tmove_files_frm(DataManagementParts parts, TDataSetSelection::Lookup lookup,
                                 Tlist_data_frm::ChooseFn choose, bool secureMode, TComponent* owner, QWidget* parent)
    : TForm(owner, parent),
      secureMode_(secureMode),
      list_(std::make_unique<Tlist_data_frm>(std::move(lookup), std::move(choose), nullptr, this)),
      ops_([&] {
        // `parts` is copied into the operations object, not moved, so the constructor body can
        // still read `parts.module`.
        parts.list = this;
        return parts;
      }()) {
  SetName("move_files_frm");
  SetCaption("Data File Management");
  SetBorderStyle(bsDialog);
  // The list's Add command passes this file name to the open-data dialog, so data sets are picked
  // from the module's own database at first.
  if (parts.module) list_->Selection().SourceDatabase = parts.module->SX_Connect.FileName();

  auto* mode = new QGroupBox(QStringLiteral("Operation"), this);
  auto* modeLayout = new QHBoxLayout(mode);
  rbtn_Export = Radio(mode, modeLayout, "rbtn_Export", "Export Data");
  rbtn_Import = Radio(mode, modeLayout, "rbtn_Import", "Import Data");

  auto* exportPanel = new QGroupBox(QStringLiteral("Export"), this);
  exportPanel->setObjectName("pnl_Export");
  auto* exportLayout = new QVBoxLayout(exportPanel);
  rbtn_exp_excel = Radio(exportPanel, exportLayout, "rbtn_exp_excel", "Export Data to Excel");
  rbtn_exp_adtg = Radio(exportPanel, exportLayout, "rbtn_exp_adtg", "Export Data to External Files");
  rbtn_backup = Radio(exportPanel, exportLayout, "rbtn_backup", "Backup Data");
  rbtn_archive = Radio(exportPanel, exportLayout, "rbtn_archive", "Archive Data");

  auto* importPanel = new QGroupBox(QStringLiteral("Import"), this);
  importPanel->setObjectName("pnl_Import");
  auto* importLayout = new QVBoxLayout(importPanel);
  rbtn_imp_adtg = Radio(importPanel, importLayout, "rbtn_imp_adtg", "Import External Files");
  rbtn_imp_DB = Radio(importPanel, importLayout, "rbtn_imp_DB", "Restore Data from Backup / Archive");
  importLayout->addStretch();

  // One default for each of the three groups, so that Next finds a checked option whichever
  // operation is selected.
  rbtn_Export->setChecked(true);
  rbtn_exp_excel->setChecked(true);
  rbtn_imp_adtg->setChecked(true);
  // `clicked` comes from the user and not from setChecked, so the defaults set above do not run
  // the handler; the constructor calls it once itself further down.
  for (QRadioButton* b : {rbtn_Export, rbtn_Import})
    QObject::connect(b, &QRadioButton::clicked, this, [this] { Guarded([this] { rbtn_MoveTypeClick(); }); });

  btn_Next = new QPushButton(QStringLiteral("Next"), this);
  btn_Next->setObjectName("btn_Next");
  btn_Next->setDefault(true);
  btn_Done = new QPushButton(QStringLiteral("Done"), this);
  btn_Done->setObjectName("btn_Done");
  QObject::connect(btn_Next, &QPushButton::clicked, this, [this] { Guarded([this] { btn_NextClick(); }); });
  QObject::connect(btn_Done, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });

  auto* panels = new QHBoxLayout;
  panels->addWidget(exportPanel);
  panels->addWidget(importPanel);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btn_Next);
  buttons->addWidget(btn_Done);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(mode);
  layout->addLayout(panels);
  layout->addLayout(buttons);
  // Brings the enabled state of the options in line with the defaults and with secure mode before
  // the first showing.
  rbtn_MoveTypeClick();
  // The dialog keeps the size its controls ask for, and grows with them: a translated caption
  // longer than the native one is shown whole.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  CenterOnScreen();
  // The form's translator for dictionary "Dictionary1" (captions and hints of every control);
  // it opens only when a dictionary exists, so as shipped no text changes.
  AddFormTranslator(*this, "Dictionary1", {{"", "Hint"}, {"", "Caption"}});
  TranslateForm(*this, "Dictionary1");
}

Tmove_files_frm::~Tmove_files_frm() = default;

// Only the enabled state changes; the options keep their checks, so switching to Import and back
// finds the earlier export choice again. In secure mode with Export selected, Excel, external
// files and backup are available and archive is not.
void Tmove_files_frm::rbtn_MoveTypeClick() {
  const bool exporting = rbtn_Export->isChecked();
  rbtn_exp_excel->setEnabled(exporting);
  rbtn_exp_adtg->setEnabled(exporting);
  rbtn_backup->setEnabled(exporting);
  rbtn_archive->setEnabled(exporting && !secureMode_);
  rbtn_imp_adtg->setEnabled(!exporting);
  rbtn_imp_DB->setEnabled(!exporting && !secureMode_);
}

bool Tmove_files_frm::ShowList() {
  // ListRunner takes the place of the modal run. The list is filled and numbered here first
  // because Tlist_data_frm::ShowList, which otherwise does both, is bypassed.
  if (ListRunner) {
    list_->Selection().FillList();
    list_->NumberRows();
    return ListRunner(*list_);
  }
  // Only OK in the list gives true; closing it in another way counts as cancelled.
  return list_->ShowList() == mrOk;
}

void Tmove_files_frm::btn_NextClick() {
  if (rbtn_Export->isChecked()) {
    // A disabled option counts as not chosen (an archive chosen before Secure Mode was applied).
    if (rbtn_exp_excel->isChecked()) ops_.ExportDataSets(1);
    else if (rbtn_exp_adtg->isChecked()) ops_.ExportDataSets(2);
    else if (rbtn_backup->isChecked()) ops_.BackupDataSets(false);
    else if (rbtn_archive->isChecked() && rbtn_archive->isEnabled()) ops_.BackupDataSets(true);
  } else {
    // The restore option gets the same enabled test as the archive above: if it is checked but
    // disabled by secure mode, Next does nothing.
    if (rbtn_imp_adtg->isChecked()) ops_.ImportDataSets();
    else if (rbtn_imp_DB->isChecked() && rbtn_imp_DB->isEnabled()) ops_.RestoreDataSets();
  }
}

void ShowDataManagement(DataManagementParts parts, TDataSetSelection::Lookup lookup, Tlist_data_frm::ChooseFn choose,
                        bool secureMode) {
  // The window exists only for this call: ShowModal blocks until it is closed, and the list and
  // its selection are then destroyed with it.
  Tmove_files_frm wizard(std::move(parts), std::move(lookup), std::move(choose), secureMode);
  wizard.ShowModal();
}
