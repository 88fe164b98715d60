/*
 * Runs the preview window: a tool bar, a side panel of thumbnails and search results, the
 * scrolling page control and a status bar. Buttons, keys, the wheel and search hits turn pages
 * through ShowPageNumber, which sets the page control and then brings the status line and the
 * thumbnail selection into step. The printer supplies the pages and its State() steers the window:
 * at 1 pages are still being produced and closing is refused, at 2 the printing, saving and
 * loading commands are enabled. printer_ becomes null when the window closes or the printer goes
 * away.
 */
#include "RbStandardPreview.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <utility>

#include "Application.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "Metafile.h"
#include "QtCanvas.h"
#include "RbPreview.h"
#include "RbPreviewImage.h"
#include "output/RbPrinter.h"
#include "common/RbResStrings.h"
#include "RbSearchDlg.h"
#include "RbTextSearch.h"
#include "ToolButtonFocusStyle.h"

namespace {
// Scroll steps in pixels; FormKeyDown moves by the vertical one for an arrow key or a wheel turn.
constexpr int kHorzIncrement = 52, kVertIncrement = 43;
constexpr int kStayOnTopStyle = 3;  // the form style that keeps the window above the others
// Values of the report's PreviewInitialState; any other value opens a normal window.
constexpr int kMaximizedState = 2, kMinimizedState = 1;

QString Res(TRbResId id) { return QString::fromStdString(RbResString(id)); }
std::string ResS(TRbResId id) { return RbResString(id); }

// Runs a command, ignoring any error: the window stays as it was.
template <class F>
void Quietly(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

// Runs a command of the window's tool bar: a command that fails (a printer that does not take
// the job) says so in an error box and leaves the window as it was; nothing escapes into the
// event loop.
template <class F>
void TellingFailure(F&& f) {
  try {
    // EAbort ends a command without a message; its handler stands first so that the general one
    // cannot report it.
    f();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, {mbOK});
  }
}

// Runs the waiting events through the Application object when there is one, else through Qt
// directly; with neither it does nothing.
void HandlePendingMessages() {
  if (Application)
    Application->ProcessMessages();
  else if (QCoreApplication::instance())
    QCoreApplication::processEvents();
}
}  // namespace

// Draws each thumbnail row through the window.
class TRbThumbDelegate : public QStyledItemDelegate {
public:
  // The grid is the delegate's Qt parent and so deletes it; setItemDelegate alone does not take
  // ownership.
  TRbThumbDelegate(TRbStandardPreview& window) : QStyledItemDelegate(window.ThumbGrid), window_(window) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The highlight is painted first so that the thumbnail and its number lie on top of it.
    if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, option.palette.highlight());
    window_.DrawThumbnail(*painter, option.rect, index.row());
  }

private:
  TRbStandardPreview& window_;
};

TRbStandardPreview::TRbStandardPreview(QWidget* owner, TRbPrinter* printer) : QMainWindow(owner), printer_(printer) {
  // The window deletes itself once it has closed, so it has to be created with new and must not be
  // used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("RbStandardPreview");
  // The widgets have to exist before ApplySettings, which sizes, hides and checks them.
  BuildWidgets();
  ApplySettings();
}

TRbStandardPreview::~TRbStandardPreview() {
  // The delegate and the preview control must not reach a printer that may be gone.
  ThumbGrid->setItemDelegate(nullptr);
  // closeEvent does the same; this covers a window that is deleted without having been closed.
  RbPreview->SetPreviewPrinter(nullptr);
}

