#pragma once
// Report lengths: every length is stored in tenths of a millimetre (the Native unit) and shown
// in one of five units. TRbUnitBase converts one length between the two and carries the state
// the conversions need (screen resolution, zoom, the report font for the Characters unit).
#include <vector>

#include "Persistent.h"

enum class TRbUnit : int { MM, Inches, Pixels, Characters, Native };

// Width and height of one character cell in millimetres for a font of size s points (|s|).
double CharacterCellWidth(double fontSize);
double CharacterCellHeight(double fontSize);

// Unit-wide: new unit objects start in inches when true, else in millimetres. Initialised once
// from the locale's measurement system (U.S. measurement gives true).
bool& MeasureInInches();

class TRbUnitBase : public TPersistent {
public:
  TRbUnitBase();
  virtual ~TRbUnitBase() = default;
  TRbUnitBase(const TRbUnitBase&) = delete;
  TRbUnitBase& operator=(const TRbUnitBase&) = delete;

  // Stored value (tenths of a millimetre) to the given unit, and back.
  virtual double ToUnits(TRbUnit units, bool horizontal, double value) const;
  virtual double FromUnits(TRbUnit units, bool horizontal, double value) const;
  virtual TRbUnit ActiveUnits() const { return units_; }
  // Puts the lengths read from the stream back in place (setters run while loading may have
  // nudged them: an alignment, a caption measured for an automatic size, a pixel bound) and
  // applies them to the control.
  virtual void AfterLoading();
  virtual void ApplyToControl() {}
  virtual void SelectUnits(TRbUnit units) { units_ = units; }

  // The lengths the stream property "Values" holds, in their stored order.
  virtual std::vector<double> StoredValues() const = 0;
  // Takes a "Values" list read from a stream; missing entries keep their value, extra ones
  // are ignored. AfterLoading applies them.
  virtual void SetStoredValues(const std::vector<double>& values) = 0;
  // Streams the stored lengths as the list property "Values"; the owner applies them after
  // loading (AfterLoading).
  void DefineProperties(TFiler& filer) override;

  // Switch to Pixels for a layout or design paint and back to the units before.
  void UsePixelsTemporarily();
  void RestoreUnits();
  void ApplyZoom() { ApplyToControl(); }

  TRbUnit UnitsAtCreation() const { return unitsAtCreation_; }

  int Resolution = 96;        // screen pixels per inch when created
  int Zoom = 100;             // percent
  int ReportFontSize = 0;     // the report font's size, for the Characters unit
  bool ApplyingToControl = false;

private:
  TRbUnit units_;
  TRbUnit unitsAtCreation_;
  TRbUnit savedUnits_;
  int pixelDepth_ = 0;
  std::vector<double> streamedValues_;  // the "Values" list of the stream being read
};
