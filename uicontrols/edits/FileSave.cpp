/*
 * Keeps a file name, its extension and a save dialog's settings in step inside one framed panel.
 * The extension lives in Dialog->DefaultExt and the trimmed description in desc_; the setters
 * rebuild the dialog filter from these two and pass the name through ConformName. A button click
 * sends the conformed name into the dialog and brings the accepted one back through SetText. Both
 * child widgets report to eventFilter, which turns a focus change out of the panel into DoExit.
 */
#include "FileSave.h"

#include <QApplication>
#include <QFocusEvent>
#include <QIcon>
#include <QPixmap>

#include "Application.h"
#include "EditConsts.h"
#include "FileSaveRules.h"
#include "QtGraphics.h"
#include "SpecialFolders.h"

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void InitEditResources() {
  // Registers the compiled-in images by hand, which Qt needs when they are linked from a static
  // library.
  Q_INIT_RESOURCE(uicontrols_edits);
}

namespace {

constexpr int kButtonWidth = 20;

// The two 20 x 20 images of the "ELLIPSES" picture: normal and disabled.
QIcon EllipsisIcon() {
  // Has to precede the load: an unregistered path gives a null pixmap.
  InitEditResources();
  const QPixmap strip(":/uicontrols/ELLIPSES.png");
  QIcon icon;
  icon.addPixmap(strip.copy(0, 0, 20, 20), QIcon::Normal);
  icon.addPixmap(strip.copy(20, 0, 20, 20), QIcon::Disabled);
  return icon;
}

}  // namespace

TFileSave::TFileSave(TComponent* owner, QWidget* parent)
    : QFrame(parent),
      TComponent(owner),
      Edit(new QLineEdit(this)),
      Button(new QToolButton(this)),
      Dialog(new TSaveDialog(this)),
      Folders(new TSpecialFolders(this)) {
  Edit->setFrame(false);
  Edit->installEventFilter(this);
  // Without tracking, Qt sends move events only while a mouse button is held, and the hint would
  // not refresh on hover.
  Edit->setMouseTracking(true);
  Button->setIcon(EllipsisIcon());
  Button->setIconSize(QSize(20, 20));
  // Tab reaches the button but a click does not focus it, so clicking leaves the focus in the
  // edit.
  Button->setFocusPolicy(Qt::TabFocus);
  Button->installEventFilter(this);
  QObject::connect(Button, &QToolButton::clicked, Button, [this] { Guarded([this] { ButtonClick(); }); });
  Dialog->Options |= ofOverwritePrompt | ofNoChangeDir | ofPathMustExist;
  Dialog->InitialDir = Folders->Personal();
  setFrameStyle(QFrame::Box | QFrame::Plain);  // a single border, no bevel
  setLineWidth(1);
  resize(145, 21);
  SetColor(clWindow);
  // The extension goes first because SetDesc and SetText both read it back through Ext().
  SetExt("*");
  SetDesc(LoadResString(SAllFilesDesc));
  SetText("*.*");
}

TFileSave::~TFileSave() {
  // The base class deletes the children after this body, so the filters come off before the panel
  // is taken apart.
  Edit->removeEventFilter(this);
  Button->removeEventFilter(this);
  Destroying();
}

const TClassInfo& TFileSave::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TFileSave>("TFileSave", &TComponent::StaticClassInfo())
      .Boolean("Enabled", &TFileSave::Enabled, &TFileSave::SetEnabled).Default(1)
      .Boolean("Visible", &TFileSave::Visible, &TFileSave::SetVisible).Default(1)
      .Method("OnEnter").Method("OnExit").Method("OnCanResize").Method("OnClick")
      .Method("OnConstrainedResize").Method("OnDblClick").Method("OnMouseDown").Method("OnMouseMove")
      .Method("OnMouseUp").Method("OnResize")
      .Integer("Height", &TFileSave::Height, &TFileSave::SetHeight).Default(21)
      .Integer("Width", &TFileSave::Width, &TFileSave::SetWidth).Default(145)
      .Integer("Color", &TFileSave::Color, &TFileSave::SetColor).Default(clBtnFace)
      .String("Text", &TFileSave::Text, &TFileSave::SetText)
      .String("Ext", &TFileSave::Ext, &TFileSave::SetExt)
      .String("Desc", &TFileSave::Desc, &TFileSave::SetDesc)
      .String("Title", &TFileSave::Title, &TFileSave::SetTitle)
      .String("InitDir", &TFileSave::InitDir, &TFileSave::SetInitDir)
      .Boolean("ConfWrite", &TFileSave::ConfWrite, &TFileSave::SetConfWrite).Default(1)
      .Method("OnExitSaveDlg")
      .Factory([](TComponent* owner) { return new TFileSave(owner); })
      .Build();
  return info;
}

