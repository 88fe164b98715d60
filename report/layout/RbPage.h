#pragma once
// The page of a report: paper size, orientation, seven lengths (stored in tenths of a
// millimetre, read and written in the page's units), columns and the design ruler switch.
#include <array>
#include <functional>

#include "PrintDevice.h"
#include "output/RbPaperTables.h"
#include "common/RbUnits.h"

class TRbPage : public TRbUnitBase {
public:
  // Index of each length in the indexed accessor and in "Values".
  enum Length : int { BottomMarginIx, LengthIx, TopMarginIx, WidthIx, LeftMarginIx, RightMarginIx, ColumnSpaceIx };
  static constexpr int kLengthCount = 7;

  TRbPage();

  // Streams PaperSize, Orientation, Columns and Ruler; the lengths travel in "Values".
  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  // The lengths in the page's units.
  double GetLength(int index) const;
  void SetLength(int index, double value);
  double BottomMargin() const { return GetLength(BottomMarginIx); }
  double PageLength() const { return GetLength(LengthIx); }
  double TopMargin() const { return GetLength(TopMarginIx); }
  double Width() const { return GetLength(WidthIx); }
  double LeftMargin() const { return GetLength(LeftMarginIx); }
  double RightMargin() const { return GetLength(RightMarginIx); }
  double ColumnSpace() const { return GetLength(ColumnSpaceIx); }
  // The stored length in tenths of a millimetre.
  double Stored(int index) const { return stored_[index]; }

  TRbPaperSize PaperSize() const { return paperSize_; }
  void SetPaperSize(TRbPaperSize size);
  TPrinterOrientation Orientation() const { return orientation_; }
  void SetOrientation(TPrinterOrientation orientation);
  // Exchanges the width and the length whatever the paper size: the page turned with its paper.
  void TurnLengths();
  // The page takes the lengths of the paper it is printed on (tenths of a millimetre, as the
  // page lies), whatever the paper size: a page on the printer's paper is laid out on that
  // paper, not on the lengths it had before.
  void TakePaperLengths(double width, double length);
  int Columns() const { return columns_; }
  void SetColumns(int columns);
  bool Ruler() const { return ruler_; }
  void SetRuler(bool ruler);

  void SelectUnits(TRbUnit units) override;
  void ApplyToControl() override;
  std::vector<double> StoredValues() const override;
  void SetStoredValues(const std::vector<double>& values) override;

  // The report control was resized to this pixel size (by the user or the layout): a custom
  // page takes it as its width and length; the bands are laid out again in any case.
  void ReportResized(int widthPixels, int heightPixels);

  // What the page asks of its report; unset hooks do nothing (a page without a report).
  std::function<void(int widthPixels, int heightPixels)> ResizeReport;
  std::function<void()> LayoutBands;
  std::function<void()> RepaintReport;
  std::function<void()> ReapplyReportUnits;

private:
  static bool IsVertical(int index) { return index <= TopMarginIx; }
  void Call(const std::function<void()>& hook) const {
    if (hook) hook();
  }

  std::array<double, kLengthCount> stored_{};
  TRbPaperSize paperSize_ = TRbPaperSize::Default;
  TPrinterOrientation orientation_ = poPortrait;
  int columns_ = 1;
  bool ruler_ = true;
};
