/*
 * Edits one double through several views that are kept in step. A change on the interval page or
 * in a date or time picker is combined into a single number and passed to SetValue, which rewrites
 * the value edit and the views. The price edits are the exception: they write the value edit
 * alone. GetValue reads that edit, so it holds the result whichever page was used last. Writing
 * the edits silently and raising settingPickers_ around the pickers keep these updates from
 * starting new ones. The picker button runs the form modally and passes an accepted number on to
 * its associated edit.
 */
#include "xValueConverter.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <memory>

#include "Application.h"
#include "Clock.h"
#include "DateUtils.h"
#include "Dialogs.h"

namespace {

// Day 0 of TDateTime. Whole numbers count days from here, so 2 is 1900-01-01 and -1 is 1899-12-29.
const QDate kDayZero(1899, 12, 30);

// The label is sized at once because the form's constructor reads its width to place the pickers
// beside it.
QLabel* MakeLabel(QWidget* parent, const char* text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

}  // namespace

TxValueConverterEditForm::TxValueConverterEditForm(TComponent* owner, QWidget* parent)
    : TxCustomEditorForm(owner, parent) {
  SetCaption("Value Converter");
  SetClientSize(269, 264);

  PageControl = new TxComponentEditorPageControl(this, this);
  PageControl->setGeometry(4, 4, 261, 172);
  IntervalTabSheet = new QWidget;
  DateTimeTabSheet = new QWidget;
  Price32TabSheet = new QWidget;
  PageControl->addTab(IntervalTabSheet, "Interval");
  PageControl->addTab(DateTimeTabSheet, "Date/Time");
  PageControl->addTab(Price32TabSheet, "Price 32nds");

  // An edit with its up-down and label on a page; its change handler is its OnUpdate.
  auto field = [this](QWidget* page, const char* label, int x, int y, int min, int max, int increment,
                      void (TxValueConverterEditForm::*handler)(), TxUpDown*& upDown) {
    MakeLabel(page, label, x, y + 3);
    auto* edit = new TxComponentEditorEdit(this, page);
    edit->setGeometry(x + 52, y, 50, 21);
    // The handler is captured by value, since the edit keeps this function long after the
    // constructor's locals are gone.
    edit->OnUpdate = [this, handler](TxComponentEditorEdit*) { (this->*handler)(); };
    upDown = new TxUpDown(this, page);
    upDown->Min = static_cast<std::int16_t>(min);
    upDown->Max = static_cast<std::int16_t>(max);
    upDown->Increment = increment;
    upDown->SetAssociate(edit);
    return edit;
  };
  WeeksEdit = field(IntervalTabSheet, "Weeks", 8, 10, 0, 0, 1, &TxValueConverterEditForm::WeeksChange, WeeksUpDown);
  DaysEdit = field(IntervalTabSheet, "Days", 8, 40, 0, 0, 1, &TxValueConverterEditForm::TimeChange, DaysUpDown);
  HoursEdit = field(IntervalTabSheet, "Hours", 8, 70, 0, 23, 1, &TxValueConverterEditForm::TimeChange, HoursUpDown);
  MinutesEdit =
      field(IntervalTabSheet, "Minutes", 132, 10, 0, 59, 1, &TxValueConverterEditForm::TimeChange, MinutesUpDown);
  SecondsEdit =
      field(IntervalTabSheet, "Seconds", 132, 40, 0, 59, 1, &TxValueConverterEditForm::TimeChange, SecondsUpDown);
  MilliSecondsEdit = field(IntervalTabSheet, "mSec", 132, 70, 0, 999, 100, &TxValueConverterEditForm::TimeChange,
                           MilliSecondsUpDown);
  SetAllToZeroButton = new TxComponentEditorButton(this, IntervalTabSheet);
  SetAllToZeroButton->SetCaption("Set All To 0");
  SetAllToZeroButton->setGeometry(8, 106, 100, 25);
  SetAllToZeroButton->OnClick = [this](TxComponentEditorButton*) { SetAllToZeroClick(); };

  PriceIntegerEdit = field(Price32TabSheet, "Integer", 8, 10, 0, 10000, 1, &TxValueConverterEditForm::Price32Change,
                           PriceIntegerUpDown);
  Price32ndsEdit =
      field(Price32TabSheet, "32nds", 8, 40, 0, 31, 1, &TxValueConverterEditForm::Price32Change, Price32ndsUpDown);
  Price256thsEdit =
      field(Price32TabSheet, "256ths", 8, 70, 0, 7, 1, &TxValueConverterEditForm::Price32Change, Price256thsUpDown);

  // The date and time pickers, 137 wide, 5 pixels right of their labels and 3 above them.
  QLabel* dateLabel = MakeLabel(DateTimeTabSheet, "Date", 8, 16);
  QLabel* timeLabel = MakeLabel(DateTimeTabSheet, "Time", 8, 52);
  // The wider of the two labels decides the column, so both pickers start at the same x.
  const int labelRight = std::max(dateLabel->x() + dateLabel->width(), timeLabel->x() + timeLabel->width());
  DatePicker = new QDateEdit(DateTimeTabSheet);
  DatePicker->setGeometry(labelRight + 5, dateLabel->y() - 3, 137, 21);
  DatePicker->setDisplayFormat("yyyy-MM-dd");
  // QDateEdit starts at 1752-09-14 by default; the lower minimum lets earlier days be shown and
  // chosen.
  DatePicker->setMinimumDate(QDate(100, 1, 1));
  TimePicker = new QTimeEdit(DateTimeTabSheet);
  TimePicker->setGeometry(labelRight + 5, timeLabel->y() - 3, 137, 21);
  TimePicker->setDisplayFormat("HH:mm:ss");
  // SetValue moves the pickers too, and Qt signals those moves just like the user's. The flag lets
  // only changes from outside SetValue through.
  connect(DatePicker, &QDateEdit::dateChanged, this, [this] {
    if (!settingPickers_) Guarded([this] { DateTimePickerChange(); });
  });
  connect(TimePicker, &QTimeEdit::timeChanged, this, [this] {
    if (!settingPickers_) Guarded([this] { DateTimePickerChange(); });
  });
  NowButton = new TxComponentEditorButton(this, DateTimeTabSheet);
  NowButton->SetCaption("Now");
  NowButton->setGeometry(8, 90, 75, 25);
  NowButton->OnClick = [this](TxComponentEditorButton*) { SetNowButtonClick(); };

  ValueEdit = new TxComponentEditorEdit(this, this);
  ValueEdit->setGeometry(8, 186, 253, 21);

  OkButton = new TxComponentEditorButton(this, this);
  OkButton->SetCaption("OK");
  OkButton->setGeometry(104, 230, 75, 25);
  OkButton->setDefault(true);
  OkButton->OnClick = [this](TxComponentEditorButton*) {
    // The commit must come before the modal result, because the value edit is what GetValue reads
    // once the form closes.
    ValueEdit->Commit();
    SetModalResult(mrOk);
  };
  CancelButton = new TxComponentEditorButton(this, this);
  CancelButton->SetCaption("Cancel");
  CancelButton->setGeometry(186, 230, 75, 25);
  CancelButton->OnClick = [this](TxComponentEditorButton*) { SetModalResult(mrCancel); };

  ShowPage(xvcptDateTime);
}

void TxValueConverterEditForm::ShowPage(TxValueConverterPageType page) {
  switch (page) {
    case xvcptInterval: PageControl->setCurrentWidget(IntervalTabSheet); break;
    case xvcptDateTime: PageControl->setCurrentWidget(DateTimeTabSheet); break;
    case xvcptPrice32nd: PageControl->setCurrentWidget(Price32TabSheet); break;
  }
}

// Splits the value twice: into days and a time of day, and into a whole number with 32nds and
// 256ths. For 17.75 the days are 17, the weeks 2 and the time 18:00, while the price page shows 17
// and 24 32nds. The days edit holds the full day count, not what is left after the weeks.
void TxValueConverterEditForm::SetValue(double value) {
  // Above 1e14 only the fraction is used for the day and time views, which then show day 0; the
  // value edit still gets the full number.
  const double t = value <= 1e14 ? value : value - std::trunc(value);
  const double days = std::trunc(t);
  ValueEdit->SetFloatSilently(value);

  // Without the flag, setDate would call DateTimePickerChange while the time picker still held the
  // old time, and that mixture would replace the value being shown.
  settingPickers_ = true;
  DatePicker->setDate(kDayZero.addDays(static_cast<qint64>(days)));
  // The fraction counts forward from midnight even for negative values, as TDateTime does: -1.25
  // is 1899-12-29 at 06:00.
  const double fraction = std::fabs(t - days);
  // A fraction just below 1 can round to 86400000, which is no valid time of day; the clamp keeps
  // it at 23:59:59.999.
  const int msOfDay = std::clamp(static_cast<int>(std::llround(fraction * 86400000.0)), 0, 86399999);
  TimePicker->setTime(QTime::fromMSecsSinceStartOfDay(msOfDay));
  settingPickers_ = false;

  DaysEdit->SetIntegerSilently(static_cast<int>(days));
  WeeksEdit->SetIntegerSilently(static_cast<int>(days) / 7);
  int hour, minute, second, msec;
  DecodeTime(t, hour, minute, second, msec);
  HoursEdit->SetIntegerSilently(hour);
  MinutesEdit->SetIntegerSilently(minute);
  SecondsEdit->SetIntegerSilently(second);
  MilliSecondsEdit->SetIntegerSilently(msec);

  const double whole = std::trunc(value);
  const double frac = value - whole;
  PriceIntegerEdit->SetIntegerSilently(static_cast<int>(whole));
  // Truncation leaves the remainder for the 256ths. For 101.51953125 the fraction holds 16.625
  // 32nds, so 16 are shown, and the remaining 0.01953125 makes 5 256ths.
  const int thirtySeconds = static_cast<int>(std::trunc(frac / 0.03125));
  Price32ndsEdit->SetIntegerSilently(thirtySeconds);
  Price256thsEdit->SetIntegerSilently(static_cast<int>(std::trunc((frac - thirtySeconds / 32.0) / 0.00390625)));
}

// Reads the four time edits as a fraction of a day. Corrections are written silently, so they
// don't set off TimeChange in the middle of reading: 75 minutes becomes 59 and the sum goes on
// with 59.
TDateTime TxValueConverterEditForm::TimeOfDayFromEdits() {
  // A number beyond its range is set back to the range's end, so the time always encodes.
  auto inRange = [](TxComponentEditorEdit* edit, int max) {
    const int v = edit->AsInteger();
    const int clamped = std::clamp(v, 0, max);
    if (clamped != v) edit->SetIntegerSilently(clamped);
    return clamped;
  };
  const int hour = inRange(HoursEdit, 23);
  const int minute = inRange(MinutesEdit, 59);
  const int second = inRange(SecondsEdit, 59);
  const int msec = inRange(MilliSecondsEdit, 999);
  return EncodeTime(hour, minute, second, msec);
}

// SetValue then derives the weeks again from the days: 17 days at 12:00 give 17.5 and 2 weeks.
void TxValueConverterEditForm::TimeChange() { SetValue(DaysEdit->AsInteger() + TimeOfDayFromEdits()); }

// The days edit is overwritten by the result: choosing 2 weeks while it shows 17 sets it to 14.
void TxValueConverterEditForm::WeeksChange() { SetValue(WeeksEdit->AsInteger() * 7.0 + TimeOfDayFromEdits()); }

// Doesn't go through SetValue, so the price edits aren't rewritten while being edited. 101, 16 and
// 5 give 101 + 0.5 + 0.01953125 = 101.51953125.
void TxValueConverterEditForm::Price32Change() {
  ValueEdit->SetFloatSilently(PriceIntegerEdit->AsInteger() + Price32ndsEdit->AsInteger() / 32.0 +
                              Price256thsEdit->AsInteger() / 256.0);
}

// 1900-01-01 at 06:00 gives 2 + 0.25 = 2.25.
void TxValueConverterEditForm::DateTimePickerChange() {
  const double day = static_cast<double>(kDayZero.daysTo(DatePicker->date()));
  const double time = TimePicker->time().msecsSinceStartOfDay() / 86400000.0;
  SetValue(day + time);
}

void TxValueConverterEditForm::SetNowButtonClick() { SetValue(DefaultClock().Now()); }

// ---- picker ----

TxComponentEditorValueConverterPicker::TxComponentEditorValueConverterPicker(TComponent* owner, QWidget* parent)
    : TxComponentEditorButton(owner, parent) {
  resize(21, 21);
  SetCaption("...");
  setFocusPolicy(Qt::StrongFocus);
}

// Withdraws the request for notification, so that the edit doesn't later notify a button that is
// gone.
TxComponentEditorValueConverterPicker::~TxComponentEditorValueConverterPicker() {
  Destroying();
  if (associate_) associate_->RemoveFreeNotification(this);
}

// The old edit is released before the new one is watched, so just one edit at a time reports its
// end here. nullptr leaves the picker working on DateTime alone.
void TxComponentEditorValueConverterPicker::SetAssociate(TxComponentEditorEdit* edit) {
  if (associate_) associate_->RemoveFreeNotification(this);
  associate_ = edit;
  if (edit) edit->FreeNotification(this);
}

// Forgets an edit that is being destroyed; otherwise Execute and the destructor would use a
// dangling pointer.
void TxComponentEditorValueConverterPicker::Notification(TComponent* component, TOperation operation) {
  TxComponentEditorButton::Notification(component, operation);
  if (operation == opRemove && component == associate_) associate_ = nullptr;
}

// Execute is modal, so the inherited click handling runs after the form has closed, whether by OK
// or Cancel.
void TxComponentEditorValueConverterPicker::Click() {
  Execute();
  TxComponentEditorButton::Click();
}

void TxComponentEditorValueConverterPicker::Execute() {
  auto form = std::make_unique<TxValueConverterEditForm>(this, window());
  form->ShowPage(DefaultPage);
  if (TranslationMethod) TranslationMethod(*form);
  form->SetValue(associate_ ? associate_->AsFloat() : DateTime);
  shownForm_ = form.get();
  const int result = form->ShowModal();
  shownForm_ = nullptr;
  // Any result but OK leaves DateTime and the edit as they were, and OnChange doesn't fire.
  if (result != mrOk) return;
  // DateTime is set first, so handlers called by the edit or by OnChange already find the new
  // value in it.
  DateTime = form->GetValue();
  if (associate_) associate_->SetFloatAsUser(DateTime);
  if (OnChange) OnChange(this);
}