void TRbStandardPreview::BuildWidgets() {
  setWindowTitle(Res(rsRbPrevFormCaption));
  resize(833, 601);

  ToolBar1 = addToolBar("ToolBar1");
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setMovable(false);
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Adds one command to the tool bar. The member function pointer is captured by value because the
  // connection outlives this call, and each command runs inside TellingFailure.
  auto action = [this](const char* name, const QString& text, TRbResId hint, void (TRbStandardPreview::*click)()) {
    QAction* a = ToolBar1->addAction(text);
    a->setObjectName(name);
    a->setToolTip(Res(hint));
    connect(a, &QAction::triggered, this, [this, click] { TellingFailure([&] { (this->*click)(); }); });
    return a;
  };
  ZoomFit = action("ZoomFit", "Fit", rsRbPrevZoomFit, &TRbStandardPreview::ZoomToFitClick);
  ZoomToWidth = action("ZoomToWidth", "Width", rsRbPrevZoomWidth, &TRbStandardPreview::ZoomToWidthClick);
  Zoom100 = action("Zoom100", "100%", rsRbPrevZoom100, &TRbStandardPreview::ZoomTo100Click);
  // An action group is exclusive by default, so checking one zoom button releases the other two.
  auto* zooms = new QActionGroup(this);
  for (QAction* a : {ZoomFit, ZoomToWidth, Zoom100}) {
    a->setCheckable(true);
    zooms->addAction(a);
  }
  ToolBar1->addSeparator();
  FirstPage = action("FirstPage", "|<", rsRbPrevFirstPage, &TRbStandardPreview::FirstPageClick);
  PreviousPage = action("PreviousPage", "<", rsRbPrevPreviousPage, &TRbStandardPreview::PrevPageClick);
  NextPage = action("nextPage", ">", rsRbPrevNextPage, &TRbStandardPreview::NextPageClick);
  LastPage = action("LastPage", ">|", rsRbPrevLastPage, &TRbStandardPreview::LastPageClick);
  ToolBar1->addSeparator();
  GotoPageButton = action("GotoPageButton", "Go to", rsRbPrevGotoPage, &TRbStandardPreview::GotoPageButtonClick);
  FindButton = action("FindButton", "Find", rsRbPrevFind, &TRbStandardPreview::FindButtonClick);
  ToolBar1->addSeparator();
  PrintSetup = action("PrintSetup", "Setup", rsRbPrevPrinterSetup, &TRbStandardPreview::PrintSetupClick);
  Print = action("Print", Res(rsRbPrevPrint), rsRbPrevPrint, &TRbStandardPreview::PrintClick);
  Print->setEnabled(false);
  ToolBar1->addSeparator();
  SaveReport = action("SaveReport", "Save", rsRbPrevSaveReport, &TRbStandardPreview::SaveClick);
  LoadReport = action("LoadReport", "Load", rsRbPrevLoadReport, &TRbStandardPreview::LoadClick);
  LoadReport->setEnabled(false);
  ToolBar1->addSeparator();
  ExitButton = action("ExitButton", Res(rsRbPrevCloseButton), rsRbPrevClosePreview, &TRbStandardPreview::ExitClick);
  // A disabled action ignores its shortcut, so these keys do nothing until SetRunEnded has enabled
  // the two commands.
  Print->setShortcut(QKeySequence::Print);
  SaveReport->setShortcut(QKeySequence::Save);
  // The commands stand on the window's Tab round; Space or Enter runs the focused one, and the
  // keys the window handles (pages, scrolling, Escape) still reach it from there.
  TToolButtonFocusStyle::ApplyToBar(*ToolBar1);
  // The page buttons show signs ("|<", ">|"): a screen reader hears what they do.
  for (const auto& [page, name] : {std::pair{FirstPage, "First Page"}, std::pair{PreviousPage, "Previous Page"},
                                   std::pair{NextPage, "Next Page"}, std::pair{LastPage, "Last Page"}})
    if (QWidget* button = ToolBar1->widgetForAction(page)) button->setAccessibleName(QString::fromLatin1(name));

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName("Splitter1");
  setCentralWidget(Splitter1);

  Tabs = new QTabWidget(Splitter1);
  Tabs->setObjectName("Tabs");
  TabThumbs = new QWidget;
  TabThumbs->setObjectName("TabThumbs");
  ThumbGrid = new QTableWidget(1, 1, TabThumbs);
  ThumbGrid->setObjectName("ThumbGrid");
  ThumbGrid->horizontalHeader()->hide();
  ThumbGrid->verticalHeader()->hide();
  ThumbGrid->setShowGrid(false);
  ThumbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the grid for the next control: the grid is one column of pages.
  ThumbGrid->setTabKeyNavigation(false);
  ThumbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  ThumbGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  ThumbGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With the bar always there, the viewport's width does not depend on the number of rows.
  // SizeThumbnails derives the row height from that width, and a bar that came and went would
  // change it again.
  ThumbGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ThumbGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  ThumbGrid->setItemDelegate(new TRbThumbDelegate(*this));
  ThumbGrid->verticalHeader()->setDefaultSectionSize(90);
  ThumbGrid->setColumnWidth(0, 90);
  auto* thumbLayout = new QVBoxLayout(TabThumbs);
  thumbLayout->setContentsMargins(0, 0, 0, 0);
  thumbLayout->addWidget(ThumbGrid);
  Tabs->addTab(TabThumbs, Res(rsRbPrevThumbnails));
  // Both signals are needed: this one follows a change of the current row, while a click on the
  // row that is already current is reported only by cellClicked.
  connect(ThumbGrid, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { ThumbGridSelectCell(row); });
  connect(ThumbGrid, &QTableWidget::cellClicked, this, [this](int row, int) { ThumbGridSelectCell(row); });

  TabSearchResult = new QWidget;
  TabSearchResult->setObjectName("TabSearchResult");
  GroupBox1 = new QGroupBox(Res(rsRbPrevSearchText), TabSearchResult);
  GroupBox1->setObjectName("GroupBox1");
  SearchTextLabel = new QLabel(GroupBox1);
  SearchTextLabel->setObjectName("SearchTextLabel");
  auto* groupLayout = new QVBoxLayout(GroupBox1);
  groupLayout->addWidget(SearchTextLabel);
  SearchResultBox = new QListWidget(TabSearchResult);
  SearchResultBox->setObjectName("SearchResultBox");
  // Stays disabled until a search has found something.
  SearchResultBox->setEnabled(false);
  auto* searchLayout = new QVBoxLayout(TabSearchResult);
  searchLayout->setContentsMargins(2, 2, 2, 2);
  searchLayout->addWidget(GroupBox1);
  searchLayout->addWidget(SearchResultBox, 1);
  Tabs->addTab(TabSearchResult, Res(rsRbPrevSearchResults));
  connect(SearchResultBox, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { SearchResultBoxClick(); });
  // Activation covers the Enter key. Where the platform also activates on a click, the same page
  // is simply shown twice.
  connect(SearchResultBox, &QListWidget::itemActivated, this, [this](QListWidgetItem*) { SearchResultBoxClick(); });

  RbPreview = new TRbPreview(Splitter1);
  RbPreview->setAccessibleName(QStringLiteral("Report Pages"));
  RbPreview->horizontalScrollBar()->setSingleStep(kHorzIncrement);
  RbPreview->verticalScrollBar()->setSingleStep(kVertIncrement);
  RbPreview->OnPageAvailable = [this](TRbPreview&, int page) { RbPreviewPageAvailable(page); };
  RbPreview->OnProgressUpdate = [this](TRbPreview&, int progress) { RbPreviewProgressUpdate(progress); };
  // A printer destroyed under the window (its report went away) takes the window with it.
  RbPreview->OnPrinterGone = [this](TRbPreview&) {
    // Cleared before close(), so that closeEvent neither asks the vanished printer for its state
    // nor notifies it.
    printer_ = nullptr;
    close();
  };
  Splitter1->addWidget(Tabs);
  Splitter1->addWidget(RbPreview);
  // Extra width goes to the page side when the window grows.
  Splitter1->setStretchFactor(1, 1);
  // The side panel is 193 pixels wide, or as wide as its tab captions need.
  Tabs->tabBar()->setElideMode(Qt::ElideNone);
  Splitter1->setSizes({std::max(193, Tabs->tabBar()->sizeHint().width() + 8), 640});
  Tabs->setMinimumWidth(120);
  // The keyboard starts on the page.
  RbPreview->setFocus();

  // Key preview: the window sees the keys of its controls first; the wheel becomes a key.
  for (QWidget* w : {static_cast<QWidget*>(RbPreview), RbPreview->viewport(), static_cast<QWidget*>(ThumbGrid),
                     static_cast<QWidget*>(SearchResultBox), static_cast<QWidget*>(Tabs)})
    w->installEventFilter(this);
  // A scroll area receives its resize and wheel events at the viewport, so the filter has to sit
  // there as well as on the widget.
  ThumbGrid->viewport()->installEventFilter(this);

  // The first panel shows the progress, the second the page position, the third the title or a
  // link. The first two are fixed in width and the third takes the rest.
  const int widths[3] = {40, 120, 50};
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(this);
    StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i));
    StatusPanels[i]->setMinimumWidth(widths[i]);
    StatusPanels[i]->setFrameShape(QFrame::Panel);
    StatusPanels[i]->setFrameShadow(QFrame::Sunken);
    if (i < 2) StatusPanels[i]->setFixedWidth(widths[i]);
    statusBar()->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
  }
  StatusPanels[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  // A new dialog for each request starts with Cancelled at true and an empty field. No value means
  // the user gave up, which differs from a request with an empty text.
  AskSearchText = [this]() -> std::optional<TRbSearchRequest> {
    TSearchDlg dialog(this);
    dialog.exec();
    if (dialog.Cancelled) return std::nullopt;
    return TRbSearchRequest{dialog.SearchText(), dialog.MatchCase()};
  };
}

