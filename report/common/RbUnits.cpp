/*
 * Converts report lengths between tenths of a millimetre and the display units, and streams the
 * stored lengths. Derived classes hold the values; this base keeps the active unit, a nested
 * switch to pixels and a copy of the list read from a stream. Loading goes through
 * DefineProperties first and AfterLoading second, which puts the list back and then updates the
 * control.
 */
#include "RbUnits.h"

#include <QLocale>
#include <cmath>

#include "Filer.h"
#include "MathUtils.h"
#include "Reader.h"
#include "Writer.h"

// A zero font size has no character cell: the division raises EZeroDivide rather than
// letting an infinite length into the layout.
double CharacterCellWidth(double fontSize) { return CheckedDiv(80.0, std::fabs(fontSize)) / 2.54; }
// A 10 point font gives 145.3 / 10 / 2.54, about 5.72 mm.
double CharacterCellHeight(double fontSize) { return CheckedDiv(145.3, std::fabs(fontSize)) / 2.54; }

bool& MeasureInInches() {
  static bool inches = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
  return inches;
}

// The two copies read units_, which works because units_ is declared before them.
TRbUnitBase::TRbUnitBase()
    : units_(MeasureInInches() ? TRbUnit::Inches : TRbUnit::MM),
      unitsAtCreation_(units_),
      savedUnits_(units_) {}

// Nothing is rounded. At 96 pixels per inch and 50 percent zoom, 254 (one inch) becomes 96 and
// then 48 pixels. Characters need ReportFontSize set first, since its initial 0 raises
// EZeroDivide.
double TRbUnitBase::ToUnits(TRbUnit units, bool horizontal, double value) const {
  switch (units) {
    case TRbUnit::MM: return value / 10.0;
    case TRbUnit::Inches: return value / 254.0;
    case TRbUnit::Pixels: return value / (254.0 / Resolution) * Zoom / 100.0;
    case TRbUnit::Characters:
      return value /
             (horizontal ? CharacterCellWidth(ReportFontSize) : CharacterCellHeight(ReportFontSize)) /
             10.0;
    case TRbUnit::Native: return value;
  }
  return value;
}

// Mirrors ToUnits step by step, so 48 pixels at that resolution and zoom give 254 again. Zoom is a
// divisor here and must not be 0.
double TRbUnitBase::FromUnits(TRbUnit units, bool horizontal, double value) const {
  switch (units) {
    case TRbUnit::MM: return value * 10.0;
    case TRbUnit::Inches: return value * 254.0;
    case TRbUnit::Pixels: return value * (254.0 / Resolution) / Zoom * 100.0;
    case TRbUnit::Characters:
      return value *
             (horizontal ? CharacterCellWidth(ReportFontSize) : CharacterCellHeight(ReportFontSize)) *
             10.0;
    case TRbUnit::Native: return value;
  }
  return value;
}

// Nested switches keep the units of the outermost one, so a layout that paints a band while
// the report is itself in pixel units restores the user's units only once.
void TRbUnitBase::UsePixelsTemporarily() {
  if (pixelDepth_++ == 0) savedUnits_ = ActiveUnits();
  units_ = TRbUnit::Pixels;
}

void TRbUnitBase::RestoreUnits() {
  // A restore without a matching switch is ignored, which keeps the depth from going negative.
  if (pixelDepth_ == 0) return;
  // Starting in inches, two switches and one restore still leave pixels; the second restore brings
  // inches back. A unit selected in between is overwritten.
  if (--pixelDepth_ == 0) units_ = savedUnits_;
}

void TRbUnitBase::AfterLoading() {
  if (!streamedValues_.empty()) {
    SetStoredValues(streamedValues_);
    // Emptied so that a later call does not put old stream values over newer ones.
    streamedValues_.clear();
  }
  ApplyToControl();
}

void TRbUnitBase::DefineProperties(TFiler& filer) {
  // Reading stores the list at once and also keeps a copy, because setters that run later in
  // loading may alter the lengths. The closing true has the list written regardless of its values.
  filer.DefineProperty(
      "Values",
      [this](TReader& reader) {
        std::vector<double> values;
        reader.ReadListBegin();
        while (!reader.EndOfList()) values.push_back(reader.ReadFloat());
        reader.ReadListEnd();
        SetStoredValues(values);
        streamedValues_ = values;
      },
      [this](TWriter& writer) {
        writer.WriteListBegin();
        for (double value : StoredValues()) writer.WriteFloat(value);
        writer.WriteListEnd();
      },
      true);
}
