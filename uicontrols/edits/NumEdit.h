#pragma once
// The numeric and time edits: masked edits that check their entry when the focus moves to
// another control of the same window (the rules are in NumEditRules.h).
#include <optional>
#include <string>

#include "MaskEdit.h"
#include "NumEditRules.h"
#include "TypeInfo.h"

class TNumEdit : public TCustomMaskEdit {
public:
  explicit TNumEdit(TComponent* owner = nullptr, QWidget* parent = nullptr);

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // Validates and localises the mask, then shows the default with the mask's decimals.
  virtual void SetMask(const std::string& mask);
  virtual std::string Mask() const { return EditMask(); }
  // Writes the formatted default into Text.
  virtual void SetDefVal(double value);
  double DefVal() const { return rules_.DefVal; }
  // Never above 9999999 / below -9999999; the text is not tested until the exit.
  virtual void SetMaximum(double value) { rules_.SetMaximum(value); }
  double Maximum() const { return rules_.Maximum(); }
  virtual void SetMinimum(double value) { rules_.SetMinimum(value); }
  double Minimum() const { return rules_.Minimum(); }
  int Decimals() const { return rules_.Decimals(); }
  std::string FormatValue(double value) const { return rules_.FormatValue(value); }
  // What the edit holds now, even before the exit tidied it: the entry without the mask's
  // blanks (empty when nothing is typed), and its number (none when empty or unreadable).
  std::string Entry() const { return rules_.Entry(Text()); }
  std::optional<double> Value() const { return rules_.Value(Text()); }
  // The one way code puts a number in: formatted with the mask's decimals and laid into the
  // mask, so Value() reads back what the edit shows.
  void SetValue(double value) { SetText(FormatValue(value)); }
  // Shows the range warning when the exit corrected the entry.
  bool ShowMsg = false;

  // Bounds in the parent's coordinates, then enabled, shown and focused.
  virtual void ShowAt(int left, int top, int width, int height);

protected:
  void DoExit() override;
  // The plain number without the mask's blanks ("-5", "180"), a bare decimal mark dropped.
  std::string RestingText() const override;
  // A sign the mask has no place for, or a letter, is refused with the range warning: the
  // number keeps its sign and nothing unreadable stands in the edit.
  void Refused(char typed) override;

private:
  TNumEditRules rules_;
};

class TTimeEdit : public TCustomMaskEdit {
public:
  explicit TTimeEdit(TComponent* owner = nullptr, QWidget* parent = nullptr);

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // An invalid mask becomes "99:99;1; "; the default is written into Text.
  virtual void SetMask(const std::string& mask);
  virtual std::string Mask() const { return EditMask(); }
  virtual void SetDefVal(const std::string& value);
  const std::string& DefVal() const { return defVal_; }

  virtual void ShowAt(int left, int top, int width, int height);

protected:
  void DoExit() override;

private:
  std::string defVal_ = "00:00";
};
