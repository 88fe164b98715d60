/*
 * Shows the product, batch and sample lists and passes the operator's changes to the form logic,
 * which calls back through the Show methods to refill them. The caller runs Prepare, sets the
 * logic's last values, then calls Prepared, which does the first fill. Two guards keep a refill
 * from starting another: filling_ silences the handlers while settings or filters are applied, and
 * signal blockers cover the Show methods. Open stores the chosen SampleIDs and closes the form,
 * which the caller then reads.
 */
#include "OpenDataForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

#include "CaptionBuddies.h"
#include "Dialogs.h"
#include "LxTranslator.h"
#include "TranslationHook.h"

namespace {

// Day 0 of a TDateTime; both conversions count whole days from here, so they must share it.
const QDate kDayZero(1899, 12, 30);

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Returns the widget it names, so that creating, naming and storing fit in one statement.
template <class T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

// floor drops the time of day: 39692.75 gives 1 September 2008, and converting that date back
// gives 39692.
QDate QDateFromDateTime(TDateTime value) { return kDayZero.addDays(static_cast<qint64>(std::floor(value))); }
TDateTime DateTimeFromQDate(const QDate& date) { return static_cast<TDateTime>(kDayZero.daysTo(date)); }

// The logic receives this form before any control exists. That works because its constructor only
// keeps the references; it must not call the view there.
Topen_data_frm::Topen_data_frm(TOpenDataSource& source, QWidget* parent)
    : TForm(nullptr, parent), logic_(std::make_unique<TOpenDataFormLogic>(*this, source)) {
  SetName("open_data_frm");
  SetCaption("Open Data File");
  SetBorderStyle(bsDialog);

  cbx_ProdNames = Named(new QComboBox(this), "cbx_ProdNames");
  cbx_BatchNos = Named(new QComboBox(this), "cbx_BatchNos");
  for (QComboBox* c : {cbx_ProdNames, cbx_BatchNos}) {
    c->setMinimumWidth(220);
    c->setMaxVisibleItems(16);
  }
  lbx_SampNos = Named(new QListWidget(this), "lbx_SampNos");
  lbx_SampNos->setMinimumHeight(150);

  ckbx_Zuri = Named(new QCheckBox(QStringLiteral("Vuzi Function"), this), "ckbx_Zuri");
  ckbx_Time = Named(new QCheckBox(QStringLiteral("Time Consolidated Vuzi Function"), this), "ckbx_Time");
  ckbx_Wall = Named(new QCheckBox(QStringLiteral("Wall Friction"), this), "ckbx_Wall");
  ckbx_Density = Named(new QCheckBox(QStringLiteral("Bulk Density Curve"), this), "ckbx_Density");

  ckbx_FromDate = Named(new QCheckBox(QStringLiteral("From:"), this), "ckbx_FromDate");
  ckbx_ToDate = Named(new QCheckBox(QStringLiteral("To:"), this), "ckbx_ToDate");
  pckr_FromDate = Named(new QDateEdit(this), "pckr_FromDate");
  pckr_ToDate = Named(new QDateEdit(this), "pckr_ToDate");
  for (QDateEdit* p : {pckr_FromDate, pckr_ToDate}) {
    p->setCalendarPopup(true);
    p->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  }

  btn_Open = Named(new QPushButton(QStringLiteral("Open"), this), "btn_Open");
  btn_Open->setDefault(true);
  btn_Cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btn_Cancel");

  auto* names = new QGridLayout;
  names->addWidget(new QLabel(QStringLiteral("Product Name:"), this), 0, 0);
  names->addWidget(cbx_ProdNames, 0, 1);
  names->addWidget(new QLabel(QStringLiteral("Batch Number:"), this), 1, 0);
  names->addWidget(cbx_BatchNos, 1, 1);
  names->addWidget(new QLabel(QStringLiteral("Sample Number:"), this), 2, 0, Qt::AlignTop);
  names->addWidget(lbx_SampNos, 2, 1);

  auto* types = new QGroupBox(QStringLiteral("Test Types"), this);
  auto* typesLayout = new QVBoxLayout(types);
  for (QCheckBox* c : {ckbx_Zuri, ckbx_Time, ckbx_Wall, ckbx_Density}) typesLayout->addWidget(c);
  auto* dates = new QGroupBox(QStringLiteral("Test Date"), this);
  auto* datesLayout = new QGridLayout(dates);
  datesLayout->addWidget(ckbx_FromDate, 0, 0);
  datesLayout->addWidget(pckr_FromDate, 0, 1);
  datesLayout->addWidget(ckbx_ToDate, 1, 0);
  datesLayout->addWidget(pckr_ToDate, 1, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(types);
  right->addWidget(dates);
  right->addStretch();

  auto* top = new QHBoxLayout;
  top->addLayout(names, 1);
  top->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btn_Open);
  buttons->addWidget(btn_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  PairCaptionsWithFields(this);

  // filling_ is still true here and stays so until Prepared ends, so loading the settings does not
  // start the cascade.
  QObject::connect(cbx_ProdNames, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!filling_) logic_->ProductSelected(index);
  });
  QObject::connect(cbx_BatchNos, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!filling_) logic_->BatchSelected(index);
  });
  // toggled also fires when code changes a box, as Prepare does, so FilterEdited has to check
  // filling_ itself.
  for (QCheckBox* c : {ckbx_Zuri, ckbx_Time, ckbx_Wall, ckbx_Density, ckbx_FromDate, ckbx_ToDate})
    QObject::connect(c, &QCheckBox::toggled, this, [this] { FilterEdited(); });
  for (QDateEdit* p : {pckr_FromDate, pckr_ToDate})
    QObject::connect(p, &QDateEdit::dateChanged, this, [this] { FilterEdited(); });
  QObject::connect(lbx_SampNos, &QListWidget::itemDoubleClicked, this, [this] { btn_OpenClick(); });
  QObject::connect(btn_Open, &QPushButton::clicked, this, [this] { btn_OpenClick(); });
  // Leaves chosen_ untouched; the caller ignores the choice unless the result is mrOk.
  QObject::connect(btn_Cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  // The form's translator for dictionary "Dictionary1" (captions, hints and list items of every control);
  // it opens only when a dictionary exists, so as shipped no text changes.
  AddFormTranslator(*this, "Dictionary1", {{"", "Hint"}, {"", "Caption"}, {"", "Items"}});
  TranslateForm(*this, "Dictionary1");
}

