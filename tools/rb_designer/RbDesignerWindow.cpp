/*
 * Shows a report's design view in a window, lets its controls be edited, and holds the command
 * line entry that opens it. A double click reaches Edit through eventFilter and EditAt, the tool
 * bar through EditChosen and the list that ListEditable filled; a change made there sets
 * modified_, redraws the picture and marks the title. SaveReport clears modified_, and closeEvent
 * reads it to decide whether to ask. The window keeps a reference to the document, which therefore
 * has to outlive it.
 */
#include "RbDesignerWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <exception>
#include <filesystem>

#include "AccessibleComboBox.h"
#include "Application.h"
#include "Dialogs.h"
#include "layout/RbBandReport.h"
#include "layout/RbDesignView.h"
#include "RbDesignerDocument.h"
#include "ToolButtonFocusStyle.h"
#include "controls/RbPrintable.h"
#include "controls/RbPrintableEditor.h"

namespace {
// What a window manager's title bar and borders add to the window's height, at most.
constexpr int kFrameAllowance = 48;
}  // namespace

TRbDesignerWindow::TRbDesignerWindow(TRbDesignerDocument& document, std::string fileName)
    : document_(document), fileName_(std::move(fileName)) {
  setObjectName("RbDesignerWindow");
  // The list of controls is heard by its caption with the control it shows as its value, also
  // where no application object of the program's has installed that (rb_designer's own main).
  InstallAccessibleComboBoxes();
  auto* tools = addToolBar("Report");
  tools->setMovable(false);
  QAction* save = tools->addAction("&Save", this, [this] { Guarded([this] { SaveReport(); }); });
  save->setShortcut(QKeySequence::Save);
  tools->addAction("&Preview", this, [this] { Guarded([this] { PreviewReport(); }); });
  tools->addSeparator();
  auto* controlsLabel = new QLabel("&Control:");
  controlsLabel->setContentsMargins(0, 0, 4, 0);
  Controls = new QComboBox;
  Controls->setObjectName("Controls");
  controlsLabel->setBuddy(Controls);
  tools->addWidget(controlsLabel);
  tools->addWidget(Controls);
  // Has to run after Controls is created and before the Edit action is added, which is enabled
  // only if this found a control with an editor.
  ListEditable(document_.Report());
  tools->addAction("&Edit", this, [this] { Guarded([this] { EditChosen(); }); })->setEnabled(!editable_.empty());
  TToolButtonFocusStyle::ApplyToBar(*tools);
  View = new QLabel;
  View->setObjectName("DesignView");
  View->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  View->installEventFilter(this);
  auto* scroll = new QScrollArea;
  scroll->setAccessibleName(QStringLiteral("Design View"));
  scroll->setWidget(View);
  scroll->setBackgroundRole(QPalette::Dark);
  setCentralWidget(scroll);
  statusBar()->showMessage("Double-click a label or an expression to edit it.");
  // Gives View the size of the picture, from which the window size below is worked out.
  Refresh();
  UpdateTitle();
  // The whole window, its status line included, on the screen's free area (its frame counted).
  int most = 860;
  // With 768 pixels of free height `most` becomes 720, so a view 900 high gets a window of 720
  // instead of 990 and the rest is reached by scrolling.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    most = std::min(most, screen->availableGeometry().height() - kFrameAllowance);
  resize(std::min(View->width() + 40, 1100), std::max(200, std::min(View->height() + 90, most)));
}

void TRbDesignerWindow::Refresh() {
  View->setPixmap(QPixmap::fromImage(RbRenderDesignView(document_.Report())));
  View->adjustSize();
}

void TRbDesignerWindow::UpdateTitle() {
  const std::string name = fileName_.empty() ? "(not saved)" : std::filesystem::path(fileName_).filename().string();
  setWindowTitle(QString::fromStdString("Report designer - " + name + (modified_ ? " *" : "")));
}

// An editor is created just to learn whether the control has one and what kind it is, then
// dropped. editable_ and Controls grow together, so an index in the list is also the index in
// editable_; EditChosen relies on that. A container comes before its children.
void TRbDesignerWindow::ListEditable(TRbControl& parent) {
  for (TRbControl* child : parent.Children()) {
    if (auto* printable = dynamic_cast<TRbPrintable*>(child))
      if (const std::unique_ptr<TRbPrintableEditor> editor = printable->CreateEditor()) {
        editable_.push_back(printable);
        Controls->addItem(QString::fromStdString(editor->ControlKindName() + " " + printable->Name()));
      }
    ListEditable(*child);
  }
}

