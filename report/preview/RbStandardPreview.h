#pragma once
// The standard preview window: a tool bar with zoom, page, go-to, search, printer-setup, print,
// save and load commands, the preview control, a side panel with page thumbnails and search
// results, and a status bar (progress, page, title). It shows a report printer's pages while
// the run still makes them and afterwards; it cannot be closed while the run produces pages,
// and it frees itself when closed, telling the printer that its preview went away.
//
// Owned by the application (no parent); the report's preview settings decide its style, size,
// state, side panel and initial zoom.
#include <QMainWindow>
#include <functional>
#include <optional>
#include <string>

#include "layout/RbBandReport.h"
#include "RbPreviewInterface.h"

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class TRbPreview;
class TRbPrinter;

// What the search dialog answered.
struct TRbSearchRequest {
  std::string Text;
  bool MatchCase = false;
};

class TRbStandardPreview : public QMainWindow {
public:
  TRbStandardPreview(QWidget* owner, TRbPrinter* printer);
  ~TRbStandardPreview() override;

  // The widgets, named as the window's design names them.
  QToolBar* ToolBar1;
  QAction *ZoomFit, *ZoomToWidth, *Zoom100;
  QAction *FirstPage, *PreviousPage, *NextPage, *LastPage;
  QAction *GotoPageButton, *FindButton, *PrintSetup, *Print, *SaveReport, *LoadReport, *ExitButton;
  TRbPreview* RbPreview;
  QSplitter* Splitter1;
  QTabWidget* Tabs;
  QWidget* TabThumbs;
  QTableWidget* ThumbGrid;
  QWidget* TabSearchResult;
  QGroupBox* GroupBox1;
  QLabel* SearchTextLabel;
  QListWidget* SearchResultBox;
  QLabel* StatusPanels[3];

  TRbPrinter* PreviewedPrinter() const { return printer_; }
  bool PageIsLandscape() const { return pageIsLandscape_; }
  int ShownProgress() const { return shownProgress_; }
  bool ShowThumbs() const { return showThumbs_; }
  bool ShowSearch() const { return showSearch_; }
  TRbZoomState InitialZoom() const { return initialZoom_; }
  const std::string& PreviewTitle() const { return previewTitle_; }
  int ThumbWidth() const { return thumbWidth_; }
  int ThumbHeight() const { return thumbHeight_; }

  // Asks for the search text; none when cancelled. Shows a TSearchDlg modally unless replaced
  // (tests answer here).
  std::function<std::optional<TRbSearchRequest>()> AskSearchText;

  void UpdateStatus();
  void ShowPageNumber(int pageNumber);
  void FirstPageClick();
  void PrevPageClick();
  void NextPageClick();
  void LastPageClick();
  void ZoomToFitClick();
  void ZoomToWidthClick();
  void ZoomTo100Click();
  void GotoPageButtonClick();
  void FindButtonClick();
  void SearchResultBoxClick();
  void PrintClick();
  void PrintSetupClick();
  // Shows page 1 of the printer's pages after they were made anew, and the thumbnails of all.
  void ShowPagesAfresh();
  void SaveClick();
  void LoadClick();
  void ExitClick();
  void SizeThumbnails();
  // The preview control's calls while the run makes pages.
  void RbPreviewPageAvailable(int pageNumber);
  void RbPreviewProgressUpdate(int progress);
  // Not connected by the window's design: the link goes to the third status panel; an outline
  // node's page (its key, when above 0) is shown.
  void RbPreviewHyperlink(const std::string& link);
  void OutlineViewChange(int nodeKey);
  // Keys as the window sees them before its controls (any error ignored). Answers whether the
  // key was one of the window's.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildWidgets();
  void ApplySettings();
  void SetThumbRows(int rows);
  void ThumbGridSelectCell(int row);
  void DrawThumbnail(class QPainter& painter, const QRect& cell, int row);
  void SetRunEnded();
  friend class TRbThumbDelegate;

  TRbPrinter* printer_;
  bool pageIsLandscape_ = false;
  int shownProgress_ = 0;
  int labelHeight_ = 0, thumbHeight_ = 0, thumbWidth_ = 0, thumbTop_ = 0, thumbLeft_ = 0;
  bool showThumbs_ = true, showSearch_ = true;
  TRbZoomState initialZoom_ = rbZoomOther;
  int zoomPercent_ = 100;
  std::string previewTitle_;
  bool thumbSync_ = false, pageSync_ = false;
  // The pages shown are a report file's (Load), not the report's run: Print prints them as
  // they are, and Print Setup leaves the report's own settings alone. A window of its own:
  // another preview of the report prints the report's run.
  bool pagesLoaded_ = false;
};

// Opens the standard preview window for a printer: the process-wide default preview.
class TRbStandardPreviewInterface : public TRbPreviewInterface {
public:
  QWidget* OpenPreview(TRbPrinter& printer) override;
  QWidget* OpenModalPreview(TRbPrinter& printer) override;
};