void TFileSave::SetText(const std::string& text) {
  Edit->setText(QString::fromStdString(FileSaveRules::ConformName(text, Ext())));
}

void TFileSave::SetExt(const std::string& ext) {
  // Stored first, since Ext() and so SetText read it: ".html" becomes "htm", and then a text of
  // "page.doc" becomes "page.htm".
  Dialog->DefaultExt = FileSaveRules::NormaliseExt(ext);
  Dialog->Filter = FileSaveRules::Filter(desc_, Dialog->DefaultExt);
  SetText(Text());
}

void TFileSave::SetDesc(const std::string& desc) {
  desc_ = FileSaveRules::TrimDesc(desc, Ext(), LoadResString(SAllFilesDesc));
  Dialog->Filter = FileSaveRules::Filter(desc_, Ext());
}

void TFileSave::SetConfWrite(bool confirm) {
  if (confirm)
    Dialog->Options |= ofOverwritePrompt;
  else
    Dialog->Options &= ~static_cast<unsigned>(ofOverwritePrompt);
}

void TFileSave::SetColor(TColor color) {
  color_ = color;
  QPalette palette = Edit->palette();
  palette.setColor(QPalette::Base, ToQColor(color));
  Edit->setPalette(palette);
}

void TFileSave::ShowAt(int left, int top, int w, int h) {
  QWidget* parent = parentWidget();
  if (!parent || !parent->isVisible() || !parent->isEnabled()) return;
  SetBounds(left, top, w, h);
  // Enabled and shown before the focus is set, because Qt gives no focus to a disabled widget.
  SetEnabled(true);
  SetVisible(true);
  Edit->setFocus(Qt::OtherFocusReason);
}

void TFileSave::ButtonClick() {
  SetText(Text());
  Dialog->FileName = Text();
  // Cancelling keeps the conformed name and raises no event.
  if (!Dialog->Execute()) return;
  SetText(Dialog->FileName);
  DoExitSaveDlg();
}

void TFileSave::DoExit() {
  SetText(Text());
  OnExit(this);
}

void TFileSave::PlaceParts() {
  // The rectangle inside the frame. At the initial 145 x 21 it is 143 x 19 from (1, 1), so the
  // edit is 123 wide and the button starts at 124; below 20 the edit shrinks to nothing.
  const QRect inside = contentsRect();
  Edit->setGeometry(inside.left(), inside.top(), std::max(inside.width() - kButtonWidth, 0), inside.height());
  Button->setGeometry(inside.left() + std::max(inside.width() - kButtonWidth, 0), inside.top(), kButtonWidth,
                      inside.height());
}

void TFileSave::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  PlaceParts();
}

bool TFileSave::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit && event->type() == QEvent::MouseMove) {
    Edit->setToolTip(Edit->text());  // a long path shows whole
  } else if (event->type() == QEvent::FocusOut) {
    const auto* focus = static_cast<QFocusEvent*>(event);
    // Qt has already moved the focus when FocusOut arrives, so this is the new holder, or null
    // when the application has none.
    QWidget* next = QApplication::focusWidget();
    const bool elsewhere = focus->reason() != Qt::ActiveWindowFocusReason &&
                           focus->reason() != Qt::PopupFocusReason && next && next->window() == window() &&
                           next != this && !isAncestorOf(next);
    if (elsewhere) Guarded([this] { DoExit(); });
  }
  return QFrame::eventFilter(watched, event);
}
