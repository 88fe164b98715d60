#pragma once
// The base of every control that prints on a band or on the report page. It keeps its size
// and position in the report's units (TRbPrintableSize), aligns itself to its band, draws its
// frame when it prints, follows its report's zoom and paints its design view (white fill,
// corner marks, frame). Descendants print their content in PrintAt and call the base.
#include <memory>

#include "layout/RbBandPrintPass.h"
#include "layout/RbControl.h"
#include "export/RbExportFilter.h"
#include "layout/RbFrame.h"
#include "RbPrintableSize.h"

class TCustomBandReport;
class TRbPrinter;
class TRbCustomBand;
class TRbPrintableEditor;

class TRbPrintable : public TRbControl, public TRbPassControl {
public:
  explicit TRbPrintable(TComponent* owner = nullptr);
  ~TRbPrintable() override;

  static const TClassInfo& StaticClassInfo();
  const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  TRbPrintableSize& Size() { return size_; }
  const TRbPrintableSize& Size() const { return size_; }
  TRbPrintableSize* SizeObject() const { return const_cast<TRbPrintableSize*>(&size_); }
  TRbFrame& Frame() { return frame_; }
  const TRbFrame& Frame() const { return frame_; }

  TAlignment Alignment() const { return alignment_; }
  virtual void SetAlignment(TAlignment alignment);
  bool AlignToBand() const { return alignToBand_; }
  void SetAlignToBand(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);

  TCustomBandReport* ParentReport() const { return parentReport_; }
  // The band the control sits on, or none (on the report itself).
  TRbCustomBand* ParentBand() const;
  // Learns its report: the size's units and font, the report's zoom; top and left applied again.
  void AttachToReport(TCustomBandReport* report);

  // Enabled, and also when not Visible: such a control still prints.
  virtual bool CountsAsEnabled() const;
  // The descriptor an editor uses for this control (none here).
  virtual std::unique_ptr<TRbPrintableEditor> CreateEditor();
  // Left 0, or right or centred on the band (design pixels) while AlignToBand is set.
  virtual void AlignNow();
  virtual void PrepareToPrint();
  // Offsets in tenths of a millimetre: the band's PenX, PenY, or (0, 0) on the report. The
  // base draws the frame on the printer's page canvas.
  void PrintAt(int offsetX, int offsetY) override;
  // Operation 2: the band's size changed (re-align); 0: a detail record (expression controls).
  virtual void ControllerNotification(TComponent* sender, int operation);
  virtual void EndPrinting();
  // The height (design pixels) the content needs; unchanged here.
  virtual void GetExpandedHeight(double& /*height*/) {}
  virtual void GetFieldString(std::string& /*text*/) {}
  // Whether the band asks GetExpandedHeight when it measures its needed height (field, memo,
  // image and rich-text controls).
  virtual bool GrowsWithContent() const { return false; }
  // A vertical line drawn over the band's whole printed height (a line shape with Tag 1000).
  virtual bool SpansBandHeight() const { return false; }
  virtual int SpanPenWidth() const { return 1; }
  // A picture drawn stretched as the page background (image controls).
  virtual bool DrawsBackground() const { return false; }
  virtual void DrawBackground(TCanvas&, const TRect&) {}

  // Printing passes across breaks.
  bool PrintComplete() const override { return printComplete_; }
  void SetPrintComplete(bool complete) { printComplete_ = complete; }
  long Progress() const override { return 0; }
  void PrintClipped(int offsetX, int offsetY) override;

  bool IsPrinting() const { return isPrinting_; }
  TRbPrinter* RunPrinter() const { return runPrinter_; }

  int Zoom() const { return size_.Zoom; }
  void SetZoom(int zoom);

  void SetParent(TRbControl* parent) override;
  void SetBounds(int left, int top, int width, int height) override;
  void PaintDesign(TCanvas& canvas) override;

  // Pixel bounds met while the control was read from a stored form.
  TRbPixelBounds Streamed;

protected:
  void Loaded() override;

private:
  void ApplyBounds(const TRbPixelBounds& bounds);
  void ReapplyPosition();

  TRbPrintableSize size_;
  TRbFrame frame_;
  TAlignment alignment_ = taLeftJustify;
  bool alignToBand_ = false;
  bool aligningNow_ = false;
  bool transparent_ = false;
  TCustomBandReport* parentReport_ = nullptr;
  bool isPrinting_ = false;
  TRbPrinter* runPrinter_ = nullptr;
  bool printComplete_ = true;
};
