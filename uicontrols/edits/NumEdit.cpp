/*
 * Puts the numeric and time rules behind masked edit widgets. A mask goes through the rules first
 * and the default is then written into the text, so setting a mask or a default replaces what was
 * typed. When the focus leaves, DoExit checks the text and lays in a replacement where needed, and
 * then runs the base exit. The class info functions publish the properties under their streamed
 * names.
 */
#include "NumEdit.h"

#include <QTimer>

#include "Dialogs.h"

namespace {

// The masked edit's published properties and events both edits re-publish.
template <class T>
TClassBuilder<T>& PublishEditBasics(TClassBuilder<T>& b) {
  // Returns the builder so that each edit can chain its own properties; the template binds the
  // accessors to the concrete class.
  return b.Boolean("Enabled", &T::Enabled, &T::SetEnabled).Default(1)
      .Boolean("Visible", &T::Visible, &T::SetVisible).Default(1)
      .Method("OnChange").Method("OnEnter").Method("OnExit").Method("OnKeyDown").Method("OnKeyPress")
      .Method("OnKeyUp").Method("OnClick").Method("OnDblClick").Method("OnMouseDown")
      .Method("OnMouseMove").Method("OnMouseUp");
}

// The corrected edit takes the focus back once the focus change in progress is over.
void TakeFocusBack(QWidget* edit) {
  // The zero timer runs from the event loop, after the current event. With the edit as its context
  // object, Qt drops the call if the edit is destroyed first.
  QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
}

}  // namespace

TNumEdit::TNumEdit(TComponent* owner, QWidget* parent) : TCustomMaskEdit(owner, parent) {
  // The mask comes first because it sets the number of decimals the default is formatted with.
  SetMask(TNumEditRules::kDefaultMask);
  SetMaximum(TNumEditRules::kLimit);
  SetMinimum(-TNumEditRules::kLimit);
  SetDefVal(0);
  SetText(FormatValue(DefVal()));
}

const TClassInfo& TNumEdit::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassBuilder<TNumEdit> b("TNumEdit", &TComponent::StaticClassInfo());
    PublishEditBasics(b)
        .String("Mask", &TNumEdit::Mask, &TNumEdit::SetMask)
        .Float("DefVal", &TNumEdit::DefVal, &TNumEdit::SetDefVal)
        .Float("Maximum", &TNumEdit::Maximum, &TNumEdit::SetMaximum)
        .Float("Minimum", &TNumEdit::Minimum, &TNumEdit::SetMinimum)
        .Boolean("ShowMsg", &TNumEdit::ShowMsg, &TNumEdit::ShowMsg).Default(0)
        .Factory([](TComponent* owner) { return new TNumEdit(owner); });
    return b.Build();
  }();
  return info;
}

// ValidMask also updates the decimals, so the default has to be formatted again: with two decimals
// 0 shows as 0.00.
void TNumEdit::SetMask(const std::string& mask) {
  SetEditMask(rules_.ValidMask(mask));
  SetDefVal(rules_.DefVal);
}

void TNumEdit::SetDefVal(double value) {
  rules_.DefVal = value;
  SetText(FormatValue(value));
}

// Enabling comes before the focus, since a disabled Qt widget does not take it.
void TNumEdit::ShowAt(int left, int top, int width, int height) {
  SetBounds(left, top, width, height);
  SetEnabled(true);
  SetVisible(true);
  SetFocus();
}

void TNumEdit::Refused(char typed) {
  const bool sign = typed == '-' || typed == '+';
  const bool letter = (typed >= 'a' && typed <= 'z') || (typed >= 'A' && typed <= 'Z');
  if (sign || letter)
    MessageDlg(rules_.WarningText(), mtWarning, {mbOK});
  else
    TCustomMaskEdit::Refused(typed);
}

std::string TNumEdit::RestingText() const {
  std::string entry = Entry();
  const char mark = FormatSettings().DecimalSeparator;
  // An entry of "12" with a trailing decimal mark rests as "12".
  if (!entry.empty() && entry.back() == mark) entry.pop_back();
  return entry;
}

void TNumEdit::DoExit() {
  // Exit may exchange swapped bounds, so the warning text is built after it.
  const TNumEditRules::ExitResult result = rules_.Exit(Text());
  if (result.corrected) {
    LayText(result.text);
    TakeFocusBack(this);
    Change();
    if (ShowMsg) MessageDlg(rules_.WarningText(), mtWarning, {mbOK});
  }
  TCustomMaskEdit::DoExit();
}

TTimeEdit::TTimeEdit(TComponent* owner, QWidget* parent) : TCustomMaskEdit(owner, parent) {
  SetMask(TTimeEditRules::kDefaultMask);
  SetDefVal("00:00");
  SetText(defVal_);
}

const TClassInfo& TTimeEdit::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassBuilder<TTimeEdit> b("TTimeEdit", &TComponent::StaticClassInfo());
    PublishEditBasics(b)
        .String("Mask", &TTimeEdit::Mask, &TTimeEdit::SetMask)
        .String("DefVal", &TTimeEdit::DefVal, &TTimeEdit::SetDefVal)
        .Factory([](TComponent* owner) { return new TTimeEdit(owner); });
    return b.Build();
  }();
  return info;
}

void TTimeEdit::SetMask(const std::string& mask) {
  SetEditMask(TTimeEditRules::ValidMask(mask));
  SetText(defVal_);
}

void TTimeEdit::SetDefVal(const std::string& value) {
  defVal_ = value;
  SetText(defVal_);
}

void TTimeEdit::ShowAt(int left, int top, int width, int height) {
  SetBounds(left, top, width, height);
  SetEnabled(true);
  SetVisible(true);
  SetFocus();
}

void TTimeEdit::DoExit() {
  // Only an entirely blank entry takes the default; a partly filled time stays as typed.
  if (TTimeEditRules::IsBlank(Text())) SetText(defVal_);
  TCustomMaskEdit::DoExit();
}
