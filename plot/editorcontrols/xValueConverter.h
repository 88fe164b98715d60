#pragma once
// The value converter: a small modal form that edits one floating-point value as an
// interval (weeks, days, hours, minutes, seconds, milliseconds), as a date and time of day,
// and as a price in 32nds and 256ths; and the picker button that opens it for an edit.
#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>
#include <functional>

#include "DateTimeType.h"
#include "xEditorButtons.h"
#include "xEditorEdit.h"
#include "xEditorForm.h"

enum TxValueConverterPageType { xvcptInterval, xvcptDateTime, xvcptPrice32nd };

// A handler that translates a form's captions.
using TFormTranslationMethod = std::function<void(TForm& form)>;

class TxValueConverterEditForm : public TxCustomEditorForm {
public:
  explicit TxValueConverterEditForm(TComponent* owner = nullptr, QWidget* parent = nullptr);

  // Shows `value` in every view, silently.
  void SetValue(double value);
  // The value edit's number.
  double GetValue() const { return ValueEdit->AsFloat(); }
  void ShowPage(TxValueConverterPageType page);

  // Interval page: the days plus the time of day from hours, minutes, seconds and
  // milliseconds. Each of them beyond its range is set back to the range's end first.
  void TimeChange();
  // The weeks times 7 plus the same time of day (the days are not added).
  void WeeksChange();
  // Value := integer + 32nds / 32 + 256ths / 256; the other views stay.
  void Price32Change();
  // The date picker's day plus the time picker's time of day.
  void DateTimePickerChange();
  void SetNowButtonClick();
  void SetAllToZeroClick() { SetValue(0); }

  TxComponentEditorPageControl* PageControl;
  QWidget* IntervalTabSheet;
  QWidget* DateTimeTabSheet;
  QWidget* Price32TabSheet;
  TxComponentEditorEdit* ValueEdit;
  TxComponentEditorEdit* WeeksEdit;
  TxComponentEditorEdit* DaysEdit;
  TxComponentEditorEdit* HoursEdit;
  TxComponentEditorEdit* MinutesEdit;
  TxComponentEditorEdit* SecondsEdit;
  TxComponentEditorEdit* MilliSecondsEdit;
  TxComponentEditorEdit* PriceIntegerEdit;
  TxComponentEditorEdit* Price32ndsEdit;
  TxComponentEditorEdit* Price256thsEdit;
  TxUpDown* WeeksUpDown;
  TxUpDown* DaysUpDown;
  TxUpDown* HoursUpDown;
  TxUpDown* MinutesUpDown;
  TxUpDown* SecondsUpDown;
  TxUpDown* MilliSecondsUpDown;
  TxUpDown* PriceIntegerUpDown;
  TxUpDown* Price32ndsUpDown;
  TxUpDown* Price256thsUpDown;
  QDateEdit* DatePicker;
  QTimeEdit* TimePicker;
  TxComponentEditorButton* SetAllToZeroButton;
  TxComponentEditorButton* NowButton;
  TxComponentEditorButton* OkButton;
  TxComponentEditorButton* CancelButton;

private:
  TDateTime TimeOfDayFromEdits();
  bool settingPickers_ = false;
};

class TxComponentEditorValueConverterPicker : public TxComponentEditorButton {
public:
  explicit TxComponentEditorValueConverterPicker(TComponent* owner = nullptr, QWidget* parent = nullptr);
  ~TxComponentEditorValueConverterPicker() override;

  TxComponentEditorEdit* Associate() const { return associate_; }
  void SetAssociate(TxComponentEditorEdit* edit);
  TDateTime DateTime = 0;
  TxValueConverterPageType DefaultPage = xvcptDateTime;
  TFormTranslationMethod TranslationMethod;
  std::function<void(TxComponentEditorValueConverterPicker* sender)> OnChange;

  // Opens the converter modally with the associate's number (or DateTime); on OK DateTime
  // := its value, the associate gets it as a user change, OnChange. The form is freed after.
  void Execute();
  // The form while it is shown (nullptr otherwise).
  TxValueConverterEditForm* ShownForm() const { return shownForm_; }

  void Notification(TComponent* component, TOperation operation) override;

protected:
  void Click() override;

private:
  TxComponentEditorEdit* associate_ = nullptr;
  TxValueConverterEditForm* shownForm_ = nullptr;
};