// Takes the window's settings from the printer's source report. A printer without a report gives
// only its orientation, and without a printer the defaults stay: maximized, on top, both side
// tabs, 100 %. It relies on the window not being shown yet.
void TRbStandardPreview::ApplySettings() {
  const TCustomBandReport* report = printer_ ? printer_->SourceReport() : nullptr;
  Qt::WindowStates state = Qt::WindowMaximized;
  bool stayOnTop = true;
  if (report) {
    stayOnTop = report->PrevFormStyle == kStayOnTopStyle;
    resize(report->PreviewWidth(), report->PreviewHeight());
    showThumbs_ = report->PrevShowThumbs;
    showSearch_ = report->PrevShowSearch;
    initialZoom_ = report->PrevInitialZoom;
    zoomPercent_ = report->Zoom();
    previewTitle_ = report->ReportTitle;
    printer_->Title = report->ReportTitle;
    pageIsLandscape_ = report->Page().Orientation() == poLandscape;
    // 2 opens maximized, 1 minimized, and 0, for example, as a normal window.
    state = report->PreviewInitialState == kMaximizedState   ? Qt::WindowMaximized
            : report->PreviewInitialState == kMinimizedState ? Qt::WindowMinimized
                                                             : Qt::WindowNoState;
  } else {
    showThumbs_ = showSearch_ = true;
    zoomPercent_ = 100;
    if (printer_) pageIsLandscape_ = printer_->DeviceSettings().Orientation() == poLandscape;
  }
  // Changing a window flag hides a window that is already visible, so this has to come before
  // show().
  if (stayOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowState(state);

  RbPreview->SetPreviewPrinter(printer_);
  // Puts the report's orientation on the device; when the value was read from the device above,
  // this changes nothing.
  if (printer_) printer_->DeviceSettings().SetOrientation(pageIsLandscape_ ? poLandscape : poPortrait);
  if (printer_ && !printer_->Title.empty()) setWindowTitle(Res(rsRbPrevCaption) + QString::fromStdString(printer_->Title));

  shownProgress_ = 0;
  SetThumbRows(1);
  Tabs->setVisible(showThumbs_ || showSearch_);
  Quietly([&] {
    // isVisibleTo asks whether the panel will be visible once the window is. The window is still
    // hidden here, so isVisible() would answer false. A printer that already has pages gets its
    // rows at once instead of the single one set above.
    if (Tabs->isVisibleTo(this) && printer_ && printer_->PageTotal() > 0) SetThumbRows(printer_->PageTotal());
    Tabs->setTabVisible(Tabs->indexOf(TabThumbs), showThumbs_);
    FindButton->setVisible(showSearch_);
    Tabs->setTabVisible(Tabs->indexOf(TabSearchResult), showSearch_);
  });
  // Works out the real thumbnail height and gives it to the rows made above, which still have the
  // earlier one.
  SizeThumbnails();

  if (initialZoom_ == rbZoomToFit) {
    RbPreview->ZoomToFit();
    // setChecked does not emit triggered, so it only sets the mark and the zoom has to be called
    // separately.
    ZoomFit->setChecked(true);
  } else if (initialZoom_ == rbZoomToWidth) {
    RbPreview->ZoomToWidth();
    ZoomToWidth->setChecked(true);
  } else {
    RbPreview->SetZoom(zoomPercent_);
    RbPreview->UpdateImageSize();
    Zoom100->setChecked(true);
  }
  // Saving waits for the end of the run: the printer writes only a finished run's pages.
  SaveReport->setEnabled(false);
  // A run that ended before the window opened gets its commands enabled here, without waiting for
  // RbPreviewPageAvailable.
  if (printer_ && printer_->State() == 2) SetRunEnded();
  UpdateStatus();
  if (windowState() == Qt::WindowNoState) {
    // Centres a normal window in the screen area left free by task bars. With 1920 by 1040 free
    // and a window of 833 by 601, the centres (959, 519) and (416, 300) put the corner at (543,
    // 219).
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
  }
}

// Reached only when State() is 2. The calls may repeat with every page notice, since enabling an
// enabled action changes nothing.
void TRbStandardPreview::SetRunEnded() {
  PrintSetup->setEnabled(true);
  Print->setEnabled(true);
  SaveReport->setEnabled(true);
  LoadReport->setEnabled(true);
}

// Reads the page number back from the preview control, so the line shows the page the control
// really took. It also puts the title back where RbPreviewHyperlink has shown a link. Without a
// printer the total is 0.
void TRbStandardPreview::UpdateStatus() {
  const int total = printer_ ? printer_->PageTotal() : 0;
  StatusPanels[1]->setText(QString::fromStdString(ResS(rsRbPrevPage) + " " + std::to_string(RbPreview->PageNumber()) +
                                                  " " + ResS(rsRbPrevOf) + " " + std::to_string(total)));
  StatusPanels[2]->setText(QString::fromStdString(previewTitle_));
}

// The number goes to the preview control as it comes: PrevPageClick passes 0 when page 1 is shown.
// The range test below guards only the thumbnail selection.
void TRbStandardPreview::ShowPageNumber(int pageNumber) {
  Quietly([&] {
    RbPreview->SetPageNumber(pageNumber);
    UpdateStatus();
    // The row count is tested too because the grid leaves out the last page during a run: with 8
    // pages and 7 rows, page 8 is shown without a selected row.
    if (printer_ && pageNumber >= 1 && pageNumber <= printer_->PageTotal() && pageNumber <= ThumbGrid->rowCount()) {
      // Selecting a row emits currentCellChanged; the flag keeps ThumbGridSelectCell from setting
      // the page a second time.
      thumbSync_ = true;
      ThumbGrid->selectRow(pageNumber - 1);
      ThumbGrid->setCurrentCell(pageNumber - 1, 0);
      thumbSync_ = false;
    }
  });
  // An error swallowed by Quietly skips the reset above. Left at true, the flag would make the
  // grid ignore every later click.
  thumbSync_ = false;
}

void TRbStandardPreview::FirstPageClick() { ShowPageNumber(1); }
void TRbStandardPreview::PrevPageClick() { ShowPageNumber(RbPreview->PageNumber() - 1); }
void TRbStandardPreview::NextPageClick() { ShowPageNumber(RbPreview->PageNumber() + 1); }

// With 8 pages so far it goes to page 7 during the run and to page 8 afterwards.
void TRbStandardPreview::LastPageClick() {
  if (!printer_) return;
  // While the run goes on the last page is not complete yet.
  ShowPageNumber(printer_->State() == 1 ? printer_->PageTotal() - 1 : printer_->PageTotal());
}

void TRbStandardPreview::ZoomToFitClick() {
  // Waiting resize events are delivered first, so that the zoom works with the window's settled
  // size.
  HandlePendingMessages();
  RbPreview->ZoomToFit();
}

void TRbStandardPreview::ZoomToWidthClick() {
  HandlePendingMessages();
  RbPreview->ZoomToWidth();
}

void TRbStandardPreview::ZoomTo100Click() {
  HandlePendingMessages();
  RbPreview->SetZoom(100);
  RbPreview->UpdateImageSize();
}

void TRbStandardPreview::GotoPageButtonClick() {
  if (!printer_) return;
  const int total = printer_->PageTotal();
  std::string answer = std::to_string(RbPreview->PageNumber());
  // Cancelling keeps the current page.
  if (!InputQuery(RbResFormat(rsRbPrevSelectPage, {total}), ResS(rsRbPrevEnterPage), answer)) return;
  // Page 1 is the answer for text that is no number or lies outside the range: with 12 pages " 7 "
  // gives 7, while "15" and "abc" give 1.
  int page = 1;
  bool ok = false;
  const int typed = QString::fromStdString(answer).trimmed().toInt(&ok);
  if (ok && typed >= 1 && typed <= total) page = typed;
  ShowPageNumber(page);
}

void TRbStandardPreview::FindButtonClick() {
  // No search while pages are still being produced, since it would cover only a part of them.
  if (!printer_ || printer_->State() == 1 || !AskSearchText) return;
  const std::optional<TRbSearchRequest> request = AskSearchText();
  if (!request) return;
  // An earlier search without a match may have left the list disabled.
  SearchResultBox->setEnabled(true);
  SearchTextLabel->setText(QString::fromStdString(request->Text));
  SearchResultBox->clear();
  for (int page = 1; page <= printer_->PageTotal(); ++page) {
    // Each page's metafile is released before the next one is fetched, so a long report does not
    // pile up in memory. A page without an image is passed over.
    std::unique_ptr<TMetafile> metafile = printer_->PageImage(page);
    if (metafile && MetafileContainsText(request->Text, *metafile, request->MatchCase)) {
      auto* item = new QListWidgetItem(QString::fromStdString(ResS(rsRbPrevPage) + " " + std::to_string(page)));
      // The page number travels with the item, so SearchResultBoxClick need not read it out of the
      // translated text.
      item->setData(Qt::UserRole, page);
      SearchResultBox->addItem(item);
    }
  }
  if (SearchResultBox->count() == 0) {
    SearchResultBox->addItem(Res(rsRbPrevNoMatch));
    // The only row is now a message without a page number; disabling the list keeps it from being
    // clicked.
    SearchResultBox->setEnabled(false);
  }
  if (showSearch_) Tabs->setCurrentWidget(TabSearchResult);
}

void TRbStandardPreview::SearchResultBoxClick() {
  int page = 1;
  if (QListWidgetItem* item = SearchResultBox->currentItem()) {
    // An item without a page number reads as 0 and, like a page beyond the present total, leads to
    // page 1.
    const int found = item->data(Qt::UserRole).toInt();
    if (printer_ && found >= 1 && found <= printer_->PageTotal()) page = found;
  }
  ShowPageNumber(page);
}

void TRbStandardPreview::ExitClick() { close(); }

void TRbStandardPreview::SetThumbRows(int rows) {
  // Callers pass the page total less one during a run, which is -1 for an empty printer and
  // becomes 0 here.
  ThumbGrid->setRowCount(std::max(rows, 0));
  // New rows start at the default height, so the height is set on every row; the floor of 20 also
  // catches a thumbHeight_ that came out very small or negative.
  for (int r = 0; r < ThumbGrid->rowCount(); ++r) ThumbGrid->setRowHeight(r, std::max(thumbHeight_, 20));
}

// Fits the thumbnails to the grid's width in the paper's proportions. With a viewport of 104
// pixels the column is 100 and the thumbnail 80 wide; paper of 210 by 297 and a label of 15 give
// 80 * 297 / 210 - 15, rounded to 98, and a left margin of 10.
void TRbStandardPreview::SizeThumbnails() {
  if (!printer_) return;
  labelHeight_ = ThumbGrid->fontMetrics().height();
  const int columnWidth = std::max(ThumbGrid->viewport()->width() - 4, 40);
  ThumbGrid->setColumnWidth(0, columnWidth);
  thumbWidth_ = columnWidth - 20;
  double width = printer_->DeviceSettings().PaperWidth();
  double length = printer_->DeviceSettings().PaperLength();
  // For a landscape page 210 by 297 becomes 297 by 210, so the rows get lower.
  if (pageIsLandscape_) std::swap(width, length);
  // A paper width of 0 would divide by zero; 90 is the grid's default row height.
  thumbHeight_ = width > 0 ? static_cast<int>(std::nearbyint(thumbWidth_ * (length / width) - labelHeight_)) : 90;
  thumbLeft_ = (columnWidth - thumbWidth_) / 2;
  thumbTop_ = 0;  // the row is as high as the thumbnail
  SetThumbRows(ThumbGrid->rowCount());
}

// Rows count from 0 and pages from 1. A page without an image still gets its number, while one
// whose image throws leaves the cell bare.
void TRbStandardPreview::DrawThumbnail(QPainter& painter, const QRect& cell, int row) {
  if (!printer_) return;
  std::unique_ptr<TMetafile> page;
  try {
    page = printer_->PageImage(row + 1);
  } catch (...) {
    // Painting is called from Qt's event handling, which an exception must not pass through.
    return;
  }
  // Keeps what the canvas changes on the painter away from the number below and from the next
  // cell. The canvas has its own block, so it is gone before restore().
  painter.save();
  if (page) {
    TQtCanvas canvas(painter);
    // With a cell at (0, 0), 98 high, and a thumbnail 80 wide at offset 10, the sheet runs from 10
    // to 70 across and from 10 to 88 down.
    const TRect rect{cell.left() + thumbLeft_, cell.top() + 10, cell.left() + thumbLeft_ + thumbWidth_ - 20,
                     cell.top() + cell.height() - 10};
    // At the smallest row height of 20 the two margins of 10 leave nothing, and no sheet is drawn.
    if (rect.Right > rect.Left && rect.Bottom > rect.Top) DrawPageImage(page.get(), canvas, rect, true);
  }
  painter.restore();
  // The page number at the cell's corner, in the grid's font, black on no background.
  painter.save();
  painter.setFont(ThumbGrid->font());
  painter.setPen(Qt::black);
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.drawText(cell.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(row + 1));
  painter.restore();
}

void TRbStandardPreview::ThumbGridSelectCell(int row) {
  // Ignores selections the window makes itself, nested calls, and the row -1 that stands for no
  // current cell.
  if (thumbSync_ || pageSync_ || row < 0) return;
  pageSync_ = true;
  Quietly([&] {
    // One click can arrive through both grid signals; the second call finds the page already set.
    if (row + 1 != RbPreview->PageNumber()) RbPreview->SetPageNumber(row + 1);
    UpdateStatus();
  });
  pageSync_ = false;
}

// The page passed in is not used; the printer's total counts. With 5 pages the grid ends up with 4
// rows during the run and with 5 once State() is 2.
void TRbStandardPreview::RbPreviewPageAvailable(int) {
  if (!printer_) return;
  UpdateStatus();
  SetThumbRows(printer_->PageTotal());
  ThumbGrid->viewport()->update();
  if (printer_->State() == 2) {
    SetRunEnded();
    SetThumbRows(printer_->PageTotal());
    // Marks the shown page only when the grid has neither a selection nor a current row, so a
    // choice the user has made is kept.
    if (ThumbGrid->rowCount() > 0 && ThumbGrid->selectedItems().isEmpty() && ThumbGrid->currentRow() < 0) {
      thumbSync_ = true;
      ThumbGrid->selectRow(RbPreview->PageNumber() - 1);
      thumbSync_ = false;
    }
  } else {
    SetThumbRows(printer_->PageTotal() - 1);  // the last page is not complete yet
  }
}

// Changes the text only after 5 points or more: with 10 shown, 13 is passed over and 15 appears. 0
// and 100 empty the panel, and after 100 nothing more is shown until a 0 resets the base.
void TRbStandardPreview::RbPreviewProgressUpdate(int progress) {
  if (progress == 0 || progress == 100) {
    StatusPanels[0]->clear();
    shownProgress_ = progress;
    return;
  }
  if (progress - shownProgress_ >= 5) {
    StatusPanels[0]->setText(QString::number(progress) + "%");
    shownProgress_ = progress;
  }
}

// Borrows the title's panel; the next UpdateStatus puts the title back.
void TRbStandardPreview::RbPreviewHyperlink(const std::string& link) {
  StatusPanels[2]->setText(QString::fromStdString(link));
}

void TRbStandardPreview::OutlineViewChange(int nodeKey) {
  if (!printer_) return;
  const int page = printer_->PageList().Outline().FindEntry(nodeKey).Page;
  // An entry with a page number of 0 or less leaves the shown page alone.
  if (page > 0) ShowPageNumber(page);
}

// Does the work for keys and the wheel alike and returns true when the key was one of the window's
// own. A command that throws still counts as handled, because only the default branch clears the
// flag.
bool TRbStandardPreview::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  // Other modifiers, such as the one Qt sets for keypad keys, are dropped, so Ctrl with a keypad
  // key still counts as Ctrl alone.
  const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool ctrlOnly = held == Qt::ControlModifier;
  bool handled = true;
  Quietly([&] {
    QScrollBar* bar = RbPreview->verticalScrollBar();
    const int step = bar->singleStep();
    switch (key) {
      case Qt::Key_Escape:
        // WA_DeleteOnClose deletes through deleteLater, so the members used after this call are
        // still valid.
        close();
        break;
      case Qt::Key_PageUp:
        ctrlOnly ? FirstPageClick() : PrevPageClick();
        break;
      case Qt::Key_PageDown:
        ctrlOnly ? LastPageClick() : NextPageClick();
        break;
      case Qt::Key_End:
        LastPageClick();
        break;
      case Qt::Key_Home:
        FirstPageClick();
        break;
      case Qt::Key_Up:
        // With a step of 43, position 100 goes to 57, position 30 goes to 0, and from 0 the
        // previous page is shown.
        if (bar->value() - step > 0) {
          bar->setValue(bar->value() - step);
        } else if (bar->value() > 0) {
          bar->setValue(0);
        } else {
          // At the top: the end of the previous page, when there is one.
          pageSync_ = true;
          const int before = RbPreview->PageNumber();
          PrevPageClick();
          // Continues one step above the bottom: a maximum of 500 gives 457, and a page that fits
          // gives 0. If the page did not change, the view stays at the top instead of jumping
          // down.
          if (RbPreview->PageNumber() != before) bar->setValue(std::max(bar->maximum() - step, 0));
          pageSync_ = false;
        }
        break;
      case Qt::Key_Down:
        // With a maximum of 500, position 400 goes to 443, 470 goes to 500, and from 500 the next
        // page is shown. A page that fits has a maximum of 0, so each Down turns the page.
        if (bar->value() + step < bar->maximum()) {
          bar->setValue(bar->value() + step);
        } else if (bar->value() < bar->maximum()) {
          bar->setValue(bar->maximum());
        } else {
          pageSync_ = true;
          NextPageClick();
          pageSync_ = false;
        }
        break;
      default:
        handled = false;
    }
  });
  // Cleared here as well, because an error inside Quietly would leave it set and the grid would
  // stop answering.
  pageSync_ = false;
  return handled;
}

