#include "ReportTemplateBar.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

#include "widgets/EditableCombo.h"
#include "widgets/MainFormWidgets.h"
#include "widgets/SwitchHeld.h"

TReportTemplateBar::TReportTemplateBar(int reportType, TemplateBarNames names, const MainFormWidgets& widgets,
                                       TDbConnection& connection, TemplateSaveDialogs& dialogs, Log log)
    : reportType_(reportType), names_(names), widgets_(widgets),
      store_(std::make_unique<ReportTemplateStore>(connection)), dialogs_(dialogs), log_(std::move(log)) {}

TReportTemplateBar::~TReportTemplateBar() = default;

void TReportTemplateBar::Wire(QObject& context, Guard guard) {
  widgets_.With<QComboBox>(names_.Combo, [this, context = &context, guard](QComboBox& combo) {
    // The name of a new template is typed into the box (at most 30 characters, as stored).
    MakeComboEditable(combo);
    combo.setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* edit = combo.lineEdit()) edit->setMaxLength(30);
    QObject::connect(&combo, &QComboBox::activated, context, [this, guard](int) { guard([this] { Apply(); }); });
  });
  if (!widgets_.IsBuilt(names_.SaveItem)) {
    widgets_.WhenBuilt(names_.SaveItem, [this, context = &context, guard] { WireSave(*context, guard); });
    return;
  }
  WireSave(context, guard);
}

void TReportTemplateBar::WireSave(QObject& context, const Guard& guard) {
  if (QAction* save = widgets_.Action(names_.SaveItem)) {
    save->setToolTip(QStringLiteral("Save Report Template"));
    QObject::connect(save, &QAction::triggered, &context, [this, guard] { guard([this] { Save(); }); });
  }
}

std::string TReportTemplateBar::CurrentName() const {
  auto* combo = widgets_.As<QComboBox>(names_.Combo);
  return combo ? combo->currentText().toStdString() : std::string();
}

int TReportTemplateBar::CurrentIndex() const {
  auto* combo = widgets_.As<QComboBox>(names_.Combo);
  if (!combo) return -1;
  // A name typed over the blank template is a new name, not item 0.
  const int index = combo->currentIndex();
  return index >= 0 && combo->itemText(index) == combo->currentText() ? index : -1;
}

void TReportTemplateBar::Select(const std::string& name) {
  auto* combo = widgets_.As<QComboBox>(names_.Combo);
  if (!combo) return;
  combo->clear();
  for (const std::string& n : store_->TemplateNames(reportType_)) combo->addItem(QString::fromStdString(n));
  const int index = combo->findText(QString::fromStdString(name));
  combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
}

void TReportTemplateBar::Fill() {
  // The bar of a page not built yet is filled, and its template applied, when the page is
  // built; the template's name is kept meanwhile.
  if (!widgets_.IsBuilt(names_.Combo)) {
    // The template the bar will show is applied now, as Select chooses it: the one named, or
    // the first listed when it is not.
    const std::vector<std::string> listed = store_->TemplateNames(reportType_);
    const bool named = std::find(listed.begin(), listed.end(), TemplateName) != listed.end();
    const std::string chosen = named || listed.empty() ? TemplateName : listed.front();
    widgets_.WhenBuilt(names_.Combo, [this, chosen] { Select(chosen); });
    if (!listed.empty()) ApplyNamed(chosen);
    return;
  }
  Select(TemplateName);
  if (CurrentIndex() >= 0) Apply();
}

bool TReportTemplateBar::Apply() { return ApplyNamed(CurrentName()); }

bool TReportTemplateBar::ApplyNamed(const std::string& name) {
  const TSwitchHeld kept(KeepSheetsInFront);
  if (!PutIntoControls(name)) {
    dialogs_.ShowError(kRecordNotFound);
    log_(kRecordNotFound);
    return false;
  }
  TemplateName = name;
  if (OnApplied) OnApplied();
  return true;
}

TemplateSaveResult TReportTemplateBar::Save() {
  if (CurrentIndex() == 0) return TemplateSaveResult::Ignored;
  const std::string name = CurrentName();
  if (!ValidTemplateName(name)) {
    dialogs_.ShowError(kTemplateNameRule);
    log_(kTemplateNameRule);
    return TemplateSaveResult::Invalid;
  }
  const TemplateSaveResult result = StoreControls(name);
  if (result == TemplateSaveResult::Added) {
    // The list is read again and the new template applied back.
    Select(name);
    Apply();
  }
  return result;
}

void TReportTemplateBar::New() {
  auto* combo = widgets_.As<QComboBox>(names_.Combo);
  if (!combo) return;
  combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
  if (combo->count() > 0) Apply();
}

bool TReportTemplateBar::Delete() {
  if (CurrentIndex() <= 0) return false;
  const std::string name = CurrentName();
  const std::vector<std::string> names = store_->TemplateNames(reportType_);
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    New();
    return false;
  }
  if (!store_->DeleteTemplate(name, reportType_, dialogs_)) return false;
  Select("");
  if (CurrentIndex() == 0) Apply();
  return true;
}
