#pragma once
// The rules of the numeric and time edits without a widget: mask validation and localisation,
// value formatting and what happens when the focus leaves the edit. The separators come from
// the injected format settings (the program-wide ones by default).
#include <optional>
#include <string>

#include "FormatSettings.h"

class TNumEditRules {
public:
  static constexpr double kLimit = 9999999.0;
  static constexpr const char* kDefaultMask = "9999999;1; ";

  // Follows the program-wide settings.
  TNumEditRules() = default;
  // Works with its own copy of the settings.
  explicit TNumEditRules(const TFormatSettings& settings) : own_(settings) {}

  // A mask of characters other than blank ! # , . 0 1 9 ; becomes the default mask; the
  // mask's decimal mark becomes the locale's separator. Sets Decimals; returns the edit mask.
  std::string ValidMask(const std::string& mask);
  int Decimals() const { return decimals_; }

  double DefVal = 0;
  double Maximum() const { return maximum_; }
  double Minimum() const { return minimum_; }
  void SetMaximum(double value);  // never above 9999999
  void SetMinimum(double value);  // never below -9999999

  // Fixed notation, 15 significant digits, Decimals places, the locale's separator.
  std::string FormatValue(double value) const;

  // The typed number without the mask's blanks; empty when nothing but blanks and the decimal
  // mark stands in `text`.
  std::string Entry(const std::string& text) const;
  // The number `text` holds, read as the exit reads it (the mask's blanks ignored, the
  // locale's decimal mark); none for an empty, unreadable or infinite entry.
  std::optional<double> Value(const std::string& text) const;

  struct ExitResult {
    bool corrected = false;
    std::string text;  // the corrected text when corrected
  };
  // The focus leaves the edit holding `text`: swapped bounds are exchanged (for good), an
  // unreadable or empty entry gives the formatted default, one beyond a bound by more than half
  // a unit of the last decimal the formatted bound; the default is always allowed.
  ExitResult Exit(const std::string& text);
  // "Invalid entry. Entry must be between %3d and %3d." with the bounds cut to whole numbers.
  std::string WarningText() const;

private:
  const TFormatSettings& Settings() const { return own_ ? *own_ : FormatSettings(); }
  std::optional<TFormatSettings> own_;
  int decimals_ = 0;
  double maximum_ = kLimit;
  double minimum_ = -kLimit;
};

class TTimeEditRules {
public:
  static constexpr const char* kDefaultMask = "99:99;1; ";
  // A mask of characters other than blank 0 1 9 : ; or one without the locale's time
  // separator becomes the default mask.
  static std::string ValidMask(const std::string& mask, const TFormatSettings& settings = FormatSettings());
  // Whether an entry holds nothing but blanks and time separators (it then takes the default).
  static bool IsBlank(const std::string& text, const TFormatSettings& settings = FormatSettings());
};