void TRbStandardPreview::keyPressEvent(QKeyEvent* event) {
  // Takes the keys that reach the window itself, for instance those a tool bar button did not use.
  if (!FormKeyDown(event->key(), event->modifiers())) QMainWindow::keyPressEvent(event);
}

bool TRbStandardPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Returning true keeps the key from the control, so arrow, Home, End and page keys pressed in
    // the thumbnails or the result list move the report's pages and not the list.
    if (FormKeyDown(key->key(), key->modifiers())) return true;
  } else if (event->type() == QEvent::Resize && watched == ThumbGrid->viewport()) {
    SizeThumbnails();
  } else if (event->type() == QEvent::Wheel && watched == RbPreview->viewport()) {
    // The wheel scrolls the way it is turned: up is the Up key, down the Down key.
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    // One wheel event is one step, whatever its delta; a purely horizontal turn has a delta of 0
    // and is swallowed without effect.
    if (delta != 0) FormKeyDown(delta > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TRbStandardPreview::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  RbPreview->UpdateImageSize();
  SizeThumbnails();
}

// Lets go of the printer in a fixed order: first printer_, so that late repaints and notices find
// none, then the delegate and the preview control, and last the notice to the printer. By then
// nothing here uses the printer, whatever its owner does on that notice.
void TRbStandardPreview::closeEvent(QCloseEvent* event) {
  // No closing while the run still produces pages.
  if (printer_ && printer_->State() == 1) {
    event->ignore();
    return;
  }
  TRbPrinter* printer = printer_;
  printer_ = nullptr;
  ThumbGrid->setItemDelegate(nullptr);
  RbPreview->SetPreviewPrinter(nullptr);
  // Skipped when the printer went away first, and on a second close, since printer_ is null by
  // then.
  if (printer) printer->NotifyPreviewClosed();
  event->accept();
}

QWidget* TRbStandardPreviewInterface::OpenPreview(TRbPrinter& printer) {
  // The window has no owner and deletes itself on closing, so the returned pointer is good only
  // while it is open.
  auto* window = new TRbStandardPreview(nullptr, &printer);
  window->show();
  window->UpdateStatus();
  return window;
}

QWidget* TRbStandardPreviewInterface::OpenModalPreview(TRbPrinter& printer) {
  // QPointer turns null when the window is deleted, so the caller gets null after a normal close
  // and not a dangling pointer.
  QPointer<TRbStandardPreview> window = new TRbStandardPreview(nullptr, &printer);
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
  window->UpdateStatus();
  QEventLoop loop;
  // Waits for the deletion and not for the close request: a close refused during a run leaves the
  // loop going.
  QObject::connect(window.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
  return window.data();
}