bool TRbDesignerWindow::EditAt(int x, int y) {
  TRbPrintable* control = RbPrintableAt(document_.Report(), x, y);
  return control && Edit(*control);
}

bool TRbDesignerWindow::EditChosen() {
  const int chosen = Controls->currentIndex();
  return chosen >= 0 && chosen < static_cast<int>(editable_.size()) && Edit(*editable_[chosen]);
}

bool TRbDesignerWindow::Edit(TRbPrintable& control) {
  const std::unique_ptr<TRbPrintableEditor> editor = control.CreateEditor();
  if (!editor) {
    statusBar()->showMessage(QString::fromStdString(control.Name() + " has no editor."));
    return false;
  }
  if (!editor->EditProperties()) return false;
  modified_ = true;
  Refresh();
  UpdateTitle();
  statusBar()->showMessage(QString::fromStdString(editor->ControlKindName() + " " + control.Name() + " changed."));
  return true;
}

bool TRbDesignerWindow::SaveReport() {
  if (fileName_.empty()) {
    TSaveDialog dialog;
    dialog.Title = "Save report";
    dialog.Filter = "Report streams|*.rbd|All files|*";
    dialog.DefaultExt = "rbd";
    if (!DialogService().ExecuteFileDialog(dialog)) return false;
    fileName_ = dialog.FileName;
  }
  // modified_ is cleared after the write, so a Save that raises leaves the report marked as
  // changed.
  document_.Save(fileName_);
  modified_ = false;
  UpdateTitle();
  statusBar()->showMessage(QString::fromStdString("Saved to " + fileName_ + "."));
  return true;
}

void TRbDesignerWindow::PreviewReport() { document_.Report().Preview(); }

bool TRbDesignerWindow::eventFilter(QObject* watched, QEvent* event) {
  // The filter watches View itself, so the position is already relative to the label, whose
  // picture starts at its top left corner; no scroll offset has to be added.
  if (watched == View && event->type() == QEvent::MouseButtonDblClick) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    Guarded([this, at] { EditAt(at.x(), at.y()); });
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TRbDesignerWindow::closeEvent(QCloseEvent* event) {
  if (modified_) {
    const int answer = MessageDlg("Save the changed report?", mtConfirmation, mbYesNoCancel);
    // Stays false when the file dialog is cancelled or saving does not finish, and the window then
    // stays open instead of losing the changes. Answering No closes it without saving.
    bool saved = false;
    if (answer == mrYes) Guarded([this, &saved] { saved = SaveReport(); });
    if (answer == mrCancel || (answer == mrYes && !saved)) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

int RunRbDesigner(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string fileName, shotFile;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A --shot with no file after it ends in the usage branch, since a report name may not start
    // with a dash.
    if (args[i] == "--shot" && i + 1 < args.size()) {
      shotFile = args[++i];
    } else if (!args[i].empty() && args[i][0] != '-' && fileName.empty()) {
      fileName = args[i];
    } else {
      err << "usage: rb_designer [REPORT] [--shot FILE]\n";
      return 2;
    }
  }
  TRbDesignerDocument document;
  try {
    // A name whose file does not exist yet starts with the built report but is still passed to the
    // window, so Save creates that file without asking for a name.
    if (!fileName.empty() && std::filesystem::exists(fileName))
      document.Load(fileName);
    else
      document.BuildFixture();
  } catch (const std::exception& e) {
    err << "cannot read " << fileName << ": " << e.what() << '\n';
    return 1;
  }
  TRbDesignerWindow window(document, fileName);
  window.show();
  if (!shotFile.empty()) {
    // Lets the pending show, layout and paint events run before the picture is taken.
    QApplication::processEvents();
    if (!window.grab().save(QString::fromStdString(shotFile), "PNG")) {
      err << "cannot write " << shotFile << '\n';
      return 1;
    }
    out << "wrote " << shotFile << '\n';
    return 0;
  }
  return QApplication::exec();
}
