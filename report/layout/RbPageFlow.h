#pragma once
#include <vector>

// Page and column flow of a report run: where the next band goes, how much room is left on the
// page, and when a column or a page ends and the next begins. Positions and lengths are tenths
// of a millimetre from the paper's top-left corner. The flow owns only the layout state; bands,
// the printer, the export filter and the report's events are reached through TRbFlowHost.

// The page lengths of the run (tenths of a millimetre). Length is the page's vertical extent in
// its orientation: the room check, the bottom alignment and the page footer all measure from it.
struct TRbFlowPage {
  double Length = 2970, Width = 2100;
  double TopMargin = 0, BottomMargin = 0, LeftMargin = 0, RightMargin = 0, ColumnSpace = 0;
  int Columns = 1;
};

class TRbFlowBand {
public:
  virtual ~TRbFlowBand() = default;
  virtual double Height() const = 0;  // Size.Height
  virtual double Width() const = 0;   // Size.Width
  virtual bool AlignToBottom() const { return false; }
  // Prints the band at the flow's PenX, PenY and moves PenY below it.
  virtual void PrintSelf() = 0;
};

enum class TRbFlowBandKind { Title, PageHeader, ColumnHeader, Detail, PageFooter, Summary };

class TRbFlowHost {
public:
  virtual ~TRbFlowHost() = default;
  virtual TRbFlowBand* FindBand(TRbFlowBandKind kind) = 0;  // nullptr when absent
  virtual void SetConstant(const char* name, int value) = 0;  // "PAGENUMBER", "COLUMNNUMBER"
  virtual void StartPrinterPage() {}
  virtual void FilterStartPage() {}
  virtual void FilterFinishPage() {}
  virtual bool FilterUnpaged() const { return false; }
  virtual void StartPageEvent() {}
  virtual void EndPageEvent() {}
  virtual void DrawBackImage() {}
  virtual void PrintPageDecorations() {}
  virtual void ReprintGroupHeaders() {}
};

class TRbPageFlow {
public:
  TRbPageFlow(TRbFlowHost& host, const TRbFlowPage& page);

  // Run state; a run starts with PenY -1, page 0 and the last column so the first band opens
  // page 1.
  void StartRun();
  int SpaceLeft() const;
  void OutputBand(TRbFlowBand* band);
  void AdvanceColumn();
  void NewPage();
  void EndCurrentPage();
  void ForceColumnBreak();
  void ForcePageBreak();

  // The room check before a band prints. linkedHeight is the band's height with the bands
  // linked to it, in tenths of a millimetre. A page footer always fits, and so does a band
  // taller than the printable height (it prints where it is); nothing fits before page 1.
  // A band that does not fit advances the column; OverflowBreak tells a detail band's break.
  void MakeRoom(double linkedHeight, bool isPageFooter, bool isDetail);
  // Whether a band of this height, grown so far by expansion, can grow by amount more.
  bool CanExpand(double bandHeight, double expansion, double amount) const;
  // The height kept above the bottom margin: every enabled page footer with its child chain.
  struct TFooterChain {
    bool Enabled;
    std::vector<double> Heights;  // the footer's, then its child bands', enabled or not
  };
  void MeasurePageFooters(const std::vector<TFooterChain>& footers);

  bool OverflowBreak = false;

  int PenX = 0, PenY = -1, LowestY = 0;
  int PageNo = 0, ColumnNo = 1, ColumnTop = 0;
  double FooterReserve = 0;
  bool TitleJustPrinted = false, ColumnBreakPending = false, FinalPage = false;
  bool Idle = false, Exporting = false, DrawToCanvas = true;
  bool FirstPageHeader = false, LastPageFooter = false;

  const TRbFlowPage& Page() const { return page_; }

private:
  TRbFlowHost& host_;
  TRbFlowPage page_;
};