Topen_data_frm::~Topen_data_frm() = default;

// Must run before Prepared: it hands the filter to the logic without querying, and Prepared then
// fills the lists from it.
void Topen_data_frm::Prepare(const std::string& caption, bool multiFile, const OpenDataFilter& filter) {
  filling_ = true;
  SetCaption(caption);
  logic_->MultiFile = multiFile;
  lbx_SampNos->setSelectionMode(multiFile ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
  pckr_FromDate->setDate(QDateFromDateTime(filter.FromDate));
  pckr_ToDate->setDate(QDateFromDateTime(filter.ToDate));
  ckbx_FromDate->setChecked(filter.FromChecked);
  ckbx_ToDate->setChecked(filter.ToChecked);
  // Set directly because toggled fires only on a change: a new box is already clear, so
  // setChecked(false) would leave its picker enabled.
  pckr_FromDate->setEnabled(filter.FromChecked);
  pckr_ToDate->setEnabled(filter.ToChecked);
  QCheckBox* const boxes[] = {ckbx_Zuri, ckbx_Time, ckbx_Wall, ckbx_Density};
  // The test type number is the index into boxes, so the array must keep the order of the type
  // numbers, here and in ControlsFilter.
  for (int t = ttZuri; t <= ttDensity; ++t) boxes[t]->setChecked((filter.Types & TestTypeBit(t)) != 0);
  logic_->Filter = filter;
}

void Topen_data_frm::Prepared(TDateTime today) {
  // Kept because each later filter change passes the same day to the logic, even if the form stays
  // open past midnight.
  today_ = today;
  logic_->Show(today);
  // Cleared only after the first fill; from here on changes by the operator reach the logic.
  filling_ = false;
}

// The dates are returned even when their boxes are clear, so the dialog can remember a date that
// is not in use. The types are rebuilt from zero, one bit for each ticked box.
OpenDataFilter Topen_data_frm::ControlsFilter() const {
  OpenDataFilter f;
  f.FromChecked = ckbx_FromDate->isChecked();
  f.FromDate = DateTimeFromQDate(pckr_FromDate->date());
  f.ToChecked = ckbx_ToDate->isChecked();
  f.ToDate = DateTimeFromQDate(pckr_ToDate->date());
  f.Types = 0;
  const QCheckBox* boxes[] = {ckbx_Zuri, ckbx_Time, ckbx_Wall, ckbx_Density};
  for (int t = ttZuri; t <= ttDensity; ++t)
    if (boxes[t]->isChecked()) f.Types |= TestTypeBit(t);
  return f;
}

void Topen_data_frm::FilterEdited() {
  // Done before the filling_ check, so the pickers follow their boxes even while the settings are
  // being loaded.
  pckr_FromDate->setEnabled(ckbx_FromDate->isChecked());
  pckr_ToDate->setEnabled(ckbx_ToDate->isChecked());
  if (filling_) return;
  // Keeps the combo box handlers quiet while the logic refills all three lists.
  filling_ = true;
  logic_->FilterChanged(ControlsFilter(), today_);
  filling_ = false;
}

void Topen_data_frm::ShowProducts(const std::vector<std::string>& items, int selected) {
  // Clearing a combo box and adding its first item both change the current index, and each change
  // would otherwise emit a signal.
  const QSignalBlocker block(cbx_ProdNames);
  cbx_ProdNames->clear();
  for (const std::string& s : items) cbx_ProdNames->addItem(Q(s));
  cbx_ProdNames->setCurrentIndex(selected);
}

void Topen_data_frm::ShowBatches(const std::vector<std::string>& items, int selected) {
  // Needed although filling_ exists: when the operator picks a product, filling_ is false, and
  // without the blocker clear and addItem would call BatchSelected in the middle of
  // ProductChanged.
  const QSignalBlocker block(cbx_BatchNos);
  cbx_BatchNos->clear();
  for (const std::string& s : items) cbx_BatchNos->addItem(Q(s));
  cbx_BatchNos->setCurrentIndex(selected);
}

void Topen_data_frm::ShowSamples(const std::vector<std::string>& items, int selected) {
  const QSignalBlocker block(lbx_SampNos);
  lbx_SampNos->clear();
  for (const std::string& s : items) lbx_SampNos->addItem(Q(s));
  // ClearAndSelect makes the row both current and the only selected one, also in extended
  // selection. With -1 the freshly cleared list has no selection.
  if (selected >= 0) lbx_SampNos->setCurrentRow(selected, QItemSelectionModel::ClearAndSelect);
}

// Walks the rows from top to bottom, so the indexes ascend whatever order the operator clicked in.
// The logic relies on this for the order of the SampleIDs and when it cuts a selection to one.
std::vector<int> Topen_data_frm::SelectedSamples() const {
  std::vector<int> rows;
  for (int i = 0; i < lbx_SampNos->count(); ++i)
    if (lbx_SampNos->item(i)->isSelected()) rows.push_back(i);
  return rows;
}

void Topen_data_frm::ShowError(const std::string& text) { MessageDlg(text, mtError, {mbOK}); }

// Closes the form in either case. If one of three selected samples cannot be found, Open gives
// false with an empty list, the result is mrCancel and the dialog keeps its earlier choice.
void Topen_data_frm::btn_OpenClick() {
  std::vector<int> chosen;
  const bool ok = logic_->Open(chosen);
  chosen_ = std::move(chosen);
  SetModalResult(ok ? mrOk : mrCancel);
}
